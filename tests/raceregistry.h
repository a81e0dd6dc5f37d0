#pragma once

// A registry that lets a test change a value between two of the store's calls.

#include "registry.h"

#include <functional>
#include <memory>

// A registry that runs a hook once, between the second size query and the data read, as another
// process might change the value there.
class RaceRegistry : public dunvari::Registry
{
public:
    RaceRegistry(std::unique_ptr<dunvari::Registry> inner, std::function<void()> hook)
        : m_inner(std::move(inner)), m_hook(std::move(hook))
    {}

    std::optional<dunvari::RegistryKey> CreateKey(std::string_view subKey) override
    {
        return m_inner->CreateKey(subKey);
    }
    std::optional<dunvari::RegistryKey> OpenKey(dunvari::RegistryKey key) override
    {
        return m_inner->OpenKey(key);
    }
    std::optional<dunvari::RegistryValueInfo> QueryValue(dunvari::RegistryKey key,
                                                         std::string_view name) override
    {
        auto info = m_inner->QueryValue(key, name);
        if (++m_queries == 2)
            m_hook();
        return info;
    }
    std::optional<dunvari::RegistryValue> ReadValue(dunvari::RegistryKey key, std::string_view name,
                                                    std::uint32_t size) override
    {
        return m_inner->ReadValue(key, name, size);
    }
    void CloseKey(dunvari::RegistryKey key) override { m_inner->CloseKey(key); }

private:
    std::unique_ptr<dunvari::Registry> m_inner;
    std::function<void()> m_hook;
    int m_queries = 0;
};
