#pragma once

#include <string>
#include <string_view>

namespace dunvari {

/// A key for comparing names without regard to letter case: ASCII, Latin-1, Latin Extended-A,
/// Greek and Cyrillic capitals become small letters. Every other byte, invalid UTF-8 included,
/// passes through unchanged, so the key has the length of the name.
std::string FoldCase(std::string_view utf8);
/// The same key written over the text itself.
void FoldCaseInPlace(char *utf8, std::size_t size);

/// Whether a name matches a pattern, letter case not significant: "*" matches any run of
/// characters, "?" exactly one (one UTF-8 code point). A pattern ending in ".*" also matches a
/// name that has no dot there, so "*.*" matches every name, with a dot or without.
bool MatchesPattern(std::string_view name, std::string_view pattern);

/// Whether a pattern holds "*" or "?".
bool HasWildcards(std::string_view pattern);

} // namespace dunvari
