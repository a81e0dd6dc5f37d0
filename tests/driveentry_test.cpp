// The drive chooser's text for a drive letter, by the drive's type, label and network name.
#include "casename.h"
#include "driveentry.h"

#include <gtest/gtest.h>

#include <string>

using namespace dunvari;

namespace {

// Each table row goes through DriveEntryText once, and the whole returned string is compared with
// the row's text. A null in the row reaches the function as a null pointer, so an unreadable value
// stays distinct from an empty one.
struct DriveCase
{
    const char *name;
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
    // A std::string must not be built from a null pointer, so null becomes an empty string here;
    // the pointer passed below still tells the two apart.
    const std::string volume = c.volume ? c.volume : "";
    const std::string name = c.networkName ? c.networkName : "";
    EXPECT_EQ(DriveEntryText(c.letter, c.type, c.volume ? &volume : nullptr,
                             c.networkName ? &name : nullptr),
              c.text);
}

// A removable drive gives only its letter even though a label is supplied. A null and an empty
// label both end as empty brackets, and a network name wins over the label and appears without
// brackets.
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
    RowName());

} // namespace
