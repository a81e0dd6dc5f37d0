#include "namelist.h"

#include "wildcard.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

void NameList::append(std::string_view name)
{
    if (m_text.size() + name.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("Too many names");
    m_order.push_back(static_cast<std::uint32_t>(m_order.size()));
    m_text.append(name);
    m_starts.push_back(static_cast<std::uint32_t>(m_text.size()));
}

std::string_view NameList::at(std::size_t row) const
{
    const std::uint32_t index = m_order[row];
    return std::string_view(m_text).substr(m_starts[index], m_starts[index + 1] - m_starts[index]);
}

void NameList::sort()
{
    // The first eight bytes of each fold key, big-endian, settle most comparisons without touching
    // the keys themselves.
    struct Entry
    {
        std::uint64_t prefix;
        std::uint32_t index;
    };
    std::string keys;
    keys.reserve(m_text.size());
    std::vector<std::uint32_t> keyStarts;
    keyStarts.reserve(m_order.size() + 1);
    keyStarts.push_back(0);
    std::vector<Entry> entries;
    entries.reserve(m_order.size());
    for (std::uint32_t index = 0; index < m_order.size(); ++index) {
        const std::string_view name =
            std::string_view(m_text).substr(m_starts[index], m_starts[index + 1] - m_starts[index]);
        const std::string key = dunvari::FoldCase(name);
        std::uint64_t prefix = 0;
        for (std::size_t i = 0; i < 8; ++i)
            prefix = (prefix << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
        keys.append(key);
        keyStarts.push_back(static_cast<std::uint32_t>(keys.size()));
        entries.push_back({prefix, index});
    }
    const auto keyOf = [&](std::uint32_t index) {
        return std::string_view(keys).substr(keyStarts[index],
                                             keyStarts[index + 1] - keyStarts[index]);
    };
    const auto nameOf = [&](std::uint32_t index) {
        return std::string_view(m_text).substr(m_starts[index],
                                               m_starts[index + 1] - m_starts[index]);
    };
    std::sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        if (const int byKey = keyOf(a.index).compare(keyOf(b.index)); byKey != 0)
            return byKey < 0;
        if (const int byName = nameOf(a.index).compare(nameOf(b.index)); byName != 0)
            return byName < 0;
        return a.index < b.index;
    });
    for (std::size_t row = 0; row < entries.size(); ++row)
        m_order[row] = entries[row].index;
}

std::size_t NameList::bytes() const
{
    return m_text.capacity() + m_starts.capacity() * sizeof(std::uint32_t) +
           m_order.capacity() * sizeof(std::uint32_t);
}
