// Which folder entries the lists take, how a mask splits into patterns, and the listing built
// from a folder's entries one by one.
#include "casename.h"
#include "fakefoldersystem.h"
#include "folderlisting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace dunvari;

namespace {

using Names = std::vector<std::string>;

// Checks folder listing from single rules up to whole lists. Attribute and name rules are tried
// alone, then the mask splitter, then ListingBuilder, which takes the mask and the subfolder
// choice up front, receives entries through add() and hands over sorted lists through take(). A
// file gets a row for each pattern it matches, while subfolders ignore the mask. The wildcard rows
// go through FakeFolderSystem, so one run covers the rules of both systems.
struct EntryCase
{
    const char *name;
    const char *entry;
    std::uint32_t attributes;
    // An entry with both flags false belongs in neither list; no row sets both.
    bool file;
    bool folder;
};

class ListedTest : public ::testing::TestWithParam<EntryCase>
{};

TEST_P(ListedTest, TakesPlainFilesAndVisibleFolders)
{
    const FolderEntry entry{GetParam().entry, GetParam().attributes};
    EXPECT_EQ(IsListedFile(entry), GetParam().file);
    EXPECT_EQ(IsListedFolder(entry), GetParam().folder);
}

// gtest makes test names from what RowName() returns, so they must be unique within the suite and
// hold just letters, digits and underscores.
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
    RowName());

TEST(LinuxNames, HiddenByTheirLeadingDot)
{
    EXPECT_EQ(LinuxNameAttributes(".profile"), kAttributeHidden);
    EXPECT_EQ(LinuxNameAttributes("a.profile"), 0u);
    // The empty name has no first character to look at and must still give plain attributes.
    EXPECT_EQ(LinuxNameAttributes(""), 0u);
}

TEST(Masks, SplitAtEverySemicolonUnchanged)
{
    // The parentheses around Names keep the macro from splitting its arguments at the comma inside
    // the braces.
    EXPECT_EQ(SplitMask("*.zip;*.rar"), (Names{"*.zip", "*.rar"}));
    EXPECT_EQ(SplitMask("*.zip; *.rar "), (Names{"*.zip", " *.rar "}));
    // Two semicolons give three patterns: empty ones at either end are kept, and so is the single
    // one of an empty mask.
    EXPECT_EQ(SplitMask(";*.rar;"), (Names{"", "*.rar", ""}));
    EXPECT_EQ(SplitMask(""), Names{""});
}

struct ListingCase
{
    const char *name;
    const char *mask;
    bool withSubfolders;
    Names files;
    Names subfolders;
};

class ListingTest : public ::testing::TestWithParam<ListingCase>
{};

// A folder with an entry of each kind, given in an order unlike the lists'.
TEST_P(ListingTest, MatchesEachPatternBothListsSorted)
{
    ListingBuilder builder(GetParam().mask, GetParam().withSubfolders);
    // The folder Archive.zip fits *.zip by name, so it would show up among the files if the
    // builder matched names without regard to the kind of entry.
    for (const FolderEntry &entry :
         {FolderEntry{".", kAttributeFolder}, FolderEntry{"..", kAttributeFolder},
          FolderEntry{"b.zip", kAttributeArchive}, FolderEntry{"a.rar", 0},
          FolderEntry{"hidden.zip", kAttributeHidden}, FolderEntry{"Sub", kAttributeFolder},
          FolderEntry{"Hid", kAttributeFolder | kAttributeHidden},
          FolderEntry{"notes", kAttributeReadOnly}, FolderEntry{"Archive.zip", kAttributeFolder},
          FolderEntry{"sys.zip", kAttributeSystem}})
        builder.add(entry);
    const FolderListing listing = builder.take();
    EXPECT_EQ(Rows(listing.files), GetParam().files);
    EXPECT_EQ(Rows(listing.subfolders), GetParam().subfolders);
}

// With "*.ZIP;*.*", b.zip matches both patterns despite the case and gets two rows, while notes
// gets one because *.* also takes a name without a dot. In "*.zip; *.rar" the second pattern
// begins with a blank, so a.rar stays out. An empty mask matches no file, yet the subfolders still
// come when asked for.
INSTANTIATE_TEST_SUITE_P(
    Masks, ListingTest,
    ::testing::Values(ListingCase{"Everything", "*", false, {"a.rar", "b.zip", "notes"}, {}},
                      ListingCase{"TwoPatterns", "*.zip;*.rar", false, {"a.rar", "b.zip"}, {}},
                      ListingCase{"OverlappingPatternsListOncePerMatch",
                                  "*.ZIP;*.*",
                                  true,
                                  {"a.rar", "b.zip", "b.zip", "notes"},
                                  {"Archive.zip", "Sub"}},
                      ListingCase{"EmptyPatternsMatchNothing", ";*.rar;", false, {"a.rar"}, {}},
                      ListingCase{"BlankBelongsToThePattern", "*.zip; *.rar", false, {"b.zip"}, {}},
                      ListingCase{"EmptyMask", "", false, {}, {}},
                      ListingCase{"EmptyMaskSubfoldersOnly", "", true, {}, {"Archive.zip", "Sub"}}),
    RowName());

struct WildcardsOnlyCase
{
    const char *name;
    Rules rules;
    const char *mask;
    Names files;
};

class WildcardsOnlyTest : public ::testing::TestWithParam<WildcardsOnlyCase>
{};

// Names of two to five characters of one, two and four bytes, one hidden as the system hides it
// and, on Linux, two bytes that are not UTF-8; read from the fake, as each system gives them.
TEST_P(WildcardsOnlyTest, RowsByCharactersAndDots)
{
    FakeFolderSystem system(GetParam().rules);
    std::string folder = "/work";
    Names names = {"ab", "Ab.c", "abc.d", "ЖЖ", "😀.x"};
    if (GetParam().rules == Rules::Linux) {
        names.insert(names.end(), {".ab", "\xFF\xFE"});
    } else {
        system.AddDrive('C', DriveType::Fixed, "SYSTEM");
        folder = "C:\\Work";
        system.AddFile(system.JoinPath(folder, "cd"), 0, kAttributeHidden);
    }
    for (const std::string &name : names)
        system.AddFile(system.JoinPath(folder, name));
    system.AddFolder(system.JoinPath(folder, "Sub"));
    EXPECT_EQ(Rows(system.ReadListing(folder, GetParam().mask, false).files), GetParam().files);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, WildcardsOnlyTest,
    ::testing::Values(
        WildcardsOnlyCase{"LinuxTwoCharacters", Rules::Linux, "??", {"ab", "ЖЖ", "\xFF\xFE"}},
        WildcardsOnlyCase{"WindowsTwoCharacters", Rules::Windows, "??", {"ab", "ЖЖ"}},
        WildcardsOnlyCase{"LinuxOneRowForEachPatternNoLonger",
                          Rules::Linux,
                          "?*;??*;???*",
                          {"ab", "ab", "Ab.c", "Ab.c", "Ab.c", "abc.d", "abc.d", "abc.d", "ЖЖ",
                           "ЖЖ", "😀.x", "😀.x", "😀.x", "\xFF\xFE", "\xFF\xFE"}},
        WildcardsOnlyCase{"WindowsOneRowForEachPatternNoLonger",
                          Rules::Windows,
                          "?*;??*;???*",
                          {"ab", "ab", "Ab.c", "Ab.c", "Ab.c", "abc.d", "abc.d", "abc.d", "ЖЖ",
                           "ЖЖ", "😀.x", "😀.x", "😀.x"}},
        WildcardsOnlyCase{"LinuxDotAfterThem",
                          Rules::Linux,
                          "??.*;?.*;?.*",
                          {"ab", "Ab.c", "ЖЖ", "😀.x", "😀.x", "\xFF\xFE"}},
        WildcardsOnlyCase{"WindowsDotAfterThem",
                          Rules::Windows,
                          "??.*;?.*;?.*",
                          {"ab", "Ab.c", "ЖЖ", "😀.x", "😀.x"}}),
    RowName());

// The rows of long names under many patterns: more than the 4 GiB of text that the list can
// address, were each row a copy of its name.
TEST(ListingBuilder, ListsMoreRowsThanTheirNamesCouldFill)
{
    // 70,000 files times 255 patterns make 17,850,000 rows; at 255 bytes each, copied names would
    // take 4,551,750,000 bytes, above the 4,294,967,296 of 4 GiB.
    constexpr std::size_t kLength = 255;
    constexpr int kFiles = 70'000;
    std::string mask;
    // Pattern i asks for at least i characters, so a name of 255 matches all 255 patterns.
    for (std::size_t i = 1; i <= kLength; ++i)
        mask += std::string(i, '?') + (i < kLength ? "*;" : "*");
    ListingBuilder builder(mask, false);
    const auto nameOf = [](int i) {
        char number[8];
        // Padding to five digits makes the sorted order equal the numeric one, which the row check
        // below relies on.
        std::snprintf(number, sizeof number, "%05d", i);
        std::string name = number;
        name.resize(kLength, 'x');
        return name;
    };
    for (int i = 0; i < kFiles; ++i)
        builder.add(FolderEntry{nameOf(i), 0});
    const FolderListing listing = builder.take();
    // A wrong size ends the test here, before at() is called with rows that may not exist.
    ASSERT_EQ(listing.files.size(), kFiles * kLength);
    // File i fills rows i * 255 to i * 255 + 254: rows 0 and 254 belong to file 0, row 255 to file
    // 1, and the last row to file 69,999.
    for (const std::size_t row : {std::size_t{0}, kLength - 1, kLength, kFiles * kLength - 1})
        EXPECT_EQ(listing.files.at(row), nameOf(static_cast<int>(row / kLength))) << row;
}

// A system that pays for telling a folder asks only where the answer decides, and the entry goes
// where the answer puts it.
TEST(ListingBuilder, AsksWhetherAFolderOnlyWhereItDecides)
{
    ListingBuilder builder("*.zip", true);
    int asked = 0;
    const auto folder = [&] {
        ++asked;
        return true;
    };
    const auto file = [&] {
        ++asked;
        return false;
    };
    builder.add("a.zip", 0, file);
    builder.add("Sub", 0, folder);
    // No pattern takes this name, but it could still be a subfolder, so the question is asked.
    builder.add("b.txt", 0, file);
    // Hidden entries are left out whether file or folder, so the count stays at three.
    builder.add(".hidden", kAttributeHidden, folder);
    const FolderListing listing = builder.take();
    EXPECT_EQ(Rows(listing.files), Names{"a.zip"});
    EXPECT_EQ(Rows(listing.subfolders), Names{"Sub"});
    EXPECT_EQ(asked, 3);

    ListingBuilder filesOnly("*.zip", false);
    asked = 0;
    // With subfolders off, a name outside the mask is dropped unasked; c.zip matches, is asked
    // about, and turns out to be a folder, so no file remains.
    filesOnly.add("b.txt", 0, file);
    filesOnly.add("c.zip", 0, folder);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(filesOnly.take().files.empty());
}

} // namespace
