// The case-folded keys that names are compared and sorted by.
#include "casefold.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

using dunvari::FoldCase;

struct FoldCase_
{
    const char *text;
    const char *folded;
};

std::string FoldName(const testing::TestParamInfo<FoldCase_> &info)
{
    return CaseName(info.index, {info.param.text});
}

class FoldCaseTest : public testing::TestWithParam<FoldCase_>
{};

TEST_P(FoldCaseTest, Key)
{
    EXPECT_EQ(FoldCase(GetParam().text), GetParam().folded);
}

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
    for (int c = 1; c < 128; ++c)
        all += static_cast<char>(c);
    for (std::size_t start = 0; start < 9; ++start) {
        const std::string text = all.substr(start);
        std::string expected = text;
        for (char &c : expected)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(FoldCase(text), expected) << "from " << start;
    }
}

} // namespace
