#pragma once

#include "registry.h"
#include "widetext_windows.h"

#include <windows.h>

namespace dunvari {

/// The registry calls the Windows layer makes; a test replaces one to simulate a refusal that
/// Wine does not give (Wine creates a key even where its parent denies creating subkeys).
struct WindowsRegistryCalls
{
    decltype(&::RegOpenKeyExW) openKey = &::RegOpenKeyExW;
    decltype(&::RegCreateKeyExW) createKey = &::RegCreateKeyExW;
    decltype(&::RegQueryValueExW) queryValue = &::RegQueryValueExW;
    decltype(&::RegCloseKey) closeKey = &::RegCloseKey;
};

/// The current user's registry through the given calls. Names and text values travel as UTF-8
/// and are converted to and from the registry's UTF-16, so they read right in any script. The
/// sizes that QueryValue reports and ReadValue takes are those of the stored data; text data
/// comes back converted, so its length may differ from that size.
std::unique_ptr<Registry> WindowsUserRegistry(WindowsRegistryCalls calls = {});

} // namespace dunvari
