#include "wildcard.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace dunvari {

namespace {

// Simple case folding of the two-byte code points, built at compile time: the standard library
// folds only single bytes of the C locale.
constexpr std::array<std::uint16_t, 0x800> MakeFoldTable()
{
    std::array<std::uint16_t, 0x800> table{};
    for (std::uint32_t c = 0; c < table.size(); ++c)
        table[c] = static_cast<std::uint16_t>(c);
    auto pairs = [&](std::uint32_t first, std::uint32_t last) {
        for (std::uint32_t c = first; c < last; c += 2)
            table[c] = static_cast<std::uint16_t>(c + 1);
    };
    auto shift = [&](std::uint32_t first, std::uint32_t last, std::uint32_t by) {
        for (std::uint32_t c = first; c <= last; ++c)
            table[c] = static_cast<std::uint16_t>(c + by);
    };
    shift('A', 'Z', 0x20);
    shift(0x00C0, 0x00DE, 0x20);
    table[0x00D7] = 0x00D7; // the multiplication sign has no small form
    pairs(0x0100, 0x012F);
    pairs(0x0132, 0x0137);
    pairs(0x0139, 0x0148);
    pairs(0x014A, 0x0177);
    table[0x0178] = 0x00FF;
    pairs(0x0179, 0x017E);
    table[0x0386] = 0x03AC;
    shift(0x0388, 0x038A, 0x25);
    table[0x038C] = 0x03CC;
    shift(0x038E, 0x038F, 0x3F);
    shift(0x0391, 0x03A1, 0x20);
    shift(0x03A3, 0x03AB, 0x20);
    table[0x03C2] = 0x03C3; // final sigma
    shift(0x0400, 0x040F, 0x50);
    shift(0x0410, 0x042F, 0x20);
    pairs(0x0460, 0x0481);
    pairs(0x048A, 0x04BF);
    table[0x04C0] = 0x04CF;
    pairs(0x04C1, 0x04CE);
    pairs(0x04D0, 0x052F);
    return table;
}

constexpr auto kFold = MakeFoldTable();

constexpr bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// One character of a name: its folded code point and its length in bytes. A byte that starts
// no valid sequence stands for itself, kept apart from every code point.
struct Unit
{
    std::uint32_t key;
    std::size_t length;
};

Unit NextUnit(std::string_view s, std::size_t pos)
{
    const auto lead = static_cast<unsigned char>(s[pos]);
    if (lead < 0x80)
        return {kFold[lead], 1};
    const std::size_t left = s.size() - pos;
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[pos + i]); };
    if (lead >= 0xC2 && lead <= 0xDF && left >= 2 && IsContinuation(at(1)))
        return {kFold[((lead & 0x1Fu) << 6) | (at(1) & 0x3Fu)], 2};
    if (lead >= 0xE0 && lead <= 0xEF && left >= 3 && IsContinuation(at(1)) &&
        IsContinuation(at(2))) {
        const std::uint32_t c = ((lead & 0x0Fu) << 12) | ((at(1) & 0x3Fu) << 6) | (at(2) & 0x3Fu);
        if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF))
            return {c, 3};
    }
    if (lead >= 0xF0 && lead <= 0xF4 && left >= 4 && IsContinuation(at(1)) &&
        IsContinuation(at(2)) && IsContinuation(at(3))) {
        const std::uint32_t c = ((lead & 0x07u) << 18) | ((at(1) & 0x3Fu) << 12) |
                                ((at(2) & 0x3Fu) << 6) | (at(3) & 0x3Fu);
        if (c >= 0x10000 && c <= 0x10FFFF)
            return {c, 4};
    }
    return {0x80000000u | lead, 1};
}

bool Glob(std::string_view name, std::string_view pattern)
{
    // Greedy match that backtracks only to the last "*": a later star supersedes every earlier
    // one, so the work stays bounded by name length times pattern length, never exponential.
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starPattern = std::string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size()) {
            if (pattern[p] == '*') {
                starPattern = ++p;
                starName = n;
                continue;
            }
            const Unit have = NextUnit(name, n);
            if (pattern[p] == '?') {
                n += have.length;
                ++p;
                continue;
            }
            const Unit want = NextUnit(pattern, p);
            if (want.key == have.key) {
                n += have.length;
                p += want.length;
                continue;
            }
        }
        if (starPattern == std::string_view::npos)
            return false;
        starName += NextUnit(name, starName).length;
        n = starName;
        p = starPattern;
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// The longest run of text between wildcards.
std::string_view LongestText(std::string_view pattern)
{
    std::string_view longest;
    std::size_t start = 0;
    while (start < pattern.size()) {
        const std::size_t end = std::min(pattern.find_first_of("*?", start), pattern.size());
        if (end - start > longest.size())
            longest = pattern.substr(start, end - start);
        start = end + 1;
    }
    return longest;
}

} // namespace

std::string FoldCase(std::string_view utf8)
{
    std::string folded(utf8);
    FoldCaseInPlace(folded.data(), folded.size());
    return folded;
}

void FoldCaseInPlace(char *out, std::size_t size)
{
    std::size_t i = 0;
    while (i < size) {
        // Eight ASCII bytes at a time: set 0x20 in each byte from "A" to "Z".
        if (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, out + i, 8);
            constexpr std::uint64_t ones = 0x0101010101010101u;
            constexpr std::uint64_t highs = 0x8080808080808080u;
            if ((word & highs) == 0) {
                const std::uint64_t aboveZ = word + (0x7F - 'Z') * ones;
                const std::uint64_t fromA = word + (0x80 - 'A') * ones;
                word |= ((fromA & ~aboveZ) & highs) >> 2;
                std::memcpy(out + i, &word, 8);
                i += 8;
                continue;
            }
        }
        const auto lead = static_cast<unsigned char>(out[i]);
        if (lead < 0x80) {
            out[i] = static_cast<char>(kFold[lead]);
            ++i;
        } else if (lead >= 0xC2 && lead <= 0xDF && i + 1 < size &&
                   IsContinuation(static_cast<unsigned char>(out[i + 1]))) {
            const auto c =
                kFold[((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(out[i + 1]) & 0x3Fu)];
            out[i] = static_cast<char>(0xC0 | (c >> 6));
            out[i + 1] = static_cast<char>(0x80 | (c & 0x3F));
            i += 2;
        } else {
            // Longer sequences hold no letters that fold here; invalid bytes stay as they are.
            ++i;
        }
    }
}

bool MatchesPattern(std::string_view name, std::string_view pattern)
{
    if (Glob(name, pattern))
        return true;
    // The directory search treats a trailing ".*" as "any extension, or none".
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*")
        return Glob(name, pattern.substr(0, pattern.size() - 2));
    return false;
}

bool HasWildcards(std::string_view pattern)
{
    return pattern.find_first_of("*?") != std::string_view::npos;
}

PatternSet::PatternSet(const std::vector<std::string> &patterns)
{
    std::unordered_map<std::string, Group> distinct;
    for (const std::string &pattern : patterns) {
        if (pattern.empty())
            continue;
        Group &group = distinct[FoldCase(pattern)];
        group.pattern = pattern;
        ++group.count;
    }
    for (auto &[folded, group] : distinct) {
        const std::string_view text = folded;
        if (text == "*" || text == "*.*") {
            m_everything += group.count;
            continue;
        }
        if (!HasWildcards(text)) {
            Add(m_names, folded, std::move(group));
            continue;
        }
        // The longest of the texts that every matching name holds picks the fewest names. A
        // trailing ".*" may also match nothing, so only what stands before it counts.
        const bool dotStar = text.ends_with(".*");
        const std::string_view stem = dotStar ? text.substr(0, text.size() - 2) : text;
        const std::string_view ending =
            dotStar ? std::string_view() : text.substr(text.find_last_of("*?") + 1);
        const std::string_view beginning = stem.substr(0, stem.find_first_of("*?"));
        const std::string_view inner = LongestText(stem);
        if (inner.size() > std::max(ending.size(), beginning.size()))
            Add(m_inners, std::string(inner), std::move(group));
        else if (!ending.empty() && ending.size() >= beginning.size())
            Add(m_endings, std::string(ending), std::move(group));
        else if (!beginning.empty())
            Add(m_beginnings, std::string(beginning), std::move(group));
        else
            m_others.push_back(std::move(group));
    }
}

void PatternSet::Add(Keyed &keyed, std::string key, Group group)
{
    const auto size = std::lower_bound(keyed.sizes.begin(), keyed.sizes.end(), key.size());
    if (size == keyed.sizes.end() || *size != key.size())
        keyed.sizes.insert(size, key.size());
    keyed.groups[std::move(key)].push_back(std::move(group));
}

int PatternSet::Count(const std::vector<Group> &groups, std::string_view name) const
{
    int count = 0;
    for (const Group &group : groups) {
        if (MatchesPattern(name, group.pattern))
            count += group.count;
    }
    return count;
}

int PatternSet::CountMatches(std::string_view name) const
{
    int count = m_everything + Count(m_others, name);
    if (m_names.groups.empty() && m_endings.groups.empty() && m_beginnings.groups.empty() &&
        m_inners.groups.empty())
        return count;
    // Holding the folded text is necessary for a match but, where a byte of invalid UTF-8 meets
    // it, not enough: the pattern itself decides.
    const std::string folded = FoldCase(name);
    const std::string_view text = folded;
    const auto lookUp = [&](const Keyed &keyed, auto part) {
        for (const std::size_t size : keyed.sizes) {
            if (size > text.size())
                break;
            const auto found = keyed.groups.find(part(size));
            if (found != keyed.groups.end())
                count += Count(found->second, name);
        }
    };
    if (const auto found = m_names.groups.find(text); found != m_names.groups.end())
        count += Count(found->second, name);
    lookUp(m_endings, [&](std::size_t size) { return text.substr(text.size() - size); });
    lookUp(m_beginnings, [&](std::size_t size) { return text.substr(0, size); });
    // A text found twice in the name still counts its patterns once.
    std::vector<const std::vector<Group> *> found;
    for (const std::size_t size : m_inners.sizes) {
        for (std::size_t at = 0; at + size <= text.size(); ++at) {
            const auto group = m_inners.groups.find(text.substr(at, size));
            if (group == m_inners.groups.end() ||
                std::find(found.begin(), found.end(), &group->second) != found.end())
                continue;
            found.push_back(&group->second);
            count += Count(group->second, name);
        }
    }
    return count;
}

} // namespace dunvari
