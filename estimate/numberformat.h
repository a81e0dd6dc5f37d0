#pragma once

// The separators that a size text is written with.

#include <string>

namespace dunvari {

/// The separators of one size text, a point and a space unless the window is given the user's.
/// Held as UTF-8 text, since a user's locale may give a multi-byte one (a no-break space groups
/// Russian digits).
struct NumberFormat
{
    std::string decimalSeparator = ".";
    std::string thousandsSeparator = " ";
};

} // namespace dunvari
