// The bytes a registry file's lines are judged by, found the same by every way this processor has.
#include "bytebits.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <random>
#include <string>

using namespace dunvari;

namespace dunvari {

void PrintTo(ByteSteps steps, std::ostream *out)
{
    *out << (steps == ByteSteps::One       ? "One"
             : steps == ByteSteps::Sixteen ? "Sixteen"
                                           : "ThirtyTwo");
}

} // namespace dunvari

namespace {

class ByteBitsTest : public ::testing::TestWithParam<ByteSteps>
{};

// Random bytes, most of them the judged ones and their neighbours in the code table, with high
// bytes that a signed comparison would confuse: each way finds what one byte at a time does.
TEST_P(ByteBitsTest, FindsWhatOneByteAtATimeFinds)
{
    constexpr char kJudged[] = "\n\r\t \\[]\"@=hexHEX\x0b\x0c\x29\x2d\x1d\x5c\x5b\x5d\x7b\x7d"
                               "\x48\x68\x88\xc8\xe8\xaa\xff\x00"
                               "ABCDgfiwyWYZ!#$%";
    const std::string alphabet(kJudged, sizeof kJudged - 1);
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        std::array<char, 64> bytes{};
        for (char &c : bytes)
            c = random() % 4 == 0 ? static_cast<char>(random() % 256)
                                  : alphabet[random() % alphabet.size()];
        ASSERT_EQ(BitsOf(bytes.data(), GetParam()), BitsOf(bytes.data(), ByteSteps::One))
            << ::testing::PrintToString(std::string(bytes.begin(), bytes.end()));
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, ByteBitsTest, ::testing::ValuesIn(AvailableByteSteps()),
                         [](const auto &info) { return ::testing::PrintToString(info.param); });

} // namespace
