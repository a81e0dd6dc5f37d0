#pragma once

// The preferences the program keeps: their value names and defaults, written once.

#include <array>
#include <cstdint>
#include <string_view>

namespace dunvari {

/// A preference read as an integer: its value name in the settings key, and what it is when the
/// value is absent or no valid integer text.
struct IntegerPreference
{
    std::string_view name;
    std::int32_t defaultValue;
};

/// The file filters offered; their default is the filter chooser's own text.
inline constexpr std::string_view kFiltersName = "Filters";
/// The line speed in baud.
inline constexpr IntegerPreference kSpeed{"Speed", 28800};
/// The size unit, by the code of one of kSizeUnits; any other code chooses the unit from the size.
inline constexpr IntegerPreference kDivision{"Division", 2};
/// The count of decimals for sizes in kilobytes and larger units, at most kMostAccuracy.
inline constexpr IntegerPreference kAccuracy{"Accuracy", 2};
inline constexpr std::int32_t kMostAccuracy = 2;

/// The count of bytes in one of each size unit, and the divisor that chooses the unit by size.
inline constexpr std::int32_t kByte = 1;
inline constexpr std::int32_t kKilobyte = 1024;
inline constexpr std::int32_t kMegabyte = 1048576;
inline constexpr std::int32_t kGigabyte = 1073741824;
inline constexpr std::int32_t kAutomaticUnit = 0;

/// A size unit as the stored Division code names it.
struct SizeUnit
{
    std::int32_t code;
    std::int32_t bytes;
};

inline constexpr std::array kSizeUnits{SizeUnit{1, kByte}, SizeUnit{2, kKilobyte},
                                       SizeUnit{3, kMegabyte}, SizeUnit{4, kGigabyte}};

} // namespace dunvari
