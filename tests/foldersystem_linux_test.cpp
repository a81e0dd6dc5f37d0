// The folder system of Linux: mount points for drives, "/" paths, names beginning with "." as
// hidden, error numbers with their texts.
#include "foldersystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace dunvari;

namespace {

using Names = std::vector<std::string>;

// Copies a list's names out in the order the list holds them, so comparing the result with Names
// checks the sorting as well as the content.
Names Rows(const NameList &list)
{
    Names rows;
    for (std::size_t row = 0; row < list.size(); ++row)
        rows.emplace_back(list.at(row));
    return rows;
}

// Each test gets a fresh folder on the real disk, holding visible and hidden files and folders. A
// name added in SetUp must be added to TearDown too, since rmdir removes only empty folders.
class LinuxFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "dunvari-folders-XXXXXX";
        // mkdtemp writes the unique name over the X's in place, so pattern holds the real path
        // only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        MakeFile("b.zip", 7);
        MakeFile("a.txt", 0);
        MakeFile(".hidden.zip", 1);
        ASSERT_EQ(::mkdir((m_folder + "/Sub.zip").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((m_folder + "/.config").c_str(), 0755), 0);
    }

    void TearDown() override
    {
        for (const char *name : {"b.zip", "a.txt", ".hidden.zip"})
            ::unlink((m_folder + "/" + name).c_str());
        // The empty name stands for the test folder itself and comes last, once everything in it
        // is gone.
        for (const char *name : {"Sub.zip", ".config", ""})
            ::rmdir((m_folder + "/" + name).c_str());
    }

    void MakeFile(const std::string &name, int size)
    {
        const int fd = ::open((m_folder + "/" + name).c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        // Stretches the new, empty file to the asked size without writing any bytes.
        ASSERT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
    }

    std::string m_folder;
};

TEST_F(LinuxFolderTest, SearchGivesNamesAttributesAndSizes)
{
    Names files;
    Names hidden;
    Names folders;
    std::int64_t size = -1;
    // The mask is in upper case and the names in lower: masks ignore letter case here, though
    // paths do not. a.txt fails the mask and must reach none of the three lists.
    SystemFolderSystem().Search(JoinPath(m_folder, "*.ZIP"), [&](const FolderEntry &entry) {
        if (entry.attributes & kAttributeFolder)
            folders.push_back(entry.name);
        else if (entry.attributes & kAttributeHidden)
            hidden.push_back(entry.name);
        else
            files.push_back(entry.name);
        if (entry.name == "b.zip")
            size = entry.size;
        // False lets the search go on to the next entry.
        return false;
    });
    EXPECT_EQ(files, Names{"b.zip"});
    EXPECT_EQ(hidden, Names{".hidden.zip"});
    EXPECT_EQ(folders, Names{"Sub.zip"});
    EXPECT_EQ(size, 7);
}

TEST_F(LinuxFolderTest, ListingLeavesOutHiddenNames)
{
    // Names are gathered mask by mask: b.zip fits both "*.zip" and "*" and is listed twice, a.txt
    // fits only "*". Sub.zip stays out of the files although its name fits.
    const FolderListing listing = SystemFolderSystem().ReadListing(m_folder, "*.zip;*", true);
    EXPECT_EQ(Rows(listing.files), (Names{"a.txt", "b.zip", "b.zip"}));
    EXPECT_EQ(Rows(listing.subfolders), Names{"Sub.zip"});
    EXPECT_EQ(Rows(SystemFolderSystem().ReadSubfolders(m_folder)), Names{"Sub.zip"});
}

TEST_F(LinuxFolderTest, WorkingFolderAndItsRefusal)
{
    char *start = ::getcwd(nullptr, 0);
    ASSERT_NE(start, nullptr);
    SystemFolderSystem().SetWorkingFolder(m_folder + "/Sub.zip");
    // The system reports the working folder with links resolved, so the expected path is resolved
    // too, in case the temporary folder is reached through a link.
    char *real = ::realpath((m_folder + "/Sub.zip").c_str(), nullptr);
    EXPECT_EQ(SystemFolderSystem().WorkingFolder(), real);
    std::free(real);
    try {
        SystemFolderSystem().SetWorkingFolder(m_folder + "/missing");
        ADD_FAILURE() << "no failure raised";
    } catch (const FolderError &error) {
        EXPECT_EQ(error.code(), ENOENT);
        EXPECT_STREQ(error.what(), "File not found");
    }
    EXPECT_THROW(SystemFolderSystem().ReadListing(m_folder + "/missing", "*", true), FolderError);
    // A pattern in a missing folder raises; it does not pass for a search that found nothing.
    EXPECT_THROW(SystemFolderSystem().Search(m_folder + "/missing/*",
                                             [](const FolderEntry &) { return false; }),
                 FolderError);
    // The working folder belongs to the whole process, so it is put back before TearDown removes
    // Sub.zip; later tests would otherwise start in a removed folder.
    ASSERT_EQ(::chdir(start), 0);
    std::free(start);
}

TEST(LinuxPaths, JoinedWithOneSlash)
{
    EXPECT_EQ(JoinPath("/tmp", "a.zip"), "/tmp/a.zip");
    EXPECT_EQ(JoinPath("/", "a.zip"), "/a.zip");
    EXPECT_EQ(JoinPath("/tmp/", "a.zip"), "/tmp/a.zip");
}

TEST(LinuxPaths, EntriesFromTheRoot)
{
    EXPECT_EQ(PathEntries("/"), Names{"/"});
    EXPECT_EQ(PathEntries("/home/user/Архив"), (Names{"/", "home", "user", "Архив"}));
    // A trailing slash adds no empty last entry.
    EXPECT_EQ(PathEntries("/tmp/"), (Names{"/", "tmp"}));
    // A working folder removed under the process still shows the root to climb back to.
    EXPECT_EQ(PathEntries(""), Names{"/"});
}

TEST(LinuxPaths, LetterCaseCounts)
{
    EXPECT_TRUE(SamePath("/tmp/a", "/tmp/a"));
    EXPECT_FALSE(SamePath("/tmp/a", "/tmp/A"));
}

TEST(LinuxPaths, DriveHoldingIsTheLongestMountPointAbove)
{
    const Names mounts{"/", "/media/usb", "/media/usb2", "/home"};
    EXPECT_EQ(DriveHolding(mounts, "/media/usb/photos"), "/media/usb");
    EXPECT_EQ(DriveHolding(mounts, "/media/usb2"), "/media/usb2");
    // "/media/usb" begins this path as text, but the next character is "-" and not "/", so only
    // the root holds it. "/homework" and "/home" differ the same way.
    EXPECT_EQ(DriveHolding(mounts, "/media/usb-stick"), "/");
    EXPECT_EQ(DriveHolding(mounts, "/homework"), "/");
    // With no mount point above the path the answer is empty.
    EXPECT_EQ(DriveHolding({"/media"}, "/tmp"), "");
}

} // namespace
