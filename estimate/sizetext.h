#pragma once

// The info bar's size and time texts.

#include "numberformat.h"

#include <cstdint>
#include <string>

namespace dunvari {

/// The size text of the info bar, such as "1 024.00 Кб," or "2 байта,". A divisor of 0 chooses
/// the unit from the size; accuracy is the count of decimals for kilobytes and larger units
/// (held to 0 to 18). Halves round away from zero; a negative size is written with a "-". The
/// digits are grouped and the decimals set off with the separators of format.
std::string FormatSize(std::int64_t size, std::int64_t divisor, std::int64_t accuracy,
                       const NumberFormat &format);

/// The time text of the info bar, hours:minutes:seconds with at least two digits each, whatever
/// the separators of the size text; a negative count is written as its magnitude after a "-".
std::string FormatTime(std::int64_t seconds);

} // namespace dunvari
