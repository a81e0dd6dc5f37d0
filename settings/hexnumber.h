#pragma once

// Hexadecimal digits as a number, as registry files and the integer texts write them.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace dunvari {

/// The value of a hexadecimal digit in either case, -1 for any other byte; by a table, as a
/// value of many hex lines asks it of each byte.
inline int HexDigit(char c)
{
    static constexpr std::array<signed char, 256> kDigits = [] {
        std::array<signed char, 256> digits{};
        digits.fill(-1);
        for (int i = 0; i < 10; ++i)
            digits['0' + i] = static_cast<signed char>(i);
        for (int i = 0; i < 6; ++i) {
            digits['a' + i] = static_cast<signed char>(10 + i);
            digits['A' + i] = static_cast<signed char>(10 + i);
        }
        return digits;
    }();
    return kDigits[static_cast<unsigned char>(c)];
}

/// The number that the hexadecimal digits write, in either case; none when there are none, one
/// is no hexadecimal digit, or the number needs more than 32 bits. std::from_chars would take a
/// leading "-" and reports no overflow of 32 unsigned bits without a wider type.
inline std::optional<std::uint32_t> ParseHexNumber(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0 || value > 0x0FFFFFFFu)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

} // namespace dunvari
