// The estimate update: the download time's rounding, the speed text, and which texts an update
// writes from the selections, the stored values and the file's size, failures included.
#include "estimateupdate.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using dunvari::DownloadSeconds;
using dunvari::UpdateInfo;

// Checks DownloadSeconds and FormatSpeed directly, then runs UpdateInfo against FakeView, a window
// kept in memory. A test sets selections, stored values and file sizes, calls UpdateInfo, and
// reads back the texts or the order of calls. The speed is settled and written first, so a failure
// to read it leaves UpdateInfo as an exception, while a later failure puts " --- " in both the
// size and time texts. The two exception types stand in for a settings read and a size lookup that
// fail.
struct SettingsReadFailed : std::runtime_error
{
    SettingsReadFailed() : std::runtime_error("wrong registry type") {}
};

struct NothingThere : std::runtime_error
{
    NothingThere() : std::runtime_error("file not found") {}
};

// The window as the update sees it: selections and settings set by the test, calls recorded.
class FakeView : public dunvari::EstimateView
{
public:
    std::optional<std::int32_t> SelectedSpeed() const override
    {
        // Calls are noted before anything can throw, so a failing read is recorded too.
        calls.push_back("SelectedSpeed");
        return selectedSpeed;
    }
    std::optional<std::int32_t> SelectedDivision() const override
    {
        calls.push_back("SelectedDivision");
        return selectedDivision;
    }
    std::int32_t StoredSpeed() override
    {
        calls.push_back("StoredSpeed");
        if (speedReadFails)
            throw SettingsReadFailed();
        return storedSpeed;
    }
    std::int32_t StoredDivision() override
    {
        calls.push_back("StoredDivision");
        if (divisionReadFails)
            throw SettingsReadFailed();
        return storedDivision;
    }
    std::int32_t StoredAccuracy() override
    {
        calls.push_back("StoredAccuracy");
        if (accuracyReadFails)
            throw SettingsReadFailed();
        return storedAccuracy;
    }
    std::int64_t FileSize(const std::string &path) override
    {
        calls.push_back("FileSize");
        // Looked up with find because operator[] would add the path with size 0 and turn a missing
        // file into an empty one.
        const auto found = sizes.find(path);
        if (found == sizes.end())
            throw NothingThere();
        return found->second;
    }
    // Not recorded, so the order test leaves open when the separators are read.
    const dunvari::NumberFormat &Format() const override { return format; }
    void SetSpeedText(const std::string &text) override
    {
        calls.push_back("SetSpeedText");
        speedText = text;
    }
    void SetSizeText(const std::string &text) override
    {
        calls.push_back("SetSizeText");
        sizeText = text;
    }
    void SetTimeText(const std::string &text) override
    {
        calls.push_back("SetTimeText");
        timeText = text;
    }

    // Empty means no entry is selected, which sends UpdateInfo to StoredSpeed.
    std::optional<std::int32_t> selectedSpeed;
    // Starts as a selected 0, not empty, so the stored division stays unread until a test resets
    // this. With 0 the unit follows the size: 1536 bytes show in Кб, 5368709120 in Гб.
    std::optional<std::int32_t> selectedDivision = 0;
    std::int32_t storedSpeed = 28800;
    std::int32_t storedDivision = 0;
    std::int32_t storedAccuracy = 2;
    bool speedReadFails = false;
    bool divisionReadFails = false;
    bool accuracyReadFails = false;
    // A path not given names nothing.
    std::map<std::string, std::int64_t> sizes;
    dunvari::NumberFormat format;

    // The starting texts differ from anything an update writes, so an untouched text can be told
    // from a written one.
    std::string speedText = "old speed";
    std::string sizeText = "old size";
    std::string timeText = "old time";
    // Mutable because the const selection getters record themselves too. Repeated updates in one
    // test keep appending to it.
    mutable std::vector<std::string> calls;
};

// googletest builds a new fixture for each test, so no selection, size or recorded call carries
// over.
class EstimateUpdateTest : public testing::Test
{
protected:
    FakeView view;
};

struct SecondsCase
{
    std::int64_t size;
    std::int32_t speed;
    // Size times 8 bits, divided by the speed and rounded to the nearest second, an exact half
    // going to the even one.
    std::int64_t seconds;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SecondsCase.
void PrintTo(const SecondsCase &c, std::ostream *os)
{
    *os << c.size << " at " << c.speed;
}

// Test names must be unique within an instantiation. The expected seconds are left out, so two
// rows with the same size and speed would clash.
std::string SecondsName(const testing::TestParamInfo<SecondsCase> &info)
{
    return NumberName(info.param.size) + "_bytes_at_" + NumberName(info.param.speed) + "_baud";
}

class SecondsTest : public testing::TestWithParam<SecondsCase>
{};

TEST_P(SecondsTest, DownloadSeconds)
{
    EXPECT_EQ(DownloadSeconds(GetParam().size, GetParam().speed), GetParam().seconds);
}

// The halves go both ways: 75 bytes at 1200 is 0.5 and gives 0, 1800 at 9600 is 1.5 and gives 2,
// 3000 at 9600 is 2.5 and gives 2, 525 at 1200 is 3.5 and gives 4.
INSTANTIATE_TEST_SUITE_P(
    Table, SecondsTest,
    testing::Values(SecondsCase{1048576, 28800, 291}, SecondsCase{1048576, 1200, 6991},
                    SecondsCase{100, 1200, 1}, SecondsCase{75, 1200, 0}, SecondsCase{1800, 9600, 2},
                    SecondsCase{3000, 9600, 2}, SecondsCase{525, 1200, 4},
                    SecondsCase{2147483647, 115200, 149131},
                    SecondsCase{2147483647, 1200, 14316558}, SecondsCase{0, 1200, 0},
                    SecondsCase{0, 115200, 0}, SecondsCase{0, 1, 0}),
    SecondsName);

// Eight times the largest size does not fit in 64 bits, yet at 9 baud and above the quotient does.
// In the two ties, a size ending in 905 halves to a value ending in 952.5 and goes down to 952,
// while 907 gives 953.5 and goes up to 954.
INSTANTIATE_TEST_SUITE_P(
    Beyond32Bits, SecondsTest,
    testing::Values(SecondsCase{5368709120, 28800, 1491308},
                    SecondsCase{4294967296, 1200, 28633115},
                    SecondsCase{2147483647, 1, 17179869176},
                    SecondsCase{std::numeric_limits<std::int64_t>::max(), 115200, 640511947003804},
                    SecondsCase{std::numeric_limits<std::int64_t>::max(), 1200, 61489146912365172},
                    SecondsCase{std::numeric_limits<std::int64_t>::max(), 9, 8198552921648689606},
                    SecondsCase{std::numeric_limits<std::int64_t>::max(), 2147483647, 34359738384},
                    // Ties above 2^53, where a double could not see the half.
                    SecondsCase{4611686018427387905, 16, 2305843009213693952},
                    SecondsCase{4611686018427387907, 16, 2305843009213693954}),
    SecondsName);

// A size of zero does not excuse a zero speed; it raises as well.
TEST(DownloadSeconds, SpeedZeroOrBelowRaises)
{
    EXPECT_THROW(DownloadSeconds(0, 0), std::domain_error);
    EXPECT_THROW(DownloadSeconds(1048576, 0), std::domain_error);
    EXPECT_THROW(DownloadSeconds(1048576, -1), std::domain_error);
    EXPECT_THROW(DownloadSeconds(1048576, std::numeric_limits<std::int32_t>::min()),
                 std::domain_error);
}

// At 1 baud the result would be eight times the largest value. At 8 baud the factors cancel and
// the largest value itself must come back, so a check on the product alone would reject too much.
TEST(DownloadSeconds, TooLongRaises)
{
    EXPECT_THROW(DownloadSeconds(std::numeric_limits<std::int64_t>::max(), 1), std::overflow_error);
    EXPECT_EQ(DownloadSeconds(std::numeric_limits<std::int64_t>::max(), 8),
              std::numeric_limits<std::int64_t>::max());
}

// Halves go to even below zero too: -0.5 gives 0 and -1.5 gives -2. The smallest value has no
// positive counterpart, so negating the size first would overflow; at 8 baud it must come back
// unchanged.
TEST(DownloadSeconds, NegativeSizeMirrorsPositive)
{
    EXPECT_EQ(DownloadSeconds(-75, 1200), 0);
    EXPECT_EQ(DownloadSeconds(-1800, 9600), -2);
    EXPECT_EQ(DownloadSeconds(-100, 1200), -1);
    EXPECT_EQ(DownloadSeconds(std::numeric_limits<std::int64_t>::min(), 8),
              std::numeric_limits<std::int64_t>::min());
    EXPECT_THROW(DownloadSeconds(std::numeric_limits<std::int64_t>::min(), 7), std::overflow_error);
}

// The digits are not grouped, the comma belongs to the text, and zero or negative speeds are
// formatted without an error.
TEST(FormatSpeed, Texts)
{
    EXPECT_EQ(dunvari::FormatSpeed(28800), "28800 бод,");
    EXPECT_EQ(dunvari::FormatSpeed(115200), "115200 бод,");
    EXPECT_EQ(dunvari::FormatSpeed(0), "0 бод,");
    EXPECT_EQ(dunvari::FormatSpeed(-1), "-1 бод,");
    EXPECT_EQ(dunvari::FormatSpeed(std::numeric_limits<std::int32_t>::max()), "2147483647 бод,");
    EXPECT_EQ(dunvari::FormatSpeed(std::numeric_limits<std::int32_t>::min()), "-2147483648 бод,");
}

// 1048576 * 8 / 28800 is 291.27, so 291 seconds, which is 4 minutes 51.
TEST_F(EstimateUpdateTest, TypicalFile)
{
    view.sizes["/data/file.bin"] = 1048576;
    view.selectedSpeed = 28800;
    UpdateInfo("/data/file.bin", view);
    EXPECT_EQ(view.speedText, "28800 бод,");
    EXPECT_EQ(view.sizeText, "1 024.00 Кб,");
    EXPECT_EQ(view.timeText, "00:04:51");
}

// The view's separators reach the size text alone.
TEST_F(EstimateUpdateTest, SizeTextTakesTheViewsSeparatorsAndTheTimeTextNone)
{
    view.sizes["f"] = 2147483647;
    view.selectedSpeed = 1200;
    // Division 1 shows whole bytes, with no decimals although the stored accuracy is 2.
    view.selectedDivision = 1;
    view.format = {",", "."};
    UpdateInfo("f", view);
    EXPECT_EQ(view.sizeText, "2.147.483.647 байт,");
    // 14316558 seconds are 3976 hours, 49 minutes and 18 seconds; the hours run past 24 and stay
    // ungrouped.
    EXPECT_EQ(view.timeText, "3976:49:18");
}

// With neither a speed nor a unit selected, both fallbacks to stored values appear in the
// sequence. SetSpeedText comes before FileSize, which is why the speed survives later failures.
TEST_F(EstimateUpdateTest, StepsInOrder)
{
    view.sizes["f"] = 1;
    view.selectedDivision.reset();
    UpdateInfo("f", view);
    const std::vector<std::string> expected{"SelectedSpeed",  "StoredSpeed",      "SetSpeedText",
                                            "FileSize",       "SelectedDivision", "StoredDivision",
                                            "StoredAccuracy", "SetSizeText",      "SetTimeText"};
    EXPECT_EQ(view.calls, expected);
}

TEST_F(EstimateUpdateTest, SelectedEntriesWinOverStoredValues)
{
    view.sizes["f"] = 1048576;
    view.selectedSpeed = 1200;
    view.storedSpeed = 115200;
    view.selectedDivision = 1;
    view.storedDivision = 1024;
    UpdateInfo("f", view);
    EXPECT_EQ(view.speedText, "1200 бод,");
    EXPECT_EQ(view.sizeText, "1 048 576 байт,");
    EXPECT_EQ(view.timeText, "01:56:31");
    // The stored values must not even be read when a selection exists, since such a read could
    // fail needlessly.
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "StoredSpeed"), 0);
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "StoredDivision"), 0);
}

// One view is updated three times, so a speed remembered from an earlier call would show. At 33600
// the time is 249.66 seconds, rounded to 250, or 4 minutes 10.
TEST_F(EstimateUpdateTest, StoredSpeedIsReadAtEveryUpdate)
{
    view.sizes["f"] = 1048576;
    view.storedSpeed = 33600;
    UpdateInfo("f", view);
    EXPECT_EQ(view.speedText, "33600 бод,");
    EXPECT_EQ(view.timeText, "00:04:10");

    view.storedSpeed = 56000;
    UpdateInfo("f", view);
    EXPECT_EQ(view.speedText, "56000 бод,");
    EXPECT_EQ(view.timeText, "00:02:30");

    view.selectedSpeed = 28800;
    view.storedSpeed = 1200;
    UpdateInfo("f", view);
    EXPECT_EQ(view.speedText, "28800 бод,");
    EXPECT_EQ(view.timeText, "00:04:51");
}

TEST_F(EstimateUpdateTest, StoredDivisionWhenNoUnitSelected)
{
    view.sizes["f"] = 3145728;
    view.selectedDivision.reset();
    view.storedDivision = 1048576;
    UpdateInfo("f", view);
    EXPECT_EQ(view.sizeText, "3.00 Мб,");
}

// 1536 / 1024 is 1.5: two decimals show 1.50, none rounds it to 2.
TEST_F(EstimateUpdateTest, StoredAccuracyIsReadAtEveryUpdate)
{
    view.sizes["f"] = 1536;
    UpdateInfo("f", view);
    EXPECT_EQ(view.sizeText, "1.50 Кб,");
    view.storedAccuracy = 0;
    UpdateInfo("f", view);
    EXPECT_EQ(view.sizeText, "2 Кб,");
}

// An empty file fails as well, so its zero size gives no shortcut past the speed check.
TEST_F(EstimateUpdateTest, SpeedZero)
{
    view.sizes["f"] = 1048576;
    view.sizes["empty"] = 0;
    view.storedSpeed = 0;
    UpdateInfo("f", view);
    EXPECT_EQ(view.speedText, "0 бод,");
    EXPECT_EQ(view.sizeText, " --- ");
    EXPECT_EQ(view.timeText, " --- ");
    UpdateInfo("empty", view);
    EXPECT_EQ(view.sizeText, " --- ");
    EXPECT_EQ(view.timeText, " --- ");
}

TEST_F(EstimateUpdateTest, NegativeSpeedShowsAsStored)
{
    view.sizes["f"] = 1048576;
    view.storedSpeed = -1;
    UpdateInfo("f", view);
    EXPECT_EQ(view.speedText, "-1 бод,");
    EXPECT_EQ(view.sizeText, " --- ");
    EXPECT_EQ(view.timeText, " --- ");
}

// The exception passes through to the caller before the first text is written, so the old ones all
// stay.
TEST_F(EstimateUpdateTest, FailingStoredSpeedReadChangesNoText)
{
    view.sizes["f"] = 1048576;
    view.speedReadFails = true;
    EXPECT_THROW(UpdateInfo("f", view), SettingsReadFailed);
    EXPECT_EQ(view.speedText, "old speed");
    EXPECT_EQ(view.sizeText, "old size");
    EXPECT_EQ(view.timeText, "old time");
}

TEST_F(EstimateUpdateTest, FailingAccuracyReadShowsFailureText)
{
    view.sizes["f"] = 1048576;
    view.accuracyReadFails = true;
    UpdateInfo("f", view);
    EXPECT_EQ(view.speedText, "28800 бод,");
    EXPECT_EQ(view.sizeText, " --- ");
    EXPECT_EQ(view.timeText, " --- ");
}

// The selection is cleared because a selected unit would keep the failing read from being reached.
TEST_F(EstimateUpdateTest, FailingDivisionReadShowsFailureText)
{
    view.sizes["f"] = 1048576;
    view.selectedDivision.reset();
    view.divisionReadFails = true;
    UpdateInfo("f", view);
    EXPECT_EQ(view.speedText, "28800 бод,");
    EXPECT_EQ(view.sizeText, " --- ");
    EXPECT_EQ(view.timeText, " --- ");
}

// The size alone could be shown; it is the time, eight times the largest value at 1 baud, that
// cannot be held, and it takes the size text down with it.
TEST_F(EstimateUpdateTest, TooLongTimeReplacesTheWrittenSizeText)
{
    view.sizes["f"] = std::numeric_limits<std::int64_t>::max();
    view.storedSpeed = 1;
    UpdateInfo("f", view);
    EXPECT_EQ(view.speedText, "1 бод,");
    EXPECT_EQ(view.sizeText, " --- ");
    EXPECT_EQ(view.timeText, " --- ");
}

TEST_F(EstimateUpdateTest, PathNamingNothingShowsFailureText)
{
    view.selectedSpeed = 28800;
    UpdateInfo("/data/missing.bin", view);
    EXPECT_EQ(view.speedText, "28800 бод,");
    EXPECT_EQ(view.sizeText, " --- ");
    EXPECT_EQ(view.timeText, " --- ");
}

// Cut to 32 bits, this size would be 1073741824 and show as 1 Гб. Kept whole it gives 1491308
// seconds, or 414 hours, 15 minutes and 8 seconds.
TEST_F(EstimateUpdateTest, SizePastFourGibibytesIsKeptWhole)
{
    view.sizes["big"] = 5368709120;
    view.selectedSpeed = 28800;
    UpdateInfo("big", view);
    EXPECT_EQ(view.sizeText, "5.00 Гб,");
    EXPECT_EQ(view.timeText, "414:15:08");
}

} // namespace
