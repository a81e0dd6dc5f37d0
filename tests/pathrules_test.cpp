// Both systems' path rules, without either system: joining, roots, the folder list's path
// entries, where a search looks and which drive holds a path.
#include "casename.h"
#include "pathrules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dunvari;

namespace {

using Names = std::vector<std::string>;

// One row feeds both rules. The root is that of folder, not of the joined path, and an empty root
// means that the folder has none.
struct PathCase
{
    const char *name;
    const char *folder;
    const char *file;
    const char *joined;
    const char *root;
};

class WindowsPathTest : public ::testing::TestWithParam<PathCase>
{};

TEST_P(WindowsPathTest, HasOneBackslashAndItsRoot)
{
    EXPECT_EQ(JoinWindowsPath(GetParam().folder, GetParam().file), GetParam().joined);
    EXPECT_EQ(WindowsPathRoot(GetParam().folder), GetParam().root);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, WindowsPathTest,
    ::testing::Values(PathCase{"Folder", "C:\\Temp", "a.zip", "C:\\Temp\\a.zip", "C:\\"},
                      PathCase{"DriveRoot", "C:\\", "a.zip", "C:\\a.zip", "C:\\"},
                      PathCase{"LowerCaseDrive", "c:\\temp", "a.zip", "c:\\temp\\a.zip", "c:\\"},
                      PathCase{"Deeper", "D:\\Архив\\2024", "отчёт.txt",
                               "D:\\Архив\\2024\\отчёт.txt", "D:\\"},
                      PathCase{"NetworkShareRoot", "\\\\SERVER\\SHARE", "a.zip",
                               "\\\\SERVER\\SHARE\\a.zip", "\\\\SERVER\\SHARE"},
                      PathCase{"NetworkFolder", "\\\\SERVER\\SHARE\\Docs", "a.zip",
                               "\\\\SERVER\\SHARE\\Docs\\a.zip", "\\\\SERVER\\SHARE"},
                      PathCase{"OneLetterServer", "\\\\A\\SHARE\\Docs", "a.zip",
                               "\\\\A\\SHARE\\Docs\\a.zip", "\\\\A\\SHARE"},
                      PathCase{"NoServer", "\\\\\\SHARE", "a.zip", "\\\\\\SHARE\\a.zip", ""},
                      PathCase{"NoRoot", "Temp", "a.zip", "Temp\\a.zip", ""}),
    RowName());

struct EntriesCase
{
    const char *name;
    const char *path;
    Names entries;
};

class WindowsPathEntriesTest : public ::testing::TestWithParam<EntriesCase>
{};

TEST_P(WindowsPathEntriesTest, RootThenEachFolder)
{
    EXPECT_EQ(WindowsPathEntries(GetParam().path), GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, WindowsPathEntriesTest,
    ::testing::Values(
        EntriesCase{"DriveRoot", "C:\\", {"C:\\"}},
        EntriesCase{"Folder", "C:\\Temp", {"C:\\", "Temp"}},
        EntriesCase{"LowerCaseDrive", "c:\\temp", {"c:\\", "temp"}},
        EntriesCase{"Deeper", "D:\\Архив\\2024", {"D:\\", "Архив", "2024"}},
        EntriesCase{"ClosingBackslash", "C:\\Temp\\", {"C:\\", "Temp"}},
        EntriesCase{"ShareRoot", "\\\\SERVER\\SHARE", {"\\\\SERVER\\SHARE"}},
        EntriesCase{
            "ShareFolder", "\\\\SERVER\\SHARE\\Docs\\2024", {"\\\\SERVER\\SHARE", "Docs", "2024"}},
        EntriesCase{"OneLetterServer", "\\\\A\\SHARE\\Docs", {"\\\\A\\SHARE", "Docs"}},
        EntriesCase{"NoServer", "\\\\\\SHARE\\Docs", {}}, EntriesCase{"NoRoot", "Temp\\Sub", {}}),
    RowName());

TEST(WindowsPaths, DriveHoldingIsThePathsOwnLetter)
{
    const Names drives{"A:", "C:", "N:"};
    EXPECT_EQ(WindowsDriveHolding(drives, "C:\\Temp"), "C:");
    // The letter matches in either case, and the answer is spelt as in the list of drives: c:\temp
    // gives C:.
    EXPECT_EQ(WindowsDriveHolding(drives, "c:\\temp"), "C:");
    EXPECT_EQ(WindowsDriveHolding(drives, "N:\\"), "N:");
    EXPECT_EQ(WindowsDriveHolding(drives, "D:\\Temp"), "");
    // A share path has no letter, so it gives the empty string, as a drive missing from the list
    // does.
    EXPECT_EQ(WindowsDriveHolding(drives, "\\\\SERVER\\SHARE\\Docs"), "");
}

TEST(LinuxPaths, JoinedWithOneSlash)
{
    EXPECT_EQ(JoinLinuxPath("/tmp", "a.zip"), "/tmp/a.zip");
    EXPECT_EQ(JoinLinuxPath("/", "a.zip"), "/a.zip");
    EXPECT_EQ(JoinLinuxPath("/tmp/", "a.zip"), "/tmp/a.zip");
}

TEST(LinuxPaths, EntriesFromTheRoot)
{
    EXPECT_EQ(LinuxPathEntries("/"), Names{"/"});
    EXPECT_EQ(LinuxPathEntries("/home/user/Архив"), (Names{"/", "home", "user", "Архив"}));
    EXPECT_EQ(LinuxPathEntries("/tmp/"), (Names{"/", "tmp"}));
    // A working folder removed under the process still shows the root to climb back to.
    EXPECT_EQ(LinuxPathEntries(""), Names{"/"});
}

TEST(LinuxPaths, DriveHoldingIsTheLongestMountPointAbove)
{
    // Both / and /media/usb lie above /media/usb/photos, and the longer wins. A mount point has to
    // end where a folder's name ends: /media/usb-stick and /homework begin with the bytes of
    // /media/usb and /home but belong to /.
    const Names mounts{"/", "/media/usb", "/media/usb2", "/home"};
    EXPECT_EQ(LinuxDriveHolding(mounts, "/media/usb/photos"), "/media/usb");
    EXPECT_EQ(LinuxDriveHolding(mounts, "/media/usb2"), "/media/usb2");
    EXPECT_EQ(LinuxDriveHolding(mounts, "/media/usb-stick"), "/");
    EXPECT_EQ(LinuxDriveHolding(mounts, "/homework"), "/");
    EXPECT_EQ(LinuxDriveHolding({"/media"}, "/tmp"), "");
}

// The folder that the size lookup reads for a pattern, and the prefix of the names it finds.
TEST(SearchPlaces, FolderAndPrefixOfThePattern)
{
    struct Case
    {
        // The rule is part of the row, so both systems' patterns go through one loop.
        SearchPlace (*rule)(std::string_view);
        const char *path;
        const char *folder;
        const char *prefix;
    };
    // The prefix runs up to and including the last separator, or the colon in C:*.zip, so prefix
    // plus a found name gives a path. The Linux folder drops its closing slash except at the root,
    // while the Windows one keeps it. A pattern without a folder is looked up in "." with an empty
    // prefix, which leaves the names bare.
    for (const Case &c :
         {Case{LinuxSearchPlace, "/tmp/*.zip", "/tmp", "/tmp/"},
          Case{LinuxSearchPlace, "/*.img", "/", "/"}, Case{LinuxSearchPlace, "*.zip", ".", ""},
          Case{LinuxSearchPlace, "sub/a?b", "sub", "sub/"},
          Case{WindowsSearchPlace, "C:\\Temp\\*.zip", "C:\\Temp\\", "C:\\Temp\\"},
          Case{WindowsSearchPlace, "C:\\*.zip", "C:\\", "C:\\"},
          Case{WindowsSearchPlace, "C:*.zip", "C:", "C:"},
          Case{WindowsSearchPlace, "C:/Temp/*.zip", "C:/Temp/", "C:/Temp/"},
          Case{WindowsSearchPlace, "*.zip", ".", ""}}) {
        SCOPED_TRACE(c.path);
        const SearchPlace place = c.rule(c.path);
        EXPECT_EQ(place.folder, c.folder);
        EXPECT_EQ(place.prefix, c.prefix);
    }
}

} // namespace
