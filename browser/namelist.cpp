/*
 * Stores names end to end in m_text and reaches them through two index tables. Name i lies between
 * m_starts[i] and m_starts[i + 1], so m_starts has one element more than there are names, and
 * m_order gives the i shown at each row. append adds to all three, while sort rearranges m_order
 * alone and leaves the text in place.
 */
#include "namelist.h"

#include "wildcard.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

void NameList::append(std::string_view name)
{
    // Offsets are held in 32 bits. The check comes before any change, so a refused name leaves the
    // list as it was.
    if (m_text.size() + name.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("Too many names");
    // Appending "b" and then "a" gives the text "ba", starts 0, 1, 2 and order 0, 1; sorting turns
    // the order into 1, 0.
    m_order.push_back(static_cast<std::uint32_t>(m_order.size()));
    m_text.append(name);
    m_starts.push_back(static_cast<std::uint32_t>(m_text.size()));
}

std::string_view NameList::at(std::size_t row) const
{
    // The row is not checked and must be below size(). The view returned points into m_text, so a
    // later append or sort can invalidate it.
    const std::uint32_t index = m_order[row];
    return std::string_view(m_text).substr(m_starts[index], m_starts[index + 1] - m_starts[index]);
}

void NameList::sort()
{
    // The first sixteen bytes of each fold key, big-endian, settle most comparisons without
    // touching the keys themselves, which would cost a cache miss each in a large folder.
    struct Entry
    {
        std::uint64_t high;
        std::uint64_t low;
        std::uint32_t index;
    };
    const auto bigEndian = [](std::string_view key, std::size_t from) {
        std::uint64_t word = 0;
        // A short key is filled up with zero bytes: "ab" becomes 0x6162000000000000 and so sorts
        // before "abc", 0x6162630000000000.
        for (std::size_t i = from; i < from + 8; ++i)
            word = (word << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
        return word;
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
        keys.append(key);
        keyStarts.push_back(static_cast<std::uint32_t>(keys.size()));
        entries.push_back({bigEndian(key, 0), bigEndian(key, 8), index});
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
        if (a.high != b.high)
            return a.high < b.high;
        if (a.low != b.low)
            return a.low < b.low;
        // Equal words settle only the first sixteen bytes, so longer keys have to be compared in
        // full.
        if (const int byKey = keyOf(a.index).compare(keyOf(b.index)); byKey != 0)
            return byKey < 0;
        // Names with the same fold key are ordered by their own bytes, which puts "A" before "a".
        if (const int byName = nameOf(a.index).compare(nameOf(b.index)); byName != 0)
            return byName < 0;
        // std::sort is not stable, so identical names need their index to get a fixed order.
        return a.index < b.index;
    });
    for (std::size_t row = 0; row < entries.size(); ++row)
        m_order[row] = entries[row].index;
    // Growth by doubling may have left up to half of each buffer unused.
    m_text.shrink_to_fit();
    m_starts.shrink_to_fit();
    m_order.shrink_to_fit();
}

std::size_t NameList::bytes() const
{
    // Counts capacity rather than size, so room reserved but not used is included.
    return m_text.capacity() + m_starts.capacity() * sizeof(std::uint32_t) +
           m_order.capacity() * sizeof(std::uint32_t);
}
