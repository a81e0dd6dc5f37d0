// The settings store's rules: defaults, types, integer texts and values that change while read,
// on a registry in memory, which folds names as either system does.
#include "settingsstore.h"

#include "casename.h"
#include "literals.h"
#include "memoryregistry.h"
#include "raceregistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace dunvari;
using namespace std::string_literals;

namespace {

// The store's rules, the same on every system, on a tree in memory that the test changes.
class SettingsStoreTest : public ::testing::Test
{
protected:
    // Each store gets its own registry object over the one shared tree, so a change a test makes
    // to the tree after opening is seen by the store's next read.
    SettingsStore Open() { return SettingsStore(Registry(), kSettingsKey); }
    // The store takes ownership of what this returns, while the tree stays with the fixture.
    // RaceTest passes the same object into a RaceRegistry instead.
    std::unique_ptr<MemoryRegistry> Registry() { return std::make_unique<MemoryRegistry>(tree); }
    // A value of the settings key.
    void Set(std::string_view name, std::uint32_t type, std::string data)
    {
        // The data goes in as raw bytes with their length, so a test can store embedded NULs, no
        // closing NUL or nothing at all. If the key is gone, setting a value makes it again.
        tree->Set(std::string(kSettingsKeyPath), std::string(name), type, std::move(data));
    }
    // A text value as the registry stores it, with its closing NUL.
    void SetText(std::string_view name, std::string_view text)
    {
        // The appended NUL counts in the length: "" is stored as one byte, which is not the same
        // case as a value of no bytes set through Set.
        Set(name, kRegSz, std::string(text) + '\0');
    }

    // Shared with every registry made from it, so it outlives the stores and its openHandles can
    // still be checked after a store has closed.
    std::shared_ptr<MemoryRegistry::Tree> tree = std::make_shared<MemoryRegistry::Tree>();
};

// Opening makes the missing key, but reading a default must not write it back: the key exists
// afterwards and holds no values.
TEST_F(SettingsStoreTest, NoKeyGivesAllDefaultsAndCreatesTheKey)
{
    {
        // The inner scope ends the store's life before the last check, which needs its handle
        // closed.
        SettingsStore store = Open();
        EXPECT_EQ(StoredSpeed(store), 28800);
        EXPECT_EQ(StoredDivision(store), 1024);
        EXPECT_EQ(StoredAccuracy(store), 2);
        EXPECT_EQ(store.ReadString("Filters", kDefaultFilters), kDefaultFilters);
        // The one handle is the store's key; the four reads before this line have left no other
        // open.
        EXPECT_EQ(tree->openHandles, 1);
    }
    EXPECT_TRUE(tree->keys.contains(std::string(kSettingsKeyPath)));
    EXPECT_TRUE(tree->keys.at(std::string(kSettingsKeyPath)).empty());
    EXPECT_EQ(tree->openHandles, 0);
}

// Without its key the store reads no value, not even one of the same name at the top of the tree.
TEST_F(SettingsStoreTest, KeyThatCannotBeCreatedGivesEveryDefault)
{
    // With creation refused and no key in the tree, the store has nothing to open, yet its
    // constructor must not throw.
    tree->refuseCreate = true;
    // The empty path is the top of the tree. A store that read on without a key would find 9600
    // and "top" here instead of its defaults. The s suffix keeps the explicit NUL in the data.
    tree->Set("", "Speed", kRegSz, "9600\0"s);
    tree->Set("", "Filters", kRegSz, "top\0"s);
    {
        SettingsStore store = Open();
        EXPECT_EQ(StoredSpeed(store), 28800);
        EXPECT_EQ(store.ReadString("Filters", kDefaultFilters), kDefaultFilters);
        // Nothing was opened, so there is no handle to count even while the store lives.
        EXPECT_EQ(tree->openHandles, 0);
    }
    EXPECT_FALSE(tree->keys.contains(std::string(kSettingsKeyPath)));
}

// One value of a type that is not text, with the exact message its reading must raise.
struct TypeErrorCase
{
    const char *name;
    const char *valueName;
    std::uint32_t type;
    // A std::string and not a C string, because the data holds NUL bytes and its length matters: a
    // value of no bytes would raise nothing.
    std::string data;
    const char *message;
};

// Takes the tree and its helpers from the fixture and adds only the parameter.
class TypeErrorTest : public SettingsStoreTest, public ::testing::WithParamInterface<TypeErrorCase>
{};

// A wrong type is an error and not a missing value, so neither the text read nor the integer read
// may fall back to its default.
TEST_P(TypeErrorTest, NonTextValueWithDataRaises)
{
    Set(GetParam().valueName, GetParam().type, GetParam().data);
    SettingsStore store = Open();
    try {
        store.ReadString(GetParam().valueName, "default");
        // Reached only if the read returned; without it a store that gave back "default" would
        // pass unnoticed.
        FAIL() << "no exception";
    } catch (const RegistryError &error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
    // The integer read meets the same type check before it parses anything, so 7 must not come
    // back.
    EXPECT_THROW(store.ReadInteger(GetParam().valueName, 7), RegistryError);
}

// The type alone decides, even where the bytes would make sense. The DWORD 00 E1 00 00 is 57600 in
// little-endian order, and the binary "3" would be a valid division as text, but both raise. Four
// zero bytes are still data, so the last row raises too, and its message carries the Cyrillic name
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Types, TypeErrorTest,
    ::testing::Values(
        TypeErrorCase{"DwordSpeed", "Speed", kRegDword, "\x00\xe1\x00\x00"s,
                      "Invalid data type for 'Speed'"},
        TypeErrorCase{"DwordAccuracy", "Accuracy", kRegDword, "\x01\x00\x00\x00"s,
                      "Invalid data type for 'Accuracy'"},
        TypeErrorCase{"MultiTextFilters", "Filters", kRegMultiSz, "a\0\0"s,
                      "Invalid data type for 'Filters'"},
        TypeErrorCase{"BinaryDivision", "Division", kRegBinary, "3",
                      "Invalid data type for 'Division'"},
        TypeErrorCase{"QwordSpeed", "Speed", kRegQword, "\x00\xe1\x00\x00\x00\x00\x00\x00"s,
                      "Invalid data type for 'Speed'"},
        TypeErrorCase{"NoneSpeed", "Speed", kRegNone, "5", "Invalid data type for 'Speed'"},
        TypeErrorCase{"CyrillicNameInTheMessage", "Скорость", kRegDword, "\0\0\0\0"s,
                      "Invalid data type for 'Скорость'"}),
    RowName());

// The accessor has a default of 28800, but it must let the type error through and not hide it
// behind that number.
TEST_F(SettingsStoreTest, DwordSpeedRaisesThroughTheAccessor)
{
    Set("Speed", kRegDword, "\x00\xe1\x00\x00"s);
    SettingsStore store = Open();
    try {
        StoredSpeed(store);
        FAIL() << "no exception";
    } catch (const RegistryError &error) {
        EXPECT_STREQ(error.what(), "Invalid data type for 'Speed'");
    }
    // The failure leaves the store as it was, and the next read goes on afresh.
    EXPECT_EQ(StoredAccuracy(store), 2);
    // Replaces both type and data in the open store's key. The leading blank is skipped and 0xE100
    // is 14 * 4096 + 256 = 57600.
    SetText("Speed", " 0xE100");
    EXPECT_EQ(StoredSpeed(store), 57600);
}

// No bytes means empty text whatever the type, so the type check must come after the length check.
// An empty text is a value for the filters, which give "" and not their default; it is no integer,
// so the numbers give theirs. Accuracy differs in holding one NUL byte, with the same result.
TEST_F(SettingsStoreTest, ZeroLengthValueOfAnyTypeReadsAsEmptyText)
{
    Set("Filters", kRegBinary, "");
    Set("Speed", kRegDword, "");
    Set("Division", kRegMultiSz, "");
    SetText("Accuracy", "");
    SettingsStore store = Open();
    EXPECT_EQ(store.ReadString("Filters", kDefaultFilters), "");
    EXPECT_EQ(StoredSpeed(store), 28800);
    EXPECT_EQ(StoredDivision(store), 1024);
    EXPECT_EQ(StoredAccuracy(store), 2);
}

// A text ends at its first NUL, and without one at the end of its data.
TEST_F(SettingsStoreTest, TextAfterAnEmbeddedNulIsIgnored)
{
    // The literal is split because "\00" would be read as one octal escape, leaving no text after
    // the NUL. As written, the data is 9600, NUL, 0, NUL, and a reader that joined the parts would
    // get 96000.
    Set("Speed", kRegSz,
        "9600\0"
        "0\0"s);
    // The expandable type counts as text as well and is cut at its NUL in the same way.
    Set("Filters", kRegExpandSz, "a\0b\0"s);
    // One byte with no closing NUL: the reader must stop at the data's length and not look for a
    // terminator beyond it.
    Set("Accuracy", kRegSz, "1");
    SettingsStore store = Open();
    EXPECT_EQ(StoredSpeed(store), 9600);
    EXPECT_EQ(store.ReadString("Filters", ""), "a");
    EXPECT_EQ(StoredAccuracy(store), 1);
}

// Every read finds the key afresh: gone, it gives the defaults; made again, its values.
TEST_F(SettingsStoreTest, KeyRemovedAndCreatedAgainIsSeenWhileOpen)
{
    SetText("Speed", "9600");
    SettingsStore store = Open();
    EXPECT_EQ(StoredSpeed(store), 9600);
    // Takes the key and its values from under the open store. The next read must give the default,
    // not raise and not repeat 9600.
    tree->keys.erase(std::string(kSettingsKeyPath));
    EXPECT_EQ(StoredSpeed(store), 28800);
    // Makes the key anew, so a store that held on to the key it first opened would still answer
    // 28800.
    SetText("Speed", "14400");
    EXPECT_EQ(StoredSpeed(store), 14400);
    SetText("Accuracy", "1");
    EXPECT_EQ(StoredAccuracy(store), 1);
}

// One set of folding rules and what a lookup in another case finds under it.
struct NameCase
{
    const char *name;
    RegistryRules rules;
    // What the filters stored as "Фильтры" read as "фИЛЬТРЫ".
    const char *filters;
};

// Does not use the store fixture, because the rules are given to the tree when it is made.
class NameTest : public ::testing::TestWithParam<NameCase>
{};

// How names fold is the registry's: the store hands them on as they are.
TEST_P(NameTest, NamesAreFoldedByTheRegistry)
{
    const auto tree = std::make_shared<MemoryRegistry::Tree>(GetParam().rules);
    // StoredSpeed asks for "Speed", which differs from this name only in Latin letters, so it is
    // found under both sets of rules.
    tree->Set(std::string(kSettingsKeyPath), "SPEED", kRegSz, "14400\0"s);
    tree->Set(std::string(kSettingsKeyPath), "Фильтры", kRegSz, "a|*.a\0"s);
    SettingsStore store(std::make_unique<MemoryRegistry>(tree), kSettingsKey);
    EXPECT_EQ(StoredSpeed(store), 14400);
    EXPECT_EQ(store.ReadString("фИЛЬТРЫ", "d"), GetParam().filters);
}

// The Linux rules do not match the Cyrillic letters across case, so the lookup misses and gives
// the default "d"; the Windows rules match them and give the stored filters.
INSTANTIATE_TEST_SUITE_P(Rules, NameTest,
                         ::testing::Values(NameCase{"Linux", RegistryRules::Linux, "d"},
                                           NameCase{"Windows", RegistryRules::Windows, "a|*.a"}),
                         RowName());

// The shared text is the registry's own bytes up to the NUL, and outlives the store and the value.
TEST_F(SettingsStoreTest, SharedTextIsTheRegistrysBytes)
{
    SetText("Filters", "a|*.a");
    // Declared outside the store's scope so that both texts are read after the store is gone.
    SharedText filters, speed;
    {
        SettingsStore store = Open();
        filters = store.ReadSharedString("Filters", kDefaultFilters);
        // No Speed value exists, so this text comes from the default passed in, and it too must
        // stay readable after the store closes.
        speed = store.ReadSharedString("Speed", "28800");
    }
    const RegistryData &kept = tree->keys.at(std::string(kSettingsKeyPath)).at("Filters").data;
    // Compares addresses, not characters: a copy with equal text would fail here.
    EXPECT_EQ(filters.text.data(), kept.bytes().data());
    EXPECT_EQ(filters.text, "a|*.a");
    EXPECT_EQ(speed.text, "28800");
    // Replaces the value in the tree. The shared text must keep the old bytes alive, since its
    // view would otherwise point into freed memory.
    SetText("Filters", "b|*.b");
    EXPECT_EQ(filters.text, "a|*.a");
}

// Text comes back byte for byte: blanks at the ends, quotes and backslash stay, and %HOME% is not
// expanded.
TEST_F(SettingsStoreTest, FiltersKeepTheirBlanksAndReferences)
{
    SetText("Filters", "  \"%HOME%\" \\ |*.*  ");
    SettingsStore store = Open();
    EXPECT_EQ(store.ReadString("Filters", kDefaultFilters), "  \"%HOME%\" \\ |*.*  ");
}

// One stored text and what each of the three accessors makes of it.
struct StoredCase
{
    const char *text;
    std::int32_t speed;
    std::int32_t division;
    std::int32_t accuracy;
};

class StoredValueTest : public SettingsStoreTest, public ::testing::WithParamInterface<StoredCase>
{};

// What each preference makes of an integer; how a text reads as one is ParseIntegerText's.
TEST_P(StoredValueTest, AccessorsMapTheStoredText)
{
    // The same text goes under all three names, so each row shows the three mappings side by side.
    for (const char *name : {"Speed", "Division", "Accuracy"})
        SetText(name, GetParam().text);
    SettingsStore store = Open();
    EXPECT_EQ(StoredSpeed(store), GetParam().speed);
    EXPECT_EQ(StoredDivision(store), GetParam().division);
    EXPECT_EQ(StoredAccuracy(store), GetParam().accuracy);
}

// Speed passes any integer on, even -1. Division takes 0 to 4 as a position in the unit list, so 3
// gives 1048576, and any other integer gives 0. Accuracy keeps 0, 1 and 2 and turns the other
// integers here into 2. A text that is no integer, such as "2.0", gives the defaults 28800, 1024
// and 2. The test names carry the row's index beside its text.
INSTANTIATE_TEST_SUITE_P(Texts, StoredValueTest,
                         ::testing::Values(StoredCase{"", 28800, 1024, 2}, StoredCase{"0", 0, 0, 0},
                                           StoredCase{"1", 1, 1, 1}, StoredCase{"2", 2, 1024, 2},
                                           StoredCase{"3", 3, 1048576, 2},
                                           StoredCase{"4", 4, 1073741824, 2},
                                           StoredCase{"5", 5, 0, 2}, StoredCase{"-1", -1, 0, 2},
                                           StoredCase{"2.0", 28800, 1024, 2},
                                           StoredCase{"33600", 33600, 0, 2}),
                         [](const auto &info) { return CaseName(info.index, {info.param.text}); });

// One change to the tree in the middle of a read, with either the text or the error that must
// follow.
struct RaceCase
{
    const char *name;
    // What another process does to the tree between the size query and the data read.
    std::function<void(MemoryRegistry::Tree &)> change;
    // Empty when the read must raise; only then is message compared.
    std::optional<std::string> text;
    const char *message;
};

class RaceTest : public SettingsStoreTest, public ::testing::WithParamInterface<RaceCase>
{};

TEST_P(RaceTest, DataThatVanishesOrGrowsBeforeTheReadFails)
{
    // Five bytes with the closing NUL, which is the size the store learns before the change.
    SetText("Speed", "9600");
    {
        // The wrapper runs the row's change on the same tree the store reads, between the two
        // steps of the read.
        SettingsStore store(
            std::make_unique<RaceRegistry>(Registry(), [&] { GetParam().change(*tree); }),
            kSettingsKey);
        if (GetParam().text) {
            EXPECT_EQ(store.ReadString("Speed", "d"), *GetParam().text);
        } else {
            try {
                store.ReadString("Speed", "d");
                FAIL() << "no exception";
            } catch (const RegistryError &error) {
                EXPECT_STREQ(error.what(), GetParam().message);
            }
        }
        // Holds after an error as well: a failed read must neither leak a handle nor close the
        // store's own.
        EXPECT_EQ(tree->openHandles, 1);
        // The next read starts afresh.
        EXPECT_EQ(store.ReadString("Filters", "d"), "d");
    }
    EXPECT_EQ(tree->openHandles, 0);
}

// Overwrites Speed from inside a row's change, where the fixture's Set cannot be reached.
void SetSpeed(MemoryRegistry::Tree &tree, std::uint32_t type, std::string data)
{
    tree.Set(std::string(kSettingsKeyPath), "Speed", type, std::move(data));
}

// Speed starts at five bytes. "115200" needs seven, so the read fails rather than returning a cut
// text; "96" needs three and is taken at its new length. The DWORD's four bytes fit, so that read
// succeeds and must be refused by the type that came with the data, not by the type seen in the
// size query; 80 25 is 9600 in little-endian order.
INSTANTIATE_TEST_SUITE_P(
    Changes, RaceTest,
    ::testing::Values(
        RaceCase{"ValueRemoved",
                 [](MemoryRegistry::Tree &tree) {
                     // Removes the value but leaves its key, unlike the next row, which empties
                     // the whole tree.
                     tree.keys.at(std::string(kSettingsKeyPath)).erase("Speed");
                 },
                 std::nullopt, "Failed to get data for 'Speed'"},
        RaceCase{"KeyRemoved", [](MemoryRegistry::Tree &tree) { tree.keys.clear(); }, std::nullopt,
                 "Failed to get data for 'Speed'"},
        RaceCase{"Grows", [](MemoryRegistry::Tree &tree) { SetSpeed(tree, kRegSz, "115200\0"s); },
                 std::nullopt, "Failed to get data for 'Speed'"},
        RaceCase{"Shrinks", [](MemoryRegistry::Tree &tree) { SetSpeed(tree, kRegSz, "96\0"s); },
                 "96", ""},
        RaceCase{"BecomesADword",
                 [](MemoryRegistry::Tree &tree) { SetSpeed(tree, kRegDword, "\x80\x25\0\0"s); },
                 std::nullopt, "Invalid data type for 'Speed'"}),
    RowName());

// A text and its integer, or no value where the text must be refused.
struct IntegerCase
{
    const char *text;
    std::optional<std::int32_t> value;
};

// The index goes into the name with the text, as the texts hold signs and blanks, and one is
// empty.
std::string IntegerName(const testing::TestParamInfo<IntegerCase> &info)
{
    return CaseName(info.index, {info.param.text});
}

class IntegerTextTest : public ::testing::TestWithParam<IntegerCase>
{};

TEST_P(IntegerTextTest, Parses)
{
    // The quotes in the failure message make leading and trailing blanks visible.
    EXPECT_EQ(ParseIntegerText(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// Leading spaces are skipped, but not tabs, and nothing may follow the digits. Decimals take one
// sign and must fit 32 bits. The prefixes $, x, X, 0x and 0X start hexadecimal, which takes no
// sign and fills 32 bits, so $FFFFFFFF is -1 and $100000000 is refused. The limit is on the value,
// not the digit count: leading zeros do not matter. The minimum is written -2147483647 - 1 because
// 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Texts, IntegerTextTest,
    ::testing::Values(
        IntegerCase{"57600", 57600}, IntegerCase{"   57600", 57600},
        IntegerCase{"57600 ", std::nullopt}, IntegerCase{"$E100", 57600},
        IntegerCase{"xE100", 57600}, IntegerCase{"0xE100", 57600},
        IntegerCase{"-$E100", std::nullopt}, IntegerCase{"33600", 33600}, IntegerCase{"0", 0},
        IntegerCase{"-1", -1}, IntegerCase{"$FFFFFFFF", -1},
        IntegerCase{"2147483648", std::nullopt}, IntegerCase{"-2147483648", -2147483647 - 1},
        IntegerCase{"2.0", std::nullopt}, IntegerCase{"", std::nullopt}, IntegerCase{"3", 3},
        IntegerCase{"2147483647", 2147483647}, IntegerCase{"+2147483647", 2147483647},
        IntegerCase{"-2147483649", std::nullopt}, IntegerCase{"99999999999999999999", std::nullopt},
        IntegerCase{"-0", 0}, IntegerCase{"+0", 0}, IntegerCase{"000000000000000000042", 42},
        IntegerCase{"0042", 42}, IntegerCase{"+", std::nullopt}, IntegerCase{"-", std::nullopt},
        IntegerCase{"+-1", std::nullopt}, IntegerCase{"--1", std::nullopt},
        IntegerCase{"- 1", std::nullopt}, IntegerCase{"\t1", std::nullopt},
        IntegerCase{"1\t", std::nullopt}, IntegerCase{"    ", std::nullopt},
        IntegerCase{"1 000", std::nullopt}, IntegerCase{"1,000", std::nullopt},
        IntegerCase{"1e3", std::nullopt}, IntegerCase{"١٢", std::nullopt},
        IntegerCase{"$", std::nullopt}, IntegerCase{"x", std::nullopt},
        IntegerCase{"X", std::nullopt}, IntegerCase{"0x", std::nullopt},
        IntegerCase{"0X", std::nullopt}, IntegerCase{"$ff", 255}, IntegerCase{"X1f", 31},
        IntegerCase{"0XaBc", 2748}, IntegerCase{"$7FFFFFFF", 2147483647},
        IntegerCase{"$80000000", -2147483647 - 1}, IntegerCase{"0x00000000FFFFFFFE", -2},
        IntegerCase{"$100000000", std::nullopt}, IntegerCase{"$1G", std::nullopt},
        IntegerCase{"+$10", std::nullopt}, IntegerCase{"+0x10", std::nullopt},
        IntegerCase{"$-1", std::nullopt}, IntegerCase{"0x 1", std::nullopt},
        IntegerCase{"$$1", std::nullopt}, IntegerCase{"0x0x1", std::nullopt},
        IntegerCase{"00x10", std::nullopt}, IntegerCase{"h10", std::nullopt},
        IntegerCase{"10h", std::nullopt}, IntegerCase{"  $10", 16},
        IntegerCase{"E100", std::nullopt}),
    IntegerName);

TEST(IntegerText, EndsAtTheFirstNul)
{
    using namespace std::string_view_literals;
    // The sv suffix gives a view with its full length, so the parser itself must stop at the NUL.
    // The split keeps the following 0 out of the escape.
    EXPECT_EQ(ParseIntegerText("9600\0"
                               "0"sv),
              9600);
    // The NUL comes first, so the text is empty and has no value; the 5 behind it does not count.
    EXPECT_EQ(ParseIntegerText("\0"
                               "5"sv),
              std::nullopt);
    // Gives 1 and not 0x1FF = 511: the NUL ends hexadecimal digits as well.
    EXPECT_EQ(ParseIntegerText("$1\0"
                               "FF"sv),
              1);
}

} // namespace
