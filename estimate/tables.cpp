/*
 * Keeps both lists as compile-time arrays and hands out read-only spans over them, which stay
 * valid for the whole run.
 */
#include "tables.h"

#include "preferences.h"

#include <array>

namespace dunvari {

namespace {

constexpr std::array kSpeeds{
    ListEntry{"1200 бод", 1200},     ListEntry{"2400 бод", 2400},   ListEntry{"4800 бод", 4800},
    ListEntry{"9600 бод", 9600},     ListEntry{"14400 бод", 14400}, ListEntry{"19200 бод", 19200},
    ListEntry{"28800 бод", 28800},   ListEntry{"38400 бод", 38400}, ListEntry{"57600 бод", 57600},
    ListEntry{"115200 бод", 115200},
};

// These are the constants that FormatSize switches on, so an entry's number can serve as its
// divisor unchanged.
constexpr std::array kDivisions{
    ListEntry{"Авто", kAutomaticUnit}, ListEntry{"Байты", kByte},
    ListEntry{"Килобайты", kKilobyte}, ListEntry{"Мегабайты", kMegabyte},
    ListEntry{"Гигабайты", kGigabyte},
};

} // namespace

std::span<const ListEntry> SpeedEntries()
{
    return kSpeeds;
}

std::span<const ListEntry> DivisionEntries()
{
    return kDivisions;
}

} // namespace dunvari
