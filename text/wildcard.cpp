#include "wildcard.h"

#include "casefold.h"
#include "utf8.h"

#include <algorithm>
#include <cstdint>

namespace dunvari {

namespace {

// One character of a name: its folded code point and its length in bytes. A byte that starts
// no valid sequence stands for itself, kept apart from every code point.
struct Unit
{
    std::uint32_t key;
    std::size_t length;
};

// The bytes of the character at pos, as "?" takes it.
std::size_t UnitLength(std::string_view s, std::size_t pos)
{
    if (static_cast<unsigned char>(s[pos]) < 0x80)
        return 1;
    return std::max<std::size_t>(DecodeUtf8(s, pos).length, 1);
}

Unit NextUnit(std::string_view s, std::size_t pos)
{
    const Utf8Char c = DecodeUtf8(s, pos);
    if (c.length == 0)
        return {0x80000000u | c.codePoint, 1};
    return {FoldCodePoint(c.codePoint), c.length};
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
        else // nothing but wildcards before any ".*"
            AddWildcardsOnly(stem, dotStar, group.count);
    }
    for (std::size_t questions = 1; questions < m_atLeast.size(); ++questions)
        m_atLeast[questions] += m_atLeast[questions - 1];
}

void PatternSet::AddWildcardsOnly(std::string_view stem, bool dotStar, int count)
{
    const auto questions = static_cast<std::size_t>(std::count(stem.begin(), stem.end(), '?'));
    // With a "*" the stem takes any longer name too, and then a dot after it adds nothing.
    std::vector<int> &counts = stem.find('*') != std::string_view::npos
                                   ? m_atLeast
                                   : (dotStar ? m_lengthOrDotAt : m_lengthOf);
    if (counts.size() <= questions)
        counts.resize(questions + 1);
    counts[questions] += count;
    m_countedLength = std::max(m_countedLength, questions + 1);
}

int PatternSet::CountByLength(std::string_view name) const
{
    int count = 0;
    // In characters, counted no further than the tables reach.
    std::size_t length = 0;
    for (std::size_t at = 0; at < name.size() && length < m_countedLength; ++length) {
        if (name[at] == '.' && length < m_lengthOrDotAt.size())
            count += m_lengthOrDotAt[length];
        at += UnitLength(name, at);
    }
    for (const std::vector<int> *exactly : {&m_lengthOf, &m_lengthOrDotAt}) {
        if (length < exactly->size())
            count += (*exactly)[length];
    }
    if (!m_atLeast.empty())
        count += m_atLeast[std::min(length, m_atLeast.size() - 1)];
    return count;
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
    int count = m_everything;
    if (m_countedLength != 0)
        count += CountByLength(name);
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
