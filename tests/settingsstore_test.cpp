#include "regfileregistry.h"
#include "settingsstore.h"

#include "casename.h"
#include "filebytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

using namespace dunvari;

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00\r\n\r\n"
                                     "[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\r\n";
constexpr std::string_view kInitialFilters =
    "Все файлы (*.*)|*.*|Архивы (*.zip; *.rar; *.arj)|*.zip;*.rar;*.arj";

class SettingsStoreTest : public RegistryFolderTest
{
protected:
    void SetUp() override
    {
        RegistryFolderTest::SetUp();
        seams.steps.write = [this](int fd, std::string_view bytes) {
            ++writes;
            return WriteSteps::WriteAll(fd, bytes);
        };
        seams.steps.append = [this](int fd, std::string_view bytes) {
            ++writes;
            return WriteSteps::AppendOnce(fd, bytes);
        };
    }

    SettingsStore Open() { return SettingsStore(Registry(), kSettingsKey); }
    std::unique_ptr<RegFileRegistry> Registry()
    {
        return std::make_unique<RegFileRegistry>(file, seams);
    }
    // A file whose settings key holds the given value lines.
    void WriteKey(std::string_view lines)
    {
        WriteBytes(file, std::string(kHeader) + std::string(lines));
    }

    RegFileSeams seams;
    int writes = 0;
};

TEST_F(SettingsStoreTest, NoFileGivesAllDefaultsAndCreatesExactlyTheKey)
{
    file = folder / "dunvari" / "registry.reg";
    {
        SettingsStore store = Open();
        EXPECT_EQ(StoredSpeed(store), 28800);
        EXPECT_EQ(StoredDivision(store), 1024);
        EXPECT_EQ(StoredAccuracy(store), 2);
        EXPECT_EQ(store.ReadString("Filters", kInitialFilters), kInitialFilters);
    }
    const std::string created = "Windows Registry Editor Version 5.00\n\n"
                                "[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\n";
    EXPECT_EQ(ReadBytes(file), created);
    struct stat info
    {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    // Later starts find the key and change nothing.
    for (int start = 0; start < 3; ++start) {
        SettingsStore store = Open();
        EXPECT_EQ(StoredSpeed(store), 28800);
    }
    EXPECT_EQ(ReadBytes(file), created);
    EXPECT_EQ(writes, 1);
}

TEST_F(SettingsStoreTest, PlatformConstructorUsesTheRegistryNamedByTheEnvironment)
{
    const char *old = std::getenv("DUNVARI_REGISTRY");
    const std::string saved = old ? old : "";
    ::setenv("DUNVARI_REGISTRY", file.c_str(), 1);
    WriteKey("\"Speed\"=\"57600\"\r\n");
    {
        SettingsStore store(kSettingsKey);
        EXPECT_EQ(StoredSpeed(store), 57600);
    }
    if (old)
        ::setenv("DUNVARI_REGISTRY", saved.c_str(), 1);
    else
        ::unsetenv("DUNVARI_REGISTRY");
}

// The file list changes the working folder when the user enters a folder.
TEST_F(SettingsStoreTest, RelativeRegistryNameKeepsTheFolderOfTheStart)
{
    const char *old = std::getenv("DUNVARI_REGISTRY");
    const std::string saved = old ? old : "";
    const std::filesystem::path start = std::filesystem::current_path();
    std::filesystem::create_directories(folder / "settings" / "sub");
    file = folder / "settings" / "registry.reg";
    WriteKey("\"Speed\"=\"57600\"\r\n");
    std::filesystem::current_path(folder);
    ::setenv("DUNVARI_REGISTRY", "settings/registry.reg", 1);
    std::int32_t speed = 0;
    {
        SettingsStore store(kSettingsKey);
        std::filesystem::current_path(folder / "settings" / "sub");
        speed = StoredSpeed(store);
    }
    std::filesystem::current_path(start);
    if (old)
        ::setenv("DUNVARI_REGISTRY", saved.c_str(), 1);
    else
        ::unsetenv("DUNVARI_REGISTRY");
    EXPECT_EQ(speed, 57600);
    EXPECT_FALSE(std::filesystem::exists(folder / "settings" / "sub" / "settings"));
}

TEST_F(SettingsStoreTest, EmptyFileCountsAsMissing)
{
    WriteBytes(file, "");
    SettingsStore store = Open();
    EXPECT_EQ(StoredSpeed(store), 28800);
    EXPECT_EQ(ReadBytes(file), "Windows Registry Editor Version 5.00\n\n"
                               "[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\n");
}

TEST_F(SettingsStoreTest, Utf16ExportWithCyrillicAndExpandableTextReadsRight)
{
    // "Архивы (*.zip)|*.zip" as REG_EXPAND_SZ, its hex run continued over three lines.
    const std::string text =
        "Windows Registry Editor Version 5.00\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\Orrimet]\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\Orrimet\\Dunvari\\1.0]\r\n"
        "\"Filters\"=hex(2):10,04,40,04,45,04,38,04,32,04,4b,04,20,00,28,00,2a,00,2e,00,\\\r\n"
        "  7a,00,69,00,70,00,29,00,7c,00,2a,00,2e,00,7a,00,69,00,70,00,\\\r\n"
        "  00,00\r\n"
        "\"Speed\"=hex(2):35,00,37,00,36,00,30,00,30,00,00,00\r\n"
        "\"Division\"=\"3\"\r\n"
        "\"Комментарий\"=\"Скорость линии\"\r\n"
        "\"Path\"=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,00,00\r\n"
        "\r\n";
    WriteBytes(file, ToUtf16Le(text));
    const std::string before = ReadBytes(file);
    SettingsStore store = Open();
    EXPECT_EQ(store.ReadString("Filters", "x"), "Архивы (*.zip)|*.zip");
    EXPECT_EQ(StoredSpeed(store), 57600);
    EXPECT_EQ(StoredDivision(store), 1048576);
    EXPECT_EQ(store.ReadString("Комментарий", ""), "Скорость линии");
    EXPECT_EQ(store.ReadString("Path", ""), "%TEMP%");
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_EQ(writes, 0);
}

TEST_F(SettingsStoreTest, TruncatedUtf16ExportGivesWhatItHolds)
{
    const std::string bytes = ToUtf16Le(std::string(kHeader) + "\"Speed\"=\"57600\"\r\n"
                                                               "\"Division\"=\"1\"\r\n\"Accu") +
                              "\x22";
    WriteBytes(file, bytes);
    SettingsStore store = Open();
    EXPECT_EQ(StoredSpeed(store), 57600);
    EXPECT_EQ(StoredDivision(store), 1);
    EXPECT_EQ(StoredAccuracy(store), 2);
    EXPECT_EQ(ReadBytes(file), bytes);
}

TEST_F(SettingsStoreTest, NamesCompareWithoutRegardToCase)
{
    WriteBytes(file, "REGEDIT4\n\n[hkey_current_user\\software\\ORRIMET\\dunvari\\1.0]\n"
                     "\"SPEED\"=\"9600\"\n");
    SettingsStore store = Open();
    EXPECT_EQ(StoredSpeed(store), 9600);
    EXPECT_EQ(writes, 0);
}

TEST_F(SettingsStoreTest, ParentKeyImpliedByAChildSectionIsNotAddedAgain)
{
    const std::string text = "Windows Registry Editor Version 5.00\n\n"
                             "[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0\\Child]\n"
                             "\"Speed\"=\"9600\"\n";
    WriteBytes(file, text);
    SettingsStore store = Open();
    EXPECT_EQ(StoredSpeed(store), 28800);
    EXPECT_EQ(ReadBytes(file), text);
}

struct TypeErrorCase
{
    const char *line;
    const char *name;
    const char *message;
};

class TypeErrorTest : public SettingsStoreTest, public ::testing::WithParamInterface<TypeErrorCase>
{};

TEST_P(TypeErrorTest, NonTextValueWithDataRaises)
{
    WriteKey(GetParam().line);
    SettingsStore store = Open();
    try {
        store.ReadString(GetParam().name, "default");
        FAIL() << "no exception";
    } catch (const RegistryError &error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
    EXPECT_THROW(store.ReadInteger(GetParam().name, 7), RegistryError);
}

INSTANTIATE_TEST_SUITE_P(
    Types, TypeErrorTest,
    ::testing::Values(
        TypeErrorCase{"\"Speed\"=dword:0000e100\r\n", "Speed", "Invalid data type for 'Speed'"},
        TypeErrorCase{"\"Accuracy\"=dword:00000001\r\n", "Accuracy",
                      "Invalid data type for 'Accuracy'"},
        TypeErrorCase{"\"Filters\"=hex(7):61,00,00,00,00,00\r\n", "Filters",
                      "Invalid data type for 'Filters'"},
        TypeErrorCase{"\"Division\"=hex:33\r\n", "Division", "Invalid data type for 'Division'"},
        TypeErrorCase{"\"Speed\"=hex(b):00,e1,00,00,00,00,00,00\r\n", "Speed",
                      "Invalid data type for 'Speed'"},
        TypeErrorCase{"\"Speed\"=hex(0):35\r\n", "Speed", "Invalid data type for 'Speed'"}),
    [](const auto &info) { return CaseName(info.index, {info.param.line}); });

TEST_F(SettingsStoreTest, DwordSpeedRaisesThroughTheAccessor)
{
    WriteKey("\"Speed\"=dword:0000e100\r\n");
    SettingsStore store = Open();
    try {
        StoredSpeed(store);
        FAIL() << "no exception";
    } catch (const RegistryError &error) {
        EXPECT_STREQ(error.what(), "Invalid data type for 'Speed'");
    }
    // The failure leaves the store as it was.
    EXPECT_EQ(StoredAccuracy(store), 2);
}

TEST_F(SettingsStoreTest, ZeroLengthValueOfAnyTypeReadsAsEmptyText)
{
    WriteKey("\"Filters\"=hex:\r\n"
             "\"Speed\"=hex(4):\r\n"
             "\"Division\"=hex(7):\r\n"
             "\"Accuracy\"=\"\"\r\n");
    SettingsStore store = Open();
    EXPECT_EQ(store.ReadString("Filters", kInitialFilters), "");
    EXPECT_EQ(StoredSpeed(store), 28800);
    EXPECT_EQ(StoredDivision(store), 1024);
    EXPECT_EQ(StoredAccuracy(store), 2);
}

TEST_F(SettingsStoreTest, TextAfterAnEmbeddedNulIsIgnored)
{
    // 9600, NUL, 0 as UTF-16LE text in a version 5.00 file.
    WriteKey("\"Speed\"=hex(1):39,00,36,00,30,00,30,00,00,00,30,00,00,00\r\n"
             "\"Filters\"=hex(2):61,00,00,00,62,00,00,00\r\n");
    SettingsStore store = Open();
    EXPECT_EQ(StoredSpeed(store), 9600);
    EXPECT_EQ(store.ReadString("Filters", ""), "a");
}

TEST_F(SettingsStoreTest, Regedit4HexTextIsTakenAsItStands)
{
    WriteBytes(file, "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\r\n"
                     "\"Speed\"=hex(1):39,36,30,30,00,30,00\r\n");
    SettingsStore store = Open();
    EXPECT_EQ(StoredSpeed(store), 9600);
}

TEST_F(SettingsStoreTest, FiltersKeepTheirBlanksAndReferences)
{
    WriteKey("\"Filters\"=\"  \\\"%HOME%\\\" \\\\ |*.*  \"\r\n");
    SettingsStore store = Open();
    EXPECT_EQ(store.ReadString("Filters", kInitialFilters), "  \"%HOME%\" \\ |*.*  ");
}

struct StoredCase
{
    const char *text;
    std::int32_t speed;
    std::int32_t division;
    std::int32_t accuracy;
};

class StoredValueTest : public SettingsStoreTest, public ::testing::WithParamInterface<StoredCase>
{};

TEST_P(StoredValueTest, AccessorsMapTheStoredText)
{
    const std::string text = GetParam().text;
    WriteKey("\"Speed\"=\"" + text + "\"\r\n\"Division\"=\"" + text + "\"\r\n\"Accuracy\"=\"" +
             text + "\"\r\n");
    SettingsStore store = Open();
    EXPECT_EQ(StoredSpeed(store), GetParam().speed);
    EXPECT_EQ(StoredDivision(store), GetParam().division);
    EXPECT_EQ(StoredAccuracy(store), GetParam().accuracy);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StoredValueTest,
    ::testing::Values(StoredCase{"", 28800, 1024, 2}, StoredCase{"0", 0, 0, 0},
                      StoredCase{"1", 1, 1, 1}, StoredCase{"2", 2, 1024, 2},
                      StoredCase{"3", 3, 1048576, 2}, StoredCase{"4", 4, 1073741824, 2},
                      StoredCase{"5", 5, 0, 2}, StoredCase{"-1", -1, 0, 2},
                      StoredCase{"$FFFFFFFF", -1, 0, 2}, StoredCase{"2.0", 28800, 1024, 2},
                      StoredCase{"33600", 33600, 0, 2}, StoredCase{"  57600", 57600, 0, 2},
                      StoredCase{"57600 ", 28800, 1024, 2},
                      StoredCase{"-2147483648", -2147483648, 0, 2},
                      StoredCase{"2147483648", 28800, 1024, 2}),
    [](const auto &info) { return CaseName(info.index, {info.param.text}); });

struct IntegerCase
{
    const char *text;
    std::optional<std::int32_t> value;
};

std::string IntegerName(const testing::TestParamInfo<IntegerCase> &info)
{
    return CaseName(info.index, {info.param.text});
}

class IntegerTextTest : public ::testing::TestWithParam<IntegerCase>
{};

TEST_P(IntegerTextTest, Parses)
{
    EXPECT_EQ(ParseIntegerText(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, IntegerTextTest,
    ::testing::Values(IntegerCase{"57600", 57600}, IntegerCase{"   57600", 57600},
                      IntegerCase{"57600 ", std::nullopt}, IntegerCase{"$E100", 57600},
                      IntegerCase{"xE100", 57600}, IntegerCase{"0xE100", 57600},
                      IntegerCase{"-$E100", std::nullopt}, IntegerCase{"33600", 33600},
                      IntegerCase{"0", 0}, IntegerCase{"-1", -1}, IntegerCase{"$FFFFFFFF", -1},
                      IntegerCase{"2147483648", std::nullopt},
                      IntegerCase{"-2147483648", -2147483647 - 1}, IntegerCase{"2.0", std::nullopt},
                      IntegerCase{"", std::nullopt}, IntegerCase{"3", 3}),
    IntegerName);

INSTANTIATE_TEST_SUITE_P(
    MoreCases, IntegerTextTest,
    ::testing::Values(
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
    EXPECT_EQ(ParseIntegerText("9600\0"
                               "0"sv),
              9600);
    EXPECT_EQ(ParseIntegerText("\0"
                               "5"sv),
              std::nullopt);
    EXPECT_EQ(ParseIntegerText("$1\0"
                               "FF"sv),
              1);
}

TEST_F(SettingsStoreTest, ReadOnlyFileGivesItsValuesAndIsNotWritten)
{
    WriteKey("\"Speed\"=\"9600\"\r\n\"Accuracy\"=\"1\"\r\n\"Filters\"=\"*.txt|*.txt\"\r\n");
    const std::string before = ReadBytes(file);
    ::chmod(file.c_str(), 0444);
    seams.mayWrite = [](const std::filesystem::path &) { return false; };
    SettingsStore store = Open();
    EXPECT_EQ(StoredSpeed(store), 9600);
    EXPECT_EQ(StoredAccuracy(store), 1);
    EXPECT_EQ(store.ReadString("Filters", kInitialFilters), "*.txt|*.txt");
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_EQ(writes, 0);
}

TEST_F(SettingsStoreTest, ReadOnlyFileWithoutTheKeyGivesDefaultsNotTheTopOfTheTree)
{
    const std::string text = "Windows Registry Editor Version 5.00\r\n\r\n"
                             "[HKEY_CURRENT_USER]\r\n\"Speed\"=\"9600\"\r\n\"Filters\"=\"top\"\r\n";
    WriteBytes(file, text);
    seams.mayWrite = [](const std::filesystem::path &) { return false; };
    SettingsStore store = Open();
    EXPECT_EQ(StoredSpeed(store), 28800);
    EXPECT_EQ(store.ReadString("Filters", kInitialFilters), kInitialFilters);
    EXPECT_EQ(ReadBytes(file), text);
    EXPECT_EQ(writes, 0);
}

class NotRegistryTest : public SettingsStoreTest, public ::testing::WithParamInterface<std::string>
{};

TEST_P(NotRegistryTest, IsNeverWritten)
{
    WriteBytes(file, GetParam());
    SettingsStore store = Open();
    EXPECT_EQ(StoredSpeed(store), 28800);
    EXPECT_EQ(StoredDivision(store), 1024);
    EXPECT_EQ(store.ReadString("Filters", "d"), "d");
    EXPECT_EQ(ReadBytes(file), GetParam());
    EXPECT_EQ(writes, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NotRegistryTest,
    ::testing::Values(
        std::string(
            "hello\n[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\n\"Speed\"=\"1\"\n"),
        std::string("\n"), std::string(" "), std::string("\xFF\xFE"), std::string("\xEF\xBB\xBF"),
        std::string("\nREGEDIT4\n"), std::string("REGEDIT5\n"),
        std::string("Windows Registry Editor Version 5.0\n"),
        std::string("\xFE\xFF\0R\0E\0G\0E\0D\0I\0T\0004\0\n", 20),
        std::string("\x7F"
                    "ELF\x02\x01\x01\0\0\0\0\0",
                    12)),
    [](const auto &info) { return CaseName(info.index, {info.param}); });

TEST_F(SettingsStoreTest, AnOutsideChangeIsSeenAtTheNextRead)
{
    WriteKey("\"Accuracy\"=\"1\"\r\n");
    SettingsStore store = Open();
    EXPECT_EQ(StoredAccuracy(store), 1);

    // An editor that saves in place.
    WriteKey("\"Accuracy\"=\"0\"\r\n\"Speed\"=\"14400\"\r\n");
    EXPECT_EQ(StoredAccuracy(store), 0);
    EXPECT_EQ(StoredSpeed(store), 14400);

    // An editor that saves a new file over the old one, same size.
    const std::filesystem::path other = folder / "new.reg";
    WriteBytes(other, std::string(kHeader) + "\"Accuracy\"=\"2\"\r\n\"Speed\"=\"19200\"\r\n");
    std::filesystem::rename(other, file);
    EXPECT_EQ(StoredAccuracy(store), 2);
    EXPECT_EQ(StoredSpeed(store), 19200);

    std::filesystem::remove(file);
    EXPECT_EQ(StoredSpeed(store), 28800);
    EXPECT_EQ(writes, 0);
}

// Runs a hook between the second size query and the data read, as another process might.
class RaceRegistry : public dunvari::Registry
{
public:
    RaceRegistry(std::unique_ptr<dunvari::Registry> inner, std::function<void()> hook,
                 int &openHandles)
        : openHandles(openHandles), m_inner(std::move(inner)), m_hook(std::move(hook))
    {}

    std::optional<RegistryKey> CreateKey(std::string_view subKey) override
    {
        return Count(m_inner->CreateKey(subKey));
    }
    std::optional<RegistryKey> OpenKey(RegistryKey key) override
    {
        return Count(m_inner->OpenKey(key));
    }
    std::optional<RegistryValueInfo> QueryValue(RegistryKey key, std::string_view name) override
    {
        auto info = m_inner->QueryValue(key, name);
        if (++queries % 2 == 0 && m_hook)
            m_hook();
        return info;
    }
    std::optional<RegistryValue> ReadValue(RegistryKey key, std::string_view name,
                                           std::uint32_t size) override
    {
        return m_inner->ReadValue(key, name, size);
    }
    void CloseKey(RegistryKey key) override
    {
        --openHandles;
        m_inner->CloseKey(key);
    }

    int queries = 0;
    int &openHandles;

private:
    std::optional<RegistryKey> Count(std::optional<RegistryKey> key)
    {
        if (key)
            ++openHandles;
        return key;
    }

    std::unique_ptr<dunvari::Registry> m_inner;
    std::function<void()> m_hook;
};

struct RaceCase
{
    const char *after;
    std::optional<std::string> text;
    const char *message;
};

class RaceTest : public SettingsStoreTest, public ::testing::WithParamInterface<RaceCase>
{};

TEST_P(RaceTest, DataThatVanishesOrGrowsBeforeTheReadFails)
{
    WriteKey("\"Speed\"=\"9600\"\r\n");
    bool changed = false;
    int openHandles = 0;
    auto race = std::make_unique<RaceRegistry>(
        Registry(),
        [&] {
            if (!changed)
                WriteKey(GetParam().after);
            changed = true;
        },
        openHandles);
    {
        SettingsStore store(std::move(race), kSettingsKey);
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
        EXPECT_EQ(openHandles, 1);
        // The next read starts afresh.
        EXPECT_EQ(store.ReadString("Filters", "d"), "d");
    }
    EXPECT_EQ(openHandles, 0);
}

INSTANTIATE_TEST_SUITE_P(Changes, RaceTest,
                         ::testing::Values(RaceCase{"", std::nullopt,
                                                    "Failed to get data for 'Speed'"},
                                           RaceCase{"\"Speed\"=\"115200\"\r\n", std::nullopt,
                                                    "Failed to get data for 'Speed'"},
                                           RaceCase{"\"Speed\"=\"96\"\r\n", "96", ""},
                                           RaceCase{"\"Speed\"=dword:00002580\r\n", std::nullopt,
                                                    "Invalid data type for 'Speed'"}),
                         [](const auto &info) { return CaseName(info.index, {info.param.after}); });

TEST_F(SettingsStoreTest, UnreadablePlacesGiveDefaultsWithoutWaiting)
{
    std::filesystem::create_directory(file);
    {
        SettingsStore store = Open();
        EXPECT_EQ(StoredSpeed(store), 28800);
    }
    std::filesystem::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    SettingsStore store = Open();
    EXPECT_EQ(StoredSpeed(store), 28800);
    EXPECT_EQ(writes, 0);
}

TEST_F(SettingsStoreTest, FailedCreationLeavesNoKeyAndDefaults)
{
    WriteBytes(file, "REGEDIT4\n\n[HKEY_CURRENT_USER]\n\"Speed\"=\"9600\"\n");
    // A full disk: the section cannot be added.
    seams.steps.append = [](int, std::string_view) {
        errno = ENOSPC;
        return false;
    };
    SettingsStore store = Open();
    EXPECT_EQ(StoredSpeed(store), 28800);
    EXPECT_EQ(ReadBytes(file), "REGEDIT4\n\n[HKEY_CURRENT_USER]\n\"Speed\"=\"9600\"\n");
}

} // namespace
