// The registry file's reading of a key alone, in pieces and on from an earlier read, held to a
// reading of the whole file, and the sections it adds.
#include "regfile.h"

#include "fuzz/regfileoracle.h"

#include "casename.h"
#include "filebytes.h"
#include "literals.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace dunvari;
using namespace std::string_literals;

namespace {

// Without a line end, so that a test can put after it the one it needs, or random bytes on a line
// of their own.
constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";

// The keys of bytes, read as the settings file is: in pieces, told its size.
RegFile ReadKeys(std::string_view bytes, const std::set<std::string> &keys,
                 std::size_t piece = 65536, std::optional<RegFile> from = std::nullopt)
{
    // Reading on begins where the earlier read says it can be resumed, which need not be the end
    // of the bytes that read was given. The offset is taken here because from is moved away in the
    // call below.
    std::size_t at = from ? static_cast<std::size_t>(from->resume.offset) : 0;
    return ReadRegFile(
        keys, bytes.size(),
        [&]() {
            // substr throws when its start lies past the end, so the start is held to the size. At
            // the end the reader gets an empty piece, however often it asks. With 10 bytes and
            // pieces of 7 it gets 7, 3, then 0.
            const std::string_view next = bytes.substr(std::min(at, bytes.size()), piece);
            at += next.size();
            return next;
        },
        std::move(from));
}

RegFile ReadKey(std::string_view bytes, std::size_t piece = 65536,
                std::optional<RegFile> from = std::nullopt)
{
    return ReadKeys(bytes, {std::string(kSettingsKeyPath)}, piece, std::move(from));
}

// The bytes with the settings key's section added as the settings file gets it; none when the
// reader adds none.
std::optional<std::string> WithKeyAdded(const std::string &bytes)
{
    // SectionFor gives just the bytes to add, so the result is the old bytes unchanged with the
    // section behind them.
    const auto section = SectionFor(ReadKey(bytes), kSettingsKeyPath).bytes;
    return section ? std::optional(bytes + *section) : std::nullopt;
}

// The value Speed of the settings key in a version 5.00 file whose key section holds lines.
std::optional<RegistryValue> SpeedIn(const std::string &lines)
{
    // The row's lines come right after the key's section line, so they belong to the key until a
    // row opens a section of its own. The version 5.00 header matters too: under it the bytes of a
    // hex text value are UTF-16LE, while REGEDIT4 keeps them as they are.
    const RegFile file =
        ReadKey("Windows Registry Editor Version 5.00\r\n\r\n" + kSettingsSection + "\r\n" + lines);
    const RegistryValue *value = FindValue(file, kSettingsKeyPath, "Speed");
    // The value is copied out, since file ends with this function.
    return value ? std::optional(*value) : std::nullopt;
}

// No value means that Speed is not there once all the lines are read, whether its line was
// refused, removed or belonged to another key.
struct ValueCase
{
    const char *lines;
    std::optional<RegistryValue> value;
};

class ValueLineTest : public ::testing::TestWithParam<ValueCase>
{};

TEST_P(ValueLineTest, Parses)
{
    EXPECT_EQ(SpeedIn(GetParam().lines), GetParam().value) << GetParam().lines;
}

// The data is given with its closing null where the value has one, so rows with nulls need the s
// suffix: a plain literal would stop at the first.
RegistryValue Value(std::uint32_t type, std::string data)
{
    return RegistryValue{type, std::move(data)};
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ValueLineTest,
    ::testing::Values(
        ValueCase{"\"Speed\"=\"9600\"", Value(kRegSz, "9600\0"s)},
        ValueCase{"  \"Speed\" = \"9600\"  \r\n", Value(kRegSz, "9600\0"s)},
        ValueCase{"\"speed\"=\"a\\\\b\\\"c\"", Value(kRegSz, "a\\b\"c\0"s)},
        ValueCase{"\"Speed\"=\"a\\nb\"", Value(kRegSz, "a\\nb\0"s)},
        ValueCase{"\"Speed\"=\"\\\"x\\\"y\\\\\"", Value(kRegSz, "\"x\"y\\\0"s)},
        ValueCase{"\"Speed\"=\"\"", Value(kRegSz, "\0"s)},
        ValueCase{"\"Speed\"=\"unclosed", std::nullopt},
        ValueCase{"\"Speed\"=\"9600\" junk", std::nullopt},
        ValueCase{"\"Speed\"=9600", std::nullopt}, ValueCase{"\"Speed\"", std::nullopt},
        ValueCase{"Speed=\"9600\"", std::nullopt},
        ValueCase{"\"Speed\"=dword:0000e100", Value(kRegDword, "\x00\xe1\x00\x00"s)},
        ValueCase{"\"Speed\"=DWORD:1", Value(kRegDword, "\x01\x00\x00\x00"s)},
        ValueCase{"\"Speed\"=dword:", std::nullopt},
        ValueCase{"\"Speed\"=dword:123456789", std::nullopt},
        ValueCase{"\"Speed\"=dword:0000g100", std::nullopt},
        ValueCase{"\"Speed\"=hex:", Value(kRegBinary, "")},
        ValueCase{"\"Speed\"=hex:01,ff,0A", Value(kRegBinary, "\x01\xff\x0a"s)},
        ValueCase{"\"Speed\"=hex: 01 , 02 ", Value(kRegBinary, "\x01\x02"s)},
        ValueCase{"\"Speed\"=hex:01,,02", std::nullopt},
        ValueCase{"\"Speed\"=hex:,01", std::nullopt}, ValueCase{"\"Speed\"=hex:100", std::nullopt},
        ValueCase{"\"Speed\"=hex:0g", std::nullopt}, ValueCase{"\"Speed\"=hex:x0,01", std::nullopt},
        ValueCase{"\"Speed\"=hex:0x,01", std::nullopt},
        ValueCase{"\"Speed\"=hex:0 1,02", std::nullopt},
        ValueCase{"\"Speed\"=hex:1,2,a,B", Value(kRegBinary, "\x01\x02\x0a\x0b"s)},
        ValueCase{"\"Speed\"=hex(0):", Value(kRegNone, "")},
        ValueCase{"\"Speed\"=hex(b):01,00,00,00,00,00,00,00",
                  Value(kRegQword, "\x01\0\0\0\0\0\0\0"s)},
        ValueCase{"\"Speed\"=hex(ffffffff):01", Value(0xffffffffu, "\x01"s)},
        ValueCase{"\"Speed\"=hex(100000000):01", std::nullopt},
        ValueCase{"\"Speed\"=hex():01", std::nullopt},
        ValueCase{"\"Speed\"=hex(1:01", std::nullopt},
        ValueCase{"\"Speed\"=hex(1):41,00,42,00,00,00", Value(kRegSz, "AB\0"s)},
        ValueCase{"\"Speed\"=hex(7):41,00,00,00,42,00,00,00,00,00",
                  Value(kRegMultiSz, "A\0B\0\0"s)},
        ValueCase{"\"Speed\"=hex(2):1f,04,00", Value(kRegExpandSz, "П"s)},
        ValueCase{"\"Speed\"=hex(2):00,d8,41,00", Value(kRegExpandSz, "\xEF\xBF\xBD"
                                                                      "A"s)},
        ValueCase{"\"Speed\"=hex(2):3d,d8,00,de", Value(kRegExpandSz, "\xF0\x9F\x98\x80"s)},
        ValueCase{"\"Speed\"=hex:01,\\\r\n  02,\\\n  03", Value(kRegBinary, "\x01\x02\x03"s)},
        ValueCase{"\"Speed\"=hex:01,\\", Value(kRegBinary, "\x01"s)},
        ValueCase{"\"Speed\"=hex:0\\\n1\\\n  ,02", Value(kRegBinary, "\x01\x02"s)},
        ValueCase{"\"Speed\"=hex(\\\n  1):41,00,\\\n00,00", Value(kRegSz, "A\0"s)},
        ValueCase{"\"Speed\"=hex(1\\\n  x):41", std::nullopt},
        ValueCase{"\"Speed\"=hex(0000000\\\n3)\\\n:41", Value(kRegBinary, "\x41"s)},
        ValueCase{"\"Speed\"=hex(00000000\\\n3):41", std::nullopt},
        ValueCase{"\"Speed\"=hex:01 \\\n  02", std::nullopt},
        ValueCase{"\"Speed\"=hex:01,\\\n  ,,02", std::nullopt},
        ValueCase{"\"Speed\"=hex\\\n  01", std::nullopt},
        ValueCase{"\"Speed\"=hex:01,\\\r\n\r\n\"Other\"=\"x\"", Value(kRegBinary, "\x01"s)},
        ValueCase{"\"Speed\"=\"1\"\r\n\"Speed\"=\"2\"", Value(kRegSz, "2\0"s)},
        ValueCase{"\"Speed\"=\"1\"\r\n\"Speed\"=-", std::nullopt},
        ValueCase{"\"Speed\"=\"1\"\r\n\"Speed\"=bogus", Value(kRegSz, "1\0"s)},
        ValueCase{"; \"Speed\"=\"1\"", std::nullopt},
        ValueCase{"[HKEY_CURRENT_USER\\Other]\r\n\"Speed\"=\"1\"", std::nullopt},
        ValueCase{"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\r\n\"Speed\"=\"1\"",
                  std::nullopt},
        ValueCase{"[-HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\r\n\"Speed\"=\"1\"",
                  std::nullopt},
        ValueCase{"[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0\r\n\"Speed\"=\"1\"",
                  std::nullopt},
        ValueCase{"[HKEY_CURRENT_USER\\Other]\r\n[hkey_current_user\\software\\orrimet\\dunvari\\1."
                  "0]\r\n\"Speed\"=\"1\"",
                  Value(kRegSz, "1\0"s)}),
    [](const auto &info) { return CaseName(info.index, {info.param.lines}); });

TEST(RegFile, DefaultValueHasTheEmptyName)
{
    // In the file @ stands for the key's default value, which is looked up by the empty name.
    const RegFile file = ReadKeys("REGEDIT4\n[HKEY_CURRENT_USER\\A]\n@=\"x\"\n", {"a"});
    const RegistryValue *value = FindValue(file, "a", "");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->data, "x\0"s);
}

TEST(RegFile, Regedit4KeepsHexTextBytes)
{
    // C0 E1 are kept as two bytes of text, where a version 5.00 file would read them as one UTF-16
    // unit. The key and the value are looked up in another case than the file's, a for A and t for
    // T.
    const RegFile file =
        ReadKeys("REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"T\"=hex(2):c0,e1,00\n", {"a"});
    const RegistryValue *value = FindValue(file, "A", "t");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->data, "\xc0\xe1\0"s);
}

TEST(RegFile, SectionsImplyTheirParents)
{
    // The set names every key asked about below, the absent ones included, so a false answer comes
    // from the file and not from a key left out of the read. AB is a key beside A, not below it,
    // and the doubled backslash before D makes no key A\D.
    const RegFile file =
        ReadKeys("REGEDIT4\n[HKEY_CURRENT_USER\\A\\B\\C]\n[HKEY_CURRENT_USER\\"
                 "AB]\n[HKEY_CURRENT_USER\\A\\\\D]\n",
                 {"A", "a\\b", "A\\B\\C", "AB", "A\\B\\C\\D", "A\\B\\", "A\\D", "B"});
    EXPECT_TRUE(HasKey(file, "A"));
    EXPECT_TRUE(HasKey(file, "a\\b"));
    EXPECT_TRUE(HasKey(file, "A\\B\\C"));
    EXPECT_TRUE(HasKey(file, "AB"));
    EXPECT_FALSE(HasKey(file, "A\\B\\C\\D"));
    EXPECT_FALSE(HasKey(file, "A\\B\\"));
    EXPECT_FALSE(HasKey(file, "A\\D"));
    EXPECT_FALSE(HasKey(file, "B"));
}

// A section's name matches a key read with its ASCII letters in any case, and the bytes next to
// them ('@', '[', '`', '{') only as themselves.
TEST(RegFile, SectionNamesFoldTheAsciiLettersAlone)
{
    // These four bytes differ from each other by the same bit 0x20 as the letters' cases do: @ is
    // 40 and ` is 60, [ is 5B and { is 7B. A fold that set the bit without checking for a letter
    // would make them equal.
    const RegFile file =
        ReadKeys("REGEDIT4\n[HKEY_Current_User\\Z@A[`{BCDEFGHIJKLMNOPQRSTUVWXY]\n@=\"x\"\n",
                 {"z@a[`{bcdefghijklmnopqrstuvwxy"});
    const RegistryValue *value = FindValue(file, "z@a[`{bcdefghijklmnopqrstuvwxy", "");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->data, "x\0"s);
}

struct HeaderCase
{
    std::string bytes;
    bool isRegistry;
};

class HeaderTest : public ::testing::TestWithParam<HeaderCase>
{};

TEST_P(HeaderTest, FirstLineDecides)
{
    EXPECT_EQ(ReadKey(GetParam().bytes).isRegistry, GetParam().isRegistry);
}

// The first line has to match a header exactly, case included, with nothing before it but a byte
// order mark. The UTF-16 big-endian row is refused although it spells REGEDIT4. Its last escape is
// \000 followed by the digit 4, since an octal escape takes at most three digits.
INSTANTIATE_TEST_SUITE_P(
    Headers, HeaderTest,
    ::testing::Values(HeaderCase{"REGEDIT4", true}, HeaderCase{"REGEDIT4\r\n", true},
                      HeaderCase{"Windows Registry Editor Version 5.00\n", true},
                      HeaderCase{"\xEF\xBB\xBFREGEDIT4\n", true},
                      HeaderCase{ToUtf16Le("Windows Registry Editor Version 5.00\r\n"), true},
                      HeaderCase{ToUtf16Le("REGEDIT4"), true}, HeaderCase{"", false},
                      HeaderCase{"regedit4\n", false}, HeaderCase{"REGEDIT4x\n", false},
                      HeaderCase{"\nREGEDIT4\n", false},
                      HeaderCase{"\xFE\xFF\0R\0E\0G\0E\0D\0I\0T\0004"s, false},
                      HeaderCase{"Windows Registry Editor Version 5.00 beta\n", false}),
    [](const auto &info) { return CaseName(info.index, {info.param.bytes}); });

// The second text is what must follow the first, not the whole file afterwards.
struct AppendCase
{
    std::string before;
    std::string added;
};

class AppendTest : public ::testing::TestWithParam<AppendCase>
{};

TEST_P(AppendTest, AddsTheSectionAndKeepsEveryByte)
{
    // The file is read again after adding, which shows that the new section line is seen as a
    // section and not taken into a value before it.
    const auto after = WithKeyAdded(GetParam().before);
    ASSERT_TRUE(after);
    EXPECT_EQ(*after, GetParam().before + GetParam().added);
    EXPECT_TRUE(HasKey(ReadKey(*after), kSettingsKeyPath));
}

// The section follows a blank line, and just what is missing for that is added: two line ends
// after an unfinished line, one after a finished line, none after a blank one. The line end is the
// file's own, \n if it has none. The blank line also ends a hex value left open by a backslash.
// For UTF-16 the expected text drops its first two bytes, the byte order mark, which belongs at
// the start of a file alone.
INSTANTIATE_TEST_SUITE_P(
    Files, AppendTest,
    ::testing::Values(
        AppendCase{"REGEDIT4", "\n\n" + kSettingsSection + "\n"},
        AppendCase{"REGEDIT4\n", "\n" + kSettingsSection + "\n"},
        AppendCase{"REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=\"1\"\r\n",
                   "\r\n" + kSettingsSection + "\r\n"},
        AppendCase{"REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=\"1\"\r\n\r\n",
                   kSettingsSection + "\r\n"},
        AppendCase{"\xEF\xBB\xBFWindows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n"
                   "\"x\"=\"Привет\"",
                   "\n\n" + kSettingsSection + "\n"},
        AppendCase{"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=hex:01,\\",
                   "\n\n" + kSettingsSection + "\n"},
        AppendCase{ToUtf16Le("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\A]"
                             "\r\n\"x\"=\"1\"\r\n\r\n"),
                   ToUtf16Le(kSettingsSection + "\r\n").substr(2)},
        AppendCase{ToUtf16Le("Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\A]"),
                   ToUtf16Le("\r\n\r\n" + kSettingsSection + "\r\n").substr(2)}),
    [](const auto &info) { return CaseName(info.index, {info.param.before}); });

TEST(RegFile, AppendRefusesWhatItCannotAddSafely)
{
    EXPECT_FALSE(WithKeyAdded("not a registry file\n"));
    EXPECT_FALSE(WithKeyAdded(""));
    // Already there.
    EXPECT_FALSE(WithKeyAdded("REGEDIT4\n" + kSettingsSection + "\n"));
    // A truncated UTF-16 file: an appended section would be out of step by one byte.
    EXPECT_FALSE(WithKeyAdded(ToUtf16Le("REGEDIT4\r\n") + "\x0a"));
}

struct KeyLinesCase
{
    const char *name;
    // After the key's own section, which counts.
    std::string before;
    // Repeated until the key's reading stands at its limit, or would stand there if the line
    // counted.
    std::string line;
    bool counted;
};

class KeyLinesTest : public ::testing::TestWithParam<KeyLinesCase>
{};

// Lines the key's reading takes one by one count towards the limit, in any key they leave the
// lines in and over reads that go on; the lines that are passed by, and the lines of a value after
// its first, do not.
TEST_P(KeyLinesTest, MoreThanTheMostStopTheRead)
{
    const KeyLinesCase &row = GetParam();
    // The header and the blank line do not count, but the key's section line does, so the count
    // stands at one before the row's own lines.
    std::string bytes = std::string(kHeader) + "\r\n\r\n" + kSettingsSection + "\r\n" + row.before;
    // A counted line is added one time fewer, because the section took one place: with a limit of
    // 10, nine lines and the section make exactly 10. A line that does not count is added the full
    // number of times, so counting it by mistake would go over the limit.
    for (std::uint32_t i = row.counted ? 1 : 0; i < kMostKeyLines; ++i)
        bytes += row.line;
    const RegFile most = ReadKey(bytes);
    EXPECT_FALSE(most.tooManyKeyLines);
    // Being exactly at the limit does not stop the read: it got to the end of the file and can be
    // resumed.
    EXPECT_EQ(most.size, bytes.size());
    ASSERT_TRUE(CanReadOn(most));
    // The earlier read is passed as a copy, so most itself stays as it was. Its count has to come
    // along with it, or the two new lines would start from zero and stay far below the limit.
    const RegFile more = ReadKey(bytes + row.line + row.line, 65536, RegFile(most));
    EXPECT_EQ(more.tooManyKeyLines, row.counted);
    // The same bytes read from the start must give the same answer as reading on.
    EXPECT_EQ(ReadKey(bytes + row.line + row.line).tooManyKeyLines, row.counted);
}

// The backslash at the end keeps the value open, so each "  00,\" line put after it belongs to
// this one value.
const std::string kHex = "\"h\"=hex:00,\\\r\n";

// What counts is how a line begins, not whether it means something: an unclosed name counts, and
// so does a section whose path merely begins with the key's, such as the key with an x added. A
// plain x does not. The last two rows first move into another key, whose values and sections are
// passed by.
INSTANTIATE_TEST_SUITE_P(
    Lines, KeyLinesTest,
    ::testing::Values(
        KeyLinesCase{"Value", "", "\"a\"=\"\"\r\n", true},
        KeyLinesCase{"Removal", "", "@=-\r\n", true},
        KeyLinesCase{"ValueThatMeansNothing", "", "\"a\r\n", true},
        KeyLinesCase{"TheKeysSection", "", kSettingsSection + "\r\n", true},
        KeyLinesCase{"SectionBelowTheKey", "",
                     "[HKEY_CURRENT_USER\\" + std::string(kSettingsKeyPath) + "\\Sub]\r\n", true},
        KeyLinesCase{"SectionThatBeginsAsTheKey", "",
                     "[HKEY_CURRENT_USER\\" + std::string(kSettingsKeyPath) + "x]\r\n", true},
        KeyLinesCase{"OtherLine", "", "x\r\n", false},
        KeyLinesCase{"LineOfAValueAfterItsFirst", kHex, "  00,\\\r\n", false},
        KeyLinesCase{"ValueOfAnotherKey", "[HKEY_CURRENT_USER\\Other]\r\n", "@=\"\"\r\n", false},
        KeyLinesCase{"SectionOfAnotherKey", "[HKEY_CURRENT_USER\\Other]\r\n",
                     "[HKEY_CURRENT_USER\\Other]\r\n", false}),
    RowName());

TEST(RegFile, NewFileHoldsTheHeaderAndTheKey)
{
    EXPECT_EQ(NewRegFile(kSettingsKeyPath),
              "Windows Registry Editor Version 5.00\n\n" + kSettingsSection + "\n");
}

TEST(RegFile, SurvivesAnyBytes)
{
    // A fixed seed gives the same numbers in each run, so a failure can be repeated. The engine's
    // output is set by the C++ standard, but that of uniform_int_distribution is not, so another
    // standard library may make other bytes.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 200; ++round) {
        // Odd rounds begin with a valid header, so the random bytes are read as the lines of a
        // registry file. Even rounds begin with the UTF-16LE byte order mark, so they are read as
        // two-byte units.
        std::string bytes = round % 2 ? "Windows Registry Editor Version 5.00\n" : "\xFF\xFE";
        const int length = 1 + static_cast<int>(random() % 4000);
        for (int i = 0; i < length; ++i)
            bytes += static_cast<char>(byte(random));
        // Pieces of 1 to 7 bytes, by round, make the random bytes split at many places.
        const RegFile file = ReadKey(bytes, 1 + round % 7);
        // The answer is not checked, as random bytes may or may not hold the key; the call just
        // has to return.
        HasKey(file, kSettingsKeyPath);
        // Some inputs take no section. Where one is added, the old bytes must stay in front and
        // the key must then be found.
        if (auto appended = WithKeyAdded(bytes)) {
            EXPECT_EQ(appended->substr(0, bytes.size()), bytes);
            EXPECT_TRUE(HasKey(ReadKey(*appended), kSettingsKeyPath));
        }
    }
}

TEST(RegFile, LongLinesAndDeepPathsStayLinear)
{
    std::string text = "REGEDIT4\n[HKEY_CURRENT_USER";
    // The path has 300000 levels in 600000 bytes. Copying the path of each parent would move about
    // 300000 times 300000 bytes, some 90 GB, so work that grows with the square of the length
    // shows as a test that hardly ends.
    for (int i = 0; i < 300000; ++i)
        text += "\\k";
    text += "]\n\"v\"=\"" + std::string(1000000, 'x') + "\"\n\"h\"=hex:";
    // One value over 300001 lines: joining them by copying the whole value for each line would be
    // quadratic as well.
    for (int i = 0; i < 300000; ++i)
        text += "01,\\\n  ";
    text += "02\n";
    // The key asked for is a parent three levels down, there just because the deep section implies
    // it.
    const RegFile file = ReadKeys(text, {"k\\k\\k"});
    EXPECT_TRUE(HasKey(file, "k\\k\\k"));
    const auto appended = WithKeyAdded(text);
    ASSERT_TRUE(appended);
    EXPECT_TRUE(HasKey(ReadKey(*appended), kSettingsKeyPath));
}

// What a reader learns of the settings key: whether the file is a registry file, whether the key
// is there, its section and values, and the section it would append.
struct KeyReading
{
    bool isRegistry = false;
    bool hasKey = false;
    std::optional<RegFileKey> key;
    std::optional<std::string> appended;

    // Compares all four members, the values of the key included, so one differing byte of data
    // makes two readings unequal.
    bool operator==(const KeyReading &) const = default;
};

// GoogleTest finds PrintTo by the namespace of its argument, so it has to stay beside KeyReading.
// Without it a failure would show the raw bytes of the object.
void PrintTo(const KeyReading &reading, std::ostream *out)
{
    *out << "registry " << reading.isRegistry << ", key " << reading.hasKey << ", section "
         << (reading.key ? std::to_string(reading.key->values.size()) + " values" : "none")
         << ", appended "
         << (reading.appended ? ::testing::PrintToString(*reading.appended) : "none");
}

// The reading that the others are held to: the whole file is parsed at once, with no pieces and no
// key singled out.
KeyReading OfWholeFile(std::string_view bytes)
{
    const RegFile file = ParseRegFile(bytes);
    KeyReading reading{file.isRegistry, HasKey(file, kSettingsKeyPath), std::nullopt, std::nullopt};
    // The map's keys are folded names, so the path has to be folded before the search.
    if (const auto it = file.keys.find(FoldRegistryName(kSettingsKeyPath)); it != file.keys.end())
        reading.key = it->second;
    // AppendKeySection returns the whole new file and SectionFor just the added part. The old
    // bytes are cut off so that the two can be compared.
    if (const auto appended = AppendKeySection(bytes, kSettingsKeyPath))
        reading.appended = appended->substr(bytes.size());
    return reading;
}

KeyReading Reading(const RegFile &file)
{
    KeyReading reading;
    reading.appended = SectionFor(file, kSettingsKeyPath).bytes;
    reading.isRegistry = file.isRegistry;
    reading.hasKey = HasKey(file, kSettingsKeyPath);
    if (const auto it = file.keys.find(FoldRegistryName(kSettingsKeyPath)); it != file.keys.end())
        reading.key = it->second;
    // The read was for one key, so at most that one may be kept, whatever other sections the file
    // has.
    EXPECT_LE(file.keys.size(), 1u);
    return reading;
}

// As the settings file is read: in pieces, told its size.
KeyReading OfKeyAlone(std::string_view bytes, std::size_t piece)
{
    return Reading(ReadKey(bytes, piece));
}

// As a file that grew is read: its first count bytes, then on from where that read ended.
KeyReading ReadOn(std::string_view bytes, std::size_t count)
{
    // Pieces of 7 bytes are odd in size, so in UTF-16 files they also end in the middle of a unit.
    RegFile first = ReadKey(bytes.substr(0, count), 7);
    // Some cuts leave a read that cannot be resumed; the file is then read from its start, and the
    // answer must be the same.
    if (!CanReadOn(first))
        return Reading(ReadKey(bytes, 7));
    // A resume offset past the bytes given would skip bytes that no read has seen.
    EXPECT_LE(first.resume.offset, count);
    return Reading(ReadKey(bytes, 7, std::move(first)));
}

// Reading the settings key alone, in pieces of any size, learns what reading the whole file
// does: every line of another key is judged by the few bytes kept of it.
::testing::AssertionResult ReadsAsTheWholeFile(std::string_view bytes)
{
    const KeyReading whole = OfWholeFile(bytes);
    // Pieces of 1, 2, 3 and 7 bytes split names, line ends and UTF-16 units, 64 takes in several
    // short lines at once, and 65536 is the size that ReadKey uses by default.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                                    std::size_t{64}, std::size_t{65536}}) {
        const KeyReading alone = OfKeyAlone(bytes, piece);
        if (!(alone == whole)) {
            return ::testing::AssertionFailure()
                   << "in pieces of " << piece << ": " << ::testing::PrintToString(alone)
                   << "\n  whole file: " << ::testing::PrintToString(whole);
        }
    }
    // The step grows with the file, so there are at most 40 cuts. A file of 400 bytes is cut at 0,
    // 11, 22 and so on to 396, and one shorter than 40 bytes at every byte. Zero is a cut too: the
    // first read then sees an empty file.
    for (std::size_t count = 0; count < bytes.size(); count += 1 + bytes.size() / 40) {
        const KeyReading on = ReadOn(bytes, count);
        if (!(on == whole)) {
            return ::testing::AssertionFailure()
                   << "read on after " << count << ": " << ::testing::PrintToString(on)
                   << "\n  whole file: " << ::testing::PrintToString(whole);
        }
    }
    return ::testing::AssertionSuccess();
}

// Longer than most of the piece sizes tried, so a name made of it runs over many pieces.
const std::string kLong(3000, 'k');

struct OneKeyCase
{
    const char *name;
    std::string bytes;
};

class OneKeyReaderTest : public ::testing::TestWithParam<OneKeyCase>
{};

TEST_P(OneKeyReaderTest, ReadsAsTheWholeFile)
{
    EXPECT_TRUE(ReadsAsTheWholeFile(GetParam().bytes));
    // The same text in UTF-16LE, where the pieces of odd size cut between the two bytes of a unit.
    EXPECT_TRUE(ReadsAsTheWholeFile(ToUtf16Le(GetParam().bytes)));
}

// Ends in a blank line, so that a row's first line begins a line of its own.
const std::string kFive = "Windows Registry Editor Version 5.00\r\n\r\n";
const std::string kOurs = kSettingsSection + "\r\n";

// The rows sit where a reader that skips other keys could lose its place. A hex value ending in a
// backslash goes on into the next line even in another key, and that line may be our section, so
// skipped lines still have to be judged for it; a blank line ends the value. Whether a line is hex
// depends on where its name closes, hence the escaped quotes and the long names. KeySectionsMerge
// has the key twice: A is set, then B is set and A removed, which leaves B.
INSTANTIATE_TEST_SUITE_P(
    Files, OneKeyReaderTest,
    ::testing::Values(
        OneKeyCase{"Empty", ""}, OneKeyCase{"HeaderOnly", "REGEDIT4"},
        OneKeyCase{"HeaderWithLongBlankEnd", "REGEDIT4" + std::string(5000, ' ') + "\t\r\n"},
        OneKeyCase{"HeaderTooLong", "Windows Registry Editor Version 5.000\n" + kOurs},
        OneKeyCase{"NotARegistryFile", "hello\n" + kOurs},
        OneKeyCase{"KeyWithValues", kFive + kOurs + "\"Speed\"=\"9600\"\r\n@=\"x\"\r\n"},
        OneKeyCase{"KeyPaddedWithBlanks", kFive + " \t" + kOurs.substr(0, kOurs.size() - 2) +
                                              std::string(4000, ' ') + "\r\n\"Speed\"=\"1\""},
        OneKeyCase{"KeyInOtherCase",
                   kFive + "[hkey_current_user\\software\\ORRIMET\\dunvari\\1.0]\n\"s\"=\"1\"\n"},
        OneKeyCase{"KeySectionsMerge", kFive + kOurs + "\"A\"=\"1\"\r\n[HKEY_CURRENT_USER\\B]\r\n" +
                                           kOurs + "\"B\"=\"2\"\r\n\"A\"=-\r\n"},
        OneKeyCase{"OnlyBelowTheKey",
                   kFive + "[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0\\Sub]\r\n"},
        OneKeyCase{"OnlyFarBelowTheKey",
                   kFive + "[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0\\" + kLong + "]\n"},
        OneKeyCase{"FarBelowWithADoubleBackslash",
                   kFive + "[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0\\" + kLong +
                       "\\\\x]\n"},
        OneKeyCase{"FarBelowEndingInABackslash",
                   kFive + "[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0\\" + kLong +
                       "\\]  \n"},
        OneKeyCase{"FarBelowWithoutItsBracket",
                   kFive + "[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0\\" + kLong + "\n"},
        OneKeyCase{"BelowAnotherRoot",
                   kFive + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orrimet\\Dunvari\\1.0\\" + kLong +
                       "]\n"},
        OneKeyCase{"SiblingWithTheKeysName",
                   kFive + "[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.00]\n"},
        OneKeyCase{"KeyThenALongOtherKey", kFive + kOurs + "\"Speed\"=\"1\"\n[HKEY_CURRENT_USER\\" +
                                               kLong + "]\n\"Speed\"=\"2\"\n"},
        OneKeyCase{"OtherKeysHexSwallowsTheKeysLine",
                   kFive + "[HKEY_CURRENT_USER\\A]\r\n\"Bin\"=hex:01,\\\r\n" + kOurs +
                       "\"Speed\"=\"1\"\r\n"},
        OneKeyCase{"HexWithoutAKeySwallowsTheKeysLine",
                   kFive + "\"Bin\"=HEX(3):01,\\  \t\r\n  02,\\\r\n" + kOurs},
        OneKeyCase{"HexEndedByABlankLine",
                   kFive + "[HKEY_CURRENT_USER\\A]\r\n\"Bin\"=hex:01,\\\r\n\r\n" + kOurs},
        OneKeyCase{"LongEscapedNameBeforeHex", kFive + "[HKEY_CURRENT_USER\\A]\r\n\"a\\\"b\\\\" +
                                                   kLong + "\\\"\" = hex:01,\\\r\n" + kOurs},
        OneKeyCase{"UnclosedNameWithABackslash",
                   kFive + "[HKEY_CURRENT_USER\\A]\r\n\"a\\ =hex:01,\\\r\n" + kOurs},
        OneKeyCase{"EscapedQuoteThenBlanks",
                   kFive + "[HKEY_CURRENT_USER\\A]\r\n\"a\\\"  \r\n" + kOurs},
        OneKeyCase{"NearlyHex",
                   kFive + "[HKEY_CURRENT_USER\\A]\r\n\"a\"=he\\\r\n\"b\"=h e\\\r\n" + kOurs},
        OneKeyCase{"HexAtTheEnd", kFive + kOurs + "\"Bin\"=hex:01,\\\r\n  02,\\"},
        OneKeyCase{"KeysHexContinued",
                   kFive + kOurs + "\"Bin\"=hex:01,\\\r\n  02,\\\r\n  03\r\n\"S\"=\"1\""},
        OneKeyCase{"DefaultValueHex",
                   kFive + "[HKEY_CURRENT_USER\\A]\r\n@ = hex(2):41,00,\\\r\n" + kOurs},
        OneKeyCase{"CommentsAndJunk", kFive + "; [HKEY_CURRENT_USER\\x]\\\r\njunk\\\r\n" + kOurs},
        OneKeyCase{"LongValueOfAnotherKey", kFive + "[HKEY_CURRENT_USER\\A]\r\n\"Big\"=\"" +
                                                std::string(100000, 'v') + "\"\r\n" + kOurs},
        OneKeyCase{"ValueOfTheKeyLongerThanAMebibyte", kFive + kOurs + "\"Big\"=\"" +
                                                           std::string(1500000, 'v') +
                                                           "\\\"\"  \r\n\"S\"=\"1\""},
        OneKeyCase{"LastLineBlank", "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n  \t"},
        OneKeyCase{"CrOnly", "REGEDIT4\r[HKEY_CURRENT_USER\\A]\r"},
        OneKeyCase{"Utf8ByteOrderMark", "\xEF\xBB\xBFREGEDIT4\n[HKEY_CURRENT_USER\\A]\n"}),
    RowName());

// UTF-16LE code units as bytes, halves that pair with nothing too, which no UTF-8 text can hold.
std::string Units(std::initializer_list<char16_t> units)
{
    std::string bytes;
    for (const char16_t unit : units) {
        // Low byte first: 0xD800 becomes 00 D8.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// For text in the middle of a file, where ToUtf16Le would put a second byte order mark.
std::string Utf16(std::string_view utf8)
{
    return Utf16LeFromUtf8(utf8);
}

struct Utf16LineCase
{
    const char *name;
    // A value line of the settings key in a UTF-16LE export, without its line end.
    std::string line;
    // Given in UTF-8, as the reader's names are, although the line spells it in UTF-16.
    const char *valueName;
    RegistryValue value;
};

class Utf16FileTest : public ::testing::TestWithParam<Utf16LineCase>
{};

// Read whole and in pieces that cut units and pairs, as the settings file is read.
TEST_P(Utf16FileTest, ValueReadsAsUtf8)
{
    const std::string bytes =
        ToUtf16Le(kFive + kOurs) + GetParam().line + Utf16("\r\n\"Next\"=\"1\"\r\n");
    // The first size gives the file in one piece. Pieces of 1 and 3 bytes cut a unit in two,
    // pieces of 2 cut a surrogate pair between its halves, and 7 moves the cut along from piece to
    // piece.
    for (const std::size_t piece : {bytes.size(), std::size_t{1}, std::size_t{2}, std::size_t{3},
                                    std::size_t{4}, std::size_t{7}}) {
        const RegFile file = ReadKey(bytes, piece);
        const RegistryValue *value = FindValue(file, kSettingsKeyPath, GetParam().valueName);
        // ASSERT and not EXPECT, because the next line reads through the pointer.
        ASSERT_NE(value, nullptr) << "pieces of " << piece;
        EXPECT_EQ(*value, GetParam().value) << "pieces of " << piece;
        // The line after reads on.
        const RegistryValue *next = FindValue(file, kSettingsKeyPath, "Next");
        ASSERT_NE(next, nullptr) << "pieces of " << piece;
        EXPECT_EQ(next->data, "1\0"s) << "pieces of " << piece;
    }
}

// A pair is joined as 0x10000 + (high - 0xD800) * 0x400 + (low - 0xDC00): 3d,d8 and 00,de are D83D
// and DE00, which give U+1F600, even with a line break between them. The four pairs at the ends of
// the ranges give U+10000, U+10FFFF, U+103FF and U+10FC00. A half without its partner becomes one
// U+FFFD; DC00 before DBFF is the wrong order, so these two make two of them.
INSTANTIATE_TEST_SUITE_P(
    Lines, Utf16FileTest,
    ::testing::Values(
        Utf16LineCase{"EmojiText", Utf16("\"Filters\"=\"😀 (*.*)|*.*\""), "Filters",
                      Value(kRegSz, "😀 (*.*)|*.*\0"s)},
        Utf16LineCase{"TextAtTheEndsOfTheHalvesRanges",
                      Utf16("\"Filters\"=\"") +
                          Units({0xD800, 0xDC00, 0xDBFF, 0xDFFF, 0xD800, 0xDFFF, 0xDBFF, 0xDC00}) +
                          Utf16("|*.*\""),
                      "Filters", Value(kRegSz, "\U00010000\U0010FFFF\U000103FF\U0010FC00|*.*\0"s)},
        Utf16LineCase{"TextWithUnpairedHalves",
                      Utf16("\"Filters\"=\"a") +
                          Units({0xD800, u'b', 0xDFFF, u'c', 0xDC00, 0xDBFF, u'd', 0xDBFF}) +
                          Utf16("\""),
                      "Filters", Value(kRegSz, "a\uFFFDb\uFFFDc\uFFFD\uFFFDd\uFFFD\0"s)},
        Utf16LineCase{"ExpandableHexWithAPairSplitOverLines",
                      Utf16("\"Filters\"=hex(2):3d,d8,\\\r\n  00,de,ff,db,ff,df,00,00"), "Filters",
                      Value(kRegExpandSz, "😀\U0010FFFF\0"s)},
        Utf16LineCase{"ExpandableHexWithUnpairedHalves",
                      Utf16("\"Filters\"=hex(2):ff,db,41,00,00,dc,ff,db"), "Filters",
                      Value(kRegExpandSz, "\uFFFDA\uFFFD\uFFFD"s)},
        Utf16LineCase{"CyrillicExpandableHexOverThreeLines",
                      Utf16("\"Filters\"=hex(2):10,04,40,04,45,04,38,04,32,04,4b,04,20,00,28,00,"
                            "2a,00,2e,00,\\\r\n"
                            "  7a,00,69,00,70,00,29,00,7c,00,2a,00,2e,00,7a,00,69,00,70,00,\\\r\n"
                            "  00,00"),
                      "Filters", Value(kRegExpandSz, "Архивы (*.zip)|*.zip\0"s)},
        Utf16LineCase{"CyrillicNameAndText", Utf16("\"Комментарий\"=\"Скорость линии\""),
                      "Комментарий", Value(kRegSz, "Скорость линии\0"s)},
        Utf16LineCase{"ExpandableHexUnexpanded",
                      Utf16("\"Path\"=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,00,00"), "Path",
                      Value(kRegExpandSz, "%TEMP%\0"s)}),
    RowName());

TEST(OneKeyReader, ReadsRandomFilesAsTheWholeFile)
{
    // Sections that are the key, nearly the key or below it, values that go on, and lines that
    // nearly do. Backslashes before a closing quote work in pairs: after 70 the quote ends the
    // name and the hex value goes on, after 71 the quote is escaped and the name stays open.
    // Adding or removing a line changes the texts that the seed gives in all the rounds.
    const std::vector<std::string> lines = {
        kSettingsSection,
        "[hkey_current_user\\software\\orrimet\\dunvari\\1.0\\sub]",
        "[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0\\\\x]",
        "[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0\\]",
        "[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0",
        "[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0\\" + std::string(60, 's') + "]",
        "[HKEY_CURRENT_USER\\Other]",
        "[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet]",
        "[HKEY_CURRENT_USER]",
        "  [HKEY_CURRENT_USER\\SOFTWARE\\ORRIMET\\Dunvari\\1.0]\t",
        "[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0 ]",
        "[-HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]",
        "\"Speed\"=\"9600\"",
        "\"Sp\\\"eed\"=\"1\"",
        "\"Speed\"=hex:01,\\",
        "  02,\\",
        "  03",
        "@=hex(2):41,00,\\",
        "\"a\\\\\"=hex:01,\\",
        "\"x\"  =  HEX:01,\\  ",
        "\"x\"=he\\",
        "\"\\\\\\\"=hex:\\",
        "\"\\\\\\\\\"=hex:\\",
        "\"" + std::string(70, '\\') + "\"=hex:\\",
        "\"" + std::string(71, '\\') + "\"=hex:\\",
        "@ \t= \tHeX:\\",
        "@=hex" + std::string(60, ' ') + "\\",
        "@=HEX\\",
        "@x=hex\\",
        "x@=hex\\",
        "@=xex\\",
        "@=hee\\",
        "\"x\"=\\",
        "\"]\"=\"]\"",
        "x ]",
        "\\",
        "\"Speed\"=-",
        "; comment \\",
        "",
        "  ",
        "\t\r",
        "\"Speed\"=dword:00000001",
        "\"Big\"=\"" + std::string(200, 'b') + "\"",
    };
    std::mt19937 random(18);
    for (int round = 0; round < 3000; ++round) {
        std::string text = round % 5 == 0 ? "REGEDIT4" : std::string(kHeader);
        // Every third round uses \r\n. Of the rest, multiples of 7 use a lone \r, and the others
        // \n: round 7 gets \r, but round 21 gets \r\n.
        const char *eol = round % 3 == 0 ? "\r\n" : round % 7 == 0 ? "\r" : "\n";
        const int count = static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i) {
            text += eol;
            // Up to two blanks before a line, and below up to two tabs after it, so a backslash or
            // a bracket is often not the last byte.
            if (random() % 4 == 0)
                text += std::string(random() % 3, ' ');
            text += lines[random() % lines.size()];
            if (random() % 4 == 0)
                text += std::string(random() % 3, '\t');
        }
        // About half of the files end without a line end, which leaves the last line to be judged
        // at the end of the bytes.
        if (random() % 2 == 0)
            text += eol;
        std::string bytes = random() % 3 == 0 ? ToUtf16Le(text) : text;
        // One more byte leaves a UTF-16 file with half a unit at its end.
        if (random() % 10 == 0)
            bytes += static_cast<char>(random() % 256);
        // Stops at the first difference and prints the file, so that it can be made into a named
        // row.
        ASSERT_TRUE(ReadsAsTheWholeFile(bytes)) << ::testing::PrintToString(bytes);
    }
}

// Lines of another key are judged many bytes at a time, and what a line runs over from one step
// to the next is carried: each tricky line at every place in the first steps, followed by the key.
TEST(OneKeyReader, JudgesALineOfAnotherKeyAtAnyPlace)
{
    // The backslash rows come in pairs, an odd number that escapes the quote and an even one that
    // does not: 3 and 4, 65 and 64. The last row is a section with a long blank end, where the
    // bracket lies far from the end of the line.
    const std::vector<std::string> lines = {
        "@=hex:\\",
        "  @ =\tHEX:00, \\  ",
        "\"a\"=hex:00,\\",
        "\"\\\\\\\"=hex:\\",
        "\"\\\\\\\\\"=hex:\\",
        "\"" + std::string(64, '\\') + "\"=hex:\\",
        "\"" + std::string(65, '\\') + "\"=hex:\\",
        "[HKEY_CURRENT_USER\\Other]" + std::string(70, ' '),
    };
    for (const std::string &line : lines) {
        // A comment line of growing length moves the tricky line on by one byte each time, through
        // 130 places.
        for (std::size_t before = 0; before < 130; ++before) {
            std::string bytes(kHeader);
            bytes += "\n;" + std::string(before, 'p') + "\n";
            bytes += line + "\n";
            // The key follows at once, so a wrong verdict on the line shows: a hex value that goes
            // on runs into the section line, and otherwise the section opens the key and Speed
            // belongs to it.
            bytes += kSettingsSection + "\n\"Speed\"=\"1\"\n";
            ASSERT_TRUE(ReadsAsTheWholeFile(bytes)) << ::testing::PrintToString(bytes);
        }
    }
}

// The lines of a kept value after its first are taken many at a time: tricky lines at any place
// of a value of many, whatever its type and however it ends.
TEST(OneKeyReader, ReadsAValueOfManyLinesAsTheWholeFile)
{
    // Each goes on to the next line; the third's type is ended by a line of "(7):".
    const std::vector<std::string> starts = {"\"Bin\"=hex:", "@=hex(2):41,00,", "\"Bin\"=hex",
                                             "\"Bin\"=hex(zz):00,"};
    const std::vector<std::string> lines = {
        "0,\\",
        "  00,\\",
        "\\",
        "0\\",
        "1,\\",
        "(7):\\",
        " 0 ,\\",
        "0,\\ \t",
        "0,\\" + std::string(70, ' '),
        std::string(70, ' ') + "0,\\",
        "0, \\",
        "\t\\",
        "x\\",
        "\\\\",
        "0,\\\\",
        "0,\\,\\",
        "aB,",
        "  01,02,03,04,05,\\",
        "10,11,12,13,14,15,16,17,18,19,1a,1b,1c,\\",
    };
    // 120 characters of hex, for a line much longer than those in the table.
    std::string longLine;
    for (int i = 0; i < 40; ++i)
        longLine += "0f,";
    // How the value stops: with a digit, a blank line, an open comma, junk, or a backslash that is
    // not last. The final one ends in a backslash, so the value goes on into the Speed line that
    // comes after it.
    const std::vector<std::string> ends = {"00", "", "  ", "0,", "x", "\\ x", longLine + "\\"};
    std::mt19937 random(7);
    for (int round = 0; round < 400; ++round) {
        const char *eol = round % 3 == 0 ? "\r\n" : "\n";
        std::string text = std::string(kHeader) + eol + kSettingsSection + eol +
                           starts[random() % starts.size()] + "\\" + eol;
        // From 0 to 79 lines, so that some values end at once and others are long enough to be
        // taken many lines at a time.
        for (std::size_t i = random() % 80; i > 0; --i) {
            // One number more than the table has lines; that extra pick stands for the long line.
            const std::size_t pick = random() % (lines.size() + 1);
            text += (pick == lines.size() ? longLine + "\\" : lines[pick]) + eol;
        }
        // Speed comes right after the value, so ending the value a line too early or too late
        // changes what is read for the key.
        text += ends[random() % ends.size()] + eol + "\"Speed\"=\"1\"" + eol;
        const std::string bytes = round % 4 == 0 ? ToUtf16Le(text) : text;
        ASSERT_TRUE(ReadsAsTheWholeFile(bytes)) << ::testing::PrintToString(bytes);
    }
}

TEST(OneKeyReader, ReadsRandomBytesAsTheWholeFile)
{
    std::mt19937 random(42);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 300; ++round) {
        std::string bytes = round % 2 ? std::string(kHeader) : "\xFF\xFE";
        // The header has to be alone on its line, or the random bytes would join it and the file
        // would be no registry file. Even rounds have just the UTF-16LE byte order mark and need
        // no line end.
        if (round % 2)
            bytes += '\n';
        // At most 400 bytes, since each file is read once for every piece size and up to 40 times
        // more for the cuts.
        const int length = 1 + static_cast<int>(random() % 400);
        for (int i = 0; i < length; ++i)
            bytes += static_cast<char>(byte(random));
        ASSERT_TRUE(ReadsAsTheWholeFile(bytes)) << ::testing::PrintToString(bytes);
    }
}

} // namespace
