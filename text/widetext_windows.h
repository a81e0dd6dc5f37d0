#pragma once

// The text of the system's wide calls on Windows, to UTF-8 and back.

#include <string>
#include <string_view>

namespace dunvari {

/// UTF-8 to UTF-16 and back for the system's wide calls, every character kept; invalid input
/// becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

} // namespace dunvari
