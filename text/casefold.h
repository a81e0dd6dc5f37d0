#pragma once

// Letter case folded for comparing and sorting names, as Unicode's simple case folding has it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dunvari {

namespace detail {

// The folds of the code points below U+0800, where nearly every name's letters lie; the rest are
// looked up in the whole table.
extern const std::array<std::uint16_t, 0x800> kFoldBelow800;
std::uint32_t FoldAbove800(std::uint32_t c);

} // namespace detail

/// The code point that c folds to under Unicode's simple case folding (CaseFolding.txt, statuses
/// C and S); c itself where it has no fold.
inline std::uint32_t FoldCodePoint(std::uint32_t c)
{
    return c < 0x800 ? detail::kFoldBelow800[c] : detail::FoldAbove800(c);
}

/// A key for comparing names without regard to letter case: each character as FoldCodePoint
/// folds it. Every byte that starts no valid sequence passes through unchanged. Some folds change
/// a character's length in UTF-8 ("ſ" to "s", U+212A to "k"), so the key's length may differ
/// from the name's.
std::string FoldCase(std::string_view utf8);

/// Bytes [from, from + size) of FoldCase(utf8), zero past its end; returns how many of them the
/// key has.
std::size_t FoldCasePiece(std::string_view utf8, std::size_t from, char *out, std::size_t size);

} // namespace dunvari
