// Whether a name matches a pattern of the directory search, one pattern or many at a time.
#include "wildcard.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dunvari::MatchesPattern;

// Names and patterns are C strings, so no case can hold a zero byte.
struct MatchCase
{
    const char *name;
    const char *pattern;
    bool matches;
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of MatchCase. A
// failure then reads "abc" ~ "a*c" rather than as the bytes of the struct.
void PrintTo(const MatchCase &c, std::ostream *os)
{
    *os << '"' << c.name << "\" ~ \"" << c.pattern << '"';
}

// GoogleTest wants each name in an instantiation to be unique, so the index goes in beside the two
// texts.
std::string MatchName(const testing::TestParamInfo<MatchCase> &info)
{
    return CaseName(info.index, {info.param.name, info.param.pattern});
}

class MatchesPatternTest : public testing::TestWithParam<MatchCase>
{};

// A set of the one pattern counts as the pattern matches, whichever way the set tries it.
TEST_P(MatchesPatternTest, Match)
{
    EXPECT_EQ(MatchesPattern(GetParam().name, GetParam().pattern), GetParam().matches);
    const int count = dunvari::PatternSet({GetParam().pattern}).CountMatches(GetParam().name);
    // The condition reads as (matches && pattern not empty) ? 1 : 0. The two calls differ on the
    // empty pattern: MatchesPattern finds that it matches the empty name, while a set does not
    // count it.
    EXPECT_EQ(count, GetParam().matches && *GetParam().pattern != '\0' ? 1 : 0);
}

// Without wildcards the whole name has to agree, letter case aside: a pattern one character
// shorter or longer than the name fails.
INSTANTIATE_TEST_SUITE_P(Plain, MatchesPatternTest,
                         testing::Values(MatchCase{"readme.txt", "readme.txt", true},
                                         MatchCase{"readme.txt", "README.TXT", true},
                                         MatchCase{"readme.txt", "readme.tx", false},
                                         MatchCase{"readme.tx", "readme.txt", false},
                                         MatchCase{"", "", true}, MatchCase{"x", "", false},
                                         MatchCase{"", "x", false}),
                         MatchName);

// A star takes any run of characters, none included, so "a*c" matches "ac". The first place where
// the text after a star fits need not be the right one: in "abcbc" against "a*bc" the first "bc"
// leaves "bc" over, and the star has to stretch to the second. "mississippi" holds "iss" twice, so
// a pattern that asks for it three times fails.
INSTANTIATE_TEST_SUITE_P(
    Star, MatchesPatternTest,
    testing::Values(MatchCase{"readme.txt", "*.txt", true}, MatchCase{"README.TXT", "*.txt", true},
                    MatchCase{"readme.txt", "*.doc", false}, MatchCase{"", "*", true},
                    MatchCase{"abc", "a*c", true}, MatchCase{"ac", "a*c", true},
                    MatchCase{"ab", "a*c", false}, MatchCase{"abcbc", "a*bc", true},
                    MatchCase{"abcbd", "a*bc", false}, MatchCase{"abcdef", "*b*d*f", true},
                    MatchCase{"abcdef", "*b*d*g", false}, MatchCase{"abc", "***", true},
                    MatchCase{"mississippi", "m*iss*iss*pi", true},
                    MatchCase{"mississippi", "m*iss*iss*iss*", false},
                    MatchCase{"foo.bar.baz", "*.baz", true},
                    MatchCase{"foo.bar.baz", "*.bar", false}, MatchCase{"a*b", "a*b", true},
                    MatchCase{"axxb", "a*b*", true}),
    MatchName);

// A question mark takes exactly one character, however many bytes it has: two for ж, three for €
// and four for 😀. It does not match the end of the name, so "ab?" fails on "ab", and "?*?" needs
// at least two characters.
INSTANTIATE_TEST_SUITE_P(
    Question, MatchesPatternTest,
    testing::Values(MatchCase{"file1.txt", "file?.txt", true},
                    MatchCase{"file10.txt", "file?.txt", false},
                    MatchCase{"file.txt", "file?.txt", false}, MatchCase{"ab", "ab?", false},
                    MatchCase{"abc", "ab?", true}, MatchCase{"ж.txt", "?.txt", true},
                    MatchCase{"жж.txt", "?.txt", false}, MatchCase{"😀", "?", true},
                    MatchCase{"\U0010FFFF", "?", true},
                    MatchCase{"😀\U0010FFFF.txt", "??.txt", true}, MatchCase{"€x", "??", true},
                    MatchCase{"ab", "?*?", true}, MatchCase{"a", "?*?", false},
                    MatchCase{"a?b", "a?b", true}),
    MatchName);

// The directory search lets a trailing ".*" stand for "any extension, or none".
INSTANTIATE_TEST_SUITE_P(
    DotStar, MatchesPatternTest,
    testing::Values(MatchCase{"readme", "*.*", true}, MatchCase{"readme.txt", "*.*", true},
                    MatchCase{".hidden", "*.*", true}, MatchCase{"a.b.c", "*.*", true},
                    MatchCase{"", "*.*", true}, MatchCase{"readme", "readme.*", true},
                    MatchCase{"readme.txt", "readme.*", true},
                    MatchCase{"README", "readme.*", true}, MatchCase{"readme2", "readme.*", false},
                    MatchCase{"test", "t*.*", true}, MatchCase{"best", "t*.*", false},
                    MatchCase{"ab", "a?.*", true}, MatchCase{"a", "a?.*", false}),
    MatchName);

// Case is ignored beyond ASCII too, and the final sigma ς matches Σ. Letters that merely look
// alike or are related stay apart: Ä is not a, and Ω is not w.
INSTANTIATE_TEST_SUITE_P(
    LetterCase, MatchesPatternTest,
    testing::Values(MatchCase{"файл1.txt", "ФАЙЛ?.TXT", true}, MatchCase{"Ёлка.txt", "ё*", true},
                    MatchCase{"ÄRGER", "är*", true}, MatchCase{"ΣΟΦΙΑ", "σοφια", true},
                    MatchCase{"ς", "Σ", true}, MatchCase{"ÄRGER", "ar*", false},
                    MatchCase{"Ω", "w", false}, MatchCase{"Привет", "*ВЕТ", true}),
    MatchName);

// Letters that fold together under Unicode's simple folding, some to a letter of another length
// in UTF-8, as whole names, at their beginnings, ends and inside, and under "?".
INSTANTIATE_TEST_SUITE_P(
    SimpleFolding, MatchesPatternTest,
    testing::Values(MatchCase{"\u017F", "S", true}, MatchCase{"s", "\u017F", true},
                    MatchCase{"\u00B5", "\u039C", true}, MatchCase{"\u03D9", "\u03D8", true},
                    MatchCase{"\u03DB", "\u03DA", true},
                    MatchCase{"\u03D0\u03D1\u03D5\u03D6\u03F0\u03F1\u03F4\u03F5",
                              "\u0392\u0398\u03A6\u03A0\u039A\u03A1\u03B8\u0395", true},
                    MatchCase{"\u212A.txt", "k.TXT", true},
                    MatchCase{"\u2126mega", "\u03C9*", true},
                    MatchCase{"stra\u1E9Ee", "*\u00DFe", true},
                    MatchCase{"\u023Axyz", "\u2C65*", true}, MatchCase{"a\u212Ab", "*K*", true},
                    MatchCase{"\u212A\u017F", "??", true}, MatchCase{"\u017F", "??", false},
                    MatchCase{"\U00010400.doc", "\U00010428.*", true},
                    MatchCase{"\u017F", "t", false}),
    MatchName);

INSTANTIATE_TEST_SUITE_P(InvalidUtf8, MatchesPatternTest,
                         testing::Values(MatchCase{"\xFF.txt", "?.txt", true},
                                         MatchCase{"\xFF"
                                                   "a",
                                                   "\xFF"
                                                   "A",
                                                   true},
                                         MatchCase{"\xFF", "\xFE", false},
                                         MatchCase{"\xD0", "?", true},
                                         MatchCase{"\xC1\x81", "?", false},
                                         MatchCase{"\xC1\x81", "??", true},
                                         MatchCase{"\xD0\xD0", "?", false},
                                         MatchCase{"\xD0"
                                                   "A",
                                                   "?a", true}),
                         MatchName);

// Patterns of wildcards alone: the set counts them by the name's characters, a byte that is not
// UTF-8 one of them, and by where its dots stand.
INSTANTIATE_TEST_SUITE_P(
    WildcardsOnly, MatchesPatternTest,
    testing::Values(MatchCase{"ab", "??", true}, MatchCase{"abc", "??", false},
                    MatchCase{"a", "??", false}, MatchCase{"", "?", false},
                    MatchCase{"a", "?*", true}, MatchCase{"", "?*", false},
                    MatchCase{"abc", "*??", true}, MatchCase{"a", "*?*?*", false},
                    MatchCase{"ab", "*?*?*", true}, MatchCase{"", "**", true},
                    MatchCase{"ЖЖ", "??", true}, MatchCase{"ЖЖ", "???", false},
                    MatchCase{"😀x", "??", true}, MatchCase{"\xFF\xFE", "??", true},
                    MatchCase{"\xE0\xA0", "?", false}, MatchCase{"\xE0\xA0", "??", true},
                    MatchCase{"\xD0\x96\xFF", "??*", true}),
    MatchName);

// Wildcards alone before the trailing ".*": that many characters, or a dot right after them.
INSTANTIATE_TEST_SUITE_P(
    WildcardsOnlyDotStar, MatchesPatternTest,
    testing::Values(MatchCase{"ab", "??.*", true}, MatchCase{"ab.c", "??.*", true},
                    MatchCase{"ab.", "??.*", true}, MatchCase{"abc.d", "??.*", false},
                    MatchCase{"a.bc", "??.*", false}, MatchCase{"a.b.c", "?.*", true},
                    MatchCase{"Ж.txt", "?.*", true}, MatchCase{"\xFF.x", "?.*", true},
                    MatchCase{"a", "?.*", true}, MatchCase{"ab", "?.*", false},
                    MatchCase{".x", ".*", true}, MatchCase{"", ".*", true},
                    MatchCase{"x", ".*", false}, MatchCase{"x.", ".*", false},
                    MatchCase{"abc", "??*.*", true}, MatchCase{"a.b", "??*.*", true},
                    MatchCase{"a", "??*.*", false}, MatchCase{"a", "*?.*", true},
                    MatchCase{"", "*?.*", false}),
    MatchName);

// The name is one long run of a, so the pattern's twenty a's can be placed in a vast number of
// ways, and without a b at the end each of them fails. That makes the first expectation the slow
// one for a matcher that tries them in turn; the second shows that the same pattern does match
// once the b is there.
TEST(MatchesPattern, ManyStarsStayFast)
{
    // Backtracking into every star would take about 10^20 steps here.
    const std::string name(20000, 'a');
    std::string pattern;
    for (int i = 0; i < 20; ++i)
        pattern += "a*";
    EXPECT_FALSE(MatchesPattern(name, pattern + "b"));
    EXPECT_TRUE(MatchesPattern(name + "b", pattern + "b"));
}

// Each pattern alone and all of them together count as MatchesPattern does, pattern by pattern,
// over names where folded bytes agree but characters do not.
TEST(PatternSet, CountsAsEachPatternMatches)
{
    // Besides ordinary patterns there are lone bytes of a letter: \xD0\xB0 is the Cyrillic а, and
    // "*\xB0" ends in the same byte without ending in the same character. Others put wildcards
    // alone before ".*", or use letters whose other case has a different length in UTF-8.
    const std::vector<std::string> patterns = {
        "*.txt", "*.TXT",   "readme.txt", "README.TXT", "*",    "*.*",     "",        "?.txt",
        "a*c",   "*t",      "*.tx",       "readme.*",   "ё*",   "*ВЕТ",    "Привет",  "*\xB0",
        "\xB0",  "*\xD0",   "\xD0\xB0",   "*\xFF.txt",  "a?b",  "*.zip;x", "*a*",     "**.txt",
        "f?le*", "a*",      "ab?",        "x.*",        "?.*",  "\xD0*",   "ПРИ*",    "*.tx?",
        "?x",    "re*me.*", "readme*.*",  "*ab*ab*",    "?ВЕ*", "*\xB0*",  "*a*.*",   "?*.x?",
        "?",     "??",      "*?",         "?*?",        "???*", "**",      ".*",      "??.*",
        "?*.*",  "*??.*",   "??????.*",   "??????",     "?**?", "\u017F*", "*\u212A", "*\u023A*",
        "\u2126"};
    // \xD0\x90 is the capital А, whose small letter is \xD0\xB0, so it ends in \xB0 once folded;
    // "x\xB0" really has that byte as its last character. The set must tell the two apart.
    const std::vector<std::string> names = {
        "readme.txt", "README.TXT", "readme",    "a.txt",    "abc",      "ac",   "Ёлка.txt",
        "ПРИВЕТ",     "\xD0\x90",   "\xD0\xB0",  "\x90\xB0", "x\xB0",    "\xD0", "\xFF.txt",
        "a\xFF.TXT",  "t",          "a?b",       "a*b",      "x.tx",     "txt",  ".txt",
        "x",          "x.y",        "file",      "File1",    "abx",      "при",  "readme.1.txt",
        "abab",       "xabx",       "ПРИВЕТ.xy", "a.xz",     "readme.",  ".",    "..",
        "ab.",        "xy.z",       "\xFF.\xFE", "😀.x",      "readme.1", "S.k",  "\u017Fx\u2C65",
        "\u03C9"};
    for (const std::string &name : names) {
        // This trace and the one inside the loop name the pair at fault, with unprintable bytes
        // escaped.
        SCOPED_TRACE(testing::PrintToString(name));
        int expected = 0;
        for (const std::string &pattern : patterns) {
            SCOPED_TRACE(testing::PrintToString(pattern));
            // An empty pattern counts for nothing in a set, so it is left out before
            // MatchesPattern is asked.
            const bool matches = !pattern.empty() && MatchesPattern(name, pattern);
            // A set of one shows which pattern is miscounted; the sum checked after the loop shows
            // whether patterns disturb each other once they share a set.
            EXPECT_EQ(dunvari::PatternSet({pattern}).CountMatches(name), matches ? 1 : 0);
            expected += matches ? 1 : 0;
        }
        EXPECT_EQ(dunvari::PatternSet(patterns).CountMatches(name), expected);
    }
}

TEST(PatternSet, PatternGivenTwiceCountsTwice)
{
    const dunvari::PatternSet set({"*.zip", "*.ZIP", "a.zip", "", "A.ZIP", "*.*", "*.rar"});
    // "*.zip", "*.ZIP", "a.zip", "A.ZIP" and "*.*" match. Patterns that differ only in case are
    // counted separately, not merged, and the empty one adds nothing.
    EXPECT_EQ(set.CountMatches("A.Zip"), 5);
    // The two patterns for the ending and "*.*" match; the two whole names do not.
    EXPECT_EQ(set.CountMatches("b.zip"), 3);
    EXPECT_EQ(set.CountMatches("b.arj"), 1);
    EXPECT_EQ(dunvari::PatternSet({"", ""}).CountMatches("x"), 0);
    EXPECT_EQ(dunvari::PatternSet({}).CountMatches("x"), 0);
}

// A thousand patterns found by their endings, beside patterns of other kinds.
TEST(PatternSet, ThousandPatternsCountAsEachMatches)
{
    std::vector<std::string> patterns;
    for (int i = 0; i < 1000; ++i) {
        std::string number = std::to_string(i);
        // Padding to three digits makes 7 into "*.x007", so the thousand endings have one length
        // and none is the tail of another. i stops at 999, so 3 - number.size() does not go below
        // zero.
        patterns.push_back("*.x" + std::string(3 - number.size(), '0') + number);
    }
    for (const char *pattern : {"?.X500", "", "notes.*", "*"})
        patterns.emplace_back(pattern);
    const dunvari::PatternSet set(patterns);
    // "*.x007" and "*" match.
    EXPECT_EQ(set.CountMatches("a.x007"), 2);
    // "*.x500", "?.X500" and "*" match: a pattern found by its ending is counted beside one of
    // another kind.
    EXPECT_EQ(set.CountMatches("B.X500"), 3);
    EXPECT_EQ(set.CountMatches("c.x999"), 2);
    EXPECT_EQ(set.CountMatches("d.y001"), 1);
    // The trailing ".*" of "notes.*" also stands for no extension, so it counts here together with
    // "*".
    EXPECT_EQ(set.CountMatches("notes"), 2);
}

// Patterns of wildcards alone up to a thousand "?", beside patterns of other kinds: a name
// counts each that is no longer than it.
TEST(PatternSet, ThousandWildcardPatternsCountByLength)
{
    std::vector<std::string> patterns;
    // The pattern made from i matches names of i characters or more, so a name of n characters
    // counts min(n, 1000) of these.
    for (std::size_t i = 1; i <= 1000; ++i)
        patterns.push_back(std::string(i, '?') + "*");
    for (const char *pattern : {"??", "??", "?.*", "*.zip", "", "*"})
        patterns.emplace_back(pattern);
    const dunvari::PatternSet set(patterns);
    EXPECT_EQ(set.CountMatches(""), 1);
    // "?*", "?.*" and "*" match.
    EXPECT_EQ(set.CountMatches("a"), 3);
    EXPECT_EQ(set.CountMatches("ab"), 5);
    // Five characters give five of the thousand, and "?.*", "*.zip" and "*" make it eight.
    EXPECT_EQ(set.CountMatches("a.zip"), 8);
    // Five bytes but three characters, the stray byte being one of them: three of the thousand and
    // "*".
    EXPECT_EQ(set.CountMatches("жж\xFF"), 4);
    // The names around a thousand characters test the upper end: 999 leaves out the longest
    // pattern, 1000 takes it in, and 1200 adds no more. The one added throughout is "*".
    EXPECT_EQ(set.CountMatches(std::string(999, 'x')), 1000);
    EXPECT_EQ(set.CountMatches(std::string(1000, 'x')), 1001);
    EXPECT_EQ(set.CountMatches(std::string(1200, 'x')), 1001);
    // The name is past the longest run of "?", and its ending still adds "*.zip" to the 1001.
    EXPECT_EQ(set.CountMatches(std::string(1200, 'x') + ".zip"), 1002);
}

TEST(HasWildcards, Detects)
{
    EXPECT_TRUE(dunvari::HasWildcards("*.txt"));
    EXPECT_TRUE(dunvari::HasWildcards("a?b"));
    // A dot alone is no wildcard, and neither is an empty pattern.
    EXPECT_FALSE(dunvari::HasWildcards("readme.txt"));
    EXPECT_FALSE(dunvari::HasWildcards(""));
}

} // namespace
