#pragma once

// How the built-in pictures are held.

#include <span>

namespace dunvari {

// A picture built into the program: 8-bit red, green, blue and alpha, not premultiplied, a row
// after another, with no padding.
struct RawPicture
{
    const char *name;
    int width;
    int height;
    const unsigned char *rgba;
};

// The browsing controls' pictures, generated at build time from resources/icons.
std::span<const RawPicture> BrowserPictureData();

} // namespace dunvari
