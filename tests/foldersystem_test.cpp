#include "foldersystem.h"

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
    const FolderEntry entry{GetParam().name, GetParam().attributes, 10};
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

// A folder system that knows one folder and matches patterns as exact names or "*" alone.
class FakeFolderSystem : public FolderSystem
{
public:
    std::vector<DriveEntry> Drives() override { return {}; }
    void Search(const std::string &pattern,
                const std::function<bool(const FolderEntry &entry)> &visit) override
    {
        searches.push_back(pattern);
        const std::size_t slash = pattern.rfind('\\');
        if (pattern.substr(0, slash) != "C:\\Temp")
            throw FolderError(3);
        const std::string name = pattern.substr(slash + 1);
        for (const FolderEntry &entry : entries)
            if ((name == "*" || entry.name.ends_with(name.substr(1))) && visit(entry))
                return;
    }
    void SetWorkingFolder(const std::string &) override {}
    std::string WorkingFolder() override { return "C:\\Temp"; }
    FolderListing ReadListing(const std::string &folder, const std::string &mask,
                              bool withSubfolders) override
    {
        return ListingBySearch(*this, folder, mask, withSubfolders);
    }
    NameList ReadSubfolders(const std::string &folder) override
    {
        return ListingBySearch(*this, folder, {}, true).subfolders;
    }

    std::vector<FolderEntry> entries{{".", kAttributeFolder, 0},
                                     {"..", kAttributeFolder, 0},
                                     {"b.zip", kAttributeArchive, 1},
                                     {"a.rar", 0, 2},
                                     {"hidden.zip", kAttributeHidden, 3},
                                     {"Sub", kAttributeFolder, 0},
                                     {"Hid", kAttributeFolder | kAttributeHidden, 0}};
    std::vector<std::string> searches;
};

using Names = std::vector<std::string>;

struct MaskCase
{
    const char *label;
    const char *mask;
    Names names;
    Names searches;
};

class ListFilesTest : public ::testing::TestWithParam<MaskCase>
{};

TEST_P(ListFilesTest, SearchesEachPatternInTurn)
{
    FakeFolderSystem system;
    EXPECT_EQ(ListFiles(system, "C:\\Temp", GetParam().mask), GetParam().names);
    EXPECT_EQ(system.searches, GetParam().searches);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, ListFilesTest,
    ::testing::Values(MaskCase{"Everything", "*", {"b.zip", "a.rar"}, {"C:\\Temp\\*"}},
                      MaskCase{"TwoPatterns",
                               "*.zip;*.rar",
                               {"b.zip", "a.rar"},
                               {"C:\\Temp\\*.zip", "C:\\Temp\\*.rar"}},
                      MaskCase{"OverlappingPatternsListTwice",
                               "*;*.zip",
                               {"b.zip", "a.rar", "b.zip"},
                               {"C:\\Temp\\*", "C:\\Temp\\*.zip"}},
                      MaskCase{
                          "EmptyPatternsMatchNothing", ";*.rar;", {"a.rar"}, {"C:\\Temp\\*.rar"}},
                      MaskCase{"EmptyMask", "", {}, {}},
                      MaskCase{"BlanksKept", " *.zip", {}, {"C:\\Temp\\ *.zip"}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(ListFolders, VisibleSubfoldersOnly)
{
    FakeFolderSystem system;
    EXPECT_EQ(ListSubfolders(system, "C:\\Temp\\"), Names{"Sub"});
    EXPECT_EQ(system.searches, Names{"C:\\Temp\\*"});
}

TEST(ListFolders, AFolderThatCannotBeSearchedRaises)
{
    FakeFolderSystem system;
    EXPECT_THROW(ListFiles(system, "C:\\Gone", "*"), FolderError);
    EXPECT_THROW(ListSubfolders(system, "C:\\Gone"), FolderError);
}

// NameList rows as texts, in the order shown.
Names Rows(const NameList &list)
{
    Names rows;
    for (std::size_t row = 0; row < list.size(); ++row)
        rows.emplace_back(list.at(row));
    return rows;
}

struct ListingCase
{
    const char *label;
    const char *mask;
    bool withSubfolders;
    Names files;
    Names subfolders;
};

class ListingBySearchTest : public ::testing::TestWithParam<ListingCase>
{};

// One search of every name, the patterns matched by the program's matcher, both lists sorted.
TEST_P(ListingBySearchTest, SearchesOnceAndMatchesEachPattern)
{
    FakeFolderSystem system;
    system.entries.push_back({"notes", kAttributeReadOnly, 4});
    system.entries.push_back({"Archive", kAttributeFolder, 0});
    system.entries.push_back({"sys.zip", kAttributeSystem, 5});
    const FolderListing listing =
        ListingBySearch(system, "C:\\Temp", GetParam().mask, GetParam().withSubfolders);
    EXPECT_EQ(Rows(listing.files), GetParam().files);
    EXPECT_EQ(Rows(listing.subfolders), GetParam().subfolders);
    EXPECT_EQ(system.searches, Names{"C:\\Temp\\*"});
}

INSTANTIATE_TEST_SUITE_P(
    Masks, ListingBySearchTest,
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

TEST(ListingBySearch, AFolderThatCannotBeSearchedRaises)
{
    FakeFolderSystem system;
    EXPECT_THROW(ListingBySearch(system, "C:\\Gone", "*", true), FolderError);
}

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

} // namespace
