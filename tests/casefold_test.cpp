// The case-folded keys that names are compared and sorted by.
#include "casefold.h"

#include "casename.h"
#include "utf8.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using dunvari::FoldCase;
using dunvari::FoldCasePiece;
using dunvari::FoldCodePoint;

// Both texts are UTF-8 and end at their first zero byte, so a row cannot hold a NUL.
struct FoldCase_
{
    const char *text;
    const char *folded;
};

// The row's index comes first and keeps names unique even when a text has no ASCII letters: row 1
// becomes "1_ABC", while row 5, all accented letters, is just "5_".
std::string FoldName(const testing::TestParamInfo<FoldCase_> &info)
{
    return CaseName(info.index, {info.param.text});
}

class FoldCaseTest : public testing::TestWithParam<FoldCase_>
{};

// Compares whole byte strings, so a key with the right letters but stray or missing bytes at its
// end fails too.
TEST_P(FoldCaseTest, Key)
{
    EXPECT_EQ(FoldCase(GetParam().text), GetParam().folded);
}

// Besides plain capitals, these rows hold the exceptions. "@", "[", "`" and "{" border the ASCII
// letters and must stay. "×" lies among the accented capitals but has no lower case. "ß" stays one
// letter instead of becoming "ss". Final "ς" becomes "σ" although it is already lower case. "Ӏ"
// folds to a letter 15 code points on, while "Ӂ" beside it folds to the next one.
INSTANTIATE_TEST_SUITE_P(
    Letters, FoldCaseTest,
    testing::Values(
        FoldCase_{"", ""}, FoldCase_{"ABC", "abc"}, FoldCase_{"Hello World 123", "hello world 123"},
        FoldCase_{"@AZ[`az{ ~", "@az[`az{ ~"},
        FoldCase_{"ABCDEFGHIJKLMNOPQRSTUVWXYZ@[`{", "abcdefghijklmnopqrstuvwxyz@[`{"},
        FoldCase_{"ÀÉÎÕÜÞ×ßÿ", "àéîõüþ×ßÿ"}, FoldCase_{"ПРИВЕТ Мир ЁЖ", "привет мир ёж"},
        FoldCase_{"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ", "абвгдежзийклмнопрстуфхцчшщъыьэюя"},
        FoldCase_{"ЀЂЉЊЋЏ", "ѐђљњћџ"}, FoldCase_{"ЄІЇҐЎ", "єіїґў"}, FoldCase_{"ӀӁӐ", "ӏӂӑ"},
        FoldCase_{"ΑΒΓΣΩΆΈΌΏ", "αβγσωάέόώ"}, FoldCase_{"ς", "σ"}, FoldCase_{"ŁŚŻŸĲ", "łśżÿĳ"},
        FoldCase_{"FILE_NAME_ДОКУМЕНТ_FINAL.TXT", "file_name_документ_final.txt"},
        FoldCase_{"€ 😀 Ω", "€ 😀 ω"}),
    FoldName);

// The letters that a table of Latin, Greek and Cyrillic capitals alone misses: other forms of
// one letter, archaic and Coptic capitals, and letters of three and four bytes.
INSTANTIATE_TEST_SUITE_P(SimpleFolding, FoldCaseTest,
                         testing::Values(FoldCase_{"\u017F\u00B5", "s\u03BC"},
                                         FoldCase_{"\u03D8\u03DA\u03E2", "\u03D9\u03DB\u03E3"},
                                         FoldCase_{
                                             "\u03D0\u03D1\u03D5\u03D6\u03F0\u03F1\u03F4\u03F5",
                                             "\u03B2\u03B8\u03C6\u03C0\u03BA\u03C1\u03B8\u03B5"},
                                         FoldCase_{"\u0345\u1E9B\u1F88", "\u03B9\u1E61\u1F80"},
                                         FoldCase_{"\uFF21\uFF3A\u24B6", "\uFF41\uFF5A\u24D0"},
                                         FoldCase_{"\U00010400\U0001E900", "\U00010428\U0001E922"}),
                         FoldName);

// Folds that change a character's length in UTF-8, among letters that keep theirs, after the
// eight-byte steps and before them, and beside bytes that are not UTF-8.
INSTANTIATE_TEST_SUITE_P(
    LengthChanges, FoldCaseTest,
    testing::Values(FoldCase_{"\u017F", "s"}, FoldCase_{"\u212A", "k"},
                    FoldCase_{"\u2126", "\u03C9"}, FoldCase_{"\u1E9E", "\u00DF"},
                    FoldCase_{"\u023A\u023E", "\u2C65\u2C66"},
                    FoldCase_{"\u2C6F\u2C62", "\u0250\u026B"},
                    FoldCase_{"ABCDEFGH\u212AIJKLMNOPQ\u017F\u0416", "abcdefghkijklmnopqs\u0436"},
                    FoldCase_{"\u023AABCDEFGHIJ\u00C9", "\u2C65abcdefghij\u00E9"},
                    FoldCase_{"\u212A"
                              "\xFF"
                              "A"
                              "\xD0",
                              "k"
                              "\xFF"
                              "a"
                              "\xD0"}),
    FoldName);

// Bytes that start no valid sequence pass through, and letters next to them still fold.
INSTANTIATE_TEST_SUITE_P(InvalidUtf8, FoldCaseTest,
                         testing::Values(FoldCase_{"\xFF\xC0"
                                                   "A\xD0",
                                                   "\xFF\xC0"
                                                   "a\xD0"},
                                         FoldCase_{"\xD0"
                                                   "A",
                                                   "\xD0"
                                                   "a"},
                                         FoldCase_{"\xC0\x80", "\xC0\x80"},
                                         FoldCase_{"\x90\xD0\x90", "\x90\xD0\xB0"},
                                         FoldCase_{"ABCDEFG\xD0", "abcdefg\xD0"},
                                         FoldCase_{"\xE2\x82"
                                                   "ABCDEFGHIJ",
                                                   "\xE2\x82"
                                                   "abcdefghij"}),
                         FoldName);

TEST(FoldCase, AsciiAtEveryAlignment)
{
    std::string all;
    // Starts at 1 to leave out NUL and stops at 127, the last ASCII code.
    for (int c = 1; c < 128; ++c)
        all += static_cast<char>(c);
    // Dropping 0 to 8 leading characters moves each remaining one through all positions of an
    // eight-byte step. The length goes from 127 down to 119, so every size of remainder after
    // whole steps occurs as well.
    for (std::size_t start = 0; start < 9; ++start) {
        const std::string text = all.substr(start);
        std::string expected = text;
        // The cast is needed because std::tolower is undefined for negative values other than EOF.
        for (char &c : expected)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(FoldCase(text), expected) << "from " << start;
    }
}

} // namespace

namespace {

// Any eight bytes of the key, from any offset, are those of the whole key.
TEST(FoldCasePiece, BytesOfTheWholeKey)
{
    // Several texts change length when folded: U+212A shrinks from three bytes to one, and U+023A
    // grows from two to three. An offset in the key is then not the same offset in the text, which
    // is what a piece taken from the middle has to get right.
    for (const std::string text :
         {"", "Hello", "\u017F\u212A\u2126\u1E9E\u023A\u2C6F", "ABC\u017FDEFGHIJKLMN\u023AOPQ",
          "\xFF"
          "\u212A"
          "\xD0"
          "\u2C62xyz\U00010400",
          "\u0424\u0430\u0439\u043B_\u1E9E.TXT"}) {
        const std::string key = FoldCase(text);
        // Goes on past the end of the key, where the count must be 0 and the piece all zero bytes.
        for (std::size_t from = 0; from <= key.size() + 9; ++from) {
            // Left uninitialized, since FoldCasePiece has to write all eight bytes, including
            // those after the key's end.
            char piece[8];
            const std::size_t count = FoldCasePiece(text, from, piece, sizeof piece);
            // The guard is needed because substr throws when the offset is beyond the size.
            std::string expected = from < key.size() ? key.substr(from, 8) : "";
            EXPECT_EQ(count, expected.size()) << testing::PrintToString(text) << " at " << from;
            // Padded only after the count is compared. For "Hello" from offset 3 the count is 2,
            // and the piece is "lo" followed by six zero bytes.
            expected.resize(8, '\0');
            EXPECT_EQ(std::string(piece, 8), expected)
                << testing::PrintToString(text) << " at " << from;
        }
    }
}

// Unicode's own data file, read here apart from the build's reading of it: each row of status C
// or S folds as it says, and every other code point stays as it is.
TEST(FoldCase, EveryRowOfTheDataFile)
{
    // The included file supplies the string literal that completes this statement.
    const std::string data =
#include "casefoldingtext.inc"
        ;
    std::map<std::uint32_t, std::uint32_t> folds;
    std::istringstream lines(data);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string from;
        std::string status;
        std::string to;
        // In "0041; C; 0061; # ..." getline takes "0041" and drops its semicolon, while >> stops
        // at spaces and reads "C;" and "0061;" with theirs. Comment lines, empty lines and lines
        // lacking these fields are skipped.
        if (line.empty() || line[0] == '#' || !std::getline(fields, from, ';') ||
            !(fields >> status >> to))
            continue;
        // The semicolon is part of the status as read, and stoul stops at the one after the
        // target. Rows of status F, which fold to several characters, and T, for Turkic languages,
        // are left out.
        if (status == "C;" || status == "S;")
            folds[static_cast<std::uint32_t>(std::stoul(from, nullptr, 16))] =
                static_cast<std::uint32_t>(std::stoul(to, nullptr, 16));
    }
    // Stops the test if the data came out empty or was misread, before the loop relies on it.
    ASSERT_GT(folds.size(), 1400u);
    for (std::uint32_t c = 0; c <= 0x10FFFF; ++c) {
        // Surrogates are not characters and have no valid UTF-8 form.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const auto found = folds.find(c);
        const std::uint32_t to = found == folds.end() ? c : found->second;
        // An assertion, so the first wrong code point ends the loop instead of printing up to a
        // million failures.
        ASSERT_EQ(FoldCodePoint(c), to) << std::hex << c;
        if (found == folds.end())
            continue;
        // Code points that fold are also run through FoldCase as UTF-8 text, which checks decoding
        // and encoding along with the table. U+0041, for example, gives the text "A" and the key
        // "a".
        std::string text;
        std::string key;
        dunvari::AppendUtf8(text, c);
        dunvari::AppendUtf8(key, to);
        EXPECT_EQ(FoldCase(text), key) << std::hex << c;
    }
}

} // namespace
