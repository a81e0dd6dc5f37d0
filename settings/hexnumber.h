#pragma once

// Hexadecimal digits as a number, as registry files and the integer texts write them.

#include <cstdint>
#include <optional>
#include <string_view>

namespace dunvari {

/// The number that the hexadecimal digits write, in either case; none when there are none, one
/// is no hexadecimal digit, or the number needs more than 32 bits. std::from_chars would take a
/// leading "-" and reports no overflow of 32 unsigned bits without a wider type.
inline std::optional<std::uint32_t> ParseHexNumber(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0 || value > 0x0FFFFFFFu)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

} // namespace dunvari
