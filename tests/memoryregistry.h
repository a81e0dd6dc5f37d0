#pragma once

// A registry in memory for the tests of what reads the settings.

#include "registry.h"

#include <map>
#include <memory>
#include <string>

// A current user's tree in memory, which the test keeps a hand on to change values while the
// program reads them.
class MemoryRegistry final : public dunvari::Registry
{
public:
    struct Tree
    {
        // Key path (no leading backslash) to its values by name.
        std::map<std::string, std::map<std::string, dunvari::RegistryValue>> keys;
        // Handles given out and not closed yet.
        int openHandles = 0;
        // A missing key cannot be created, as where the user may not.
        bool refuseCreate = false;

        void Set(const std::string &key, const std::string &name, std::uint32_t type,
                 std::string data)
        {
            keys[key][name] = {type, std::move(data)};
        }
    };

    explicit MemoryRegistry(std::shared_ptr<Tree> tree) : m_tree(std::move(tree)) {}

    std::optional<dunvari::RegistryKey> CreateKey(std::string_view subKey) override
    {
        if (m_tree->refuseCreate && !m_tree->keys.contains(std::string(subKey)))
            return std::nullopt;
        m_tree->keys[std::string(subKey)];
        return Handle(std::string(subKey));
    }
    std::optional<dunvari::RegistryKey> OpenKey(dunvari::RegistryKey key) override
    {
        const auto open = m_open.find(key);
        if (open == m_open.end() || !m_tree->keys.contains(open->second))
            return std::nullopt;
        return Handle(open->second);
    }
    std::optional<dunvari::RegistryValueInfo> QueryValue(dunvari::RegistryKey key,
                                                         std::string_view name) override
    {
        const dunvari::RegistryValue *value = Find(key, name);
        if (value == nullptr)
            return std::nullopt;
        return dunvari::RegistryValueInfo{value->type,
                                          static_cast<std::uint32_t>(value->data.size())};
    }
    std::optional<dunvari::RegistryValue> ReadValue(dunvari::RegistryKey key, std::string_view name,
                                                    std::uint32_t bufferSize) override
    {
        const dunvari::RegistryValue *value = Find(key, name);
        if (value == nullptr || value->data.size() > bufferSize)
            return std::nullopt;
        return *value;
    }
    void CloseKey(dunvari::RegistryKey key) override
    {
        if (m_open.erase(key) != 0)
            --m_tree->openHandles;
    }

private:
    dunvari::RegistryKey Handle(std::string path)
    {
        m_open[m_next] = std::move(path);
        ++m_tree->openHandles;
        return m_next++;
    }
    const dunvari::RegistryValue *Find(dunvari::RegistryKey key, std::string_view name) const
    {
        const auto open = m_open.find(key);
        if (open == m_open.end())
            return nullptr;
        const auto values = m_tree->keys.find(open->second);
        if (values == m_tree->keys.end())
            return nullptr;
        const auto value = values->second.find(std::string(name));
        return value == values->second.end() ? nullptr : &value->second;
    }

    std::shared_ptr<Tree> m_tree;
    std::map<dunvari::RegistryKey, std::string> m_open;
    dunvari::RegistryKey m_next = 1;
};
