// What the browser asks of any system, without one: the error and drive texts, which entries
// are listed, both systems' path rules, and the listings built from a folder's entries.
#include "fakefoldersystem.h"
#include "foldersystem.h"
#include "pathrules.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace dunvari;

namespace {

struct ErrorCase
{
    const char *label;
    int code;
    const char *text;
};

class ErrorTextTest : public ::testing::TestWithParam<ErrorCase>
{};

TEST_P(ErrorTextTest, IsTheToolkitText)
{
    EXPECT_EQ(FolderErrorText(GetParam().code), GetParam().text);
    const FolderError error(GetParam().code);
    EXPECT_STREQ(error.what(), GetParam().text);
    EXPECT_EQ(error.code(), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Codes, ErrorTextTest,
                         ::testing::Values(ErrorCase{"FileNotFound", 2, "File not found"},
                                           ErrorCase{"AccessDenied", 5, "File access denied"},
                                           ErrorCase{"PathNotFound", 3, "I/O error 3"},
                                           ErrorCase{"NotReady", 21, "I/O error 21"},
                                           ErrorCase{"BadNetworkName", 67, "I/O error 67"}),
                         [](const auto &info) { return std::string(info.param.label); });

struct DriveCase
{
    const char *label;
    char letter;
    DriveType type;
    const char *volume;      // null when it cannot be read
    const char *networkName; // null when it cannot be had
    const char *text;
};

class DriveTextTest : public ::testing::TestWithParam<DriveCase>
{};

TEST_P(DriveTextTest, FollowsTheDriveType)
{
    const DriveCase &c = GetParam();
    const std::string volume = c.volume ? c.volume : "";
    const std::string name = c.networkName ? c.networkName : "";
    EXPECT_EQ(DriveEntryText(c.letter, c.type, c.volume ? &volume : nullptr,
                             c.networkName ? &name : nullptr),
              c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Types, DriveTextTest,
    ::testing::Values(
        DriveCase{"RemovableReadsNothing", 'A', DriveType::Removable, "DISK", nullptr, "A:"},
        DriveCase{"FixedWithLabel", 'C', DriveType::Fixed, "SYSTEM", nullptr, "C: [SYSTEM]"},
        DriveCase{"FixedWithEmptyLabel", 'C', DriveType::Fixed, "", nullptr, "C: []"},
        DriveCase{"FixedUnreadable", 'D', DriveType::Fixed, nullptr, nullptr, "D: []"},
        DriveCase{"CyrillicLabel", 'E', DriveType::Fixed, "АРХИВ", nullptr, "E: [АРХИВ]"},
        DriveCase{"CdRomWithoutDisc", 'F', DriveType::CdRom, nullptr, nullptr, "F: []"},
        DriveCase{"CdRomWithDisc", 'F', DriveType::CdRom, "DISC1", nullptr, "F: [DISC1]"},
        DriveCase{"RamDisk", 'R', DriveType::Ram, "RAM", nullptr, "R: [RAM]"},
        DriveCase{"NetworkName", 'N', DriveType::Network, "SHARE", "\\\\SERVER\\SHARE",
                  "N: \\\\SERVER\\SHARE"},
        DriveCase{"NetworkWithoutNameShowsLabel", 'N', DriveType::Network, "DATA", nullptr,
                  "N: [DATA]"},
        DriveCase{"NetworkWithNothing", 'N', DriveType::Network, nullptr, nullptr, "N: []"}),
    [](const auto &info) { return std::string(info.param.label); });

struct EntryCase
{
    const char *label;
    const char *name;
    std::uint32_t attributes;
    bool file;
    bool folder;
};

class ListedTest : public ::testing::TestWithParam<EntryCase>
{};

TEST_P(ListedTest, TakesPlainFilesAndVisibleFolders)
{
    const FolderEntry entry{GetParam().name, GetParam().attributes};
    EXPECT_EQ(IsListedFile(entry), GetParam().file);
    EXPECT_EQ(IsListedFolder(entry), GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(
    Attributes, ListedTest,
    ::testing::Values(
        EntryCase{"Plain", "a.zip", 0, true, false},
        EntryCase{"Archive", "a.zip", kAttributeArchive, true, false},
        EntryCase{"ReadOnly", "a.zip", kAttributeReadOnly, true, false},
        EntryCase{"Hidden", "a.zip", kAttributeHidden, false, false},
        EntryCase{"System", "a.zip", kAttributeSystem, false, false},
        EntryCase{"VolumeLabel", "DISK", kAttributeVolumeLabel, false, false},
        EntryCase{"Folder", "Temp", kAttributeFolder, false, true},
        EntryCase{"HiddenFolder", "Temp", kAttributeFolder | kAttributeHidden, false, false},
        EntryCase{"SystemFolder", "Temp", kAttributeFolder | kAttributeSystem, false, false},
        EntryCase{"Dot", ".", kAttributeFolder, false, false},
        EntryCase{"DotDot", "..", kAttributeFolder, false, false}),
    [](const auto &info) { return std::string(info.param.label); });

struct PathCase
{
    const char *label;
    const char *folder;
    const char *name;
    const char *joined;
    const char *root;
};

class WindowsPathTest : public ::testing::TestWithParam<PathCase>
{};

TEST_P(WindowsPathTest, HasOneBackslashAndItsRoot)
{
    EXPECT_EQ(JoinWindowsPath(GetParam().folder, GetParam().name), GetParam().joined);
    EXPECT_EQ(WindowsPathRoot(GetParam().folder), GetParam().root);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, WindowsPathTest,
    ::testing::Values(PathCase{"Folder", "C:\\Temp", "a.zip", "C:\\Temp\\a.zip", "C:\\"},
                      PathCase{"DriveRoot", "C:\\", "a.zip", "C:\\a.zip", "C:\\"},
                      PathCase{"Deeper", "D:\\Архив\\2024", "отчёт.txt",
                               "D:\\Архив\\2024\\отчёт.txt", "D:\\"},
                      PathCase{"NetworkShareRoot", "\\\\SERVER\\SHARE", "a.zip",
                               "\\\\SERVER\\SHARE\\a.zip", "\\\\SERVER\\SHARE"},
                      PathCase{"NetworkFolder", "\\\\SERVER\\SHARE\\Docs", "a.zip",
                               "\\\\SERVER\\SHARE\\Docs\\a.zip", "\\\\SERVER\\SHARE"},
                      PathCase{"NoRoot", "Temp", "a.zip", "Temp\\a.zip", ""}),
    [](const auto &info) { return std::string(info.param.label); });

using Names = std::vector<std::string>;

// One folder, C:\Temp, with a file of each kind; more entries where a test needs them.
class ListingTest : public ::testing::Test
{
protected:
    ListingTest()
    {
        system.AddDrive('C', DriveType::Fixed, "SYSTEM");
        system.AddFile("C:\\Temp\\b.zip", 1, kAttributeArchive);
        system.AddFile("C:\\Temp\\a.rar", 2);
        system.AddFile("C:\\Temp\\hidden.zip", 3, kAttributeHidden);
        system.AddFolder("C:\\Temp\\Sub");
        system.AddFolder("C:\\Temp\\Hid", kAttributeHidden);
    }

    FakeFolderSystem system{Rules::Windows};
};

struct MaskCase
{
    const char *label;
    const char *mask;
    Names names;
};

class MaskTest : public ListingTest, public ::testing::WithParamInterface<MaskCase>
{};

TEST_P(MaskTest, ListsEachPatternsFiles)
{
    EXPECT_EQ(Rows(system.ReadListing("C:\\Temp", GetParam().mask, false).files), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, MaskTest,
    ::testing::Values(MaskCase{"Everything", "*", {"a.rar", "b.zip"}},
                      MaskCase{"TwoPatterns", "*.zip;*.rar", {"a.rar", "b.zip"}},
                      MaskCase{
                          "OverlappingPatternsListTwice", "*;*.zip", {"a.rar", "b.zip", "b.zip"}},
                      MaskCase{"EmptyPatternsMatchNothing", ";*.rar;", {"a.rar"}},
                      MaskCase{"EmptyMask", "", {}}, MaskCase{"BlanksKept", " *.zip", {}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(ListingTest, VisibleSubfoldersOnly)
{
    EXPECT_EQ(Rows(system.ReadSubfolders("C:\\Temp\\")), Names{"Sub"});
}

TEST_F(ListingTest, AFolderThatCannotBeReadRaises)
{
    EXPECT_THROW(system.ReadListing("C:\\Gone", "*", false), FolderError);
    EXPECT_THROW(system.ReadSubfolders("C:\\Gone"), FolderError);
    EXPECT_THROW(system.ReadListing("C:\\Gone", "*", true), FolderError);
}

struct ListingCase
{
    const char *label;
    const char *mask;
    bool withSubfolders;
    Names files;
    Names subfolders;
};

class BothListsTest : public ListingTest, public ::testing::WithParamInterface<ListingCase>
{};

// Every name matched by the program's matcher, both lists sorted.
TEST_P(BothListsTest, ReadOnceAndMatchEachPattern)
{
    system.AddFile("C:\\Temp\\notes", 4, kAttributeReadOnly);
    system.AddFolder("C:\\Temp\\Archive");
    system.AddFile("C:\\Temp\\sys.zip", 5, kAttributeSystem);
    const FolderListing listing =
        system.ReadListing("C:\\Temp", GetParam().mask, GetParam().withSubfolders);
    EXPECT_EQ(Rows(listing.files), GetParam().files);
    EXPECT_EQ(Rows(listing.subfolders), GetParam().subfolders);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, BothListsTest,
    ::testing::Values(
        ListingCase{
            "StarDotStarTakesNamesWithoutDot", "*.*", false, {"a.rar", "b.zip", "notes"}, {}},
        ListingCase{"OverlappingPatternsListTwice",
                    "*.ZIP;*.*",
                    true,
                    {"a.rar", "b.zip", "b.zip", "notes"},
                    {"Archive", "Sub"}},
        ListingCase{"EmptyPatternsMatchNothing", ";*.rar;", false, {"a.rar"}, {}},
        ListingCase{
            "QuestionMarkIsOneCharacter", "?.zip;?otes;?.zi", false, {"b.zip", "notes"}, {}},
        ListingCase{"EmptyMaskSubfoldersOnly", "", true, {}, {"Archive", "Sub"}}),
    [](const auto &info) { return std::string(info.param.label); });

struct EntriesCase
{
    const char *label;
    const char *path;
    Names entries;
};

class PathEntriesTest : public ::testing::TestWithParam<EntriesCase>
{};

TEST_P(PathEntriesTest, RootThenEachFolder)
{
    EXPECT_EQ(WindowsPathEntries(GetParam().path), GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PathEntriesTest,
    ::testing::Values(EntriesCase{"DriveRoot", "C:\\", {"C:\\"}},
                      EntriesCase{"Folder", "C:\\Temp", {"C:\\", "Temp"}},
                      EntriesCase{"Deeper", "D:\\Архив\\2024", {"D:\\", "Архив", "2024"}},
                      EntriesCase{"ClosingBackslash", "C:\\Temp\\", {"C:\\", "Temp"}},
                      EntriesCase{"ShareRoot", "\\\\SERVER\\SHARE", {"\\\\SERVER\\SHARE"}},
                      EntriesCase{"ShareFolder",
                                  "\\\\SERVER\\SHARE\\Docs\\2024",
                                  {"\\\\SERVER\\SHARE", "Docs", "2024"}},
                      EntriesCase{"NoRoot", "Temp\\Sub", {}}),
    [](const auto &info) { return std::string(info.param.label); });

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
        SearchPlace (*rule)(std::string_view);
        const char *path;
        const char *folder;
        const char *prefix;
    };
    for (const Case &c : {Case{LinuxSearchPlace, "/tmp/*.zip", "/tmp", "/tmp/"},
                          Case{LinuxSearchPlace, "/*.img", "/", "/"},
                          Case{LinuxSearchPlace, "*.zip", ".", ""},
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

TEST(WindowsPaths, DriveHoldingIsThePathsOwnLetter)
{
    const Names drives{"A:", "C:", "N:"};
    EXPECT_EQ(WindowsDriveHolding(drives, "C:\\Temp"), "C:");
    EXPECT_EQ(WindowsDriveHolding(drives, "c:\\temp"), "C:");
    EXPECT_EQ(WindowsDriveHolding(drives, "N:\\"), "N:");
    EXPECT_EQ(WindowsDriveHolding(drives, "D:\\Temp"), "");
    EXPECT_EQ(WindowsDriveHolding(drives, "\\\\SERVER\\SHARE\\Docs"), "");
}

} // namespace
