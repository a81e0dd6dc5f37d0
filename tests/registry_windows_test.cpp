#include "raceregistry.h"
#include "registry_windows.h"
#include "settingsstore.h"
#include "utf16.h"
#include "widetext_windows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace dunvari;

namespace {

constexpr std::string_view kCyrillicFilters =
    "Все файлы (*.*)|*.*|Архивы (*.zip; *.rar; *.arj)|*.zip;*.rar;*.arj";

// Every test works below a scratch key of its own in Wine's real registry.
class WindowsRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        scratch = "SOFTWARE\\DunvariTest\\" + std::to_string(GetCurrentProcessId()) + "\\" +
                  info->test_suite_name() + "." + info->name();
        for (char &c : scratch)
            if (c == '/')
                c = '.';
        keyPath = scratch + "\\Orrimet\\Dunvari\\1.0";
        RegDeleteTreeW(HKEY_CURRENT_USER, WideFromUtf8(scratch).c_str());
    }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, WideFromUtf8(scratch).c_str()); }

    SettingsStore Open(std::unique_ptr<const WindowsRegistryCalls> calls =
                           std::make_unique<WindowsRegistryCalls>())
    {
        return SettingsStore(WindowsUserRegistry(std::move(calls)), "\\" + keyPath);
    }

    void SetValue(std::string_view name, DWORD type, const std::string &bytes)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, WideFromUtf8(keyPath).c_str(), 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(key, WideFromUtf8(name).c_str(), 0, type,
                                 reinterpret_cast<const BYTE *>(bytes.data()),
                                 static_cast<DWORD>(bytes.size())),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    void SetText(std::string_view name, std::string_view text, DWORD type = REG_SZ)
    {
        SetValue(name, type, Utf16LeFromUtf8(text) + std::string(2, '\0'));
    }
    void DeleteKey() { RegDeleteTreeW(HKEY_CURRENT_USER, WideFromUtf8(keyPath).c_str()); }

    // Subkeys and values of a key below the user's root; none when it is absent.
    std::optional<std::pair<DWORD, DWORD>> Counts(const std::string &path)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, WideFromUtf8(path).c_str(), 0, KEY_READ, &key) !=
            ERROR_SUCCESS)
            return std::nullopt;
        DWORD subKeys = 0;
        DWORD values = 0;
        RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values,
                         nullptr, nullptr, nullptr, nullptr);
        RegCloseKey(key);
        return std::make_pair(subKeys, values);
    }

    std::string scratch;
    std::string keyPath;
};

TEST_F(WindowsRegistryTest, MissingKeyIsCreatedWithItsParentsAndNothingElse)
{
    {
        SettingsStore store = Open();
        EXPECT_EQ(StoredSpeed(store), 28800);
        EXPECT_EQ(StoredDivision(store), 1024);
        EXPECT_EQ(StoredAccuracy(store), 2);
        EXPECT_EQ(store.ReadString("Filters", kCyrillicFilters), kCyrillicFilters);
    }
    using Pair = std::pair<DWORD, DWORD>;
    EXPECT_EQ(Counts(scratch), Pair(1, 0));
    EXPECT_EQ(Counts(scratch + "\\Orrimet"), Pair(1, 0));
    EXPECT_EQ(Counts(scratch + "\\Orrimet\\Dunvari"), Pair(1, 0));
    EXPECT_EQ(Counts(keyPath), Pair(0, 0));

    // A second start finds the key and adds nothing.
    {
        SettingsStore store = Open();
    }
    EXPECT_EQ(Counts(keyPath), Pair(0, 0));
}

struct ValueCase
{
    const char *label;
    const char *name;
    DWORD type;
    std::string bytes;
    std::string expected; // the text read, or the message raised
    bool raises = false;
};

class ValueTest : public WindowsRegistryTest, public ::testing::WithParamInterface<ValueCase>
{};

TEST_P(ValueTest, ReadsAsTheLinuxLayerDoes)
{
    const ValueCase &c = GetParam();
    SetValue(c.name, c.type, c.bytes);
    SettingsStore store = Open();
    if (!c.raises) {
        EXPECT_EQ(store.ReadString(c.name, "default"), c.expected);
        return;
    }
    try {
        store.ReadString(c.name, "default");
        FAIL() << "no exception";
    } catch (const RegistryError &error) {
        EXPECT_EQ(error.what(), c.expected);
    }
}

const std::string kNul(2, '\0');

INSTANTIATE_TEST_SUITE_P(
    Values, ValueTest,
    ::testing::Values(
        ValueCase{"PlainText", "Speed", REG_SZ, Utf16LeFromUtf8("57600") + kNul, "57600"},
        ValueCase{"TextWithoutClosingNul", "Speed", REG_SZ, Utf16LeFromUtf8("57600"), "57600"},
        ValueCase{"CyrillicFilters", "Filters", REG_SZ, Utf16LeFromUtf8(kCyrillicFilters) + kNul,
                  std::string(kCyrillicFilters)},
        ValueCase{"TextOutsideTheBasicPlane", "Filters", REG_SZ,
                  Utf16LeFromUtf8("\xF0\x9F\x93\x81 (*.*)|*.*") + kNul,
                  "\xF0\x9F\x93\x81 (*.*)|*.*"},
        ValueCase{"CyrillicValueName", "Фильтры", REG_SZ, Utf16LeFromUtf8("Всё|*.*") + kNul,
                  "Всё|*.*"},
        ValueCase{"ExpandableTextUnexpanded", "Filters", REG_EXPAND_SZ,
                  Utf16LeFromUtf8("%SystemRoot%|*.*") + kNul, "%SystemRoot%|*.*"},
        ValueCase{"TextAfterAnEmbeddedNulIgnored", "Speed", REG_SZ,
                  Utf16LeFromUtf8("9600") + kNul + Utf16LeFromUtf8("0") + kNul, "9600"},
        ValueCase{"OddLastByteIgnored", "Speed", REG_SZ, Utf16LeFromUtf8("96") + "0", "96"},
        ValueCase{"EmptyText", "Filters", REG_SZ, "", ""},
        ValueCase{"NulOnly", "Filters", REG_SZ, kNul, ""},
        ValueCase{"EmptyBinaryIsEmptyText", "Filters", REG_BINARY, "", ""},
        ValueCase{"EmptyDwordIsEmptyText", "Speed", REG_DWORD, "", ""},
        ValueCase{"DwordSpeed", "Speed", REG_DWORD, std::string("\x80\x25\0\0", 4),
                  "Invalid data type for 'Speed'", true},
        ValueCase{"MultiTextFilters", "Filters", REG_MULTI_SZ,
                  Utf16LeFromUtf8("a|*.*") + kNul + kNul, "Invalid data type for 'Filters'", true},
        ValueCase{"BinaryAccuracy", "Accuracy", REG_BINARY, "1", "Invalid data type for 'Accuracy'",
                  true},
        ValueCase{"QwordDivision", "Division", REG_QWORD, std::string(8, '\x01'),
                  "Invalid data type for 'Division'", true},
        ValueCase{"CyrillicNameInTheMessage", "Скорость", REG_DWORD, std::string(4, '\0'),
                  "Invalid data type for 'Скорость'", true}),
    [](const ::testing::TestParamInfo<ValueCase> &info) { return std::string(info.param.label); });

TEST_F(WindowsRegistryTest, NamesCompareWithoutRegardToCase)
{
    SetText("SPEED", "14400");
    SetText("Фильтры", "a|*.a");
    SettingsStore store = Open();
    EXPECT_EQ(StoredSpeed(store), 14400);
    EXPECT_EQ(store.ReadString("фИЛЬТРЫ", "d"), "a|*.a");
}

TEST_F(WindowsRegistryTest, KeyRemovedAndCreatedAgainIsSeenWhileOpen)
{
    SetText("Speed", "9600");
    SettingsStore store = Open();
    EXPECT_EQ(StoredSpeed(store), 9600);
    DeleteKey();
    EXPECT_EQ(StoredSpeed(store), 28800);
    SetText("Speed", "14400");
    EXPECT_EQ(StoredSpeed(store), 14400);
    SetText("Accuracy", "1");
    EXPECT_EQ(StoredAccuracy(store), 1);
}

// Every call the layer makes, with the access it asks for, through the seam.
struct CallLog
{
    std::vector<REGSAM> opens;
    std::vector<REGSAM> creates;
    int handles = 0;
    bool refuseCreate = false;
};

class LoggingCalls : public WindowsRegistryCalls
{
public:
    explicit LoggingCalls(CallLog &log) : m_log(log) {}

    LSTATUS OpenKey(HKEY key, LPCWSTR subKey, REGSAM access, PHKEY result) const override
    {
        m_log.opens.push_back(access);
        return Count(WindowsRegistryCalls::OpenKey(key, subKey, access, result));
    }
    LSTATUS CreateKey(HKEY key, LPCWSTR subKey, REGSAM access, PHKEY result) const override
    {
        m_log.creates.push_back(access);
        if (m_log.refuseCreate)
            return ERROR_ACCESS_DENIED;
        return Count(WindowsRegistryCalls::CreateKey(key, subKey, access, result));
    }
    LSTATUS CloseKey(HKEY key) const override
    {
        --m_log.handles;
        return WindowsRegistryCalls::CloseKey(key);
    }

private:
    LSTATUS Count(LSTATUS status) const
    {
        if (status == ERROR_SUCCESS)
            ++m_log.handles;
        return status;
    }

    CallLog &m_log;
};

TEST_F(WindowsRegistryTest, ReadAccessToReadAndCreateRightsOnlyToCreate)
{
    CallLog log;
    {
        SettingsStore store = Open(std::make_unique<LoggingCalls>(log));
        EXPECT_EQ(StoredSpeed(store), 28800);
        SetText("Speed", "4800");
        EXPECT_EQ(StoredSpeed(store), 4800);
        EXPECT_EQ(log.handles, 1);
    }
    EXPECT_EQ(log.handles, 0);
    EXPECT_EQ(log.creates, std::vector<REGSAM>{KEY_READ});
    for (REGSAM access : log.opens)
        EXPECT_EQ(access, static_cast<REGSAM>(KEY_READ));

    // The key is there now: a second start only opens it.
    log = CallLog();
    {
        SettingsStore store = Open(std::make_unique<LoggingCalls>(log));
    }
    EXPECT_TRUE(log.creates.empty());
}

TEST_F(WindowsRegistryTest, RefusedCreationLeavesNoKeyAndDefaults)
{
    // Wine creates a key even below a parent that denies it, so the refusal comes from the seam.
    HKEY root = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, WideFromUtf8(scratch).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &root, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(root);
    CallLog log;
    log.refuseCreate = true;
    {
        SettingsStore store = Open(std::make_unique<LoggingCalls>(log));
        EXPECT_EQ(StoredSpeed(store), 28800);
        EXPECT_EQ(store.ReadString("Filters", "d"), "d");
    }
    EXPECT_EQ(log.handles, 0);
    EXPECT_FALSE(Counts(keyPath));
}

struct RaceCase
{
    const char *label;
    std::function<void(WindowsRegistryTest &)> change;
    std::string expected;
    bool raises;
};

class RaceTest : public WindowsRegistryTest, public ::testing::WithParamInterface<RaceCase>
{
public:
    void Change() { GetParam().change(*this); }
    using WindowsRegistryTest::DeleteKey;
    using WindowsRegistryTest::SetText;
    using WindowsRegistryTest::SetValue;
};

TEST_P(RaceTest, DataThatChangesBeforeTheReadIsReadOrFails)
{
    SetText("Speed", "9600");
    CallLog log;
    SettingsStore store(
        std::make_unique<RaceRegistry>(WindowsUserRegistry(std::make_unique<LoggingCalls>(log)),
                                       [&] { Change(); }),
        "\\" + keyPath);
    if (GetParam().raises) {
        try {
            store.ReadString("Speed", "d");
            FAIL() << "no exception";
        } catch (const RegistryError &error) {
            EXPECT_EQ(error.what(), GetParam().expected);
        }
    } else {
        EXPECT_EQ(store.ReadString("Speed", "d"), GetParam().expected);
    }
    EXPECT_EQ(log.handles, 1);
    EXPECT_EQ(store.ReadString("Filters", "d"), "d");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RaceTest,
    ::testing::Values(
        RaceCase{"Vanishes", [](WindowsRegistryTest &t) { static_cast<RaceTest &>(t).DeleteKey(); },
                 "Failed to get data for 'Speed'", true},
        RaceCase{
            "Grows",
            [](WindowsRegistryTest &t) { static_cast<RaceTest &>(t).SetText("Speed", "115200"); },
            "Failed to get data for 'Speed'", true},
        RaceCase{"Shrinks",
                 [](WindowsRegistryTest &t) { static_cast<RaceTest &>(t).SetText("Speed", "96"); },
                 "96", false},
        RaceCase{"BecomesADword",
                 [](WindowsRegistryTest &t) {
                     static_cast<RaceTest &>(t).SetValue("Speed", REG_DWORD,
                                                         std::string("\x80\x25\0\0", 4));
                 },
                 "Invalid data type for 'Speed'", true}),
    [](const ::testing::TestParamInfo<RaceCase> &info) { return std::string(info.param.label); });

} // namespace
