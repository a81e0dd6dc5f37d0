#pragma once

// UTF-16 and UTF-16LE to UTF-8 and back.

#include "utf8.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace dunvari {

/// The byte-order marks that open a UTF-8 and a UTF-16LE file.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16LeByteOrderMark = "\xFF\xFE";

/// UTF-16 to UTF-8, given unit by unit or as UTF-16LE bytes in pieces of any size: a unit or a
/// surrogate pair split between two pieces reads as it would whole. An unpaired surrogate
/// becomes U+FFFD, and an odd last byte is dropped.
class Utf16Decoder
{
public:
    /// The next code unit, its UTF-8 added to out.
    void Unit(std::uint32_t unit, std::string &out)
    {
        if (m_highSurrogate != 0) {
            const std::uint32_t high = m_highSurrogate;
            m_highSurrogate = 0;
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
                return;
            }
            AppendUtf8(out, 0xFFFD);
        }
        if (unit >= 0xD800 && unit <= 0xDBFF)
            m_highSurrogate = unit;
        else
            AppendUtf8(out, unit >= 0xDC00 && unit <= 0xDFFF ? 0xFFFD : unit);
    }
    /// The next bytes of UTF-16LE, their UTF-8 added to out.
    void Bytes(std::string_view bytes, std::string &out);
    /// Ends the text: a high surrogate still waiting for its pair is added to out as U+FFFD.
    void Finish(std::string &out);
    /// Whether an odd byte waits for the other byte of its unit.
    bool HasOddByte() const { return m_oddByte >= 0; }

private:
    std::uint32_t m_highSurrogate = 0;
    int m_oddByte = -1;
};

/// UTF-16LE bytes as UTF-8, as Utf16Decoder reads them.
std::string Utf8FromUtf16Le(std::string_view bytes);

/// UTF-8 as UTF-16 code units of type Unit (char16_t, or wchar_t where it has 16 bits); a byte
/// that starts no valid sequence becomes U+FFFD.
template <class Unit> std::basic_string<Unit> Utf16FromUtf8(std::string_view utf8)
{
    std::basic_string<Unit> out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Char c = DecodeUtf8(utf8, i);
        i += c.length ? c.length : 1;
        const std::uint32_t codePoint = c.length ? c.codePoint : 0xFFFD;
        if (codePoint >= 0x10000) {
            out += static_cast<Unit>(0xD800 + ((codePoint - 0x10000) >> 10));
            out += static_cast<Unit>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        } else {
            out += static_cast<Unit>(codePoint);
        }
    }
    return out;
}

/// UTF-8 as UTF-16LE bytes, without a byte-order mark.
std::string Utf16LeFromUtf8(std::string_view utf8);

} // namespace dunvari
