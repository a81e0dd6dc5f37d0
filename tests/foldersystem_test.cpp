// What every folder system inherits: the subfolders alone, read as a listing reads them.
#include "fakefoldersystem.h"
#include "foldersystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dunvari;

namespace {

using Names = std::vector<std::string>;

// Builds the same small tree in memory under each system's rules: one file, two visible folders
// and one hidden, by its attribute on Windows and by its leading "." on Linux.
class ReadSubfoldersTest : public ::testing::TestWithParam<Rules>
{
protected:
    ReadSubfoldersTest()
    {
        if (windows()) {
            system.AddDrive('C', DriveType::Fixed, "SYSTEM");
            system.AddFolder("C:\\Temp\\Hid", kAttributeHidden);
        } else {
            system.AddFolder("/tmp/.Hid");
        }
        system.AddFile(system.JoinPath(folder, "b.zip"));
        system.AddFolder(system.JoinPath(folder, "Sub"));
        // Added after Sub, so the expected order can come only from sorting.
        system.AddFolder(system.JoinPath(folder, "Archive"));
    }

    bool windows() const { return GetParam() == Rules::Windows; }

    FakeFolderSystem system{GetParam()};
    const std::string folder = windows() ? "C:\\Temp" : "/tmp";
};

TEST_P(ReadSubfoldersTest, VisibleSubfoldersSorted)
{
    EXPECT_EQ(Rows(system.ReadSubfolders(folder)), (Names{"Archive", "Sub"}));
    // Joining an empty name leaves a separator at the end, as in "/tmp/", which must read the same
    // folder.
    EXPECT_EQ(Rows(system.ReadSubfolders(system.JoinPath(folder, ""))), (Names{"Archive", "Sub"}));
}

TEST_P(ReadSubfoldersTest, AFolderThatCannotBeReadRaises)
{
    // Gone was never added; reading it must raise, not give an empty list.
    EXPECT_THROW(system.ReadSubfolders(system.JoinPath(folder, "Gone")), FolderError);
}

INSTANTIATE_TEST_SUITE_P(Systems, ReadSubfoldersTest, ::testing::ValuesIn(kBothRules),
                         [](const auto &info) { return std::string(RulesName(info.param)); });

} // namespace
