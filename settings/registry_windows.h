#pragma once

// The current user's registry on Windows: the system's own.

#include "registry.h"

#include <memory>
#include <windows.h>

namespace dunvari {

/// The registry calls of the Windows layer. Like every fault seam of the settings, the class is
/// the system's own calls, handed in where they are made; a test derives from it and overrides
/// a call to watch it or to refuse what Wine does not (Wine creates a key even where its parent
/// denies creating subkeys).
class WindowsRegistryCalls
{
public:
    virtual ~WindowsRegistryCalls() = default;

    virtual LSTATUS OpenKey(HKEY key, LPCWSTR subKey, REGSAM access, PHKEY result) const;
    /// Creates subKey, non-volatile, with its missing parents.
    virtual LSTATUS CreateKey(HKEY key, LPCWSTR subKey, REGSAM access, PHKEY result) const;
    virtual LSTATUS QueryValue(HKEY key, LPCWSTR name, LPDWORD type, LPBYTE data,
                               LPDWORD size) const;
    virtual LSTATUS CloseKey(HKEY key) const;
};

/// The current user's registry through the given calls. Names and text values travel as UTF-8
/// and are converted to and from the registry's UTF-16, so they read right in any script. The
/// sizes that QueryValue reports and ReadValue takes are those of the stored data; text data
/// comes back converted, so its length may differ from that size.
std::unique_ptr<Registry> WindowsUserRegistry(
    std::unique_ptr<const WindowsRegistryCalls> calls = std::make_unique<WindowsRegistryCalls>());

} // namespace dunvari
