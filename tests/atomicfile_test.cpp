// The settings file's writes: a new file made whole or not at all, an append that only a file
// nobody else holds open takes, and the temporary files that writers leave.
#include "atomicfile.h"

#include "casename.h"
#include "endedprocess.h"
#include "filebytes.h"
#include "literals.h"
#include "writelease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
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

namespace {

const std::string kOld = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=\"old\"\r\n";
const std::string kSection = "\r\n" + kSettingsSection + "\r\n";
const std::string kNew = kOld + kSection;

enum class Step
{
    Write,
    Flush,
    Rename
};

class AtomicFileTest : public RegistryFolderTest
{
protected:
    void SetUp() override
    {
        RegistryFolderTest::SetUp();
        WriteBytes(file, kOld);
        ::chmod(file.c_str(), 0640);
    }

    std::vector<std::string> OtherFiles() const
    {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path() != file)
                names.push_back(entry.path().filename().string());
        }
        return names;
    }

    mode_t Mode() const
    {
        struct stat info
        {};
        ::stat(file.c_str(), &info);
        return info.st_mode & 07777;
    }
};

// Another program may hold an existing file open; only a missing one is made by a rename.
TEST_F(AtomicFileTest, AnExistingFileIsLeftAlone)
{
    EXPECT_FALSE(CreateFileAtomically(file, kNew, 0600));
    EXPECT_EQ(ReadBytes(file), kOld);
    EXPECT_EQ(Mode(), 0640u);
    EXPECT_TRUE(OtherFiles().empty());
}

TEST_F(AtomicFileTest, NewFileTakesTheGivenMode)
{
    std::filesystem::remove(file);
    ASSERT_TRUE(CreateFileAtomically(file, kNew, 0600));
    EXPECT_EQ(ReadBytes(file), kNew);
    EXPECT_EQ(Mode(), 0600u);
}

class FailedStepTest : public AtomicFileTest, public ::testing::WithParamInterface<Step>
{};

// Fails one step; a full disk lets half the bytes go out before the write fails.
class FailingStep : public WriteSteps
{
public:
    explicit FailingStep(Step step) : m_step(step) {}

    bool Write(int fd, std::string_view bytes) const override
    {
        if (m_step != Step::Write)
            return WriteSteps::Write(fd, bytes);
        WriteSteps::Write(fd, bytes.substr(0, bytes.size() / 2));
        errno = ENOSPC;
        return false;
    }
    bool Flush(int fd) const override { return m_step != Step::Flush && WriteSteps::Flush(fd); }
    bool Rename(int folder, const std::string &from, const std::string &to) const override
    {
        return m_step != Step::Rename && WriteSteps::Rename(folder, from, to);
    }

private:
    Step m_step;
};

TEST_P(FailedStepTest, LeavesNoFileAndNoTemporaryFile)
{
    std::filesystem::remove(file);
    EXPECT_FALSE(CreateFileAtomically(file, kNew, 0600, FailingStep(GetParam())));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(OtherFiles().empty());
}

std::string StepName(Step step)
{
    switch (step) {
    case Step::Write:
        return "Write";
    case Step::Flush:
        return "Flush";
    case Step::Rename:
        return "Rename";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Steps, FailedStepTest,
                         ::testing::Values(Step::Write, Step::Flush, Step::Rename),
                         [](const auto &info) { return StepName(info.param); });

struct StopCase
{
    Step step;
    bool afterStep;
    bool replaced;
};

class StoppedStepTest : public AtomicFileTest, public ::testing::WithParamInterface<StopCase>
{};

// Ends the process on the spot at one step, during it or right after it.
class StoppingStep : public WriteSteps
{
public:
    explicit StoppingStep(StopCase stop) : m_stop(stop) {}

    bool Write(int fd, std::string_view bytes) const override
    {
        if (m_stop.step == Step::Write) {
            WriteSteps::Write(fd, bytes.substr(0, m_stop.afterStep ? bytes.size() : 7));
            ::_exit(0);
        }
        return WriteSteps::Write(fd, bytes);
    }
    bool Flush(int fd) const override
    {
        if (m_stop.step == Step::Flush) {
            if (m_stop.afterStep)
                WriteSteps::Flush(fd);
            ::_exit(0);
        }
        return WriteSteps::Flush(fd);
    }
    bool Rename(int folder, const std::string &from, const std::string &to) const override
    {
        if (m_stop.step == Step::Rename) {
            if (m_stop.afterStep)
                WriteSteps::Rename(folder, from, to);
            ::_exit(0);
        }
        return WriteSteps::Rename(folder, from, to);
    }

private:
    StopCase m_stop;
};

// A crash at each step, in a child process that dies on the spot: there is no file or one with
// all the new bytes, never a part, and the next write clears what the dead writer left behind.
TEST_P(StoppedStepTest, LeavesNoFileOrTheNewBytesAndTheNextWriteCleansUp)
{
    const StopCase stop = GetParam();
    std::filesystem::remove(file);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CreateFileAtomically(file, kNew, 0600, StoppingStep(stop));
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the step was never reached";

    if (stop.replaced) {
        EXPECT_EQ(ReadBytes(file), kNew);
        EXPECT_EQ(Mode(), 0600u);
    } else {
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(OtherFiles(),
                  std::vector<std::string>{TemporaryPathFor(file, child).filename().string()});
    }

    const std::string next = kNew + "\"y\"=\"next\"\r\n";
    EXPECT_EQ(CreateFileAtomically(file, next, 0600), !stop.replaced);
    EXPECT_EQ(ReadBytes(file), stop.replaced ? kNew : next);
    EXPECT_TRUE(OtherFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StoppedStepTest,
    ::testing::Values(StopCase{Step::Write, false, false}, StopCase{Step::Write, true, false},
                      StopCase{Step::Flush, false, false}, StopCase{Step::Flush, true, false},
                      StopCase{Step::Rename, false, false}, StopCase{Step::Rename, true, true}),
    [](const auto &info) {
        return (info.param.afterStep ? "After" : "During") + StepName(info.param.step);
    });

TEST_F(AtomicFileTest, StaleFileWithThisProcessIdIsReplaced)
{
    std::filesystem::remove(file);
    WriteBytes(TemporaryPathFor(file, ::getpid()), "stale");
    ASSERT_TRUE(CreateFileAtomically(file, kNew, 0600));
    EXPECT_EQ(ReadBytes(file), kNew);
    EXPECT_TRUE(OtherFiles().empty());
}

TEST_F(AtomicFileTest, TemporaryFileOfALiveWriterIsLeftAlone)
{
    // Process 1 always runs.
    const std::filesystem::path live = TemporaryPathFor(file, 1);
    WriteBytes(live, "busy");
    WriteBytes(folder / ".registry.reg.notes", "mine");
    std::filesystem::remove(file);
    ASSERT_TRUE(CreateFileAtomically(file, kNew, 0600));
    EXPECT_EQ(ReadBytes(live), "busy");
    EXPECT_EQ(ReadBytes(folder / ".registry.reg.notes"), "mine");
}

TEST_F(AtomicFileTest, AFileThatAppearsMeanwhileIsKept)
{
    // Another program makes the file while the bytes are written.
    class TheirsMeanwhile : public WriteSteps
    {
    public:
        explicit TheirsMeanwhile(std::filesystem::path file) : m_file(std::move(file)) {}
        bool Write(int fd, std::string_view bytes) const override
        {
            WriteBytes(m_file, "theirs");
            return WriteSteps::Write(fd, bytes);
        }

    private:
        std::filesystem::path m_file;
    };
    std::filesystem::remove(file);
    EXPECT_FALSE(CreateFileAtomically(file, kNew, 0600, TheirsMeanwhile(file)));
    EXPECT_EQ(ReadBytes(file), "theirs");
    EXPECT_TRUE(OtherFiles().empty());
}

TEST_F(AtomicFileTest, MissingFolderFailsCleanly)
{
    EXPECT_FALSE(CreateFileAtomically(folder / "absent" / "registry.reg", kNew, 0600));
    EXPECT_FALSE(std::filesystem::exists(folder / "absent"));
}

FileSnapshot SnapshotOf(const std::filesystem::path &path)
{
    struct stat info
    {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return {info.st_dev, info.st_ino, info.st_size, Nanoseconds(info.st_mtim), ReadBytes(path)};
}

ino_t InodeOf(const std::filesystem::path &path)
{
    struct stat info
    {};
    ::stat(path.c_str(), &info);
    return info.st_ino;
}

// Another program opening the file breaks the lease, and its open waits for the program; a
// program stopped meanwhile, however long, must not write once its lease is being broken.
TEST_F(AtomicFileTest, ALeaseBeingBrokenAtTheWriteAddsNothing)
{
    if (!WriteLeasesWork(folder))
        GTEST_SKIP() << "no write leases on this file system";
    class BrokenMeanwhile : public WriteSteps
    {
    public:
        explicit BrokenMeanwhile(std::filesystem::path file) : m_file(std::move(file)) {}
        ~BrokenMeanwhile() override
        {
            if (m_opener.joinable())
                m_opener.join();
        }
        bool Lease(int fd) const override
        {
            if (!WriteSteps::Lease(fd))
                return false;
            m_opener = std::thread([this] {
                const int other = ::open(m_file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
                if (other >= 0)
                    ::close(other);
            });
            while (::fcntl(fd, F_GETLEASE) == F_WRLCK)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return true;
        }

    private:
        std::filesystem::path m_file;
        mutable std::thread m_opener;
    };
    const std::string before = ReadBytes(file);
    {
        const BrokenMeanwhile steps(file);
        EXPECT_FALSE(AppendToFile(file, SnapshotOf(file), kSection, steps).done);
    }
    EXPECT_EQ(ReadBytes(file), before);
}

// The file keeps its inode, links, mode, owner and extended attributes.
TEST_F(AtomicFileTest, AppendAddsToTheSameFile)
{
    const std::filesystem::path linked = folder / "linked.reg";
    std::filesystem::create_hard_link(file, linked);
    // Only root may give the file to another group; its owner is this user, as only such files
    // are added to.
    [[maybe_unused]] const int given = ::chown(file.c_str(), ::geteuid(), 4321);
    const bool attributes = ::setxattr(file.c_str(), "user.dunvari.note", "kept", 4, 0) == 0;
    const int attributeError = errno;
    struct stat before
    {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    ASSERT_TRUE(AppendToFile(file, SnapshotOf(file), kSection).done);
    EXPECT_EQ(ReadBytes(file), kNew);
    struct stat after
    {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(ReadBytes(linked), kNew);
    EXPECT_EQ(Mode(), 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(OtherFiles(), std::vector<std::string>{"linked.reg"});

    if (!attributes) {
        GTEST_SKIP() << "user extended attributes are not supported in " << folder << " ("
                     << std::strerror(attributeError) << "): their survival is not checked";
    }
    char value[16] = {};
    EXPECT_EQ(::getxattr(file.c_str(), "user.dunvari.note", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
}

// The state letter of process pid in /proc, '?' when it cannot be read.
char ProcessState(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    const std::size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}

// Temporary files of writers that are gone: one of a process that ended, one of a process that
// ended but is not reaped yet, and one older than the process that has its writer's id now. A
// live writer's and a file of another name stay.
TEST_F(AtomicFileTest, StaleTemporariesAreRemoved)
{
    const pid_t ended = EndedChild(true);
    ASSERT_GT(ended, 0);
    WriteBytes(TemporaryPathFor(file, ended), "ended");
    const pid_t unreaped = EndedChild(false);
    ASSERT_GT(unreaped, 0);
    ASSERT_EQ(ProcessState(unreaped), 'Z');
    WriteBytes(TemporaryPathFor(file, unreaped), "unreaped");
    // Process 1 runs since the system started, long after this file's time.
    const std::filesystem::path reused = TemporaryPathFor(file, 1);
    WriteBytes(reused, "reused");
    const timespec longAgo[2] = {{0, UTIME_OMIT}, {1, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, reused.c_str(), longAgo, 0), 0);
    // The process that started the tests is older than this file.
    const std::string live = TemporaryPathFor(file, ::getppid()).filename().string();
    WriteBytes(folder / live, "live");
    WriteBytes(folder / ".registry.reg.notes", "mine");

    RemoveStaleTemporaries(file);
    ASSERT_EQ(::waitpid(unreaped, nullptr, 0), unreaped);
    std::vector<std::string> names = OtherFiles();
    std::vector<std::string> kept{".registry.reg.notes", live};
    std::sort(names.begin(), names.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(names, kept);
    EXPECT_EQ(ReadBytes(file), kOld);
}

// A file of 4,090 bytes: 6 bytes of the section fit into its last 4 KiB block.
const std::string &FileOf4090Bytes()
{
    static const std::string text = [] {
        std::string t = kOld + "; ";
        t += std::string(4090 - t.size() - 2, 'x');
        return t + "\r\n";
    }();
    return text;
}

struct LimitCase
{
    const char *name;
    // The file's bytes, appended to; none to create the file.
    std::optional<std::string> before;
    rlim_t limit;
};

class FileSizeLimitTest : public AtomicFileTest, public ::testing::WithParamInterface<LimitCase>
{};

// Under a file-size limit (ulimit -f) the write fails, the process goes on and the file is as it
// was, without a temporary file beside it; without the limit the next write is done.
TEST_P(FileSizeLimitTest, FailsTheWriteAndChangesNothing)
{
    const LimitCase row = GetParam();
    if (row.before)
        WriteBytes(file, *row.before);
    else
        std::filesystem::remove(file);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{row.limit, row.limit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(3);
        const bool written = row.before ? AppendToFile(file, SnapshotOf(file), kSection).done
                                        : CreateFileAtomically(file, kNew, 0600);
        struct sigaction now
        {};
        ::sigaction(SIGXFSZ, nullptr, &now);
        ::_exit(written ? 1 : now.sa_handler != SIG_DFL ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the bytes were written, 2: SIGXFSZ was left ignored";
    EXPECT_TRUE(OtherFiles().empty()) << OtherFiles().front();
    if (row.before)
        EXPECT_EQ(ReadBytes(file), *row.before);
    else
        EXPECT_FALSE(std::filesystem::exists(file));

    if (row.before) {
        EXPECT_TRUE(AppendToFile(file, SnapshotOf(file), kSection).done);
        EXPECT_EQ(ReadBytes(file), *row.before + kSection);
    } else {
        EXPECT_TRUE(CreateFileAtomically(file, kNew, 0600));
        EXPECT_EQ(ReadBytes(file), kNew);
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, FileSizeLimitTest,
                         ::testing::Values(LimitCase{"NoFileLimit0", std::nullopt, 0},
                                           LimitCase{"FileLimit0", kOld, 0},
                                           LimitCase{"FileLimit4KiB", FileOf4090Bytes(), 4096}),
                         RowName());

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

TEST_F(AtomicFileTest, FullFileSystemKeepsTheFileAsItWas)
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
    EXPECT_FALSE(AppendToFile(place, SnapshotOf(place), kSection).done);
    EXPECT_EQ(ReadBytes(place), FileOf4090Bytes());

    std::filesystem::remove(small / "filler");
    EXPECT_TRUE(AppendToFile(place, SnapshotOf(place), kSection).done);
    EXPECT_EQ(ReadBytes(place), FileOf4090Bytes() + kSection);
}

void SetModified(const std::filesystem::path &path, std::int64_t nanoseconds)
{
    const timespec times[2] = {{0, UTIME_OMIT},
                               {static_cast<time_t>(nanoseconds / 1000000000),
                                static_cast<long>(nanoseconds % 1000000000)}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

struct ChangeCase
{
    const char *name;
    // Changes the file after it was read; the snapshot is what was read.
    std::function<void(const std::filesystem::path &file, const FileSnapshot &read)> change;
};

class ChangedFileTest : public AtomicFileTest, public ::testing::WithParamInterface<ChangeCase>
{};

TEST_P(ChangedFileTest, IsNotAppendedTo)
{
    const FileSnapshot read = SnapshotOf(file);
    GetParam().change(file, read);
    const std::filesystem::file_type type = std::filesystem::symlink_status(file).type();
    const std::string changed =
        type == std::filesystem::file_type::regular ? ReadBytes(file) : std::string();

    EXPECT_FALSE(AppendToFile(file, read, kSection).done);
    EXPECT_EQ(std::filesystem::symlink_status(file).type(), type);
    if (type == std::filesystem::file_type::regular) {
        EXPECT_EQ(ReadBytes(file), changed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedFileTest,
    ::testing::Values(ChangeCase{"SameBytesInAnotherFile",
                                 [](const std::filesystem::path &file, const FileSnapshot &) {
                                     WriteBytes(file.string() + ".new", kOld);
                                     std::filesystem::rename(file.string() + ".new", file);
                                 }},
                      ChangeCase{"Grown",
                                 [](const std::filesystem::path &file, const FileSnapshot &read) {
                                     WriteBytes(file, kOld + "\"y\"=\"1\"\r\n");
                                     SetModified(file, read.modified);
                                 }},
                      ChangeCase{"Shrunk",
                                 [](const std::filesystem::path &file, const FileSnapshot &read) {
                                     WriteBytes(file, kOld.substr(0, kOld.size() - 2));
                                     SetModified(file, read.modified);
                                 }},
                      ChangeCase{"OtherBytesOfTheSameSizeAndTime",
                                 [](const std::filesystem::path &file, const FileSnapshot &read) {
                                     std::string other = kOld;
                                     other[other.find("old")] = 'n';
                                     WriteBytes(file, other);
                                     SetModified(file, read.modified);
                                 }},
                      ChangeCase{"SameBytesWrittenAgainLater",
                                 [](const std::filesystem::path &file, const FileSnapshot &read) {
                                     WriteBytes(file, kOld);
                                     SetModified(file, read.modified + 1000000000);
                                 }},
                      ChangeCase{"Removed",
                                 [](const std::filesystem::path &file, const FileSnapshot &) {
                                     std::filesystem::remove(file);
                                 }},
                      ChangeCase{"ReplacedByAFifo",
                                 [](const std::filesystem::path &file, const FileSnapshot &) {
                                     std::filesystem::remove(file);
                                     ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
                                 }},
                      ChangeCase{"ReplacedByALinkToTheSameBytes",
                                 [](const std::filesystem::path &file, const FileSnapshot &) {
                                     WriteBytes(file.string() + ".copy", kOld);
                                     std::filesystem::remove(file);
                                     std::filesystem::create_symlink(file.string() + ".copy", file);
                                 }}),
    RowName());

struct AppendFailure
{
    const char *name;
    bool writes;
    std::string after;
};

class FailedAppendTest : public AtomicFileTest, public ::testing::WithParamInterface<AppendFailure>
{};

// Bytes once written cannot be taken back without a risk to another writer's bytes after them.
// Fails the flush, and the write too unless it writes.
class FailingAppend : public WriteSteps
{
public:
    explicit FailingAppend(bool writes) : m_writes(writes) {}
    bool Append(int fd, std::string_view bytes) const override
    {
        return m_writes && WriteSteps::Append(fd, bytes);
    }
    bool Flush(int) const override { return false; }

private:
    bool m_writes;
};

TEST_P(FailedAppendTest, FailsWithTheBytesItWrote)
{
    EXPECT_FALSE(
        AppendToFile(file, SnapshotOf(file), kSection, FailingAppend(GetParam().writes)).done);
    EXPECT_EQ(ReadBytes(file), GetParam().after);
    EXPECT_TRUE(OtherFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Steps, FailedAppendTest,
                         ::testing::Values(AppendFailure{"Write", false, kOld},
                                           AppendFailure{"Flush", true, kNew}),
                         RowName());

struct AppendStop
{
    const char *name;
    bool writes;
    bool flushes;
    std::string after;
};

class StoppedAppendTest : public AtomicFileTest, public ::testing::WithParamInterface<AppendStop>
{};

// Ends the process on the spot before the write, after it, or after the flush.
class StoppingAppend : public WriteSteps
{
public:
    explicit StoppingAppend(AppendStop stop) : m_stop(std::move(stop)) {}

    bool Append(int fd, std::string_view bytes) const override
    {
        if (!m_stop.writes)
            ::_exit(0);
        WriteSteps::Append(fd, bytes);
        if (!m_stop.flushes)
            ::_exit(0);
        return true;
    }
    bool Flush(int fd) const override
    {
        WriteSteps::Flush(fd);
        ::_exit(0);
    }

private:
    AppendStop m_stop;
};

// A crash around the one write, in a child process that dies on the spot: the old bytes, then
// nothing or the whole section.
TEST_P(StoppedAppendTest, LeavesTheOldBytesAndNothingOrTheWholeSection)
{
    const AppendStop stop = GetParam();
    const FileSnapshot read = SnapshotOf(file);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AppendToFile(file, read, kSection, StoppingAppend(stop));
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the step was never reached";
    EXPECT_EQ(ReadBytes(file), stop.after);
    EXPECT_EQ(InodeOf(file), read.inode);
    EXPECT_EQ(Mode(), 0640u);
    EXPECT_TRUE(OtherFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Steps, StoppedAppendTest,
                         ::testing::Values(AppendStop{"BeforeTheWrite", false, false, kOld},
                                           AppendStop{"AfterTheWrite", true, false, kNew},
                                           AppendStop{"AfterTheFlush", true, true, kNew}),
                         RowName());

struct ShortAppend
{
    const char *name;
    // How much of the section the write puts out before it stops, and the error it then gives.
    std::size_t written;
    int error;
};

class ShortAppendTest : public AtomicFileTest, public ::testing::WithParamInterface<ShortAppend>
{};

// A full disk or a file-size limit stops the one write part way: what it wrote is taken back,
// and the next append adds the whole section.
TEST_P(ShortAppendTest, TakesBackWhatItWrote)
{
    const ShortAppend stop = GetParam();
    ASSERT_LT(stop.written, kSection.size());
    const FileSnapshot read = SnapshotOf(file);
    // The one write stops after stop.written bytes with stop.error.
    class StoppedShort : public WriteSteps
    {
    public:
        explicit StoppedShort(ShortAppend stop) : m_stop(stop) {}
        bool Append(int fd, std::string_view bytes) const override
        {
            EXPECT_EQ(::write(fd, bytes.data(), m_stop.written),
                      static_cast<ssize_t>(m_stop.written));
            errno = m_stop.error;
            return false;
        }

    private:
        ShortAppend m_stop;
    };
    EXPECT_FALSE(AppendToFile(file, read, kSection, StoppedShort(stop)).done);
    EXPECT_EQ(ReadBytes(file), kOld);
    EXPECT_EQ(InodeOf(file), read.inode);
    EXPECT_TRUE(OtherFiles().empty());

    EXPECT_TRUE(AppendToFile(file, SnapshotOf(file), kSection).done);
    EXPECT_EQ(ReadBytes(file), kNew);
}

INSTANTIATE_TEST_SUITE_P(Stops, ShortAppendTest,
                         ::testing::Values(ShortAppend{"StopsAfter1Byte", 1, 0},
                                           ShortAppend{"StopsAfter6Bytes", 6, 0},
                                           ShortAppend{"StopsAfter49Bytes", 49, 0},
                                           ShortAppend{"NoSpaceAfter6Bytes", 6, ENOSPC},
                                           ShortAppend{"NoSpaceAtOnce", 0, ENOSPC},
                                           ShortAppend{"FileTooLargeAfter6Bytes", 6, EFBIG},
                                           ShortAppend{"FileTooLargeAtOnce", 0, EFBIG}),
                         RowName());

struct OtherDescriptor
{
    const char *name;
    int flags;
};

class OpenElsewhereTest : public AtomicFileTest,
                          public ::testing::WithParamInterface<OtherDescriptor>
{};

// Whoever holds the file open may write into the section; a write lease cannot tell a reader
// from a writer, so the key waits for a start when nobody has the file open.
TEST_P(OpenElsewhereTest, IsNotAppendedToUntilItIsClosed)
{
    if (!WriteLeasesWork(folder))
        GTEST_SKIP() << "no write leases in " << folder;
    const int fd = ::open(file.c_str(), GetParam().flags | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(AppendToFile(file, SnapshotOf(file), kSection).done);
    EXPECT_EQ(ReadBytes(file), kOld);
    ::close(fd);

    EXPECT_TRUE(AppendToFile(file, SnapshotOf(file), kSection).done);
    EXPECT_EQ(ReadBytes(file), kNew);
}

INSTANTIATE_TEST_SUITE_P(Descriptors, OpenElsewhereTest,
                         ::testing::Values(OtherDescriptor{"AppendingWriter", O_WRONLY | O_APPEND},
                                           OtherDescriptor{"Writer", O_WRONLY},
                                           OtherDescriptor{"ReadWriter", O_RDWR},
                                           OtherDescriptor{"Reader", O_RDONLY}),
                         RowName());

// Only the file's owner, or a process allowed to lease any file, can learn of other
// descriptors; for anyone else nothing tells that no other program writes the file, so nothing
// is added, and a writer that holds it open keeps every byte it writes.
TEST_F(AtomicFileTest, WithoutALeaseNothingIsAdded)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can run as another user here";
    ::chmod(file.c_str(), 0666);
    const FileSnapshot read = SnapshotOf(file);
    const std::string theirs = "\"y\"=\"theirs\"\r\n";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Nobody owns no file and holds no capability.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const int writer = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (writer < 0)
            ::_exit(3);
        const Appended appended = AppendToFile(file, read, kSection);
        if (::write(writer, theirs.data(), theirs.size()) != static_cast<ssize_t>(theirs.size()))
            ::_exit(3);
        ::_exit(appended.done ? 1 : appended.noLease == EACCES ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2 || WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "nobody cannot reach " << file;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the section was added, 4: no lease error was given";
    EXPECT_EQ(ReadBytes(file), kOld + theirs);
}

// Root gets a lease on any file, but another user's file is theirs to change: it gives no lease,
// and nothing is added to it.
TEST_F(AtomicFileTest, AnotherUsersFileGivesRootNoLease)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user here";
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    EXPECT_EQ(LeaseRefusal(file), EPERM);
    const Appended appended = AppendToFile(file, SnapshotOf(file), kSection);
    EXPECT_FALSE(appended.done);
    EXPECT_EQ(appended.noLease, EPERM);
    EXPECT_EQ(ReadBytes(file), kOld);
}

// Whether a lease can be had, asked without adding anything: the file system's own error where
// it grants none, nothing where the file is only open elsewhere for now.
TEST_F(AtomicFileTest, LeaseRefusalTellsWhyNoLeaseIsGranted)
{
    if (!WriteLeasesWork(folder))
        GTEST_SKIP() << "no write leases in " << folder;
    class NoLeases : public WriteSteps
    {
    public:
        bool Lease(int) const override
        {
            errno = EINVAL;
            return false;
        }
    };
    EXPECT_EQ(LeaseRefusal(file), 0);
    EXPECT_EQ(LeaseRefusal(file, NoLeases()), EINVAL);
    const int other = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_EQ(LeaseRefusal(file), 0);
    ::close(other);
    EXPECT_EQ(ReadBytes(file), kOld);
}

// A link to the folder that another program points elsewhere between the write and the rename
// must not send the rename, or the removal of the temporary file, to the other folder.
TEST_F(AtomicFileTest, AFolderLinkChangedMeanwhileSendsNothingElsewhere)
{
    const std::filesystem::path first = folder / "first";
    const std::filesystem::path second = folder / "second";
    const std::filesystem::path link = folder / "settings";
    std::filesystem::create_directory(first);
    std::filesystem::create_directory(second);
    std::filesystem::create_directory_symlink(first, link);
    // Points the link at the second folder once the bytes are written.
    class MovingLink : public WriteSteps
    {
    public:
        MovingLink(std::filesystem::path link, std::filesystem::path to)
            : m_link(std::move(link)), m_to(std::move(to))
        {}
        bool Flush(int fd) const override
        {
            const std::filesystem::path moved = m_link.string() + ".new";
            std::filesystem::create_directory_symlink(m_to, moved);
            std::filesystem::rename(moved, m_link);
            return WriteSteps::Flush(fd);
        }

    private:
        std::filesystem::path m_link, m_to;
    };

    const bool created =
        CreateFileAtomically(link / "registry.reg", kNew, 0600, MovingLink(link, second));
    const auto names = [](const std::filesystem::path &in) {
        std::vector<std::string> found;
        for (const auto &entry : std::filesystem::directory_iterator(in))
            found.push_back(entry.path().filename().string());
        return found;
    };
    if (created) {
        EXPECT_EQ(names(first), std::vector<std::string>{"registry.reg"});
        EXPECT_EQ(ReadBytes(first / "registry.reg"), kNew);
    } else {
        EXPECT_EQ(names(first), std::vector<std::string>{});
    }
    EXPECT_EQ(names(second), std::vector<std::string>{});
}

} // namespace
