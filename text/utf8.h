#pragma once

// UTF-8 read and written one character at a time, invalid bytes told apart.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dunvari {

/// One character of UTF-8 text.
struct Utf8Char
{
    std::uint32_t codePoint = 0;
    /// Its length in bytes; 0 where no valid sequence starts: a stray or cut-short byte, an
    /// overlong form, a surrogate, a code point past U+10FFFF.
    std::size_t length = 0;
};

/// The character that starts at byte pos of text, which must lie inside it. The one decoder of
/// the program's own text code: file names are bytes, so invalid sequences are everyday input
/// that each caller keeps in its own way, which the standard library's converters do not allow.
constexpr Utf8Char DecodeUtf8(std::string_view text, std::size_t pos)
{
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const auto continuation = [&](std::size_t i) {
        return pos + i < text.size() && (at(i) & 0xC0) == 0x80;
    };
    const unsigned char lead = at(0);
    if (lead < 0x80)
        return {lead, 1};
    if (lead >= 0xC2 && lead <= 0xDF && continuation(1))
        return {((lead & 0x1Fu) << 6) | (at(1) & 0x3Fu), 2};
    if (lead >= 0xE0 && lead <= 0xEF && continuation(1) && continuation(2)) {
        const std::uint32_t c = ((lead & 0x0Fu) << 12) | ((at(1) & 0x3Fu) << 6) | (at(2) & 0x3Fu);
        if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF))
            return {c, 3};
    }
    if (lead >= 0xF0 && lead <= 0xF4 && continuation(1) && continuation(2) && continuation(3)) {
        const std::uint32_t c = ((lead & 0x07u) << 18) | ((at(1) & 0x3Fu) << 12) |
                                ((at(2) & 0x3Fu) << 6) | (at(3) & 0x3Fu);
        if (c >= 0x10000 && c <= 0x10FFFF)
            return {c, 4};
    }
    return {lead, 0};
}

/// Writes codePoint (at most U+10FFFF) as UTF-8 at out, which has room for four bytes; returns
/// the count of bytes written. The one encoder, beside the one decoder.
constexpr std::size_t EncodeUtf8(std::uint32_t codePoint, char *out)
{
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}

/// Adds codePoint at the end of out as UTF-8.
inline void AppendUtf8(std::string &out, std::uint32_t codePoint)
{
    char bytes[4];
    out.append(bytes, EncodeUtf8(codePoint, bytes));
}

} // namespace dunvari
