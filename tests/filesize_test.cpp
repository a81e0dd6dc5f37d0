// The size lookup: what a path or a pattern measures, on Linux's own file system and on a machine
// in memory under both systems' rules.
#include "fakefoldersystem.h"
#include "filesize.h"
#include "foldersystem.h"
#include "temporaryfolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using dunvari::EntryStatus;
using dunvari::FileNotFound;
using dunvari::FileSizeOf;

// The expected text holds the path exactly as the caller passed it, so a lookup that reported a
// normalized or absolute path would fail these comparisons.
std::string NotFoundMessage(const std::string &path)
{
    return "Файл \"" + path + "\" не найден.";
}

class FileSizeTest : public testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test creates files under a
    // folder that was never made.
    void SetUp() override { ASSERT_TRUE(temporary.valid()); }

    std::string Make(const std::string &name, std::size_t bytes)
    {
        const std::string path = root + "/" + name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its size is measured.
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
        return path;
    }

    std::string MakeFolder(const std::string &name)
    {
        const std::string path = root + "/" + name;
        fs::create_directories(path);
        return path;
    }

    std::int64_t SizeOf(const std::string &path) { return FileSizeOf(path, *system); }
    // Unlike SizeOf, this lookup takes wildcards and letter case literally: with only "aXb"
    // present, "a?b" is not found here but is measured by SizeOf.
    std::int64_t SizeOfName(const std::string &path)
    {
        return dunvari::FileSizeOfName(path, *system);
    }

    // Passes only when the lookup throws FileNotFound with the exact message. A normal return is
    // recorded as a failure, and an exception of another type escapes to the test framework, which
    // fails the test.
    void ExpectNotFound(const std::string &path)
    {
        try {
            SizeOf(path);
            ADD_FAILURE() << "no failure for " << path;
        } catch (const FileNotFound &e) {
            EXPECT_STREQ(e.what(), NotFoundMessage(path).c_str());
        }
    }

    const std::unique_ptr<dunvari::FolderSystem> system = dunvari::RunningFolderSystem();
    const TemporaryFolder temporary{"filesize_test."};
    // Members are initialized in the order of declaration, so this must stay below the temporary
    // folder whose path it takes.
    const std::string root = temporary.path();
};

TEST_F(FileSizeTest, ExactName)
{
    EXPECT_EQ(SizeOf(Make("a.txt", 10)), 10);
    EXPECT_EQ(SizeOf(Make("empty.txt", 0)), 0);
}

TEST_F(FileSizeTest, NameWithoutLetterCase)
{
    Make("readme.txt", 7);
    // No entry has this exact spelling, so the size has to come from a comparison that ignores
    // letter case.
    EXPECT_EQ(SizeOf(root + "/README.TXT"), 7);
}

TEST_F(FileSizeTest, FolderGivesZero)
{
    MakeFolder("sub");
    EXPECT_EQ(SizeOf(root + "/sub"), 0);
    // A separator at the end is accepted after a folder, while MissingFileFails shows that the
    // same ending after a file's name is not found.
    EXPECT_EQ(SizeOf(root + "/sub/"), 0);
    EXPECT_EQ(SizeOf(root), 0);
}

TEST_F(FileSizeTest, PatternMatchingOnlyFoldersGivesZero)
{
    MakeFolder("one.d");
    MakeFolder("two.d");
    Make("three.txt", 5);
    EXPECT_EQ(SizeOf(root + "/*.d"), 0);
}

TEST_F(FileSizeTest, EmptyFolderStarMatchesItsOwnEntries)
{
    // As in the directory search, "." and ".." are entries, both folders.
    const std::string folder = MakeFolder("empty");
    EXPECT_EQ(SizeOf(folder + "/*"), 0);
    ExpectNotFound(folder + "/*.txt");
}

TEST_F(FileSizeTest, WildcardPassesOverFolders)
{
    MakeFolder("a.dat");
    MakeFolder("b.dat");
    Make("c.dat", 12);
    Make("d.txt", 99);
    EXPECT_EQ(SizeOf(root + "/*.dat"), 12);
    // All three .dat entries match this pattern, but two are folders, so only the 12 bytes of
    // c.dat can be the answer.
    EXPECT_EQ(SizeOf(root + "/?.DAT"), 12);
    EXPECT_EQ(SizeOf(root + "/c.*"), 12);
}

TEST_F(FileSizeTest, WildcardTakesFirstInDirectoryOrder)
{
    Make("x1.dat", 1);
    Make("x2.dat", 22);
    Make("x3.dat", 333);
    MakeFolder("x4.dat");
    // The system may list the files in any order, so the expected size is read from the folder
    // itself. The three sizes differ, which lets the number tell which file was taken, and -1 can
    // never pass for a size.
    std::int64_t first = -1;
    for (const auto &entry : fs::directory_iterator(root)) {
        if (!entry.is_directory()) {
            first = static_cast<std::int64_t>(entry.file_size());
            break;
        }
    }
    EXPECT_EQ(SizeOf(root + "/x*.dat"), first);
}

TEST_F(FileSizeTest, HiddenFilesAreWalked)
{
    const std::string folder = MakeFolder("h");
    std::ofstream(folder + "/.config") << "abc";
    // "." and ".." match here too, but as folders they are passed over and leave the three bytes
    // of .config.
    EXPECT_EQ(SizeOf(folder + "/*"), 3);
    EXPECT_EQ(SizeOf(folder + "/*.*"), 3);
}

TEST_F(FileSizeTest, NameWithWildcardCharactersIsMeasuredAsItself)
{
    Make("aXb", 9);
    Make("aYYb", 8);
    const std::string star = Make("a*b", 4);
    const std::string question = Make("a?b", 6);
    // As a pattern "a*b" would also match the files of 9 and 8 bytes, and "a?b" the one of 9.
    // Getting 4 and 6 shows that an entry with the literal name wins over the pattern.
    EXPECT_EQ(SizeOf(star), 4);
    EXPECT_EQ(SizeOf(question), 6);
}

// A name from the file list stands for that one file: once it is gone, no other file that the
// name would match as a pattern, or in other letter case, takes its place.
TEST_F(FileSizeTest, NameFromTheFileListIsMeasuredAsThatName)
{
    struct Case
    {
        const char *name;
        const char *other;
    };
    // In each pair the second name matches the first as a pattern or in other letter case. "[x].*"
    // matches "[x]" although that has no dot, and the brackets are ordinary characters.
    for (const Case &c : {Case{"star*", "starX"}, Case{"a?b", "aXb"}, Case{"[x].*", "[x]"},
                          Case{"readme.txt", "README.TXT"}}) {
        SCOPED_TRACE(c.name);
        const std::string path = Make(c.name, 4);
        Make(c.other, 9);
        EXPECT_EQ(SizeOfName(path), 4);
        fs::remove(path);
        try {
            SizeOfName(path);
            ADD_FAILURE() << "no failure";
        } catch (const FileNotFound &e) {
            EXPECT_STREQ(e.what(), NotFoundMessage(path).c_str());
        }
        // Other callers keep the patterns.
        EXPECT_EQ(SizeOf(path), 9);
        // The cases share one folder, so it is emptied before the next pair is made.
        fs::remove(root + "/" + c.other);
    }
}

// Such names are Linux's alone: the bytes C1 81 are an overlong form, FF no UTF-8 at all.
TEST_F(FileSizeTest, NamesThatAreNotUtf8AreMeasuredByTheirBytes)
{
    const std::string folder = MakeFolder("dir\xff");
    // A lenient decoder would turn C1 81 into the letter A and look for a different file, so the
    // bytes must reach the system unchanged.
    const std::string path = folder + "/\xC1\x81.bin";
    std::ofstream(path, std::ios::binary) << "123456";
    EXPECT_EQ(SizeOf(path), 6);
    EXPECT_EQ(SizeOf(folder + "/*.bin"), 6);
    // Each byte that cannot be decoded counts as one character, so the two bytes need two question
    // marks.
    EXPECT_EQ(SizeOf(folder + "/??.bin"), 6);
    EXPECT_EQ(SizeOfName(path), 6);
}

TEST_F(FileSizeTest, NameOfAFolderOrOfNothing)
{
    MakeFolder("sub*");
    fs::create_symlink(root + "/gone", root + "/dangling");
    EXPECT_EQ(SizeOfName(root + "/sub*"), 0);
    EXPECT_THROW(SizeOfName(root + "/dangling"), FileNotFound);
    EXPECT_THROW(SizeOfName(""), FileNotFound);
}

TEST_F(FileSizeTest, EmptyPathFails)
{
    ExpectNotFound("");
}

TEST_F(FileSizeTest, MissingFileFails)
{
    Make("there.txt", 1);
    ExpectNotFound(root + "/missing.txt");
    ExpectNotFound(root + "/*.doc");
    ExpectNotFound(root + "/no-folder/there.txt");
    // The file exists, but the separator at the end asks for a folder, so this is not found rather
    // than 1.
    ExpectNotFound(root + "/there.txt/");
}

TEST_F(FileSizeTest, SparseFilePastFourGigabytes)
{
    const std::string path = root + "/big.bin";
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // Extending the file this way sets its length without writing the data. The size is 5 GiB, and
    // a result cut to 32 bits would come out as 1073741824.
    ASSERT_EQ(ftruncate(fd, 5368709120), 0);
    close(fd);
    EXPECT_EQ(SizeOf(path), 5368709120);
    EXPECT_EQ(SizeOf(root + "/BIG.*"), 5368709120);
}

TEST_F(FileSizeTest, LinkGivesItsTargetSize)
{
    const std::string target = Make("target.bin", 1234);
    fs::create_symlink(target, root + "/link.bin");
    fs::create_directory_symlink(MakeFolder("folder"), root + "/folderlink");
    // The link is followed. The link's own size would be the length of the path stored in it, not
    // 1234.
    EXPECT_EQ(SizeOf(root + "/link.bin"), 1234);
    EXPECT_EQ(SizeOf(root + "/LINK.*"), 1234);
    EXPECT_EQ(SizeOf(root + "/folderlink"), 0);
}

TEST_F(FileSizeTest, DanglingLinkIsNotFound)
{
    fs::create_symlink(root + "/gone", root + "/dangling");
    ExpectNotFound(root + "/dangling");
    ExpectNotFound(root + "/dang*");
    Make("dangling.txt", 5);
    // The pattern matches both the dangling link and the text file. The link is passed over
    // whichever is read first, so it cannot hide the file behind it.
    EXPECT_EQ(SizeOf(root + "/dangling*"), 5);
}

TEST_F(FileSizeTest, RelativePathReadsTheWorkingFolder)
{
    Make("rel.txt", 17);
    const fs::path before = fs::current_path();
    // The working folder belongs to the whole process, so both sizes are taken first and the old
    // folder is restored before anything is compared.
    fs::current_path(root);
    const std::int64_t exact = SizeOf("rel.txt");
    const std::int64_t pattern = SizeOf("REL.*");
    fs::current_path(before);
    EXPECT_EQ(exact, 17);
    EXPECT_EQ(pattern, 17);
}

// The size lookup over a machine in memory, under either system's rules: the reading order,
// failures and entries that the real systems give only by chance.
class FileSizeSeam : public testing::TestWithParam<Rules>
{
protected:
    FileSizeSeam() : fake(GetParam())
    {
        if (windows())
            fake.AddDrive('C', dunvari::DriveType::Fixed, "SYSTEM");
    }

    bool windows() const { return GetParam() == Rules::Windows; }
    // A Linux path in the rules' own form: "/d/a.dat" is "C:\d\a.dat" on Windows.
    std::string Path(std::string path) const
    {
        if (!windows())
            return path;
        std::replace(path.begin(), path.end(), '/', '\\');
        return "C:" + path;
    }
    // Takes the Linux form and converts it here. A path already passed through Path would get a
    // second "C:" under Windows rules, while calls made directly on the fake need Path themselves.
    std::int64_t SizeOf(const std::string &path) { return FileSizeOf(Path(path), fake); }

    FakeFolderSystem fake;
};

TEST_P(FileSizeSeam, FirstNonFolderInReadingOrder)
{
    fake.AddFolder(Path("/d/z.dat"));
    fake.AddFile(Path("/d/b.dat"), 7);
    fake.AddFile(Path("/d/a.dat"), 3);
    // The expected 7 belongs to the file added first. Sorting by name would give 3, and stopping
    // at the folder would give 0.
    EXPECT_EQ(SizeOf("/d/*.dat"), 7);
}

TEST_P(FileSizeSeam, FolderGivesZeroAndNothingRaises)
{
    fake.AddFolder(Path("/d/Sub"));
    EXPECT_EQ(SizeOf("/d/Sub"), 0);
    EXPECT_EQ(SizeOf("/d/Sub/*"), 0);
    EXPECT_THROW(SizeOf("/d/missing.zip"), FileNotFound);
    EXPECT_THROW(SizeOf("/d/*.none"), FileNotFound);
}

TEST_P(FileSizeSeam, FolderCannotBeRead)
{
    fake.AddFolder(Path("/locked"));
    // The error code is given in the numbering of the system whose rules are in force.
    fake.Fail(Path("/locked"), windows() ? 5 : EACCES, FakeFolderSystem::At::Reading);
    EXPECT_THROW(SizeOf("/locked/*.dat"), FileNotFound);
    // Windows keeps the separator, as "C:" alone would be the drive's current folder.
    EXPECT_EQ(fake.readFolders, std::vector<std::string>{windows() ? "C:\\locked\\" : "/locked"});
}

TEST_P(FileSizeSeam, ReadingFailingAfterFoldersIsNotFound)
{
    // Reporting 0 here would hide a file that the failed read never reached.
    fake.AddFolder(Path("/d/sub.dat"));
    fake.Fail(Path("/d"), windows() ? 21 : EIO, FakeFolderSystem::At::AfterReading);
    EXPECT_THROW(SizeOf("/d/*.dat"), FileNotFound);
    // With the failure gone, the same folder and pattern give 0, so the exception above came from
    // the broken reading alone.
    fake.ClearFailures();
    EXPECT_EQ(SizeOf("/d/*.dat"), 0);
}

TEST_P(FileSizeSeam, EntryVanishingDuringReadingIsPassedOver)
{
    fake.AddVanishingFile(Path("/d/gone.dat"));
    fake.AddFile(Path("/d/kept.dat"), 11);
    EXPECT_EQ(SizeOf("/d/*.dat"), 11);
}

TEST_P(FileSizeSeam, ExactEntryNeedsNoReading)
{
    fake.AddFile(Path("/d/a*b"), 5);
    EXPECT_EQ(SizeOf("/d/a*b"), 5);
    // The literal name is tried before the pattern, and a hit there ends the lookup without
    // listing the folder.
    EXPECT_TRUE(fake.readFolders.empty());
}

TEST_P(FileSizeSeam, NameNeedsNoReading)
{
    fake.AddFile(Path("/d/aXb"), 5);
    EXPECT_THROW(dunvari::FileSizeOfName(Path("/d/a*b"), fake), FileNotFound);
    // The file "aXb" would match as a pattern, so besides the exception this checks that the
    // folder was not even listed.
    EXPECT_TRUE(fake.readFolders.empty());
}

TEST_P(FileSizeSeam, PatternInRootFolder)
{
    fake.AddFile(Path("/swap.img"), 4096);
    EXPECT_EQ(SizeOf("/*.img"), 4096);
    // The root keeps its separator under both systems' rules, unlike "/locked" above, which loses
    // it on Linux.
    EXPECT_EQ(fake.readFolders, std::vector<std::string>{Path("/")});
}

// A character past the first 65,536 is one character for "?", in the name and in its folders'
// names alike.
TEST_P(FileSizeSeam, CharactersBeyondTheFirstPlane)
{
    const std::string smile = "\xF0\x9F\x98\x80";   // U+1F600
    const std::string highest = "\xF4\x8F\xBF\xBF"; // U+10FFFF
    const std::string folder = "/" + smile + highest;
    fake.AddFile(Path(folder + "/" + highest + smile + ".dat"), 21);
    EXPECT_EQ(SizeOf(folder + "/" + highest + smile + ".dat"), 21);
    // The name before ".dat" is two characters, but eight bytes in UTF-8 and four units in UTF-16.
    // Counting either of those would break this match, and the one and three question marks below
    // must both fail.
    EXPECT_EQ(SizeOf(folder + "/??.dat"), 21);
    EXPECT_EQ(SizeOf(folder + "/" + highest + "?.DAT"), 21);
    EXPECT_THROW(SizeOf(folder + "/?.dat"), FileNotFound);
    EXPECT_THROW(SizeOf(folder + "/???.dat"), FileNotFound);
}

// Runs every FileSizeSeam test once for each set of rules. The names from RulesName become part of
// the test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rules, FileSizeSeam, testing::ValuesIn(kBothRules),
                         [](const auto &info) { return std::string(RulesName(info.param)); });

} // namespace
