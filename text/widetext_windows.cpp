/*
 * Passes text to and from wchar_t strings through the shared UTF-16 code, which works because
 * wchar_t has 16 bits here.
 */
#include "widetext_windows.h"

#include "utf16.h"

namespace dunvari {

static_assert(sizeof(wchar_t) == 2, "the wide calls take UTF-16 units");

std::wstring WideFromUtf8(std::string_view text)
{
    return Utf16FromUtf8<wchar_t>(text);
}

std::string Utf8FromWide(std::wstring_view text)
{
    std::string utf8;
    utf8.reserve(text.size());
    Utf16Decoder decoder;
    for (const wchar_t unit : text)
        decoder.Unit(static_cast<std::uint16_t>(unit), utf8);
    // Without this a high surrogate ending the text would vanish.
    decoder.Finish(utf8);
    return utf8;
}

} // namespace dunvari
