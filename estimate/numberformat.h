#pragma once

// The separators that the size texts are written with.

#include <string>
#include <string_view>

namespace dunvari {

/// The process-wide number format read by every size text. Separators are held as UTF-8 text,
/// since a user's locale may give a multi-byte one (a no-break space groups Russian digits).
struct NumberFormat
{
    std::string decimalSeparator = ".";
    std::string thousandsSeparator = " ";
};

/// Replaces the decimal separator used by every later size text.
void SetDecimalSeparator(std::string_view separator);
/// Replaces the thousands separator used by every later size text.
void SetThousandsSeparator(std::string_view separator);
/// The separators in force.
NumberFormat CurrentNumberFormat();

} // namespace dunvari
