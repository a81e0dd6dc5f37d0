#include "atomicfile.h"

#include "casename.h"
#include "filebytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dunvari;

namespace {

const std::string kOld = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=\"old\"\r\n";
const std::string kNew = kOld + "\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\r\n";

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

TEST_F(AtomicFileTest, ReplacesTheFileAndKeepsItsPermissionBits)
{
    ASSERT_TRUE(WriteFileAtomically(file, kNew, 0600));
    EXPECT_EQ(ReadBytes(file), kNew);
    EXPECT_EQ(Mode(), 0640u);
    EXPECT_TRUE(OtherFiles().empty());
}

TEST_F(AtomicFileTest, NewFileTakesTheGivenMode)
{
    std::filesystem::remove(file);
    ASSERT_TRUE(WriteFileAtomically(file, kNew, 0600));
    EXPECT_EQ(ReadBytes(file), kNew);
    EXPECT_EQ(Mode(), 0600u);
}

class FailedStepTest : public AtomicFileTest, public ::testing::WithParamInterface<Step>
{};

TEST_P(FailedStepTest, LeavesTheOldBytesAndNoTemporaryFile)
{
    WriteSteps steps;
    switch (GetParam()) {
    case Step::Write:
        // A full disk: half the bytes go out, then the write fails.
        steps.write = [](int fd, std::string_view bytes) {
            WriteSteps::WriteAll(fd, bytes.substr(0, bytes.size() / 2));
            errno = ENOSPC;
            return false;
        };
        break;
    case Step::Flush:
        steps.flush = [](int) { return false; };
        break;
    case Step::Rename:
        steps.rename = [](const std::filesystem::path &, const std::filesystem::path &) {
            return false;
        };
        break;
    }
    EXPECT_FALSE(WriteFileAtomically(file, kNew, 0600, steps));
    EXPECT_EQ(ReadBytes(file), kOld);
    EXPECT_EQ(Mode(), 0640u);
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

// A crash at each step, in a child process that dies on the spot: the file holds the old or
// the new bytes, never a mix, and the next write clears what the dead writer left behind.
TEST_P(StoppedStepTest, LeavesOldOrNewBytesAndTheNextWriteCleansUp)
{
    const StopCase stop = GetParam();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WriteSteps steps;
        steps.write = [&](int fd, std::string_view bytes) {
            if (stop.step == Step::Write) {
                WriteSteps::WriteAll(fd, bytes.substr(0, stop.afterStep ? bytes.size() : 7));
                ::_exit(0);
            }
            return WriteSteps::WriteAll(fd, bytes);
        };
        steps.flush = [&](int fd) {
            if (stop.step == Step::Flush) {
                if (stop.afterStep)
                    WriteSteps::Flush(fd);
                ::_exit(0);
            }
            return WriteSteps::Flush(fd);
        };
        steps.rename = [&](const std::filesystem::path &from, const std::filesystem::path &to) {
            if (stop.step == Step::Rename) {
                if (stop.afterStep)
                    WriteSteps::Rename(from, to);
                ::_exit(0);
            }
            return WriteSteps::Rename(from, to);
        };
        WriteFileAtomically(file, kNew, 0600, steps);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the step was never reached";

    EXPECT_EQ(ReadBytes(file), stop.replaced ? kNew : kOld);
    EXPECT_EQ(Mode(), 0640u);
    if (!stop.replaced) {
        EXPECT_EQ(OtherFiles(),
                  std::vector<std::string>{TemporaryPathFor(file, child).filename().string()});
    }

    const std::string next = kNew + "\"y\"=\"next\"\r\n";
    ASSERT_TRUE(WriteFileAtomically(file, next, 0600));
    EXPECT_EQ(ReadBytes(file), next);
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
    WriteBytes(TemporaryPathFor(file, ::getpid()), "stale");
    ASSERT_TRUE(WriteFileAtomically(file, kNew, 0600));
    EXPECT_EQ(ReadBytes(file), kNew);
    EXPECT_TRUE(OtherFiles().empty());
}

TEST_F(AtomicFileTest, TemporaryFileOfALiveWriterIsLeftAlone)
{
    // Process 1 always runs.
    const std::filesystem::path live = TemporaryPathFor(file, 1);
    WriteBytes(live, "busy");
    WriteBytes(folder / ".registry.reg.notes", "mine");
    ASSERT_TRUE(WriteFileAtomically(file, kNew, 0600));
    EXPECT_EQ(ReadBytes(live), "busy");
    EXPECT_EQ(ReadBytes(folder / ".registry.reg.notes"), "mine");
}

TEST_F(AtomicFileTest, MissingFolderFailsCleanly)
{
    EXPECT_FALSE(WriteFileAtomically(folder / "absent" / "registry.reg", kNew, 0600));
    EXPECT_FALSE(std::filesystem::exists(folder / "absent"));
}

} // namespace
