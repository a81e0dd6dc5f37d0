#pragma once

// The speed and size-unit lists that the window offers.

#include <cstdint>
#include <span>
#include <string_view>

namespace dunvari {

/// One entry of a drop-down list: the caption shown and the number attached to it.
struct ListEntry
{
    std::string_view caption;
    std::int32_t number;
};

/// The speed list, in baud, in the order shown.
std::span<const ListEntry> SpeedEntries();
/// The unit list; each number is the count of bytes in one unit, 0 for the automatic unit.
std::span<const ListEntry> DivisionEntries();

} // namespace dunvari
