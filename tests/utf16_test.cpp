// The UTF-16 conversions both ways: whole, in pieces cut anywhere, and what becomes of units that
// pair with nothing.
#include "utf16.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include "widetext_windows.h"
#endif

using namespace dunvari;
using namespace std::string_literals;

namespace {

// Both sides are std::string, since UTF-16 text is full of zero bytes and a C string would end at
// the first. The cases keep theirs with the s suffix.
struct DecodeCase
{
    std::string bytes;
    std::string utf8;
};

class Utf16LeDecodeTest : public ::testing::TestWithParam<DecodeCase>
{};

TEST_P(Utf16LeDecodeTest, Whole)
{
    EXPECT_EQ(Utf8FromUtf16Le(GetParam().bytes), GetParam().utf8);
}

// A reader hands the bytes over in pieces of any size, so a unit or a surrogate pair may be cut.
TEST_P(Utf16LeDecodeTest, InPiecesOfEverySize)
{
    // Sizes run from one byte up to the whole text. Of the four bytes of a surrogate pair, pieces
    // of 1 cut both units, pieces of 2 part the halves and pieces of 3 cut the second unit. Empty
    // input has no piece size, so Whole alone covers it.
    const std::string &bytes = GetParam().bytes;
    for (std::size_t piece = 1; piece <= bytes.size(); ++piece) {
        // The decoder carries a cut unit or a waiting half from one piece to the next, so each
        // piece size starts with a fresh one.
        Utf16Decoder decoder;
        std::string utf8;
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            decoder.Bytes(std::string_view(bytes).substr(at, piece), utf8);
        // Finish has to follow the last piece. A first half at the very end, as in the case
        // "A\0\x3d\xd8", may still find its partner until then, and only the end turns it into
        // U+FFFD.
        decoder.Finish(utf8);
        EXPECT_EQ(utf8, GetParam().utf8) << "pieces of " << piece;
    }
}

// Units are little-endian: 3d d8 00 de is D83D DE00, which gives 0x10000 + (0x3D << 10) + 0x200 =
// U+1F600. In the last case the odd byte left over adds nothing. Literals are split where the next
// character would be read as part of an escape, as the A after \xd8 would. Four cases share one
// expected text, so the index is passed on to tell their names apart.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf16LeDecodeTest,
    ::testing::Values(DecodeCase{"", ""}, DecodeCase{"A\0"s, "A"},
                      DecodeCase{"A\0\0\0B\0"s, "A\0B"s}, DecodeCase{"\x1f\x04"s, "П"},
                      DecodeCase{"\xac\x20"s, "€"}, DecodeCase{"\x3d\xd8\x00\xde"s, "😀"},
                      // The ends of both halves' ranges.
                      DecodeCase{"\x00\xd8\x00\xdc"s, "\U00010000"},
                      DecodeCase{"\xff\xdb\xff\xdf"s, "\U0010FFFF"},
                      DecodeCase{"\x00\xd8\xff\xdf"s, "\U000103FF"},
                      DecodeCase{"\xff\xdb\x00\xdc"s, "\U0010FC00"},
                      // A half that pairs with nothing is U+FFFD, and what follows reads on.
                      DecodeCase{"\x00\xd8"s
                                 "A\0"s,
                                 "\xEF\xBF\xBD"s
                                 "A"},
                      DecodeCase{"\x00\xdc"s
                                 "A\0"s,
                                 "\xEF\xBF\xBD"s
                                 "A"},
                      DecodeCase{"A\0\x3d\xd8"s, "A\xEF\xBF\xBD"},
                      DecodeCase{"\xff\xdb"
                                 "A\0"s,
                                 "\uFFFD"
                                 "A"},
                      DecodeCase{"\xff\xdf"
                                 "A\0"s,
                                 "\uFFFD"
                                 "A"},
                      DecodeCase{"\xff\xdb\x00\xd8\x00\xdc"s, "\uFFFD\U00010000"},
                      DecodeCase{"\x00\xdc\xff\xdb"s, "\uFFFD\uFFFD"},
                      DecodeCase{"\xff\xdf\xff\xdf"s, "\uFFFD\uFFFD"},
                      DecodeCase{"\xff\xdb\0\0"s, "\uFFFD\0"s}, DecodeCase{"\xff\xdb"s, "\uFFFD"},
                      DecodeCase{"9\0"
                                 "6\0"
                                 "0"s,
                                 "96"}),
    [](const auto &info) { return CaseName(info.index, {info.param.utf8}); });

struct EncodeCase
{
    std::string utf8;
    std::string bytes;
};

class Utf16LeEncodeTest : public ::testing::TestWithParam<EncodeCase>
{};

TEST_P(Utf16LeEncodeTest, Encodes)
{
    EXPECT_EQ(Utf16LeFromUtf8(GetParam().utf8), GetParam().bytes);
}

// U+FFFF is the last character to fit one unit and U+10000 the first to need a pair. Bytes that
// are not UTF-8, a stray \xFF or a lone \xD0, become U+FFFD, written fd ff, and the A after \xFF
// is kept.
INSTANTIATE_TEST_SUITE_P(Texts, Utf16LeEncodeTest,
                         ::testing::Values(EncodeCase{"", ""}, EncodeCase{"A", "A\0"s},
                                           EncodeCase{"\r\n[Ж]", "\r\0\n\0[\0\x16\x04]\0"s},
                                           EncodeCase{"😀", "\x3d\xd8\x00\xde"s},
                                           EncodeCase{"\U00010000", "\x00\xd8\x00\xdc"s},
                                           EncodeCase{"\U0010FFFF", "\xff\xdb\xff\xdf"s},
                                           EncodeCase{"\uFFFF", "\xff\xff"s},
                                           EncodeCase{"\xFF"
                                                      "A",
                                                      "\xfd\xff"
                                                      "A\0"s},
                                           EncodeCase{"\xD0", "\xfd\xff"s}),
                         [](const auto &info) { return CaseName(info.index, {info.param.utf8}); });

// Valid UTF-8 only, since a broken byte would come back as U+FFFD and not as itself. The last text
// is given its length, or it would end at its zero byte.
const std::vector<std::string> kScripts{"",
                                        "ASCII",
                                        "Архивы",
                                        "\xE6\x96\x87\xE4\xBB\xB6",
                                        "\xF0\x9F\x93\x81",
                                        "\U00010000\U0010FFFF",
                                        std::string("a\0b", 3)};

TEST(Utf16, RoundTripsEveryScript)
{
    for (const std::string &text : kScripts)
        EXPECT_EQ(Utf8FromUtf16Le(Utf16LeFromUtf8(text)), text);
}

#ifdef _WIN32
// The system's wide calls take the same conversion.
TEST(Utf8Wide, RoundTripsEveryScript)
{
    for (const std::string &text : kScripts)
        EXPECT_EQ(Utf8FromWide(WideFromUtf8(text)), text);
    // A round trip would also pass if both directions erred alike, so one value is checked against
    // the unit itself.
    EXPECT_EQ(WideFromUtf8("Ж"), L"\x0416");
    // The system's names may hold halves that pair with nothing.
    EXPECT_EQ(Utf8FromWide(L"\xDBFF"
                           L"A\xDC00"),
              "\uFFFD"
              "A\uFFFD");
}
#endif

} // namespace
