#pragma once

// The name patterns of the directory search.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dunvari {

/// Whether a name matches a pattern, letter case not significant (as FoldCase has it): "*" matches
/// any run of characters, "?" exactly one (one UTF-8 code point). A pattern ending in ".*" also
/// matches a name that has no dot there, so "*.*" matches every name, with a dot or without.
bool MatchesPattern(std::string_view name, std::string_view pattern);

/// Whether a pattern holds "*" or "?".
bool HasWildcards(std::string_view pattern);

/// Several patterns matched against one name at a time, with the result of MatchesPattern for
/// each. A pattern is tried only on names that hold its longest text without wildcards where it
/// stands (at the end, at the beginning, or anywhere), found by lookups of the name's folded text;
/// a pattern of wildcards alone (a trailing ".*" allowed) asks only for the name's number of
/// characters and where its dots stand, and is counted from tables by its number of "?". So a
/// mask of a thousand patterns such as "*.zip", or "?*", "??*", ..., costs about what one does.
class PatternSet
{
public:
    /// An empty pattern matches nothing.
    explicit PatternSet(const std::vector<std::string> &patterns);

    /// How many of the patterns match the name, a pattern given twice counting twice.
    int CountMatches(std::string_view name) const;

private:
    struct TextHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const
        {
            return std::hash<std::string_view>{}(text);
        }
    };
    // Patterns whose folded texts are equal match the same names: one of them and their number.
    struct Group
    {
        std::string pattern;
        int count = 0;
    };
    using Index = std::unordered_map<std::string, std::vector<Group>, TextHash, std::equal_to<>>;
    struct Keyed
    {
        Index groups;
        std::vector<std::size_t> sizes; // of the keys, ascending
    };

    static void Add(Keyed &keyed, std::string key, Group group);
    void AddWildcardsOnly(std::string_view stem, bool dotStar, int count);
    int Count(const std::vector<Group> &groups, std::string_view name) const;
    int CountByLength(std::string_view name) const;

    int m_everything = 0;
    Keyed m_names;
    Keyed m_endings;
    Keyed m_beginnings;
    Keyed m_inners;
    // Counts of patterns of wildcards alone by their number q of "?": without "*", which take
    // names of q characters; q "?" then ".*", which also take a name whose character q (from 0)
    // is a dot; with "*", which take names of q characters or more, summed up to q.
    std::vector<int> m_lengthOf;
    std::vector<int> m_lengthOrDotAt;
    std::vector<int> m_atLeast;
    // Beyond this many characters of a name the tables have nothing more to tell.
    std::size_t m_countedLength = 0;
};

} // namespace dunvari
