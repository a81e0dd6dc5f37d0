#pragma once

// The program's settings, read from its key in the current user's registry.

#include "registry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dunvari {

/// The program's key under the current user's tree.
inline constexpr std::string_view kSettingsKey = "\\SOFTWARE\\Orrimet\\Dunvari\\1.0";

/// A value that cannot be read; the message names the value, as the user reads it.
class RegistryError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// A text as the settings store read it: text views bytes that data keeps alive.
struct SharedText
{
    RegistryData data;
    std::string_view text;
};

/// Read-only view of one registry key; opening creates the key, empty, when it is missing.
class SettingsStore
{
public:
    /// Opens keyPath in the current user's registry of this platform.
    explicit SettingsStore(std::string_view keyPath);
    SettingsStore(std::unique_ptr<Registry> registry, std::string_view keyPath);
    ~SettingsStore();

    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    /// The text value name, or defaultText when it is absent. Raises RegistryError for a value
    /// of a non-text type with data, and for data that changed between two reads.
    std::string ReadString(std::string_view name, std::string_view defaultText);
    /// The text ReadString reads, in the bytes the registry keeps for its later reads rather
    /// than a copy of them; a default is copied. Raises as ReadString does.
    SharedText ReadSharedString(std::string_view name, std::string_view defaultText);
    /// The integer written as text in value name, or defaultValue when it is absent or no
    /// valid integer text. Raises as ReadString does.
    std::int32_t ReadInteger(std::string_view name, std::int32_t defaultValue);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

/// The line speed in baud; 28800 by default.
std::int32_t StoredSpeed(SettingsStore &store);
/// The unit divisor: 1, 1024, 1048576, 1073741824, or 0 for the automatic unit; 1024 by default.
std::int32_t StoredDivision(SettingsStore &store);
/// The count of decimals for sizes: 0, 1 or 2; 2 by default.
std::int32_t StoredAccuracy(SettingsStore &store);

/// Reads an integer text: leading spaces, a signed decimal or an unsigned hexadecimal number
/// behind "$", "x" or "0x", within 32 bits; none for any other text.
std::optional<std::int32_t> ParseIntegerText(std::string_view text);

} // namespace dunvari
