#include "registry.h"

#include <windows.h>

namespace dunvari {

namespace {

HKEY ToHkey(RegistryKey key)
{
    return reinterpret_cast<HKEY>(key);
}

RegistryKey ToKey(HKEY key)
{
    return reinterpret_cast<RegistryKey>(key);
}

// The real registry: read access to read, and write access only where a missing key is created.
class WindowsRegistry : public Registry
{
public:
    std::optional<RegistryKey> CreateKey(std::string_view subKey) override
    {
        const std::string name(subKey);
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, name.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS)
            return ToKey(key);
        // Creating checks the parent's rights; the handle itself needs only to read.
        if (RegCreateKeyExA(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_READ, nullptr, &key, nullptr) == ERROR_SUCCESS)
            return ToKey(key);
        return std::nullopt;
    }

    std::optional<RegistryKey> OpenKey(RegistryKey key) override
    {
        HKEY second = nullptr;
        if (RegOpenKeyExA(ToHkey(key), "", 0, KEY_READ, &second) != ERROR_SUCCESS)
            return std::nullopt;
        return ToKey(second);
    }

    std::optional<RegistryValueInfo> QueryValue(RegistryKey key, std::string_view name) override
    {
        const std::string valueName(name);
        DWORD type = REG_NONE;
        DWORD size = 0;
        if (RegQueryValueExA(ToHkey(key), valueName.c_str(), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS)
            return std::nullopt;
        return RegistryValueInfo{type, size};
    }

    std::optional<RegistryValue> ReadValue(RegistryKey key, std::string_view name,
                                           std::uint32_t bufferSize) override
    {
        const std::string valueName(name);
        RegistryValue value;
        value.data.resize(bufferSize);
        DWORD type = REG_NONE;
        DWORD size = bufferSize;
        if (RegQueryValueExA(ToHkey(key), valueName.c_str(), nullptr, &type,
                             reinterpret_cast<LPBYTE>(value.data.data()), &size) != ERROR_SUCCESS)
            return std::nullopt;
        value.type = type;
        value.data.resize(size);
        return value;
    }

    void CloseKey(RegistryKey key) override { RegCloseKey(ToHkey(key)); }
};

} // namespace

std::unique_ptr<Registry> UserRegistry()
{
    return std::make_unique<WindowsRegistry>();
}

} // namespace dunvari
