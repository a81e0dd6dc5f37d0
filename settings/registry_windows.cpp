#include "registry_windows.h"

#include "utf16.h"
#include "widetext_windows.h"

#include <unordered_map>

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

bool IsText(DWORD type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

// The wide calls, so that names and texts outside the system's code page survive; read access
// to read, and write access only where a missing key is created.
class WindowsRegistry : public Registry
{
public:
    explicit WindowsRegistry(std::unique_ptr<const WindowsRegistryCalls> calls)
        : m_calls(std::move(calls))
    {}

    std::optional<RegistryKey> CreateKey(std::string_view subKey) override
    {
        const std::wstring path = WideFromUtf8(subKey);
        HKEY key = nullptr;
        if (m_calls->OpenKey(HKEY_CURRENT_USER, path.c_str(), KEY_READ, &key) != ERROR_SUCCESS) {
            // Creating checks the parent's rights; the handle itself needs only to read.
            key = nullptr;
            if (m_calls->CreateKey(HKEY_CURRENT_USER, path.c_str(), KEY_READ, &key) !=
                ERROR_SUCCESS)
                return std::nullopt;
        }
        m_paths.emplace(ToKey(key), path);
        return ToKey(key);
    }

    std::optional<RegistryKey> OpenKey(RegistryKey key) override
    {
        // A handle stays on the key it was opened for, even after that key is deleted; going by
        // the path sees a key removed and created again while the store is open.
        HKEY second = nullptr;
        const auto path = m_paths.find(key);
        const LSTATUS status =
            path != m_paths.end()
                ? m_calls->OpenKey(HKEY_CURRENT_USER, path->second.c_str(), KEY_READ, &second)
                : m_calls->OpenKey(ToHkey(key), L"", KEY_READ, &second);
        if (status != ERROR_SUCCESS)
            return std::nullopt;
        return ToKey(second);
    }

    std::optional<RegistryValueInfo> QueryValue(RegistryKey key, std::string_view name) override
    {
        const std::wstring valueName = WideFromUtf8(name);
        DWORD type = REG_NONE;
        DWORD size = 0;
        if (m_calls->QueryValue(ToHkey(key), valueName.c_str(), &type, nullptr, &size) !=
            ERROR_SUCCESS)
            return std::nullopt;
        return RegistryValueInfo{type, size};
    }

    std::optional<RegistryValue> ReadValue(RegistryKey key, std::string_view name,
                                           std::uint32_t bufferSize) override
    {
        const std::wstring valueName = WideFromUtf8(name);
        std::string bytes(bufferSize, '\0');
        DWORD type = REG_NONE;
        DWORD size = bufferSize;
        if (m_calls->QueryValue(ToHkey(key), valueName.c_str(), &type,
                                reinterpret_cast<LPBYTE>(bytes.data()), &size) != ERROR_SUCCESS)
            return std::nullopt;
        bytes.resize(size);
        RegistryValue value;
        value.type = type;
        if (IsText(type)) {
            // Every UTF-16 unit is converted, NULs included, so the store's cut at the first NUL
            // works as it does on the UTF-8 text of other platforms. An odd last byte is no unit.
            value.data = Utf8FromUtf16Le(bytes);
        } else {
            value.data = std::move(bytes);
        }
        return value;
    }

    void CloseKey(RegistryKey key) override
    {
        m_paths.erase(key);
        m_calls->CloseKey(ToHkey(key));
    }

private:
    std::unique_ptr<const WindowsRegistryCalls> m_calls;
    std::unordered_map<RegistryKey, std::wstring> m_paths;
};

} // namespace

LSTATUS WindowsRegistryCalls::OpenKey(HKEY key, LPCWSTR subKey, REGSAM access, PHKEY result) const
{
    return ::RegOpenKeyExW(key, subKey, 0, access, result);
}

LSTATUS WindowsRegistryCalls::CreateKey(HKEY key, LPCWSTR subKey, REGSAM access, PHKEY result) const
{
    return ::RegCreateKeyExW(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                             result, nullptr);
}

LSTATUS WindowsRegistryCalls::QueryValue(HKEY key, LPCWSTR name, LPDWORD type, LPBYTE data,
                                         LPDWORD size) const
{
    return ::RegQueryValueExW(key, name, nullptr, type, data, size);
}

LSTATUS WindowsRegistryCalls::CloseKey(HKEY key) const
{
    return ::RegCloseKey(key);
}

std::unique_ptr<Registry> WindowsUserRegistry(std::unique_ptr<const WindowsRegistryCalls> calls)
{
    return std::make_unique<WindowsRegistry>(std::move(calls));
}

std::unique_ptr<Registry> UserRegistry()
{
    return WindowsUserRegistry();
}

} // namespace dunvari
