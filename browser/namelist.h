#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Names kept in one byte buffer and shown in the order of their fold keys: a few bytes per name
// beyond its text, so that a folder of a million files stays small.
class NameList
{
public:
    void append(std::string_view name);
    // Orders the names alphabetically without regard to letter case, once, after the last append.
    void sort();

    std::size_t size() const { return m_order.size(); }
    bool empty() const { return m_order.empty(); }
    std::string_view at(std::size_t row) const;
    std::size_t bytes() const;

private:
    std::string m_text;
    std::vector<std::uint32_t> m_starts{0};
    std::vector<std::uint32_t> m_order;
};
