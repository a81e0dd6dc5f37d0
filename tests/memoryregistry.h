#pragma once

// A registry in memory for the tests of what reads the settings, folding names as the registry
// of the system it stands for does; registry_contract_test holds it to the real ones' promises.

#include "casefold.h"
#include "registry.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

// Whose registry the tree stands for: Linux's registry file folds the ASCII letters of names
// only, Windows' registry the letters of other scripts too.
enum class RegistryRules
{
    Linux,
    Windows,
};

#ifdef _WIN32
inline constexpr RegistryRules kRunningRegistryRules = RegistryRules::Windows;
#else
inline constexpr RegistryRules kRunningRegistryRules = RegistryRules::Linux;
#endif

// A current user's tree in memory, which the test keeps a hand on to change values while the
// program reads them.
class MemoryRegistry final : public dunvari::Registry
{
public:
    // Names in the order of their folded forms, so that names that differ only in case are one.
    // It has no default, so that no map of the tree is made without the tree's rules.
    class NameOrder
    {
    public:
        using is_transparent = void;

        explicit NameOrder(RegistryRules rules) : m_rules(rules) {}
        bool operator()(std::string_view a, std::string_view b) const { return Fold(a) < Fold(b); }

    private:
        // Under Windows' rules Unicode's simple case folding, as the shared case folding has it;
        // Windows' own registry differs from it in a few letters (Wine's keeps the final sigma
        // apart), which no name of the program holds.
        std::string Fold(std::string_view name) const
        {
            if (m_rules == RegistryRules::Windows)
                return dunvari::FoldCase(name);
            std::string folded(name);
            for (char &c : folded) {
                if (c >= 'A' && c <= 'Z')
                    c = static_cast<char>(c - 'A' + 'a');
            }
            return folded;
        }

        RegistryRules m_rules;
    };
    using Values = std::map<std::string, dunvari::RegistryValue, NameOrder>;

    struct Tree
    {
        explicit Tree(RegistryRules rules = kRunningRegistryRules)
            : rules(rules), keys(NameOrder(rules))
        {}

        const RegistryRules rules;
        // Key path (no leading backslash) to its values by name.
        std::map<std::string, Values, NameOrder> keys;
        // Handles given out and not closed yet.
        int openHandles = 0;
        // A missing key cannot be created, as where the user may not.
        bool refuseCreate = false;

        // The key, made empty when it is missing.
        Values &Key(const std::string &key)
        {
            return keys.try_emplace(key, NameOrder(rules)).first->second;
        }
        // A value written over one whose name differs only in case keeps the name first given,
        // as the system's registry does.
        void Set(const std::string &key, const std::string &name, std::uint32_t type,
                 std::string data)
        {
            Key(key).insert_or_assign(name, dunvari::RegistryValue{type, std::move(data)});
        }
    };

    explicit MemoryRegistry(std::shared_ptr<Tree> tree) : m_tree(std::move(tree)) {}

    std::optional<dunvari::RegistryKey> CreateKey(std::string_view subKey) override
    {
        if (m_tree->refuseCreate && !m_tree->keys.contains(subKey))
            return std::nullopt;
        m_tree->Key(std::string(subKey));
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
        const auto value = values->second.find(name);
        return value == values->second.end() ? nullptr : &value->second;
    }

    std::shared_ptr<Tree> m_tree;
    std::map<dunvari::RegistryKey, std::string> m_open;
    dunvari::RegistryKey m_next = 1;
};
