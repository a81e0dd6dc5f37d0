#include "regfileregistry.h"
#include "registry.h"
#include "settingsstore.h"

#include "casename.h"
#include "filebytes.h"
#include "writelease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <malloc.h>
#include <new>
#include <optional>
#include <ostream>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace dunvari;
using namespace std::string_literals;

namespace {

// The bytes held on the heap through operator new, now and at most since HeapPeak last began.
std::atomic<std::size_t> g_heapNow{0};
std::atomic<std::size_t> g_heapMost{0};

// The most bytes held at once since construction, above what was held then.
class HeapPeak
{
public:
    HeapPeak() : m_start(g_heapNow.load()) { g_heapMost = m_start; }
    std::size_t Bytes() const { return g_heapMost.load() - m_start; }

private:
    std::size_t m_start;
};

} // namespace

// GCC takes the free below for one of a block that the replaced operator new did not allocate.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void *operator new(std::size_t size)
{
    void *block = std::malloc(size == 0 ? 1 : size);
    if (!block)
        throw std::bad_alloc();
    const std::size_t now = g_heapNow += ::malloc_usable_size(block);
    std::size_t most = g_heapMost.load();
    while (now > most && !g_heapMost.compare_exchange_weak(most, now)) {
    }
    return block;
}

void operator delete(void *block) noexcept
{
    if (block)
        g_heapNow -= ::malloc_usable_size(block);
    std::free(block);
}

void operator delete(void *block, std::size_t) noexcept
{
    ::operator delete(block);
}

#pragma GCC diagnostic pop

namespace {

constexpr std::string_view kKey = "SOFTWARE\\Orrimet\\Dunvari\\1.0";
constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00\r\n\r\n"
                                     "[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\r\n";
constexpr std::string_view kInitialFilters =
    "Все файлы (*.*)|*.*|Архивы (*.zip; *.rar; *.arj)|*.zip;*.rar;*.arj";

// Counts the writes of the file, and refuses write access or fails the append on demand.
class WatchedSteps : public WriteSteps
{
public:
    struct Watch
    {
        int writes = 0;
        bool writable = true;
        bool appendFails = false;
        // The error with which no write lease is granted, as for another user's file; 0 for the
        // system's own answer.
        int leaseError = 0;
    };

    explicit WatchedSteps(Watch &watch) : m_watch(watch) {}

    bool Write(int fd, std::string_view bytes) const override
    {
        ++m_watch.writes;
        return WriteSteps::Write(fd, bytes);
    }
    bool Append(int fd, std::string_view bytes) const override
    {
        ++m_watch.writes;
        if (m_watch.appendFails) {
            // A full disk: the section cannot be added.
            errno = ENOSPC;
            return false;
        }
        return WriteSteps::Append(fd, bytes);
    }
    bool MayWrite(const std::filesystem::path &path) const override
    {
        return m_watch.writable && WriteSteps::MayWrite(path);
    }
    bool Lease(int fd) const override
    {
        if (m_watch.leaseError == 0)
            return WriteSteps::Lease(fd);
        errno = m_watch.leaseError;
        return false;
    }

private:
    Watch &m_watch;
};

class RegFileRegistryTest : public RegistryFolderTest
{
protected:
    // The store on the file, as the program reads it.
    SettingsStore Open() { return SettingsStore(Registry(), kSettingsKey); }
    std::unique_ptr<RegFileRegistry> Registry()
    {
        return std::make_unique<RegFileRegistry>(file, std::make_unique<WatchedSteps>(watch));
    }
    // A file whose settings key holds the given value lines.
    void WriteKey(std::string_view lines)
    {
        WriteBytes(file, std::string(kHeader) + std::string(lines));
    }

    WatchedSteps::Watch watch;
};

// An export with other keys and values, in each encoding and line ending a user may have.
const std::string kOthers = "Windows Registry Editor Version 5.00\r\n"
                            "\r\n"
                            "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
                            "\"Name\"=\"Значение\"\r\n"
                            "\"Bin\"=hex:01,02,\\\r\n"
                            "  03\r\n"
                            "@=dword:00000001\r\n"
                            "\r\n"
                            "[HKEY_CURRENT_USER\\Software\\Orrimet]\r\n"
                            "\"Speed\"=\"1\"\r\n";

struct KeepCase
{
    std::string before;
    std::string added;
};

class KeepBytesTest : public RegFileRegistryTest, public ::testing::WithParamInterface<KeepCase>
{};

TEST_P(KeepBytesTest, AddingTheKeyKeepsEveryByte)
{
    WriteBytes(file, GetParam().before);
    ::chmod(file.c_str(), 0604);
    {
        RegFileRegistry registry(file);
        const auto key = registry.CreateKey(kKey);
        ASSERT_TRUE(key);
        EXPECT_FALSE(registry.QueryValue(*key, "Speed"));
        registry.CloseKey(*key);
    }
    EXPECT_EQ(ReadBytes(file), GetParam().before + GetParam().added);
    struct stat info
    {};
    ::stat(file.c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0604u);

    RegFileRegistry again(file);
    EXPECT_TRUE(again.CreateKey(kKey));
    EXPECT_EQ(ReadBytes(file), GetParam().before + GetParam().added);
}

std::string Lf(std::string text)
{
    std::erase(text, '\r');
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, KeepBytesTest,
    ::testing::Values(
        KeepCase{kOthers, "\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\r\n"},
        KeepCase{Lf(kOthers), "\n[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\n"},
        KeepCase{"\xEF\xBB\xBF" + kOthers,
                 "\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\r\n"},
        KeepCase{
            ToUtf16Le(kOthers),
            ToUtf16Le("\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\r\n").substr(2)},
        KeepCase{ToUtf16Le(kOthers + "\r\n"),
                 ToUtf16Le("[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\r\n").substr(2)},
        KeepCase{"REGEDIT4", "\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\n"}),
    [](const auto &info) { return CaseName(info.index, {info.param.before}); });

struct OutsideEditCase
{
    const char *before;
    const char *edited;
};

class OutsideEditTest : public RegFileRegistryTest,
                        public ::testing::WithParamInterface<OutsideEditCase>
{};

// Another program saves the file after it was read, while the key's section is made: the
// permission test comes between the read and the append, the write of a new file before its
// rename.
TEST_P(OutsideEditTest, IsKeptAndTheKeyIsNotAdded)
{
    if (GetParam().before)
        WriteBytes(file, GetParam().before);
    bool edited = false;
    const auto edit = [&] {
        if (!edited)
            WriteBytes(file, GetParam().edited);
        edited = true;
    };
    // Another program saves the file at the permission test and at the write of a new file.
    class EditingSteps : public WriteSteps
    {
    public:
        explicit EditingSteps(std::function<void()> edit) : m_edit(std::move(edit)) {}
        bool MayWrite(const std::filesystem::path &path) const override
        {
            m_edit();
            return WriteSteps::MayWrite(path);
        }
        bool Write(int fd, std::string_view bytes) const override
        {
            m_edit();
            return WriteSteps::Write(fd, bytes);
        }

    private:
        std::function<void()> m_edit;
    };
    RegFileRegistry registry(file, std::make_unique<EditingSteps>(edit));
    EXPECT_FALSE(registry.CreateKey(kKey));
    EXPECT_EQ(ReadBytes(file), GetParam().edited);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, OutsideEditTest,
    ::testing::Values(OutsideEditCase{"REGEDIT4\n", "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n"},
                      OutsideEditCase{nullptr, "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n"},
                      OutsideEditCase{"", "REGEDIT4\n"}),
    [](const auto &info) {
        return CaseName(info.index,
                        {info.param.before ? info.param.before : "no file", info.param.edited});
    });

const std::string kSection = "\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\r\n";

struct HeldOpenCase
{
    const char *name;
    int flags;
    // Where the writer stands when the program starts.
    off_t offset;
    int whence;
};

// The row's name stands for it in test names, the same in every build.
void PrintTo(const HeldOpenCase &row, std::ostream *out)
{
    *out << row.name;
}

class HeldOpenTest : public RegFileRegistryTest, public ::testing::WithParamInterface<HeldOpenCase>
{};

// A writer opened the file before the program read it and writes after the start: the key's
// section is not added where the writer's bytes could land on part of it, and with the writer
// gone the next start adds it.
TEST_P(HeldOpenTest, WriterKeepsEveryByteAndTheNextStartAddsTheKey)
{
    if (!WriteLeasesWork(folder))
        GTEST_SKIP() << "no write leases in " << folder;
    WriteBytes(file, kOthers);
    const int fd = ::open(file.c_str(), GetParam().flags | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ::lseek(fd, GetParam().offset, GetParam().whence);
    {
        RegFileRegistry registry(file);
        EXPECT_FALSE(registry.CreateKey(kKey));
    }
    const std::string theirs = "; written later by another program\r\n";
    const off_t at = ::lseek(fd, 0, (GetParam().flags & O_APPEND) ? SEEK_END : SEEK_CUR);
    ASSERT_EQ(::write(fd, theirs.data(), theirs.size()), static_cast<ssize_t>(theirs.size()));
    ::close(fd);

    std::string expected = kOthers;
    expected.resize(std::max(expected.size(), static_cast<std::size_t>(at) + theirs.size()));
    expected.replace(static_cast<std::size_t>(at), theirs.size(), theirs);
    EXPECT_EQ(ReadBytes(file), expected);

    RegFileRegistry next(file);
    EXPECT_TRUE(next.CreateKey(kKey));
    EXPECT_EQ(ReadBytes(file), expected + kSection);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, HeldOpenTest,
    ::testing::Values(HeldOpenCase{"AppendingRedirection", O_WRONLY | O_APPEND | O_CREAT, 0,
                                   SEEK_END},
                      HeldOpenCase{"WriterAtTheEnd", O_WRONLY, 0, SEEK_END},
                      HeldOpenCase{"EditorWritingInPlace", O_RDWR,
                                   static_cast<off_t>(kOthers.rfind("\"Speed\"")), SEEK_SET}),
    [](const ::testing::TestParamInfo<HeldOpenCase> &info) { return info.param.name; });

// About 3 MB of another program's keys.
const std::string &LargeExport()
{
    static const std::string text = [] {
        std::string t = "Windows Registry Editor Version 5.00\r\n\r\n"
                        "[HKEY_CURRENT_USER\\Software\\Other]\r\n";
        for (int i = 0; t.size() < 3000000; ++i)
            t += "\"Name" + std::to_string(i) + "\"=\"" + std::string(40, 'v') + "\"\r\n";
        return t;
    }();
    return text;
}

// A copy over the file, as cp makes it: the old bytes cut off, then the copy in chunks.
class CopyOver
{
public:
    explicit CopyOver(const std::filesystem::path &file)
        : m_fd(::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC))
    {
        EXPECT_GE(m_fd, 0);
    }
    ~CopyOver() { Finish(); }

    void WriteUpTo(std::size_t end)
    {
        constexpr std::size_t kChunk = 65536;
        while (m_fd >= 0 && m_done < end) {
            const std::size_t n = std::min(kChunk, end - m_done);
            ASSERT_EQ(::write(m_fd, LargeExport().data() + m_done, n), static_cast<ssize_t>(n));
            m_done += n;
        }
    }
    void Finish()
    {
        WriteUpTo(LargeExport().size());
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
    std::size_t m_done = 0;
};

// Never cut short: all of the copy stands in its place, and after it at most the end of what
// the program adds, to a file with lines or to an empty one, that the copy's later chunks did
// not write over.
::testing::AssertionResult HoldsTheWholeCopy(const std::string &bytes)
{
    const std::string &copy = LargeExport();
    if (!bytes.starts_with(copy)) {
        return ::testing::AssertionFailure()
               << "the copy was cut short: " << bytes.size() << " bytes of " << copy.size();
    }
    const std::string rest = bytes.substr(copy.size());
    if (!("\r\n" + kSection).ends_with(rest) &&
        !std::string("Windows Registry Editor Version 5.00\n\n"
                     "[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\n")
             .ends_with(rest))
        return ::testing::AssertionFailure()
               << "after the copy: " << ::testing::PrintToString(rest);
    return ::testing::AssertionSuccess();
}

struct CopyCase
{
    const char *name;
    std::size_t copiedAtStart;
};

// The row's name stands for it in test names, the same in every build.
void PrintTo(const CopyCase &row, std::ostream *out)
{
    *out << row.name;
}

class CopyInProgressTest : public RegFileRegistryTest,
                           public ::testing::WithParamInterface<CopyCase>
{};

// The copy holds the file open to its end, so the key waits for the next start.
TEST_P(CopyInProgressTest, IsNeverCutShort)
{
    if (!WriteLeasesWork(folder))
        GTEST_SKIP() << "no write leases in " << folder;
    WriteBytes(file, kOthers);
    CopyOver copy(file);
    copy.WriteUpTo(GetParam().copiedAtStart);
    {
        RegFileRegistry registry(file);
        EXPECT_FALSE(registry.CreateKey(kKey));
    }
    copy.Finish();
    const std::string bytes = ReadBytes(file);
    EXPECT_TRUE(HoldsTheWholeCopy(bytes));
    EXPECT_EQ(bytes, LargeExport());
}

INSTANTIATE_TEST_SUITE_P(
    Moments, CopyInProgressTest,
    ::testing::Values(CopyCase{"JustTruncated", 0}, CopyCase{"MidLine", 1000003},
                      CopyCase{"AtALineEnd", LargeExport().find('\n', 1000000) + 1},
                      CopyCase{"AllWrittenNotClosed", LargeExport().size()}),
    [](const ::testing::TestParamInfo<CopyCase> &info) { return info.param.name; });

TEST_F(RegFileRegistryTest, CopyRunningAlongsideIsNeverCutShort)
{
    constexpr int kRounds = 20;
    int copyAlone = 0;
    for (int round = 0; round < kRounds; ++round) {
        WriteBytes(file, kOthers);
        std::thread copier([&] { CopyOver(file).Finish(); });
        {
            RegFileRegistry registry(file);
            registry.CreateKey(kKey);
        }
        copier.join();
        const std::string bytes = ReadBytes(file);
        EXPECT_TRUE(HoldsTheWholeCopy(bytes)) << "round " << round;
        copyAlone += bytes.size() == LargeExport().size();
    }
    std::cout << kRounds << " copies alongside the start: " << copyAlone
              << " ended with the copy alone, " << kRounds - copyAlone
              << " with the key's section or its end after it\n";
}

// A user's file of 4,090 bytes without the key: 6 bytes of a section of 52 fit into its last
// 4 KiB block.
const std::string &FileOf4090Bytes()
{
    static const std::string text = [] {
        std::string t = kOthers + "; ";
        t += std::string(4090 - t.size() - 2, 'x');
        return t + "\r\n";
    }();
    return text;
}

struct LimitCase
{
    const char *name;
    // The file's bytes, or none for no file.
    std::optional<std::string> before;
    rlim_t limit;
};

// The row's name stands for it in test names, the same in every build.
void PrintTo(const LimitCase &row, std::ostream *out)
{
    *out << row.name;
}

class FileSizeLimitTest : public RegFileRegistryTest,
                          public ::testing::WithParamInterface<LimitCase>
{};

// Under a file-size limit (ulimit -f) the start goes on with the defaults and leaves the file as
// it was, without a temporary file beside it; without the limit the next start adds the key.
TEST_P(FileSizeLimitTest, StartGoesOnAndChangesNothing)
{
    const LimitCase row = GetParam();
    if (row.before)
        WriteBytes(file, *row.before);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{row.limit, row.limit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(3);
        RegFileRegistry registry(file);
        const bool added = registry.CreateKey(kKey).has_value();
        struct sigaction now
        {};
        ::sigaction(SIGXFSZ, nullptr, &now);
        ::_exit(added ? 1 : now.sa_handler != SIG_DFL ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the key was added, 2: SIGXFSZ was left ignored";
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    if (row.before) {
        EXPECT_EQ(ReadBytes(file), *row.before);
        EXPECT_EQ(names, std::vector<std::string>{"registry.reg"});
    } else {
        EXPECT_TRUE(names.empty()) << names.front();
    }

    RegFileRegistry next(file);
    EXPECT_TRUE(next.CreateKey(kKey));
    EXPECT_EQ(ReadBytes(file), row.before ? *row.before + kSection : NewRegFile(kKey));
}

INSTANTIATE_TEST_SUITE_P(Limits, FileSizeLimitTest,
                         ::testing::Values(LimitCase{"NoFileLimit0", std::nullopt, 0},
                                           LimitCase{"FileLimit0", kOthers, 0},
                                           LimitCase{"FileLimit4KiB", FileOf4090Bytes(), 4096}),
                         [](const ::testing::TestParamInfo<LimitCase> &info) {
                             return info.param.name;
                         });

// Unmounts a file system mounted for a test, whatever the test's end.
class Mounted
{
public:
    explicit Mounted(std::filesystem::path place) : m_place(std::move(place)) {}
    ~Mounted() { ::umount2(m_place.c_str(), MNT_DETACH); }
    Mounted(const Mounted &) = delete;
    Mounted &operator=(const Mounted &) = delete;

private:
    std::filesystem::path m_place;
};

TEST_F(RegFileRegistryTest, FullFileSystemKeepsTheFileAsItWas)
{
    const std::filesystem::path small = folder / "small";
    std::filesystem::create_directory(small);
    if (::mount("dunvari-test", small.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=8k") != 0) {
        GTEST_SKIP() << "no file system of 8 KiB can be mounted here (" << std::strerror(errno)
                     << ")";
    }
    const Mounted mounted(small);
    const std::filesystem::path place = small / "registry.reg";
    WriteBytes(place, FileOf4090Bytes());
    // The file's block holds 6 bytes more; the filler takes every other block.
    WriteBytes(small / "filler", std::string(8192, 'f'));
    ASSERT_LT(std::filesystem::file_size(small / "filler"), 8192u);
    {
        RegFileRegistry registry(place);
        EXPECT_FALSE(registry.CreateKey(kKey));
    }
    EXPECT_EQ(ReadBytes(place), FileOf4090Bytes());

    std::filesystem::remove(small / "filler");
    RegFileRegistry next(place);
    EXPECT_TRUE(next.CreateKey(kKey));
    EXPECT_EQ(ReadBytes(place), FileOf4090Bytes() + kSection);
}

TEST_F(RegFileRegistryTest, FirstStartKeepsTheFileItself)
{
    WriteBytes(file, kOthers);
    ::chmod(file.c_str(), 0604);
    const std::filesystem::path linked = folder / "linked.reg";
    std::filesystem::create_hard_link(file, linked);
    // Only root may give the file away; anyone else checks their own ownership.
    [[maybe_unused]] const int given = ::chown(file.c_str(), 4321, 4321);
    const bool attributes = ::setxattr(file.c_str(), "user.dunvari.note", "kept", 4, 0) == 0;
    const int attributeError = errno;
    struct stat before
    {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    {
        RegFileRegistry registry(file);
        ASSERT_TRUE(registry.CreateKey(kKey));
    }
    struct stat after
    {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(ReadBytes(linked), kOthers + kSection);
    EXPECT_EQ(after.st_mode & 07777, 0604u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);

    if (!attributes) {
        GTEST_SKIP() << "user extended attributes are not supported in " << folder << " ("
                     << std::strerror(attributeError) << "): their survival is not checked";
    }
    char value[16] = {};
    EXPECT_EQ(::getxattr(file.c_str(), "user.dunvari.note", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
}

// Standard error of this process, gathered in a file while the object lives.
class StandardErrorCapture
{
public:
    explicit StandardErrorCapture(std::filesystem::path place) : m_place(std::move(place))
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        const int fd = ::open(m_place.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~StandardErrorCapture() { Restore(); }
    StandardErrorCapture(const StandardErrorCapture &) = delete;
    StandardErrorCapture &operator=(const StandardErrorCapture &) = delete;

    std::string Text()
    {
        Restore();
        return ReadBytes(m_place);
    }

private:
    void Restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    std::filesystem::path m_place;
    int m_saved = -1;
};

struct UnusableCase
{
    const char *name;
    // Makes the registry file's place in folder and returns it.
    std::function<std::filesystem::path(const std::filesystem::path &folder)> make;
    // The reason told on standard error; none for a file that can be used.
    const char *reason;
};

// The row's name stands for it in test names, the same in every build.
void PrintTo(const UnusableCase &row, std::ostream *out)
{
    *out << row.name;
}

class UnusableFileTest : public RegFileRegistryTest,
                         public ::testing::WithParamInterface<UnusableCase>
{};

TEST_P(UnusableFileTest, IsNamedOnceOnStandardErrorWithTheReason)
{
    const std::filesystem::path place = GetParam().make(folder);
    if (GetParam().reason && std::string_view(GetParam().reason).starts_with("cannot open") &&
        ::access(place.c_str(), R_OK) == 0) {
        GTEST_SKIP() << "this user reads files without read permission";
    }
    StandardErrorCapture capture(folder / "stderr.txt");
    {
        RegFileRegistry registry(place);
        const auto key = registry.CreateKey(kKey);
        EXPECT_EQ(key.has_value(), GetParam().reason == nullptr);
        for (int read = 0; read < 3; ++read)
            EXPECT_FALSE(registry.QueryValue(key.value_or(1), "Speed"));
    }
    const std::string told = capture.Text();
    if (GetParam().reason) {
        EXPECT_EQ(told, "dunvari: settings file \"" + place.string() +
                            "\" not used: " + GetParam().reason + "; the defaults apply\n");
    } else {
        EXPECT_EQ(told, "");
    }
}

std::filesystem::path WithBytes(const std::filesystem::path &folder, std::string_view bytes)
{
    WriteBytes(folder / "registry.reg", bytes);
    return folder / "registry.reg";
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnusableFileTest,
    ::testing::Values(
        UnusableCase{"Garbage", [](auto &f) { return WithBytes(f, "hello\n"); },
                     "its first line is neither \"Windows Registry Editor Version 5.00\" nor "
                     "\"REGEDIT4\""},
        UnusableCase{"Utf16WithoutByteOrderMark",
                     [](auto &f) { return WithBytes(f, ToUtf16Le("REGEDIT4\r\n").substr(2)); },
                     "it is neither UTF-8 nor UTF-16LE with a byte order mark"},
        UnusableCase{"Folder",
                     [](auto &f) {
                         std::filesystem::create_directory(f / "registry.reg");
                         return f / "registry.reg";
                     },
                     "it is a folder"},
        UnusableCase{"Fifo",
                     [](auto &f) {
                         ::mkfifo((f / "registry.reg").c_str(), 0600);
                         return f / "registry.reg";
                     },
                     "it is a FIFO"},
        UnusableCase{"Unreadable",
                     [](auto &f) {
                         WithBytes(f, "REGEDIT4\n");
                         ::chmod((f / "registry.reg").c_str(), 0);
                         return f / "registry.reg";
                     },
                     "cannot open it (Permission denied)"},
        UnusableCase{"BelowAFile",
                     [](auto &f) {
                         WriteBytes(f / "blocker", "a file, not a folder");
                         return f / "blocker" / "registry.reg";
                     },
                     "cannot reach it (Not a directory)"},
        UnusableCase{"Missing", [](auto &f) { return f / "registry.reg"; }, nullptr},
        UnusableCase{"Empty", [](auto &f) { return WithBytes(f, ""); }, nullptr},
        UnusableCase{"Registry", [](auto &f) { return WithBytes(f, "REGEDIT4\n"); }, nullptr}),
    [](const ::testing::TestParamInfo<UnusableCase> &info) { return info.param.name; });

struct NoLeaseCase
{
    const char *name;
    int error;
    const char *reason;
};

// The row's name stands for it in test names, the same in every build.
void PrintTo(const NoLeaseCase &row, std::ostream *out)
{
    *out << row.name;
}

class NoLeaseTest : public RegFileRegistryTest, public ::testing::WithParamInterface<NoLeaseCase>
{};

// A shared settings file, another user's or one on a network file system, that another program
// holds open to write while the program starts: nothing can tell, so the key is not added, the
// other program keeps every byte, and standard error says so once.
TEST_P(NoLeaseTest, KeyIsNotAddedAndTheWriterKeepsEveryByte)
{
    WriteBytes(file, kOthers);
    watch.leaseError = GetParam().error;
    const int writer = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    StandardErrorCapture capture(folder / "stderr.txt");
    {
        const auto registry = Registry();
        EXPECT_FALSE(registry->CreateKey(kKey));
        EXPECT_FALSE(registry->CreateKey(kKey));
    }
    const std::string theirs = "\"Later\"=\"theirs\"\r\n";
    ASSERT_EQ(::write(writer, theirs.data(), theirs.size()), static_cast<ssize_t>(theirs.size()));
    ::close(writer);
    EXPECT_EQ(ReadBytes(file), kOthers + theirs);
    EXPECT_EQ(capture.Text(), "dunvari: settings file \"" + file.string() +
                                  "\" read, the key not added: " + GetParam().reason +
                                  ", so another program may be writing to it\n");
}

INSTANTIATE_TEST_SUITE_P(
    Files, NoLeaseTest,
    ::testing::Values(NoLeaseCase{"AnotherUsersFile", EACCES,
                                  "no write lease on another user's file"},
                      NoLeaseCase{"FileSystemWithoutLeases", EINVAL,
                                  "no write lease on its file system (Invalid argument)"}),
    [](const ::testing::TestParamInfo<NoLeaseCase> &info) { return info.param.name; });

struct StaleCase
{
    const char *name;
    // The file's bytes, or none for no file.
    std::optional<std::string> before;
};

// The row's name stands for it in test names, the same in every build.
void PrintTo(const StaleCase &row, std::ostream *out)
{
    *out << row.name;
}

class StaleTemporaryTest : public RegFileRegistryTest,
                           public ::testing::WithParamInterface<StaleCase>
{};

// Temporary files of writers that are gone: one of a process that ended, and one older than
// the process that has its writer's id now. A live writer's and a file of another name stay.
TEST_P(StaleTemporaryTest, IsRemovedAtTheNextStart)
{
    if (GetParam().before)
        WriteBytes(file, *GetParam().before);
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    WriteBytes(TemporaryPathFor(file, ended), "ended");
    // Process 1 runs since the system started, long after this file's time.
    const std::filesystem::path reused = TemporaryPathFor(file, 1);
    WriteBytes(reused, "reused");
    const timespec longAgo[2] = {{0, UTIME_OMIT}, {1, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, reused.c_str(), longAgo, 0), 0);
    // The process that started the tests is older than this file.
    const std::string live = TemporaryPathFor(file, ::getppid()).filename().string();
    WriteBytes(folder / live, "live");
    WriteBytes(folder / ".registry.reg.notes", "mine");

    RegFileRegistry(file).CreateKey(kKey);
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::vector<std::string> kept{".registry.reg.notes", live, "registry.reg"};
    std::sort(names.begin(), names.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(names, kept);
}

INSTANTIATE_TEST_SUITE_P(Files, StaleTemporaryTest,
                         ::testing::Values(StaleCase{"NoFile", std::nullopt},
                                           StaleCase{"FileWithoutTheKey", kOthers},
                                           StaleCase{"FileWithTheKey", std::string(kHeader)}),
                         [](const ::testing::TestParamInfo<StaleCase> &info) {
                             return info.param.name;
                         });

// The file list changes the working folder when the user enters a folder.
TEST_F(RegFileRegistryTest, RelativeNameInTheEnvironmentKeepsTheFolderOfTheStart)
{
    const char *old = std::getenv("DUNVARI_REGISTRY");
    const std::string saved = old ? old : "";
    const std::filesystem::path start = std::filesystem::current_path();
    std::filesystem::create_directories(folder / "settings" / "sub");
    file = folder / "settings" / "registry.reg";
    WriteKey("\"Speed\"=\"57600\"\r\n");
    std::filesystem::current_path(folder);
    ::setenv("DUNVARI_REGISTRY", "settings/registry.reg", 1);
    std::int32_t speed = 0;
    {
        SettingsStore store(kSettingsKey);
        std::filesystem::current_path(folder / "settings" / "sub");
        speed = StoredSpeed(store);
    }
    std::filesystem::current_path(start);
    if (old)
        ::setenv("DUNVARI_REGISTRY", saved.c_str(), 1);
    else
        ::unsetenv("DUNVARI_REGISTRY");
    EXPECT_EQ(speed, 57600);
    EXPECT_FALSE(std::filesystem::exists(folder / "settings" / "sub" / "settings"));
}

TEST_F(RegFileRegistryTest, TruncatedUtf16FileIsNeverWritten)
{
    const std::string bytes = ToUtf16Le(kOthers) + "\x0d";
    WriteBytes(file, bytes);
    RegFileRegistry registry(file);
    EXPECT_FALSE(registry.CreateKey(kKey));
    EXPECT_EQ(ReadBytes(file), bytes);
}

TEST_F(RegFileRegistryTest, EmptyFileIsFilledAndKeepsItsMode)
{
    WriteBytes(file, "");
    ::chmod(file.c_str(), 0644);
    RegFileRegistry registry(file);
    EXPECT_TRUE(registry.CreateKey(kKey));
    EXPECT_EQ(ReadBytes(file), "Windows Registry Editor Version 5.00\n\n"
                               "[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\n");
    struct stat info
    {};
    ::stat(file.c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(RegFileRegistryTest, ReadOnlyEmptyFileIsNotWritten)
{
    WriteBytes(file, "");
    watch.writable = false;
    EXPECT_FALSE(Registry()->CreateKey(kKey));
    EXPECT_EQ(ReadBytes(file), "");
}

TEST_F(RegFileRegistryTest, FolderThatCannotBeMadeGivesNoKey)
{
    WriteBytes(folder / "blocker", "a file, not a folder");
    RegFileRegistry registry(folder / "blocker" / "dunvari" / "registry.reg");
    EXPECT_FALSE(registry.CreateKey(kKey));
    EXPECT_EQ(ReadBytes(folder / "blocker"), "a file, not a folder");
}

TEST_F(RegFileRegistryTest, WritesThroughALinkAndKeepsTheLink)
{
    const std::filesystem::path real = folder / "real.reg";
    WriteBytes(real, "REGEDIT4\n");
    std::filesystem::create_symlink(real, file);
    RegFileRegistry registry(file);
    EXPECT_TRUE(registry.CreateKey(kKey));
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_EQ(ReadBytes(real),
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\n");
}

TEST_F(RegFileRegistryTest, HandlesFollowTheFile)
{
    WriteBytes(file, "REGEDIT4\n[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\n"
                     "\"Speed\"=\"9600\"\n");
    RegFileRegistry registry(file);
    const auto key = registry.CreateKey("software\\orrimet\\dunvari\\1.0");
    ASSERT_TRUE(key);
    const auto second = registry.OpenKey(*key);
    ASSERT_TRUE(second);
    const auto info = registry.QueryValue(*second, "speed");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->type, kRegSz);
    EXPECT_EQ(info->size, 5u);
    EXPECT_FALSE(registry.ReadValue(*second, "Speed", 4));
    const auto value = registry.ReadValue(*second, "Speed", 5);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->data, "9600\0"s);
    registry.CloseKey(*second);
    EXPECT_FALSE(registry.QueryValue(*second, "Speed"));

    // The key removed from outside: a second handle can no longer be had.
    WriteBytes(file, "REGEDIT4\n[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet]\n");
    EXPECT_FALSE(registry.OpenKey(*key));
    registry.CloseKey(*key);
    EXPECT_FALSE(registry.OpenKey(*key));
}

TEST_F(RegFileRegistryTest, InvalidKeyPathsAreRefused)
{
    RegFileRegistry registry(file);
    EXPECT_FALSE(registry.CreateKey(""));
    EXPECT_FALSE(registry.CreateKey("\\SOFTWARE"));
    EXPECT_FALSE(registry.CreateKey("SOFTWARE\\\\Orrimet"));
    EXPECT_FALSE(registry.CreateKey("SOFTWARE\\"));
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(RegFileRegistryTest, NoPlaceGivesNoKey)
{
    RegFileRegistry registry("");
    EXPECT_FALSE(registry.CreateKey(kKey));
}

TEST_F(RegFileRegistryTest, NoFileGivesAllDefaultsAndCreatesExactlyTheKey)
{
    file = folder / "dunvari" / "registry.reg";
    {
        SettingsStore store = Open();
        EXPECT_EQ(StoredSpeed(store), 28800);
        EXPECT_EQ(StoredDivision(store), 1024);
        EXPECT_EQ(StoredAccuracy(store), 2);
        EXPECT_EQ(store.ReadString("Filters", kInitialFilters), kInitialFilters);
    }
    const std::string created = "Windows Registry Editor Version 5.00\n\n"
                                "[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\n";
    EXPECT_EQ(ReadBytes(file), created);
    struct stat info
    {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    // Later starts find the key and change nothing.
    for (int start = 0; start < 3; ++start) {
        SettingsStore store = Open();
        EXPECT_EQ(StoredSpeed(store), 28800);
    }
    EXPECT_EQ(ReadBytes(file), created);
    EXPECT_EQ(watch.writes, 1);
}

TEST_F(RegFileRegistryTest, Utf16ExportWithCyrillicAndExpandableTextReadsRight)
{
    // "Архивы (*.zip)|*.zip" as REG_EXPAND_SZ, its hex run continued over three lines.
    const std::string text =
        "Windows Registry Editor Version 5.00\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\Orrimet]\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\Orrimet\\Dunvari\\1.0]\r\n"
        "\"Filters\"=hex(2):10,04,40,04,45,04,38,04,32,04,4b,04,20,00,28,00,2a,00,2e,00,\\\r\n"
        "  7a,00,69,00,70,00,29,00,7c,00,2a,00,2e,00,7a,00,69,00,70,00,\\\r\n"
        "  00,00\r\n"
        "\"Speed\"=hex(2):35,00,37,00,36,00,30,00,30,00,00,00\r\n"
        "\"Division\"=\"3\"\r\n"
        "\"Комментарий\"=\"Скорость линии\"\r\n"
        "\"Path\"=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,00,00\r\n"
        "\r\n";
    WriteBytes(file, ToUtf16Le(text));
    const std::string before = ReadBytes(file);
    SettingsStore store = Open();
    EXPECT_EQ(store.ReadString("Filters", "x"), "Архивы (*.zip)|*.zip");
    EXPECT_EQ(StoredSpeed(store), 57600);
    EXPECT_EQ(StoredDivision(store), 1048576);
    EXPECT_EQ(store.ReadString("Комментарий", ""), "Скорость линии");
    EXPECT_EQ(store.ReadString("Path", ""), "%TEMP%");
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_EQ(watch.writes, 0);
}

TEST_F(RegFileRegistryTest, TruncatedUtf16ExportGivesWhatItHolds)
{
    const std::string bytes = ToUtf16Le(std::string(kHeader) + "\"Speed\"=\"57600\"\r\n"
                                                               "\"Division\"=\"1\"\r\n\"Accu") +
                              "\x22";
    WriteBytes(file, bytes);
    SettingsStore store = Open();
    EXPECT_EQ(StoredSpeed(store), 57600);
    EXPECT_EQ(StoredDivision(store), 1);
    EXPECT_EQ(StoredAccuracy(store), 2);
    EXPECT_EQ(ReadBytes(file), bytes);
}

struct SpeedCase
{
    const char *name;
    const char *bytes;
    std::int32_t speed;
};

// The row's name stands for it in test names, the same in every build.
void PrintTo(const SpeedCase &row, std::ostream *out)
{
    *out << row.name;
}

class SpeedInFileTest : public RegFileRegistryTest, public ::testing::WithParamInterface<SpeedCase>
{};

// A file that holds the key, as its own section or as the parent of one, is read and left as it is.
TEST_P(SpeedInFileTest, IsReadAndTheFileKept)
{
    WriteBytes(file, GetParam().bytes);
    SettingsStore store = Open();
    EXPECT_EQ(StoredSpeed(store), GetParam().speed);
    EXPECT_EQ(ReadBytes(file), GetParam().bytes);
    EXPECT_EQ(watch.writes, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SpeedInFileTest,
    ::testing::Values(SpeedCase{"NamesCompareWithoutRegardToCase",
                                "REGEDIT4\n\n[hkey_current_user\\software\\ORRIMET\\dunvari\\1.0]\n"
                                "\"SPEED\"=\"9600\"\n",
                                9600},
                      SpeedCase{"ParentKeyImpliedByAChildSectionIsNotAddedAgain",
                                "Windows Registry Editor Version 5.00\n\n"
                                "[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0\\Child]\n"
                                "\"Speed\"=\"9600\"\n",
                                28800},
                      SpeedCase{
                          "Regedit4HexTextIsTakenAsItStands",
                          "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\r\n"
                          "\"Speed\"=hex(1):39,36,30,30,00,30,00\r\n",
                          9600}),
    [](const ::testing::TestParamInfo<SpeedCase> &info) { return info.param.name; });

TEST_F(RegFileRegistryTest, ReadOnlyFileGivesItsValuesAndIsNotWritten)
{
    WriteKey("\"Speed\"=\"9600\"\r\n\"Accuracy\"=\"1\"\r\n\"Filters\"=\"*.txt|*.txt\"\r\n");
    const std::string before = ReadBytes(file);
    ::chmod(file.c_str(), 0444);
    watch.writable = false;
    SettingsStore store = Open();
    EXPECT_EQ(StoredSpeed(store), 9600);
    EXPECT_EQ(StoredAccuracy(store), 1);
    EXPECT_EQ(store.ReadString("Filters", kInitialFilters), "*.txt|*.txt");
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_EQ(watch.writes, 0);
}

TEST_F(RegFileRegistryTest, ReadOnlyFileWithoutTheKeyGivesDefaultsNotTheTopOfTheTree)
{
    const std::string text = "Windows Registry Editor Version 5.00\r\n\r\n"
                             "[HKEY_CURRENT_USER]\r\n\"Speed\"=\"9600\"\r\n\"Filters\"=\"top\"\r\n";
    WriteBytes(file, text);
    watch.writable = false;
    SettingsStore store = Open();
    EXPECT_EQ(StoredSpeed(store), 28800);
    EXPECT_EQ(store.ReadString("Filters", kInitialFilters), kInitialFilters);
    EXPECT_EQ(ReadBytes(file), text);
    EXPECT_EQ(watch.writes, 0);
}

class NotRegistryTest : public RegFileRegistryTest,
                        public ::testing::WithParamInterface<std::string>
{};

TEST_P(NotRegistryTest, IsNeverWritten)
{
    WriteBytes(file, GetParam());
    SettingsStore store = Open();
    EXPECT_EQ(StoredSpeed(store), 28800);
    EXPECT_EQ(StoredDivision(store), 1024);
    EXPECT_EQ(store.ReadString("Filters", "d"), "d");
    EXPECT_EQ(ReadBytes(file), GetParam());
    EXPECT_EQ(watch.writes, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NotRegistryTest,
    ::testing::Values(
        std::string(
            "hello\n[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\n\"Speed\"=\"1\"\n"),
        std::string("\n"), std::string(" "), std::string("\xFF\xFE"), std::string("\xEF\xBB\xBF"),
        std::string("\nREGEDIT4\n"), std::string("REGEDIT5\n"),
        std::string("Windows Registry Editor Version 5.0\n"),
        std::string("\xFE\xFF\0R\0E\0G\0E\0D\0I\0T\0004\0\n", 20),
        std::string("\x7F"
                    "ELF\x02\x01\x01\0\0\0\0\0",
                    12)),
    [](const auto &info) { return CaseName(info.index, {info.param}); });

// A value far larger than the rest of the file is held once while the file is read and kept:
// the line it comes in becomes the value, and nothing kept for adding a key copies it.
TEST_F(RegFileRegistryTest, ALargeValueInTheKeyIsHeldOnce)
{
    constexpr std::size_t kSize = 8 << 20;
    WriteKey("\"Big\"=\"" + std::string(kSize, 'v') + "\"\r\n");
    const HeapPeak peak;
    RegFileRegistry registry(file);
    const auto key = registry.CreateKey(kKey);
    ASSERT_TRUE(key);
    const auto info = registry.QueryValue(*key, "Big");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->size, kSize + 1);
    EXPECT_LT(peak.Bytes(), kSize * 3 / 2) << "more than one copy of the value was held at once";
}

TEST_F(RegFileRegistryTest, AnOutsideChangeIsSeenAtTheNextRead)
{
    WriteKey("\"Accuracy\"=\"1\"\r\n");
    SettingsStore store = Open();
    EXPECT_EQ(StoredAccuracy(store), 1);

    // An editor that saves in place.
    WriteKey("\"Accuracy\"=\"0\"\r\n\"Speed\"=\"14400\"\r\n");
    EXPECT_EQ(StoredAccuracy(store), 0);
    EXPECT_EQ(StoredSpeed(store), 14400);

    // An editor that saves a new file over the old one, same size.
    const std::filesystem::path other = folder / "new.reg";
    WriteBytes(other, std::string(kHeader) + "\"Accuracy\"=\"2\"\r\n\"Speed\"=\"19200\"\r\n");
    std::filesystem::rename(other, file);
    EXPECT_EQ(StoredAccuracy(store), 2);
    EXPECT_EQ(StoredSpeed(store), 19200);

    std::filesystem::remove(file);
    EXPECT_EQ(StoredSpeed(store), 28800);
    EXPECT_EQ(watch.writes, 0);
}

TEST_F(RegFileRegistryTest, FailedCreationLeavesNoKeyAndDefaults)
{
    WriteBytes(file, "REGEDIT4\n\n[HKEY_CURRENT_USER]\n\"Speed\"=\"9600\"\n");
    watch.appendFails = true;
    SettingsStore store = Open();
    EXPECT_EQ(StoredSpeed(store), 28800);
    EXPECT_EQ(ReadBytes(file), "REGEDIT4\n\n[HKEY_CURRENT_USER]\n\"Speed\"=\"9600\"\n");
}

struct PathCase
{
    const char *registry;
    const char *xdg;
    const char *home;
    const char *expected;
};

class UserRegistryPathTest : public ::testing::TestWithParam<PathCase>
{
protected:
    void SetUp() override
    {
        for (const char *name : {"DUNVARI_REGISTRY", "XDG_CONFIG_HOME", "HOME"}) {
            const char *value = std::getenv(name);
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override
    {
        for (const auto &[name, value] : saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    static void Set(const char *name, const char *value)
    {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

std::string_view Shown(const char *variable)
{
    return variable ? (*variable ? variable : "empty") : "unset";
}

TEST_P(UserRegistryPathTest, FollowsTheEnvironment)
{
    Set("DUNVARI_REGISTRY", GetParam().registry);
    Set("XDG_CONFIG_HOME", GetParam().xdg);
    Set("HOME", GetParam().home);
    EXPECT_EQ(UserRegistryPath(), std::filesystem::path(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Environments, UserRegistryPathTest,
    ::testing::Values(PathCase{"/r/x.reg", "/cfg", "/home/u", "/r/x.reg"},
                      PathCase{"", "/cfg", "/home/u", "/cfg/dunvari/registry.reg"},
                      PathCase{nullptr, "/cfg", "/home/u", "/cfg/dunvari/registry.reg"},
                      PathCase{nullptr, nullptr, "/home/u", "/home/u/.config/dunvari/registry.reg"},
                      PathCase{nullptr, "", "/home/u", "/home/u/.config/dunvari/registry.reg"},
                      PathCase{nullptr, "relative/cfg", "/home/u",
                               "/home/u/.config/dunvari/registry.reg"}),
    [](const auto &info) {
        return CaseName(info.index, {Shown(info.param.registry), Shown(info.param.xdg),
                                     Shown(info.param.home)});
    });

} // namespace
