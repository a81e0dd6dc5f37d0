// The speed and unit lists: their captions and numbers, in the order shown.
#include "tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A copy of a list row that can be compared and printed, so that whole lists can be checked in one
// EXPECT_EQ.
struct Entry
{
    std::string caption;
    std::int32_t number;
    // Compares caption and number, so a right caption with a wrong number still fails.
    bool operator==(const Entry &) const = default;
};

void PrintTo(const Entry &e, std::ostream *os)
{
    *os << '"' << e.caption << "\" " << e.number;
}

// Copies the rows in their order into strings of their own.
std::vector<Entry> Entries(std::span<const dunvari::ListEntry> list)
{
    std::vector<Entry> entries;
    for (const dunvari::ListEntry &e : list)
        entries.push_back({std::string(e.caption), e.number});
    return entries;
}

TEST(Tables, SpeedsInOrder)
{
    const std::vector<Entry> expected{
        {"1200 бод", 1200},   {"2400 бод", 2400},    {"4800 бод", 4800},   {"9600 бод", 9600},
        {"14400 бод", 14400}, {"19200 бод", 19200},  {"28800 бод", 28800}, {"38400 бод", 38400},
        {"57600 бод", 57600}, {"115200 бод", 115200}};
    EXPECT_EQ(Entries(dunvari::SpeedEntries()), expected);
}

TEST(Tables, DivisionsInOrder)
{
    // The numbers serve as divisors, each unit 1024 times the one before. Their positions matter
    // too: StoredDivision turns a stored 3 into 1048576, the number at position 3 here.
    const std::vector<Entry> expected{{"Авто", 0},
                                      {"Байты", 1},
                                      {"Килобайты", 1024},
                                      {"Мегабайты", 1048576},
                                      {"Гигабайты", 1073741824}};
    EXPECT_EQ(Entries(dunvari::DivisionEntries()), expected);
}

} // namespace
