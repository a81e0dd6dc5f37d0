#include "filesize.h"
#include "filesystem.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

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

std::string NotFoundMessage(const std::string &path)
{
    return "Файл \"" + path + "\" не найден.";
}

void ExpectNotFound(const std::string &path)
{
    try {
        FileSizeOf(path);
        ADD_FAILURE() << "no failure for " << path;
    } catch (const FileNotFound &e) {
        EXPECT_STREQ(e.what(), NotFoundMessage(path).c_str());
    }
}

class FileSizeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string templ = (fs::temp_directory_path() / "filesize_test.XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        root = templ;
    }

    void TearDown() override { fs::remove_all(root); }

    std::string Make(const std::string &name, std::size_t bytes)
    {
        const std::string path = root + "/" + name;
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
        return path;
    }

    std::string MakeFolder(const std::string &name)
    {
        const std::string path = root + "/" + name;
        fs::create_directories(path);
        return path;
    }

    std::string root;
};

TEST_F(FileSizeTest, ExactName)
{
    EXPECT_EQ(FileSizeOf(Make("a.txt", 10)), 10);
    EXPECT_EQ(FileSizeOf(Make("empty.txt", 0)), 0);
}

TEST_F(FileSizeTest, NameWithoutLetterCase)
{
    Make("readme.txt", 7);
    EXPECT_EQ(FileSizeOf(root + "/README.TXT"), 7);
}

TEST_F(FileSizeTest, FolderGivesZero)
{
    MakeFolder("sub");
    EXPECT_EQ(FileSizeOf(root + "/sub"), 0);
    EXPECT_EQ(FileSizeOf(root + "/sub/"), 0);
    EXPECT_EQ(FileSizeOf(root), 0);
}

TEST_F(FileSizeTest, PatternMatchingOnlyFoldersGivesZero)
{
    MakeFolder("one.d");
    MakeFolder("two.d");
    Make("three.txt", 5);
    EXPECT_EQ(FileSizeOf(root + "/*.d"), 0);
}

TEST_F(FileSizeTest, EmptyFolderStarMatchesItsOwnEntries)
{
    // As in the directory search, "." and ".." are entries, both folders.
    const std::string folder = MakeFolder("empty");
    EXPECT_EQ(FileSizeOf(folder + "/*"), 0);
    ExpectNotFound(folder + "/*.txt");
}

TEST_F(FileSizeTest, WildcardPassesOverFolders)
{
    MakeFolder("a.dat");
    MakeFolder("b.dat");
    Make("c.dat", 12);
    Make("d.txt", 99);
    EXPECT_EQ(FileSizeOf(root + "/*.dat"), 12);
    EXPECT_EQ(FileSizeOf(root + "/?.DAT"), 12);
    EXPECT_EQ(FileSizeOf(root + "/c.*"), 12);
}

TEST_F(FileSizeTest, WildcardTakesFirstInDirectoryOrder)
{
    Make("x1.dat", 1);
    Make("x2.dat", 22);
    Make("x3.dat", 333);
    MakeFolder("x4.dat");
    std::int64_t first = -1;
    for (const auto &entry : fs::directory_iterator(root)) {
        if (!entry.is_directory()) {
            first = static_cast<std::int64_t>(entry.file_size());
            break;
        }
    }
    EXPECT_EQ(FileSizeOf(root + "/x*.dat"), first);
}

TEST_F(FileSizeTest, HiddenFilesAreWalked)
{
    const std::string folder = MakeFolder("h");
    std::ofstream(folder + "/.config") << "abc";
    EXPECT_EQ(FileSizeOf(folder + "/*"), 3);
    EXPECT_EQ(FileSizeOf(folder + "/*.*"), 3);
}

TEST_F(FileSizeTest, NameWithWildcardCharactersIsMeasuredAsItself)
{
    Make("aXb", 9);
    Make("aYYb", 8);
    const std::string star = Make("a*b", 4);
    const std::string question = Make("a?b", 6);
    EXPECT_EQ(FileSizeOf(star), 4);
    EXPECT_EQ(FileSizeOf(question), 6);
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
    for (const Case &c : {Case{"star*", "starX"}, Case{"a?b", "aXb"}, Case{"[x].*", "[x]"},
                          Case{"readme.txt", "README.TXT"}}) {
        SCOPED_TRACE(c.name);
        const std::string path = Make(c.name, 4);
        Make(c.other, 9);
        EXPECT_EQ(dunvari::FileSizeOfName(path), 4);
        fs::remove(path);
        try {
            dunvari::FileSizeOfName(path);
            ADD_FAILURE() << "no failure";
        } catch (const FileNotFound &e) {
            EXPECT_STREQ(e.what(), NotFoundMessage(path).c_str());
        }
        // Other callers keep the patterns.
        EXPECT_EQ(FileSizeOf(path), 9);
        fs::remove(root + "/" + c.other);
    }
}

TEST_F(FileSizeTest, NameOfAFolderOrOfNothing)
{
    MakeFolder("sub*");
    fs::create_symlink(root + "/gone", root + "/dangling");
    EXPECT_EQ(dunvari::FileSizeOfName(root + "/sub*"), 0);
    EXPECT_THROW(dunvari::FileSizeOfName(root + "/dangling"), FileNotFound);
    EXPECT_THROW(dunvari::FileSizeOfName(""), FileNotFound);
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
    ExpectNotFound(root + "/there.txt/");
}

TEST_F(FileSizeTest, SparseFilePastFourGigabytes)
{
    const std::string path = root + "/big.bin";
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 5368709120), 0);
    close(fd);
    EXPECT_EQ(FileSizeOf(path), 5368709120);
    EXPECT_EQ(FileSizeOf(root + "/BIG.*"), 5368709120);
}

TEST_F(FileSizeTest, LinkGivesItsTargetSize)
{
    const std::string target = Make("target.bin", 1234);
    fs::create_symlink(target, root + "/link.bin");
    fs::create_directory_symlink(MakeFolder("folder"), root + "/folderlink");
    EXPECT_EQ(FileSizeOf(root + "/link.bin"), 1234);
    EXPECT_EQ(FileSizeOf(root + "/LINK.*"), 1234);
    EXPECT_EQ(FileSizeOf(root + "/folderlink"), 0);
}

TEST_F(FileSizeTest, DanglingLinkIsNotFound)
{
    fs::create_symlink(root + "/gone", root + "/dangling");
    ExpectNotFound(root + "/dangling");
    ExpectNotFound(root + "/dang*");
    Make("dangling.txt", 5);
    EXPECT_EQ(FileSizeOf(root + "/dangling*"), 5);
}

TEST_F(FileSizeTest, RelativePathReadsTheWorkingFolder)
{
    Make("rel.txt", 17);
    const fs::path before = fs::current_path();
    fs::current_path(root);
    const std::int64_t exact = FileSizeOf("rel.txt");
    const std::int64_t pattern = FileSizeOf("REL.*");
    fs::current_path(before);
    EXPECT_EQ(exact, 17);
    EXPECT_EQ(pattern, 17);
}

// File system calls that the test controls, to make the walk fail or reorder it.
class FakeFileSystem : public dunvari::FileSystem
{
public:
    EntryStatus Status(const std::string &path) override
    {
        const auto found = entries.find(path);
        return found == entries.end() ? EntryStatus{} : found->second;
    }

    bool ForEachEntry(const std::string &folder,
                      const std::function<bool(std::string_view)> &visit) override
    {
        walked.push_back(folder);
        const auto found = listings.find(folder);
        if (found == listings.end())
            return false;
        for (const std::string &name : found->second) {
            if (visit(name))
                return true;
        }
        return !failAtEnd;
    }

    std::map<std::string, EntryStatus> entries;
    std::map<std::string, std::vector<std::string>> listings;
    std::vector<std::string> walked;
    bool failAtEnd = false;
};

constexpr auto kFolder = EntryStatus::Kind::Folder;
constexpr auto kFile = EntryStatus::Kind::File;

TEST(FileSizeSeam, FirstNonFolderInWalkOrder)
{
    FakeFileSystem fake;
    fake.listings["/d"] = {"z.dat", "b.dat", "a.dat"};
    fake.entries["/d/z.dat"] = {kFolder, 0};
    fake.entries["/d/b.dat"] = {kFile, 7};
    fake.entries["/d/a.dat"] = {kFile, 3};
    EXPECT_EQ(FileSizeOf("/d/*.dat", fake), 7);
}

TEST(FileSizeSeam, FolderCannotBeOpened)
{
    FakeFileSystem fake;
    EXPECT_THROW(FileSizeOf("/locked/*.dat", fake), FileNotFound);
    EXPECT_EQ(fake.walked, std::vector<std::string>{"/locked"});
}

TEST(FileSizeSeam, WalkFailingAfterFoldersIsNotFound)
{
    // Reporting 0 here would hide a file that the failed read never reached.
    FakeFileSystem fake;
    fake.listings["/d"] = {"sub.dat"};
    fake.entries["/d/sub.dat"] = {kFolder, 0};
    fake.failAtEnd = true;
    EXPECT_THROW(FileSizeOf("/d/*.dat", fake), FileNotFound);
    fake.failAtEnd = false;
    EXPECT_EQ(FileSizeOf("/d/*.dat", fake), 0);
}

TEST(FileSizeSeam, EntryVanishingDuringWalkIsPassedOver)
{
    FakeFileSystem fake;
    fake.listings["/d"] = {"gone.dat", "kept.dat"};
    fake.entries["/d/kept.dat"] = {kFile, 11};
    EXPECT_EQ(FileSizeOf("/d/*.dat", fake), 11);
}

TEST(FileSizeSeam, ExactEntryNeedsNoWalk)
{
    FakeFileSystem fake;
    fake.entries["/d/a*b"] = {kFile, 5};
    EXPECT_EQ(FileSizeOf("/d/a*b", fake), 5);
    EXPECT_TRUE(fake.walked.empty());
}

TEST(FileSizeSeam, NameNeedsNoWalk)
{
    FakeFileSystem fake;
    fake.listings["/d"] = {"aXb"};
    fake.entries["/d/aXb"] = {kFile, 5};
    EXPECT_THROW(dunvari::FileSizeOfName("/d/a*b", fake), FileNotFound);
    EXPECT_TRUE(fake.walked.empty());
}

TEST(FileSizeSeam, PatternInRootFolder)
{
    FakeFileSystem fake;
    fake.listings["/"] = {"swap.img"};
    fake.entries["/swap.img"] = {kFile, 4096};
    EXPECT_EQ(FileSizeOf("/*.img", fake), 4096);
}

} // namespace
