#pragma once

// The registry interface the settings store reads through, one implementation per platform.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace dunvari {

/// Value types, numbered as the registry numbers them.
enum RegistryType : std::uint32_t
{
    kRegNone = 0,
    kRegSz = 1,
    kRegExpandSz = 2,
    kRegBinary = 3,
    kRegDword = 4,
    kRegMultiSz = 7,
    kRegQword = 11,
};

/// An open key; 0 is never a valid handle.
using RegistryKey = std::uintptr_t;

/// What a query learns about a value without reading it.
struct RegistryValueInfo
{
    std::uint32_t type = kRegNone;
    std::uint32_t size = 0;
};

/// A value's data, its bytes shared by every copy: a value handed on copies none of them.
class RegistryData
{
public:
    RegistryData() = default;
    RegistryData(std::string bytes) : m_bytes(std::make_shared<const std::string>(std::move(bytes)))
    {}
    RegistryData(const char *bytes) : RegistryData(std::string(bytes)) {}

    const std::string &bytes() const
    {
        static const std::string none;
        return m_bytes ? *m_bytes : none;
    }
    operator const std::string &() const { return bytes(); }
    operator std::string_view() const { return bytes(); }
    std::size_t size() const { return bytes().size(); }
    bool empty() const { return bytes().empty(); }

    bool operator==(const RegistryData &other) const { return bytes() == other.bytes(); }

private:
    std::shared_ptr<const std::string> m_bytes;
};

/// A value's type and data as read.
struct RegistryValue
{
    std::uint32_t type = kRegNone;
    RegistryData data;

    bool operator==(const RegistryValue &) const = default;
};

/// The current user's tree, reduced to what the settings store needs. Every call answers from
/// the tree's state at that moment.
class Registry
{
public:
    virtual ~Registry() = default;

    /// Opens subKey (no leading backslash) under the user's root for reading, creating it with
    /// its missing parents when it is absent. None when it can be neither opened nor created.
    virtual std::optional<RegistryKey> CreateKey(std::string_view subKey) = 0;
    /// A second handle on the key that key designates, for reading; none when it is gone.
    virtual std::optional<RegistryKey> OpenKey(RegistryKey key) = 0;
    /// The type and data size of value name in key; none when there is no such value.
    virtual std::optional<RegistryValueInfo> QueryValue(RegistryKey key, std::string_view name) = 0;
    /// Value name's type and data, at most bufferSize bytes of it as QueryValue counts them;
    /// none when the value is gone or its data no longer fits. Text comes back as UTF-8.
    virtual std::optional<RegistryValue> ReadValue(RegistryKey key, std::string_view name,
                                                   std::uint32_t bufferSize) = 0;
    virtual void CloseKey(RegistryKey key) = 0;
};

/// The current user's registry of this platform.
std::unique_ptr<Registry> UserRegistry();

} // namespace dunvari
