// Which folder entries the lists take, how a mask splits into patterns, and the listing built
// from a folder's entries one by one.
#include "casename.h"
#include "fakefoldersystem.h"
#include "folderlisting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dunvari;

namespace {

using Names = std::vector<std::string>;

struct EntryCase
{
    const char *name;
    const char *entry;
    std::uint32_t attributes;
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
    EXPECT_EQ(LinuxNameAttributes(""), 0u);
}

TEST(Masks, SplitAtEverySemicolonUnchanged)
{
    EXPECT_EQ(SplitMask("*.zip;*.rar"), (Names{"*.zip", "*.rar"}));
    EXPECT_EQ(SplitMask("*.zip; *.rar "), (Names{"*.zip", " *.rar "}));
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
    builder.add("b.txt", 0, file);
    builder.add(".hidden", kAttributeHidden, folder);
    const FolderListing listing = builder.take();
    EXPECT_EQ(Rows(listing.files), Names{"a.zip"});
    EXPECT_EQ(Rows(listing.subfolders), Names{"Sub"});
    EXPECT_EQ(asked, 3);

    ListingBuilder filesOnly("*.zip", false);
    asked = 0;
    filesOnly.add("b.txt", 0, file);
    filesOnly.add("c.zip", 0, folder);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(filesOnly.take().files.empty());
}

} // namespace
