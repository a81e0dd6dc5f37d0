#pragma once

// Letter case folded for comparing and sorting names.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dunvari {

namespace detail {

// Simple case folding of the two-byte code points, built at compile time: the standard library
// folds only single bytes of the C locale.
constexpr std::array<std::uint16_t, 0x800> MakeFoldTable()
{
    std::array<std::uint16_t, 0x800> table{};
    for (std::uint32_t c = 0; c < table.size(); ++c)
        table[c] = static_cast<std::uint16_t>(c);
    auto pairs = [&](std::uint32_t first, std::uint32_t last) {
        for (std::uint32_t c = first; c < last; c += 2)
            table[c] = static_cast<std::uint16_t>(c + 1);
    };
    auto shift = [&](std::uint32_t first, std::uint32_t last, std::uint32_t by) {
        for (std::uint32_t c = first; c <= last; ++c)
            table[c] = static_cast<std::uint16_t>(c + by);
    };
    shift('A', 'Z', 0x20);
    shift(0x00C0, 0x00DE, 0x20);
    table[0x00D7] = 0x00D7; // the multiplication sign has no small form
    pairs(0x0100, 0x012F);
    pairs(0x0132, 0x0137);
    pairs(0x0139, 0x0148);
    pairs(0x014A, 0x0177);
    table[0x0178] = 0x00FF;
    pairs(0x0179, 0x017E);
    table[0x0386] = 0x03AC;
    shift(0x0388, 0x038A, 0x25);
    table[0x038C] = 0x03CC;
    shift(0x038E, 0x038F, 0x3F);
    shift(0x0391, 0x03A1, 0x20);
    shift(0x03A3, 0x03AB, 0x20);
    table[0x03C2] = 0x03C3; // final sigma
    shift(0x0400, 0x040F, 0x50);
    shift(0x0410, 0x042F, 0x20);
    pairs(0x0460, 0x0481);
    pairs(0x048A, 0x04BF);
    table[0x04C0] = 0x04CF;
    pairs(0x04C1, 0x04CE);
    pairs(0x04D0, 0x052F);
    return table;
}

inline constexpr auto kFold = MakeFoldTable();

} // namespace detail

/// The small letter of a code point, for ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic
/// capitals; every other code point as it is.
constexpr std::uint32_t FoldCodePoint(std::uint32_t c)
{
    return c < detail::kFold.size() ? detail::kFold[c] : c;
}

/// A key for comparing names without regard to letter case: the capitals that FoldCodePoint
/// knows become small letters. Every other byte, invalid UTF-8 included, passes through
/// unchanged, so the key has the length of the name.
std::string FoldCase(std::string_view utf8);
/// The same key written over the text itself.
void FoldCaseInPlace(char *utf8, std::size_t size);

} // namespace dunvari
