// The size and time texts: units, rounding, grouping, the separators they are given, and counts
// of seconds of every length.
#include "sizetext.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using dunvari::FormatSize;
using dunvari::FormatTime;

// The arguments of one FormatSize call and the text it must give with the default separators.
struct SizeCase
{
    std::int64_t size;
    // Bytes per unit: 1, 1024, 1048576 or 1073741824. 0 lets the size choose the unit, and other
    // values fall back to bytes.
    std::int64_t divisor;
    // The number of decimals; byte counts ignore it.
    std::int64_t accuracy;
    const char *text;
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of SizeCase. A
// failing row then shows as "1536 / 1024 @1" instead of raw bytes.
void PrintTo(const SizeCase &c, std::ostream *os)
{
    *os << c.size << " / " << c.divisor << " @" << c.accuracy;
}

// Names must be unique within a suite. The same size returns with other divisors and accuracies,
// so all three numbers go into the name.
std::string SizeName(const testing::TestParamInfo<SizeCase> &info)
{
    const SizeCase &c = info.param;
    // The parentheses are needed: + binds tighter than ?:, and without them the size's name would
    // become part of the condition. A divisor of 0 is named "_auto".
    return NumberName(c.size) + (c.divisor ? "_by_" + NumberName(c.divisor) : "_auto") + "_" +
           NumberName(c.accuracy) + "dp";
}

// Adds nothing to the base; one body serves all the size suites below, each with its own rows.
class SizeTextTest : public testing::TestWithParam<SizeCase>
{};

// With a point and a space, the separators a window starts with.
TEST_P(SizeTextTest, Text)
{
    const SizeCase &c = GetParam();
    // The default NumberFormat is part of what the rows expect, so changing its separators would
    // break nearly all of these suites.
    EXPECT_EQ(FormatSize(c.size, c.divisor, c.accuracy, dunvari::NumberFormat()), c.text);
}

// A unit starts only above its own size: 1024 is still "1 024 байта" and 1025 is "1.00 Кб", and
// likewise at 1048576 and 1073741824. 1152 / 1024 is 1.125 and rounds up to 1.13. The largest
// 32-bit size is one byte short of 2 Гб and rounds to 2.00.
INSTANTIATE_TEST_SUITE_P(
    AutomaticUnit, SizeTextTest,
    testing::Values(SizeCase{0, 0, 2, "0 байт,"}, SizeCase{1, 0, 2, "1 байт,"},
                    SizeCase{2, 0, 2, "2 байта,"}, SizeCase{4, 0, 2, "4 байта,"},
                    SizeCase{5, 0, 2, "5 байт,"}, SizeCase{11, 0, 2, "11 байт,"},
                    SizeCase{12, 0, 2, "12 байт,"}, SizeCase{14, 0, 2, "14 байт,"},
                    SizeCase{21, 0, 2, "21 байт,"}, SizeCase{22, 0, 2, "22 байта,"},
                    SizeCase{111, 0, 2, "111 байт,"}, SizeCase{112, 0, 2, "112 байт,"},
                    SizeCase{1024, 0, 2, "1 024 байта,"}, SizeCase{1025, 0, 2, "1.00 Кб,"},
                    SizeCase{1152, 0, 2, "1.13 Кб,"}, SizeCase{1536, 0, 2, "1.50 Кб,"},
                    SizeCase{1048576, 0, 2, "1 024.00 Кб,"}, SizeCase{1048577, 0, 2, "1.00 Мб,"},
                    SizeCase{1073741824, 0, 2, "1 024.00 Мб,"},
                    SizeCase{1073741825, 0, 2, "1.00 Гб,"}, SizeCase{2147483647, 0, 2, "2.00 Гб,"}),
    SizeName);

// A given divisor holds whatever the size: 5 bytes in Кб is 0.00, and 2147483647 in bytes stays a
// whole number though two decimals are asked for. Rounding happens once, from the exact quotient:
// 1152 / 1024 = 1.125 gives 1.1 at one decimal, where rounding 1.13 again would hide a mistake in
// other rows. The first two rows leave the unit automatic and vary only the accuracy.
INSTANTIATE_TEST_SUITE_P(
    FixedUnit, SizeTextTest,
    testing::Values(SizeCase{1536, 0, 0, "2 Кб,"}, SizeCase{1536, 0, 1, "1.5 Кб,"},
                    SizeCase{999, 1, 2, "999 байт,"},
                    SizeCase{2147483647, 1, 2, "2 147 483 647 байт,"},
                    SizeCase{5, 1024, 2, "0.00 Кб,"}, SizeCase{5, 1024, 1, "0.0 Кб,"},
                    SizeCase{511, 1024, 0, "0 Кб,"}, SizeCase{512, 1024, 0, "1 Кб,"},
                    SizeCase{1152, 1024, 1, "1.1 Кб,"}, SizeCase{1280, 1024, 1, "1.3 Кб,"},
                    SizeCase{2560, 1024, 0, "3 Кб,"}, SizeCase{1048576, 1024, 0, "1 024 Кб,"},
                    SizeCase{2147483647, 1024, 2, "2 097 152.00 Кб,"},
                    SizeCase{2147483647, 1048576, 1, "2 048.0 Мб,"},
                    SizeCase{1048576, 1073741824, 2, "0.00 Гб,"}),
    SizeName);

// One below and at each threshold: the comparisons are strictly greater.
INSTANTIATE_TEST_SUITE_P(Thresholds, SizeTextTest,
                         testing::Values(SizeCase{1023, 0, 2, "1 023 байта,"},
                                         SizeCase{1048575, 0, 2, "1 024.00 Кб,"},
                                         SizeCase{1048575, 0, 0, "1 024 Кб,"},
                                         SizeCase{1073741823, 0, 2, "1 024.00 Мб,"},
                                         SizeCase{1073741823, 0, 1, "1 024.0 Мб,"}),
                         SizeName);

// Exact halves go away from zero at every accuracy; one byte less goes down.
INSTANTIATE_TEST_SUITE_P(
    Halves, SizeTextTest,
    testing::Values(SizeCase{512, 1024, 0, "1 Кб,"}, SizeCase{511, 1024, 0, "0 Кб,"},
                    SizeCase{1536, 1024, 0, "2 Кб,"}, SizeCase{2560, 0, 0, "3 Кб,"},
                    SizeCase{256, 1024, 1, "0.3 Кб,"}, SizeCase{255, 1024, 1, "0.2 Кб,"},
                    SizeCase{1280, 0, 1, "1.3 Кб,"}, SizeCase{1279, 0, 1, "1.2 Кб,"},
                    SizeCase{128, 1024, 2, "0.13 Кб,"}, SizeCase{127, 1024, 2, "0.12 Кб,"},
                    SizeCase{1152, 1024, 2, "1.13 Кб,"}, SizeCase{1151, 1024, 2, "1.12 Кб,"},
                    SizeCase{1408, 0, 2, "1.38 Кб,"}, SizeCase{1179648, 0, 2, "1.13 Мб,"},
                    SizeCase{1207959552, 0, 2, "1.13 Гб,"}, SizeCase{1207959551, 0, 2, "1.12 Гб,"},
                    SizeCase{1610612736, 0, 0, "2 Гб,"}),
    SizeName);

// The last two digits are looked at before the last one. 12 to 14 take "байт" in any hundred, so
// 113 and 1012 do; otherwise a last digit of 2 to 4 takes "байта", as in 102, 122 and 4004. The
// rest take "байт". The rule is the same for an automatic unit and for a divisor of 1.
INSTANTIATE_TEST_SUITE_P(
    ByteForms, SizeTextTest,
    testing::Values(SizeCase{3, 0, 2, "3 байта,"}, SizeCase{13, 0, 2, "13 байт,"},
                    SizeCase{20, 0, 2, "20 байт,"}, SizeCase{23, 0, 2, "23 байта,"},
                    SizeCase{24, 0, 2, "24 байта,"}, SizeCase{25, 0, 2, "25 байт,"},
                    SizeCase{102, 0, 2, "102 байта,"}, SizeCase{113, 0, 2, "113 байт,"},
                    SizeCase{114, 0, 2, "114 байт,"}, SizeCase{122, 0, 2, "122 байта,"},
                    SizeCase{1000, 0, 2, "1 000 байт,"}, SizeCase{1012, 0, 2, "1 012 байт,"},
                    SizeCase{1022, 0, 2, "1 022 байта,"}, SizeCase{1014, 1, 2, "1 014 байт,"},
                    SizeCase{4004, 1, 2, "4 004 байта,"}),
    SizeName);

// A separator comes before each full group of three digits, counted from the right, and not at the
// front: 100 has none and 1000000 has two. In the last two rows only the whole part is grouped:
// 1023998976 is 999999 * 1024, and 1024 bytes more brings in the second separator.
INSTANTIATE_TEST_SUITE_P(Grouping, SizeTextTest,
                         testing::Values(SizeCase{100, 1, 0, "100 байт,"},
                                         SizeCase{1000, 1, 0, "1 000 байт,"},
                                         SizeCase{10000, 1, 0, "10 000 байт,"},
                                         SizeCase{100000, 1, 0, "100 000 байт,"},
                                         SizeCase{1000000, 1, 0, "1 000 000 байт,"},
                                         SizeCase{1023998976, 1024, 2, "999 999.00 Кб,"},
                                         SizeCase{1024000000, 1024, 2, "1 000 000.00 Кб,"}),
                         SizeName);

// Above 2^31 the same rules carry on; integer arithmetic keeps every digit exact.
INSTANTIATE_TEST_SUITE_P(
    LargeSizes, SizeTextTest,
    testing::Values(
        SizeCase{2147483648, 0, 2, "2.00 Гб,"}, SizeCase{2147483648, 1, 2, "2 147 483 648 байт,"},
        SizeCase{4294967296, 0, 2, "4.00 Гб,"}, SizeCase{4294967297, 1, 2, "4 294 967 297 байт,"},
        SizeCase{4294967297, 1024, 2, "4 194 304.00 Кб,"}, SizeCase{5368709120, 0, 2, "5.00 Гб,"},
        SizeCase{5368709120, 1048576, 0, "5 120 Мб,"},
        SizeCase{4398046511104, 1, 2, "4 398 046 511 104 байта,"},
        SizeCase{4398046511104, 0, 2, "4 096.00 Гб,"},
        SizeCase{9007199254740993, 0, 0, "8 388 608 Гб,"},
        SizeCase{9007199254740993, 1, 2, "9 007 199 254 740 993 байта,"},
        // 4294967296.124999... Гб: a double would see the half and round up.
        SizeCase{4611686018561605631, 0, 2, "4 294 967 296.12 Гб,"},
        SizeCase{4611686018561605632, 0, 2, "4 294 967 296.13 Гб,"},
        SizeCase{std::numeric_limits<std::int64_t>::max(), 0, 2, "8 589 934 592.00 Гб,"},
        SizeCase{std::numeric_limits<std::int64_t>::max(), 1, 2,
                 "9 223 372 036 854 775 807 байт,"}),
    SizeName);

// Only a fault upstream gives these; each still has a defined text.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, SizeTextTest,
    testing::Values(
        SizeCase{-1, 0, 2, "-1 байт,"}, SizeCase{-2, 0, 2, "-2 байт,"},
        SizeCase{-1536, 0, 2, "-1 536 байт,"}, SizeCase{-2147483648, 0, 2, "-2 147 483 648 байт,"},
        SizeCase{-1536, 1024, 1, "-1.5 Кб,"}, SizeCase{-512, 1024, 0, "-1 Кб,"},
        SizeCase{-5, 1024, 2, "0.00 Кб,"}, SizeCase{-511, 1024, 0, "0 Кб,"},
        SizeCase{std::numeric_limits<std::int64_t>::min(), 1, 0,
                 "-9 223 372 036 854 775 808 байт,"},
        SizeCase{std::numeric_limits<std::int64_t>::min(), 1073741824, 2, "-8 589 934 592.00 Гб,"},
        SizeCase{1536, 7, 2, "1 536 байт,"}, SizeCase{1536, -1, 2, "1 536 байт,"},
        SizeCase{1536, 1024, -1, "2 Кб,"}, SizeCase{1536, 1024, 3, "1.500 Кб,"},
        SizeCase{1536, 1, 2, "1 536 байт,"}, SizeCase{1, 1024, 1000, "0.000976562500000000 Кб,"}),
    SizeName);

// Pins the defaults on their own, so that a change to them shows here by name and not only as
// failures throughout the size rows.
TEST(NumberFormat, StartsAsPointAndSpace)
{
    const dunvari::NumberFormat format;
    EXPECT_EQ(format.decimalSeparator, ".");
    EXPECT_EQ(format.thousandsSeparator, " ");
}

// A pair of separators with one FormatSize call, for the formats that differ from the default.
struct SeparatorCase
{
    const char *name;
    // Either separator may be longer than one byte or, as the thousands separator in the last row,
    // empty.
    const char *decimalSeparator;
    const char *thousandsSeparator;
    std::int64_t size;
    std::int64_t divisor;
    std::int64_t accuracy;
    const char *text;
};

// Kept apart from SizeTextTest because its rows carry their own separators.
class SeparatorTest : public testing::TestWithParam<SeparatorCase>
{};

TEST_P(SeparatorTest, Text)
{
    const SeparatorCase &c = GetParam();
    // The members are filled by position, decimal separator first. Swapped, the German rows would
    // give "1,024.00" for "1.024,00".
    const dunvari::NumberFormat format{c.decimalSeparator, c.thousandsSeparator};
    EXPECT_EQ(FormatSize(c.size, c.divisor, c.accuracy, format), c.text);
}

// A no-break space groups and an Arabic decimal separator sets off the decimals: each separator
// is as many bytes as its UTF-8 text.
INSTANTIATE_TEST_SUITE_P(
    Separators, SeparatorTest,
    testing::Values(
        SeparatorCase{"German_decimals", ",", ".", 1048576, 0, 2, "1.024,00 Кб,"},
        SeparatorCase{"German_bytes", ",", ".", 2147483647, 1, 2, "2.147.483.647 байт,"},
        SeparatorCase{"multibyte_decimals", "\u066B", "\u00A0", 1048576, 0, 2,
                      "1\u00A0024\u066B00 Кб,"},
        SeparatorCase{"multibyte_bytes", "\u066B", "\u00A0", 2147483647, 1, 2,
                      "2\u00A0147\u00A0483\u00A0647 байт,"},
        SeparatorCase{"multibyte_no_decimals", "\u066B", "\u00A0", 1536, 0, 0, "2 Кб,"},
        SeparatorCase{"empty_thousands", ".", "", 2147483647, 1024, 2, "2097152.00 Кб,"}),
    RowName());

// A count of seconds and its text.
struct TimeCase
{
    std::int64_t seconds;
    const char *text;
};

// Shows a failing row by its seconds. Like the one for SizeCase, it must stay in the type's
// namespace to be found.
void PrintTo(const TimeCase &c, std::ostream *os)
{
    *os << c.seconds;
}

// The seconds alone make the name, so a count may appear only once in each suite.
std::string TimeName(const testing::TestParamInfo<TimeCase> &info)
{
    return NumberName(info.param.seconds) + "s";
}

// Needs no shared state: FormatTime takes nothing but the seconds.
class TimeTextTest : public testing::TestWithParam<TimeCase>
{};

TEST_P(TimeTextTest, Text)
{
    EXPECT_EQ(FormatTime(GetParam().seconds), GetParam().text);
}

// Hours do not roll over into days. They have at least two digits and grow as needed: 359999 is
// 99:59:59 and one second more is 100:00:00. For 14316558, 3976 hours take 14313600, and the 2958
// seconds left are 49 minutes and 18 seconds.
INSTANTIATE_TEST_SUITE_P(Times, TimeTextTest,
                         testing::Values(TimeCase{0, "00:00:00"}, TimeCase{59, "00:00:59"},
                                         TimeCase{60, "00:01:00"}, TimeCase{3599, "00:59:59"},
                                         TimeCase{3600, "01:00:00"}, TimeCase{359999, "99:59:59"},
                                         TimeCase{360000, "100:00:00"},
                                         TimeCase{14316558, "3976:49:18"},
                                         TimeCase{2147483647, "596523:14:07"}),
                         TimeName);

// The first row is one second past the last row above, so a count cut to 32 bits would turn
// negative here. The largest count leaves 1807 seconds after its whole hours, which is 30:07.
INSTANTIATE_TEST_SUITE_P(
    BeyondThirtyTwoBits, TimeTextTest,
    testing::Values(TimeCase{2147483648, "596523:14:08"}, TimeCase{4294967295, "1193046:28:15"},
                    TimeCase{3599999999, "999999:59:59"}, TimeCase{3600000000, "1000000:00:00"},
                    TimeCase{std::numeric_limits<std::int64_t>::max(), "2562047788015215:30:07"}),
    TimeName);

// One minus stands before the whole text and the fields are those of the magnitude: -3661 is an
// hour, a minute and a second. The smallest count has a magnitude one above the largest, hence :08
// and not :07; that magnitude does not fit a signed 64-bit integer, so plain negation would
// overflow.
INSTANTIATE_TEST_SUITE_P(Negative, TimeTextTest,
                         testing::Values(TimeCase{-1, "-00:00:01"}, TimeCase{-3661, "-01:01:01"},
                                         TimeCase{std::numeric_limits<std::int64_t>::min(),
                                                  "-2562047788015215:30:08"}),
                         TimeName);

} // namespace
