// The registry kept in one registry file: what it reads, when and how it adds the key, what it
// tells of a file it cannot use, and where the file lives.
#include "regfileregistry.h"
#include "registry.h"
#include "settingsstore.h"

#include "casename.h"
#include "endedprocess.h"
#include "filebytes.h"
#include "literals.h"
#include "writelease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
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
#include <sys/stat.h>
#include <sys/wait.h>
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

const std::string kHeader =
    "Windows Registry Editor Version 5.00\r\n\r\n" + kSettingsSection + "\r\n";
// The key's section as it is added to a file with Windows line ends.
const std::string kSection = "\r\n" + kSettingsSection + "\r\n";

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
        const auto key = registry.CreateKey(kSettingsKeyPath);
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
    EXPECT_TRUE(again.CreateKey(kSettingsKeyPath));
    EXPECT_EQ(ReadBytes(file), GetParam().before + GetParam().added);
}

std::string Lf(std::string text)
{
    std::erase(text, '\r');
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, KeepBytesTest,
    ::testing::Values(KeepCase{kOthers, kSection},
                      KeepCase{Lf(kOthers), "\n" + kSettingsSection + "\n"},
                      KeepCase{"\xEF\xBB\xBF" + kOthers, kSection},
                      KeepCase{ToUtf16Le(kOthers), ToUtf16Le(kSection).substr(2)},
                      KeepCase{ToUtf16Le(kOthers + "\r\n"),
                               ToUtf16Le(kSettingsSection + "\r\n").substr(2)},
                      KeepCase{"REGEDIT4", "\n\n" + kSettingsSection + "\n"}),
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
    EXPECT_FALSE(registry.CreateKey(kSettingsKeyPath));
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

struct HeldOpenCase
{
    const char *name;
    int flags;
    // Where the writer stands when the program starts.
    off_t offset;
    int whence;
};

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
        EXPECT_FALSE(registry.CreateKey(kSettingsKeyPath));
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
    EXPECT_TRUE(next.CreateKey(kSettingsKeyPath));
    EXPECT_EQ(ReadBytes(file), expected + kSection);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, HeldOpenTest,
    ::testing::Values(HeldOpenCase{"AppendingRedirection", O_WRONLY | O_APPEND | O_CREAT, 0,
                                   SEEK_END},
                      HeldOpenCase{"WriterAtTheEnd", O_WRONLY, 0, SEEK_END},
                      HeldOpenCase{"EditorWritingInPlace", O_RDWR,
                                   static_cast<off_t>(kOthers.rfind("\"Speed\"")), SEEK_SET}),
    RowName());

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
        !("Windows Registry Editor Version 5.00\n\n" + kSettingsSection + "\n").ends_with(rest))
        return ::testing::AssertionFailure()
               << "after the copy: " << ::testing::PrintToString(rest);
    return ::testing::AssertionSuccess();
}

struct CopyCase
{
    const char *name;
    std::size_t copiedAtStart;
};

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
        EXPECT_FALSE(registry.CreateKey(kSettingsKeyPath));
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
    RowName());

TEST_F(RegFileRegistryTest, CopyRunningAlongsideIsNeverCutShort)
{
    constexpr int kRounds = 20;
    int copyAlone = 0;
    for (int round = 0; round < kRounds; ++round) {
        WriteBytes(file, kOthers);
        std::thread copier([&] { CopyOver(file).Finish(); });
        {
            RegFileRegistry registry(file);
            registry.CreateKey(kSettingsKeyPath);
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

// The key's section is added to the file itself, which keeps its inode and links; what else an
// append keeps is AppendToFile's.
TEST_F(RegFileRegistryTest, FirstStartAddsToTheFileItself)
{
    WriteBytes(file, kOthers);
    const std::filesystem::path linked = folder / "linked.reg";
    std::filesystem::create_hard_link(file, linked);
    struct stat before
    {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    {
        RegFileRegistry registry(file);
        ASSERT_TRUE(registry.CreateKey(kSettingsKeyPath));
    }
    struct stat after
    {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadBytes(linked), kOthers + kSection);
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

class UnusableFileTest : public RegFileRegistryTest,
                         public ::testing::WithParamInterface<UnusableCase>
{};

// Every entry below folder, for what a start made there.
std::vector<std::filesystem::path> TreeOf(const std::filesystem::path &folder)
{
    std::vector<std::filesystem::path> entries;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
        entries.push_back(entry.path());
    std::sort(entries.begin(), entries.end());
    return entries;
}

TEST_P(UnusableFileTest, IsNamedOnceOnStandardErrorWithTheReason)
{
    const std::filesystem::path place = GetParam().make(folder);
    if (place.empty())
        GTEST_SKIP() << "only root can give a folder to another user here";
    if (GetParam().reason && std::string_view(GetParam().reason).starts_with("cannot open") &&
        ::access(place.c_str(), R_OK) == 0) {
        GTEST_SKIP() << "this user reads files without read permission";
    }
    StandardErrorCapture capture(folder / "stderr.txt");
    const std::vector<std::filesystem::path> before = TreeOf(folder);
    {
        RegFileRegistry registry(place);
        const auto key = registry.CreateKey(kSettingsKeyPath);
        EXPECT_EQ(key.has_value(), GetParam().reason == nullptr);
        for (int read = 0; read < 3; ++read)
            EXPECT_FALSE(registry.QueryValue(key.value_or(1), "Speed"));
    }
    const std::string told = capture.Text();
    if (GetParam().reason) {
        EXPECT_EQ(TreeOf(folder), before) << "nothing is made for a file that is not used";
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
        UnusableCase{"LargerThanTheLimit",
                     [](auto &f) {
                         // Sparse: it takes no room on the disk.
                         WithBytes(f, "REGEDIT4\n");
                         std::filesystem::resize_file(f / "registry.reg", (512 << 20) + 1);
                         return f / "registry.reg";
                     },
                     "it is larger than 512 MiB"},
        UnusableCase{"SparseOfEightTebibytes",
                     [](auto &f) {
                         WithBytes(f, "REGEDIT4\n");
                         std::error_code ec;
                         std::filesystem::resize_file(f / "registry.reg", std::uintmax_t{8} << 40,
                                                      ec);
                         return f / "registry.reg";
                     },
                     "it is larger than 512 MiB"},
        UnusableCase{"MoreLinesOfTheKeyThanTheMost",
                     [](auto &f) {
                         std::string bytes = "REGEDIT4\n" + kSettingsSection + "\n";
                         for (std::uint32_t i = 0; i < kMostKeyLines; ++i)
                             bytes += "\"Speed\"=\"300\"\n";
                         return WithBytes(f, bytes);
                     },
                     "it has more than 100000 lines of the key's sections and values"},
        // A special file that never ends, whatever its size says (0).
        UnusableCase{"EndlessSpecialFile", [](auto &) { return "/proc/self/pagemap"; },
                     "it is neither UTF-8 nor UTF-16LE with a byte order mark"},
        UnusableCase{"EndsInASeparator", [](auto &f) { return f / "registry.reg" / ""; },
                     "its name ends in a separator"},
        UnusableCase{"EndsInDotDot", [](auto &f) { return f / "sub" / ".."; },
                     "its name ends in \"..\""},
        UnusableCase{"FolderMadeThroughDotDot",
                     [](auto &f) { return f / "sub" / ".." / "registry.reg"; },
                     "its folder would have to be made through \"..\""},
        // Root started with another user's home: the file and its folder would be root's.
        UnusableCase{"InAnotherUsersFolder",
                     [](auto &f) {
                         std::filesystem::create_directory(f / "theirs");
                         if (::geteuid() != 0 || ::chown((f / "theirs").c_str(), 65534, 65534) != 0)
                             return std::filesystem::path();
                         return f / "theirs" / "dunvari" / "registry.reg";
                     },
                     "its folder belongs to another user"},
        UnusableCase{"Missing", [](auto &f) { return f / "registry.reg"; }, nullptr},
        UnusableCase{"Empty", [](auto &f) { return WithBytes(f, ""); }, nullptr},
        UnusableCase{"Registry", [](auto &f) { return WithBytes(f, "REGEDIT4\n"); }, nullptr}),
    RowName());

struct NoLeaseCase
{
    const char *name;
    // The error the lease is refused with; 0 for the system's own answer.
    int error;
    // Whether the file belongs to another user, which only root can arrange here.
    bool theirs;
    // Whether the other program appends to it all the while the key is asked for, so that the
    // read sees a size that the file no longer has.
    bool grows;
    const char *reason;
};

class NoLeaseTest : public RegFileRegistryTest, public ::testing::WithParamInterface<NoLeaseCase>
{};

// A shared settings file, another user's or one on a network file system, that another program
// holds open to write while the program starts: nothing can tell, so the key is not added, the
// other program keeps every byte, and standard error says so once, whatever the read saw.
TEST_P(NoLeaseTest, KeyIsNotAddedAndTheWriterKeepsEveryByte)
{
    const NoLeaseCase &row = GetParam();
    if (row.theirs && ::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user here";
    WriteBytes(file, kOthers);
    if (row.theirs) {
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    }
    watch.leaseError = row.error;
    const int writer = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    const std::string line = "\"Grown\"=\"theirs\"\r\n";
    std::atomic<bool> stop{false};
    std::string grown;
    std::thread grower;
    if (row.grows) {
        // Held far below the reading limit: a read slower than the writer (a sanitizer build on a
        // busy machine) would otherwise find a file that reads on past it, not a growing one.
        constexpr std::size_t kMostGrown = 16 << 20;
        grower = std::thread([&] {
            while (!stop && grown.size() < kMostGrown &&
                   ::write(writer, line.data(), line.size()) == static_cast<ssize_t>(line.size()))
                grown += line;
        });
        // Under way before the read.
        while (::lseek(writer, 0, SEEK_END) == static_cast<off_t>(kOthers.size()))
            std::this_thread::yield();
    }
    StandardErrorCapture capture(folder / "stderr.txt");
    {
        const auto registry = Registry();
        EXPECT_FALSE(registry->CreateKey(kSettingsKeyPath));
        EXPECT_FALSE(registry->CreateKey(kSettingsKeyPath));
    }
    const std::string told = capture.Text();
    stop = true;
    if (grower.joinable())
        grower.join();
    const std::string theirs = "\"Later\"=\"theirs\"\r\n";
    ASSERT_EQ(::write(writer, theirs.data(), theirs.size()), static_cast<ssize_t>(theirs.size()));
    ::close(writer);
    EXPECT_EQ(ReadBytes(file), kOthers + grown + theirs);
    EXPECT_EQ(told, "dunvari: settings file \"" + file.string() + "\" read, the key not added: " +
                        row.reason + ", so another program may be writing to it\n");
}

INSTANTIATE_TEST_SUITE_P(
    Files, NoLeaseTest,
    ::testing::Values(NoLeaseCase{"AnotherUsersFile", EACCES, false, false,
                                  "no write lease on another user's file"},
                      NoLeaseCase{"FileSystemWithoutLeases", EINVAL, false, false,
                                  "no write lease on its file system (Invalid argument)"},
                      NoLeaseCase{"FileSystemWithoutLeasesGrowingMeanwhile", EINVAL, false, true,
                                  "no write lease on its file system (Invalid argument)"},
                      NoLeaseCase{"AnotherUsersFileForRoot", 0, true, false,
                                  "no write lease on another user's file"},
                      NoLeaseCase{"AnotherUsersFileForRootGrowingMeanwhile", 0, true, true,
                                  "no write lease on another user's file"}),
    RowName());

struct StaleCase
{
    const char *name;
    // The file's bytes, or none for no file.
    std::optional<std::string> before;
};

class StaleTemporaryTest : public RegFileRegistryTest,
                           public ::testing::WithParamInterface<StaleCase>
{};

// Whatever the file's state, the key's creation removes what writers that are gone left beside
// it; which temporary files are stale is RemoveStaleTemporaries'.
TEST_P(StaleTemporaryTest, IsRemovedAtTheNextStart)
{
    if (GetParam().before)
        WriteBytes(file, *GetParam().before);
    const pid_t ended = EndedChild(true);
    ASSERT_GT(ended, 0);
    WriteBytes(TemporaryPathFor(file, ended), "ended");

    RegFileRegistry(file).CreateKey(kSettingsKeyPath);
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"registry.reg"});
}

INSTANTIATE_TEST_SUITE_P(Files, StaleTemporaryTest,
                         ::testing::Values(StaleCase{"NoFile", std::nullopt},
                                           StaleCase{"FileWithoutTheKey", kOthers},
                                           StaleCase{"FileWithTheKey", std::string(kHeader)}),
                         RowName());

TEST_F(RegFileRegistryTest, TruncatedUtf16FileIsNeverWritten)
{
    const std::string bytes = ToUtf16Le(kOthers) + "\x0d";
    WriteBytes(file, bytes);
    RegFileRegistry registry(file);
    EXPECT_FALSE(registry.CreateKey(kSettingsKeyPath));
    EXPECT_EQ(ReadBytes(file), bytes);
}

TEST_F(RegFileRegistryTest, EmptyFileIsFilledAndKeepsItsMode)
{
    WriteBytes(file, "");
    ::chmod(file.c_str(), 0644);
    RegFileRegistry registry(file);
    EXPECT_TRUE(registry.CreateKey(kSettingsKeyPath));
    EXPECT_EQ(ReadBytes(file),
              "Windows Registry Editor Version 5.00\n\n" + kSettingsSection + "\n");
    struct stat info
    {};
    ::stat(file.c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(RegFileRegistryTest, ReadOnlyEmptyFileIsNotWritten)
{
    WriteBytes(file, "");
    watch.writable = false;
    EXPECT_FALSE(Registry()->CreateKey(kSettingsKeyPath));
    EXPECT_EQ(ReadBytes(file), "");
}

TEST_F(RegFileRegistryTest, FolderThatCannotBeMadeGivesNoKey)
{
    WriteBytes(folder / "blocker", "a file, not a folder");
    RegFileRegistry registry(folder / "blocker" / "dunvari" / "registry.reg");
    EXPECT_FALSE(registry.CreateKey(kSettingsKeyPath));
    EXPECT_EQ(ReadBytes(folder / "blocker"), "a file, not a folder");
}

TEST_F(RegFileRegistryTest, WritesThroughALinkAndKeepsTheLink)
{
    const std::filesystem::path real = folder / "real.reg";
    WriteBytes(real, "REGEDIT4\n");
    std::filesystem::create_symlink(real, file);
    RegFileRegistry registry(file);
    EXPECT_TRUE(registry.CreateKey(kSettingsKeyPath));
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_EQ(ReadBytes(real), "REGEDIT4\n" + Lf(kSection));
}

TEST_F(RegFileRegistryTest, HandlesFollowTheFile)
{
    WriteBytes(file, "REGEDIT4\n" + kSettingsSection + "\n\"Speed\"=\"9600\"\n");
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
    EXPECT_FALSE(registry.CreateKey(kSettingsKeyPath));
}

// What the store makes of the empty key is the store's.
TEST_F(RegFileRegistryTest, NoFileCreatesExactlyTheKey)
{
    file = folder / "dunvari" / "registry.reg";
    {
        const auto registry = Registry();
        const auto key = registry->CreateKey(kSettingsKeyPath);
        ASSERT_TRUE(key);
        EXPECT_FALSE(registry->QueryValue(*key, "Speed"));
        registry->CloseKey(*key);
    }
    const std::string created =
        "Windows Registry Editor Version 5.00\n\n" + kSettingsSection + "\n";
    EXPECT_EQ(ReadBytes(file), created);
    struct stat info
    {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    // Later starts find the key and change nothing.
    for (int start = 0; start < 3; ++start) {
        const auto registry = Registry();
        const auto key = registry->CreateKey(kSettingsKeyPath);
        ASSERT_TRUE(key);
        EXPECT_FALSE(registry->QueryValue(*key, "Speed"));
        registry->CloseKey(*key);
    }
    EXPECT_EQ(ReadBytes(file), created);
    EXPECT_EQ(watch.writes, 1);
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
    std::string bytes;
    std::int32_t speed;
};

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
                      SpeedCase{"Regedit4HexTextIsTakenAsItStands",
                                "REGEDIT4\r\n\r\n" + kSettingsSection +
                                    "\r\n\"Speed\"=hex(1):39,36,30,30,00,30,00\r\n",
                                9600},
                      SpeedCase{"Utf16Export",
                                ToUtf16Le(kHeader + "\"Speed\"=hex(2):35,00,37,00,36,00,30,00,30,"
                                                    "00,00,00\r\n\"Комментарий\"=\"Скорость\"\r\n"),
                                57600}),
    RowName());

TEST_F(RegFileRegistryTest, ReadOnlyFileGivesItsValuesAndIsNotWritten)
{
    WriteKey("\"Speed\"=\"9600\"\r\n\"Accuracy\"=\"1\"\r\n\"Filters\"=\"*.txt|*.txt\"\r\n");
    const std::string before = ReadBytes(file);
    ::chmod(file.c_str(), 0444);
    watch.writable = false;
    SettingsStore store = Open();
    EXPECT_EQ(StoredSpeed(store), 9600);
    EXPECT_EQ(StoredAccuracy(store), 1);
    EXPECT_EQ(store.ReadString("Filters", kDefaultFilters), "*.txt|*.txt");
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_EQ(watch.writes, 0);
}

// No key, not the top of the tree: what the store reads without its key is the store's.
TEST_F(RegFileRegistryTest, ReadOnlyFileWithoutTheKeyGivesNoKey)
{
    const std::string text = "Windows Registry Editor Version 5.00\r\n\r\n"
                             "[HKEY_CURRENT_USER]\r\n\"Speed\"=\"9600\"\r\n\"Filters\"=\"top\"\r\n";
    WriteBytes(file, text);
    watch.writable = false;
    EXPECT_FALSE(Registry()->CreateKey(kSettingsKeyPath));
    EXPECT_EQ(ReadBytes(file), text);
    EXPECT_EQ(watch.writes, 0);
}

class NotRegistryTest : public RegFileRegistryTest,
                        public ::testing::WithParamInterface<std::string>
{};

TEST_P(NotRegistryTest, GivesNoKeyAndIsNeverWritten)
{
    WriteBytes(file, GetParam());
    EXPECT_FALSE(Registry()->CreateKey(kSettingsKeyPath));
    EXPECT_EQ(ReadBytes(file), GetParam());
    EXPECT_EQ(watch.writes, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NotRegistryTest,
    ::testing::Values("hello\n" + kSettingsSection + "\n\"Speed\"=\"1\"\n", std::string("\n"),
                      std::string(" "), std::string("\xFF\xFE"), std::string("\xEF\xBB\xBF"),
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
    const auto key = registry.CreateKey(kSettingsKeyPath);
    ASSERT_TRUE(key);
    const auto info = registry.QueryValue(*key, "Big");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->size, kSize + 1);
    EXPECT_LT(peak.Bytes(), kSize * 3 / 2) << "more than one copy of the value was held at once";
}

// Reads hand the value on: a read of a large value, as a number or as the value itself, copies
// none of it.
TEST_F(RegFileRegistryTest, ALargeValueIsNotCopiedAtARead)
{
    constexpr std::size_t kSize = 8 << 20;
    WriteKey("\"Accuracy\"=\"1" + std::string(kSize, ' ') + "\"\r\n");
    SettingsStore store = Open();
    const HeapPeak peak;
    for (int read = 0; read < 3; ++read)
        EXPECT_EQ(StoredAccuracy(store), 2);
    EXPECT_LT(peak.Bytes(), kSize / 4) << "a read copied the value";

    RegFileRegistry registry(file);
    const auto key = registry.CreateKey(kSettingsKeyPath);
    ASSERT_TRUE(key);
    const auto first = registry.ReadValue(*key, "Accuracy", kSize + 2);
    const auto second = registry.ReadValue(*key, "Accuracy", kSize + 2);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->data.bytes().data(), second->data.bytes().data());
}

// A file that another program appends to is read on from where the last read ended: an earlier
// byte changed behind the program's back, beyond the end it compares, stays unseen; a change in
// that end, or a file that shrank, is read afresh.
struct GrowCase
{
    const char *name;
    // Changes the file after its first read; the bytes at offset 30 say Speed's first digit.
    std::function<void(const std::filesystem::path &file)> change;
    std::int32_t speed;
    std::int32_t accuracy;
};

class GrownFileTest : public RegFileRegistryTest, public ::testing::WithParamInterface<GrowCase>
{};

void Append(const std::filesystem::path &file, std::string_view bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::app) << bytes;
}

void Overwrite(const std::filesystem::path &file, std::uint64_t at, std::string_view bytes)
{
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(at));
    out << bytes;
}

// Speed's value line first, then more than the 64 KiB of its end that a read keeps.
const std::string kGrowing = std::string(kHeader) + "\"Speed\"=\"1200\"\r\n\"Pad\"=\"" +
                             std::string(100000, 'p') + "\"\r\n\"Division\"=\"1\"";

TEST_P(GrownFileTest, IsReadOnOrAfresh)
{
    WriteBytes(file, kGrowing);
    ASSERT_EQ(kGrowing.substr(kHeader.size() + 9, 4), "1200");
    SettingsStore store = Open();
    EXPECT_EQ(StoredSpeed(store), 1200);
    GetParam().change(file);
    EXPECT_EQ(StoredSpeed(store), GetParam().speed);
    EXPECT_EQ(StoredAccuracy(store), GetParam().accuracy);
    EXPECT_EQ(watch.writes, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, GrownFileTest,
                         ::testing::Values(GrowCase{"Appended",
                                                    [](const auto &file) {
                                                        Overwrite(file, kHeader.size() + 9, "9");
                                                        Append(file, "\r\n\"Accuracy\"=\"0\"\r\n");
                                                    },
                                                    1200, 0},
                                           GrowCase{"AppendedToTheLastLine",
                                                    [](const auto &file) {
                                                        Overwrite(file, kHeader.size() + 9, "9");
                                                        Append(file,
                                                               "0\"\r\n\"Accuracy\"=\"1\"\r\n");
                                                    },
                                                    1200, 1},
                                           GrowCase{"ChangedInItsEndAndAppended",
                                                    [](const auto &file) {
                                                        Overwrite(file, kHeader.size() + 9, "9");
                                                        Overwrite(file, kGrowing.size() - 2, "0");
                                                        Append(file, "\r\n\"Accuracy\"=\"0\"\r\n");
                                                    },
                                                    9200, 0},
                                           GrowCase{"Shrank",
                                                    [](const auto &file) {
                                                        Overwrite(file, kHeader.size() + 9, "9");
                                                        std::filesystem::resize_file(
                                                            file, kGrowing.size() - 1);
                                                    },
                                                    9200, 2}),
                         RowName());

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

TEST_F(RegFileRegistryTest, FailedCreationGivesNoKey)
{
    WriteBytes(file, "REGEDIT4\n\n[HKEY_CURRENT_USER]\n\"Speed\"=\"9600\"\n");
    watch.appendFails = true;
    EXPECT_FALSE(Registry()->CreateKey(kSettingsKeyPath));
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
