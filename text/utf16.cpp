/*
 * Converts between UTF-8 and UTF-16LE bytes; the decoder carries a split unit or surrogate pair
 * from one piece to the next, so Finish must follow the last.
 */
#include "utf16.h"

namespace dunvari {

void Utf16Decoder::Bytes(std::string_view bytes, std::string &out)
{
    const auto byte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
    };
    std::size_t i = 0;
    // The kept byte is the low half: 0x41, then 0x00 opening this piece, gives U+0041. An empty
    // piece leaves it waiting.
    if (m_oddByte >= 0 && !bytes.empty()) {
        Unit(static_cast<std::uint32_t>(m_oddByte) | byte(0) << 8, out);
        m_oddByte = -1;
        i = 1;
    }
    for (; i + 1 < bytes.size(); i += 2)
        Unit(byte(i) | byte(i + 1) << 8, out);
    if (i < bytes.size())
        m_oddByte = static_cast<int>(byte(i));
}

void Utf16Decoder::Finish(std::string &out)
{
    // Both fields are cleared, so the decoder can start on another text.
    m_oddByte = -1;
    if (m_highSurrogate != 0) {
        m_highSurrogate = 0;
        AppendUtf8(out, 0xFFFD);
    }
}

std::string Utf8FromUtf16Le(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    Utf16Decoder decoder;
    decoder.Bytes(bytes, out);
    decoder.Finish(out);
    return out;
}

std::string Utf16LeFromUtf8(std::string_view utf8)
{
    const std::u16string units = Utf16FromUtf8<char16_t>(utf8);
    std::string out;
    out.reserve(2 * units.size());
    for (const char16_t unit : units) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

} // namespace dunvari
