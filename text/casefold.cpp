/*
 * Folds the case of UTF-8 names into keys that can be compared byte by byte. The fold table is
 * checked and its part below U+0800 unpacked at compile time; higher code points are found by
 * binary search. FoldCase works in a copy of the text for as long as each fold keeps its length,
 * and builds a new key from the first that does not. FoldCasePiece folds from the start of the
 * text each time and keeps only the bytes of its window, so it allocates nothing.
 */
#include "casefold.h"

#include "utf8.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace dunvari {

namespace {

struct Fold
{
    std::uint32_t from;
    std::uint32_t to;
};

// Generated at configure time from Unicode's CaseFolding.txt (cmake/casefolding.cmake).
constexpr Fold kFolds[] = {
#include "casefoldtable.inc"
};

// Strictly ascending: a code point listed twice fails the check too.
constexpr bool Ascending()
{
    for (std::size_t i = 1; i < std::size(kFolds); ++i) {
        if (kFolds[i - 1].from >= kFolds[i].from)
            return false;
    }
    return true;
}
static_assert(Ascending(), "the lookup searches the folds by code point");

constexpr std::array<std::uint16_t, 0x800> MakeBelow800()
{
    std::array<std::uint16_t, 0x800> table{};
    // Each entry starts as its own code point, so one without a fold maps to itself.
    for (std::uint32_t c = 0; c < table.size(); ++c)
        table[c] = static_cast<std::uint16_t>(c);
    for (const Fold &fold : kFolds) {
        if (fold.from < table.size()) {
            // A throw reached during constant evaluation is a compile error, so a fold too wide
            // for the table stops the build instead of being truncated.
            if (fold.to > 0xFFFF)
                throw "a fold below U+0800 leaves the sixteen bits of the table";
            table[fold.from] = static_cast<std::uint16_t>(fold.to);
        }
    }
    return table;
}

// The key of the character at pos, written at out (room for four bytes): its length in the key,
// and in the text.
std::pair<std::size_t, std::size_t> FoldAt(std::string_view text, std::size_t pos, char *out)
{
    const Utf8Char c = DecodeUtf8(text, pos);
    if (c.length == 0) {
        // An invalid byte counts as one byte in key and text, so the callers' loops still move on.
        out[0] = text[pos];
        return {1, 1};
    }
    return {EncodeUtf8(FoldCodePoint(c.codePoint), out), c.length};
}

} // namespace

namespace detail {

// constinit has the compiler build the table, so it is ready before any dynamic initializer runs.
constinit const std::array<std::uint16_t, 0x800> kFoldBelow800 = MakeBelow800();

std::uint32_t FoldAbove800(std::uint32_t c)
{
    // Past the last fold lower_bound would return the end, which must not be dereferenced below.
    if (c > std::end(kFolds)[-1].from)
        return c;
    const Fold *found = std::lower_bound(std::begin(kFolds), std::end(kFolds), c,
                                         [](const Fold &f, std::uint32_t v) { return f.from < v; });
    return found->from == c ? found->to : c;
}

} // namespace detail

std::string FoldCase(std::string_view utf8)
{
    std::string folded(utf8);
    char *out = folded.data();
    const std::size_t size = folded.size();
    std::size_t i = 0;
    while (i < size) {
        // Eight ASCII bytes at a time: set 0x20 in each byte from "A" to "Z".
        if (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, out + i, 8);
            constexpr std::uint64_t ones = 0x0101010101010101u;
            constexpr std::uint64_t highs = 0x8080808080808080u;
            if ((word & highs) == 0) {
                // With every byte below 0x80 no sum carries into its neighbour. Adding 0x25 sets
                // the high bit from 0x5B up, adding 0x3F from "A" (0x41) up; a byte with only the
                // second is a capital, and 0x80 >> 2 is the 0x20 to set.
                const std::uint64_t aboveZ = word + (0x7F - 'Z') * ones;
                const std::uint64_t fromA = word + (0x80 - 'A') * ones;
                word |= ((fromA & ~aboveZ) & highs) >> 2;
                std::memcpy(out + i, &word, 8);
                i += 8;
                continue;
            }
        }
        const auto lead = static_cast<unsigned char>(out[i]);
        if (lead < 0x80) {
            if (lead >= 'A' && lead <= 'Z')
                out[i] = static_cast<char>(lead + 0x20);
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF && i + 1 < size &&
            (static_cast<unsigned char>(out[i + 1]) & 0xC0) == 0x80) {
            // Most letters past ASCII have two bytes and fold to two bytes.
            const std::uint32_t to =
                detail::kFoldBelow800[(lead & 0x1Fu) << 6 | (out[i + 1] & 0x3Fu)];
            // "É" (C3 89) is 0xC9, folds to 0xE9 and is written as C3 A9. "ſ" folds to "s", one
            // byte, and goes on to the general path.
            if (to >= 0x80 && to < 0x800) {
                out[i] = static_cast<char>(0xC0 | (to >> 6));
                out[i + 1] = static_cast<char>(0x80 | (to & 0x3F));
                i += 2;
                continue;
            }
        }
        // Every fold so far kept its length, so i is the same place in utf8 and in out.
        const Utf8Char c = DecodeUtf8(utf8, i);
        if (c.length == 0) {
            ++i;
            continue;
        }
        const std::uint32_t to = FoldCodePoint(c.codePoint);
        if (to == c.codePoint) {
            i += c.length;
            continue;
        }
        char bytes[4];
        const std::size_t length = EncodeUtf8(to, bytes);
        if (length == c.length) {
            std::memcpy(out + i, bytes, length);
            i += length;
            continue;
        }
        // A fold that changes the length: the rest of the key is built anew.
        std::string key;
        key.reserve(size + size / 2);
        key.assign(out, i);
        key.append(bytes, length);
        // From here i counts only in utf8, as the key has shifted against it.
        for (i += c.length; i < size;) {
            const auto [keyLength, textLength] = FoldAt(utf8, i, bytes);
            key.append(bytes, keyLength);
            i += textLength;
        }
        return key;
    }
    return folded;
}

std::size_t FoldCasePiece(std::string_view utf8, std::size_t from, char *out, std::size_t size)
{
    std::memset(out, 0, size);
    std::size_t at = 0;
    for (std::size_t i = 0; i < utf8.size() && at < from + size;) {
        char bytes[4];
        const auto [keyLength, textLength] = FoldAt(utf8, i, bytes);
        for (std::size_t b = 0; b < keyLength; ++b, ++at) {
            if (at >= from && at < from + size)
                out[at - from] = bytes[b];
        }
        i += textLength;
    }
    // The last character may run past the window, hence the min. For "straße", 7 bytes of key,
    // from 4 and size 8 give 3.
    return at > from ? std::min(at - from, size) : 0;
}

} // namespace dunvari
