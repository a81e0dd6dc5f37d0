// What Windows' registry adds, under Wine, to the promises of every registry: the UTF-16 that
// text is kept in, the parents made with a key and nothing else, the access that the layer asks
// for, and no handle left by a refused creation.
#include "registry_windows.h"
#include "utf16.h"
#include "widetext_windows.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

using namespace dunvari;
using namespace std::string_literals;

namespace {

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
        const auto registry = WindowsUserRegistry();
        const auto key = registry->CreateKey(keyPath);
        ASSERT_TRUE(key);
        EXPECT_FALSE(registry->QueryValue(*key, "Speed"));
        registry->CloseKey(*key);
    }
    using Pair = std::pair<DWORD, DWORD>;
    EXPECT_EQ(Counts(scratch), Pair(1, 0));
    EXPECT_EQ(Counts(scratch + "\\Orrimet"), Pair(1, 0));
    EXPECT_EQ(Counts(scratch + "\\Orrimet\\Dunvari"), Pair(1, 0));
    EXPECT_EQ(Counts(keyPath), Pair(0, 0));

    // A second start finds the key and adds nothing.
    {
        const auto registry = WindowsUserRegistry();
        const auto key = registry->CreateKey(keyPath);
        ASSERT_TRUE(key);
        registry->CloseKey(*key);
    }
    EXPECT_EQ(Counts(keyPath), Pair(0, 0));
}

// UTF-16LE code units as bytes, halves that pair with nothing too, which no UTF-8 text can hold.
std::string Units(std::initializer_list<wchar_t> units)
{
    std::string bytes;
    for (const wchar_t unit : units) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

struct ValueCase
{
    const char *name;
    const char *valueName;
    DWORD type;
    std::string bytes;
    // What the layer reads: the type as stored, text converted to UTF-8, other data as it is.
    RegistryValue read;
};

class ValueTest : public WindowsRegistryTest, public ::testing::WithParamInterface<ValueCase>
{};

TEST_P(ValueTest, ReadsWithItsTypeAndTextAsUtf8)
{
    const ValueCase &c = GetParam();
    SetValue(c.valueName, c.type, c.bytes);
    const auto registry = WindowsUserRegistry();
    const auto key = registry->CreateKey(keyPath);
    ASSERT_TRUE(key);
    const auto info = registry->QueryValue(*key, c.valueName);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->type, c.type);
    EXPECT_EQ(info->size, c.bytes.size());
    EXPECT_EQ(registry->ReadValue(*key, c.valueName, info->size), c.read);
    registry->CloseKey(*key);
}

// UTF-16 that no UTF-8 text gives; how text reads otherwise is every registry's.
INSTANTIATE_TEST_SUITE_P(
    Values, ValueTest,
    ::testing::Values(ValueCase{"TextAtTheEndsOfTheHalvesRanges", "Filters", REG_SZ,
                                Units({0xD800, 0xDC00, 0xDBFF, 0xDFFF, 0}),
                                RegistryValue{REG_SZ, "\U00010000\U0010FFFF\0"s}},
                      ValueCase{"TextWithUnpairedHalves", "Filters", REG_SZ,
                                Units({0xD800, L'a', 0xDFFF, 0xDC00, 0xDBFF, 0}),
                                RegistryValue{REG_SZ, "\uFFFDa\uFFFD\uFFFD\uFFFD\0"s}},
                      ValueCase{"OddLastByteIgnored", "Speed", REG_SZ, Utf16LeFromUtf8("96") + "0",
                                RegistryValue{REG_SZ, "96"}}),
    RowName());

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
        // The calls of a start that reads a value, as the store makes them.
        const auto registry = WindowsUserRegistry(std::make_unique<LoggingCalls>(log));
        const auto key = registry->CreateKey(keyPath);
        ASSERT_TRUE(key);
        SetText("Speed", "4800");
        const auto second = registry->OpenKey(*key);
        ASSERT_TRUE(second);
        const auto info = registry->QueryValue(*second, "Speed");
        ASSERT_TRUE(info);
        EXPECT_TRUE(registry->ReadValue(*second, "Speed", info->size));
        EXPECT_EQ(log.handles, 2);
        registry->CloseKey(*second);
        registry->CloseKey(*key);
    }
    EXPECT_EQ(log.handles, 0);
    EXPECT_EQ(log.creates, std::vector<REGSAM>{KEY_READ});
    for (REGSAM access : log.opens)
        EXPECT_EQ(access, static_cast<REGSAM>(KEY_READ));

    // The key is there now: a second start only opens it.
    log = CallLog();
    {
        const auto registry = WindowsUserRegistry(std::make_unique<LoggingCalls>(log));
        const auto key = registry->CreateKey(keyPath);
        ASSERT_TRUE(key);
        registry->CloseKey(*key);
    }
    EXPECT_TRUE(log.creates.empty());
}

TEST_F(WindowsRegistryTest, RefusedCreationGivesNoKey)
{
    // Wine creates a key even below a parent that denies it, so the refusal comes from the seam.
    HKEY root = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, WideFromUtf8(scratch).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &root, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(root);
    CallLog log;
    log.refuseCreate = true;
    EXPECT_FALSE(WindowsUserRegistry(std::make_unique<LoggingCalls>(log))->CreateKey(keyPath));
    EXPECT_EQ(log.handles, 0);
    EXPECT_FALSE(Counts(keyPath));
}

} // namespace
