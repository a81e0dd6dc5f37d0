// What every registry the settings read through promises, held against the registry in memory
// under both systems' rules and against the running system's own (the registry file on Linux,
// Windows' registry under Wine): names folded, types and data, values and keys that change or go
// between two calls, and a key that cannot be made.
#include "registry.h"

#include "casename.h"
#include "literals.h"
#include "memoryregistry.h"
#include "utf16.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include "registry_windows.h"
#include "widetext_windows.h"

#include <windows.h>
#else
#include "filebytes.h"
#include "regfileregistry.h"
#include "temporaryfolder.h"
#endif

using namespace dunvari;
using namespace std::string_literals;

namespace dunvari {
// A failing read shows the type and the data's bytes.
void PrintTo(const RegistryValue &value, std::ostream *out)
{
    *out << "type " << value.type << ", "
         << ::testing::PrintToString(static_cast<const std::string &>(value.data));
}
} // namespace dunvari

namespace {

// The settings key's place, below the tree's root of the test.
constexpr std::string_view kKey = "Orrimet\\Dunvari\\1.0";

bool IsText(std::uint32_t type)
{
    return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz;
}

// A fresh tree of one registry, with the hands of another program on it. Text data is given in
// UTF-8 and stored as the system's own tools store it.
class Place
{
public:
    virtual ~Place() = default;

    // A registry on the tree, as one start of the program makes it.
    virtual std::unique_ptr<Registry> Open() = 0;
    // The path below the user's root of key, a path below the tree's root.
    virtual std::string Path(std::string_view key) const { return std::string(key); }
    // Sets value name of key, making the key when it is missing.
    virtual void Set(std::string_view key, std::string_view name, std::uint32_t type,
                     std::string_view data) = 0;
    virtual void Remove(std::string_view key, std::string_view name) = 0;
    virtual void RemoveKey(std::string_view key) = 0;
    // Makes key, on a tree without it, one that cannot be created.
    virtual void Refuse(std::string_view key) = 0;
    virtual bool HasKey(std::string_view key) = 0;
    // The size that QueryValue gives of the data as Set stores it.
    virtual std::uint32_t StoredSize(std::uint32_t type, std::string_view data) const = 0;
};

class MemoryPlace final : public Place
{
public:
    explicit MemoryPlace(RegistryRules rules)
        : m_tree(std::make_shared<MemoryRegistry::Tree>(rules))
    {}

    std::unique_ptr<Registry> Open() override { return std::make_unique<MemoryRegistry>(m_tree); }
    void Set(std::string_view key, std::string_view name, std::uint32_t type,
             std::string_view data) override
    {
        m_tree->Set(std::string(key), std::string(name), type, Stored(type, data));
    }
    void Remove(std::string_view key, std::string_view name) override
    {
        if (const auto values = m_tree->keys.find(key); values != m_tree->keys.end())
            values->second.erase(std::string(name));
    }
    void RemoveKey(std::string_view key) override
    {
        if (const auto values = m_tree->keys.find(key); values != m_tree->keys.end())
            m_tree->keys.erase(values);
    }
    void Refuse(std::string_view) override { m_tree->refuseCreate = true; }
    bool HasKey(std::string_view key) override { return m_tree->keys.contains(key); }
    std::uint32_t StoredSize(std::uint32_t type, std::string_view data) const override
    {
        return static_cast<std::uint32_t>(Stored(type, data).size());
    }

private:
    // Windows keeps a multi-text as its tools write it, in UTF-16, and reads it back so.
    std::string Stored(std::uint32_t type, std::string_view data) const
    {
        if (m_tree->rules == RegistryRules::Windows && type == kRegMultiSz)
            return Utf16LeFromUtf8(data);
        return std::string(data);
    }

    std::shared_ptr<MemoryRegistry::Tree> m_tree;
};

#ifdef _WIN32
// Windows' registry, below a key of the suite's own under the user's root, which goes with the
// last test; text is stored in UTF-16 with the wide calls, as the system's tools store it.
class RunningPlace final : public Place
{
public:
    RunningPlace()
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_scratch = std::string(kSuiteKey) + "\\" + info->test_suite_name() + "." + info->name();
        for (char &c : m_scratch) {
            if (c == '/')
                c = '.';
        }
        RegDeleteTreeW(HKEY_CURRENT_USER, WideFromUtf8(m_scratch).c_str());
    }
    ~RunningPlace() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, WideFromUtf8(m_scratch).c_str());
        // Goes only once it is empty.
        RegDeleteKeyW(HKEY_CURRENT_USER, WideFromUtf8(kSuiteKey).c_str());
    }

    std::unique_ptr<Registry> Open() override { return WindowsUserRegistry(); }
    std::string Path(std::string_view key) const override
    {
        return m_scratch + "\\" + std::string(key);
    }
    void Set(std::string_view key, std::string_view name, std::uint32_t type,
             std::string_view data) override
    {
        const HKEY handle = Create(Path(key), REG_OPTION_NON_VOLATILE);
        ASSERT_TRUE(handle);
        // Windows adds the closing NUL that a text's size leaves out when one follows it in
        // memory, as one always does in a std::string; a text stored without one has none.
        const std::string bytes = Stored(type, data) + "\x01\x01";
        EXPECT_EQ(RegSetValueExW(handle, WideFromUtf8(name).c_str(), 0, type,
                                 reinterpret_cast<const BYTE *>(bytes.data()),
                                 static_cast<DWORD>(bytes.size() - 2)),
                  ERROR_SUCCESS);
        RegCloseKey(handle);
    }
    void Remove(std::string_view key, std::string_view name) override
    {
        HKEY handle = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, WideFromUtf8(Path(key)).c_str(), 0, KEY_SET_VALUE,
                          &handle) != ERROR_SUCCESS)
            return;
        RegDeleteValueW(handle, WideFromUtf8(name).c_str());
        RegCloseKey(handle);
    }
    void RemoveKey(std::string_view key) override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, WideFromUtf8(Path(key)).c_str());
    }
    // Windows makes no lasting key below a volatile one: as near as Wine comes to a key the
    // user may not create, as it creates keys even where a parent denies it.
    void Refuse(std::string_view key) override
    {
        const std::string path = Path(key);
        RegCloseKey(Create(m_scratch, REG_OPTION_NON_VOLATILE));
        RegCloseKey(Create(path.substr(0, path.rfind('\\')), REG_OPTION_VOLATILE));
    }
    bool HasKey(std::string_view key) override
    {
        HKEY handle = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, WideFromUtf8(Path(key)).c_str(), 0, KEY_READ,
                          &handle) != ERROR_SUCCESS)
            return false;
        RegCloseKey(handle);
        return true;
    }
    std::uint32_t StoredSize(std::uint32_t type, std::string_view data) const override
    {
        return static_cast<std::uint32_t>(Stored(type, data).size());
    }

private:
    static constexpr std::string_view kSuiteKey = "SOFTWARE\\DunvariRegistryContract";

    static std::string Stored(std::uint32_t type, std::string_view data)
    {
        return IsText(type) ? Utf16LeFromUtf8(data) : std::string(data);
    }
    static HKEY Create(const std::string &path, DWORD options)
    {
        HKEY handle = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, WideFromUtf8(path).c_str(), 0, nullptr,
                                  options, KEY_ALL_ACCESS, nullptr, &handle, nullptr),
                  ERROR_SUCCESS)
            << path;
        return handle;
    }

    std::string m_scratch;
};
#else
// The registry file in a folder of the test's own, saved whole at each change as an editor saves
// it, in UTF-8; text that a quoted string cannot hold is written as the UTF-16 that registry
// editors export.
class RunningPlace final : public Place
{
public:
    RunningPlace()
    {
        EXPECT_TRUE(m_temporary.valid());
        m_file = std::filesystem::path(m_temporary.path()) / "registry.reg";
    }

    std::unique_ptr<Registry> Open() override { return std::make_unique<RegFileRegistry>(m_file); }
    void Set(std::string_view key, std::string_view name, std::uint32_t type,
             std::string_view data) override
    {
        m_keys[std::string(key)].insert_or_assign(std::string(name),
                                                  RegistryValue{type, std::string(data)});
        Save();
    }
    void Remove(std::string_view key, std::string_view name) override
    {
        m_keys[std::string(key)].erase(std::string(name));
        Save();
    }
    void RemoveKey(std::string_view key) override
    {
        m_keys.erase(std::string(key));
        Save();
    }
    // The file is no registry file, so no key can be added to it.
    void Refuse(std::string_view) override { WriteBytes(m_file, "Settings\n"); }
    bool HasKey(std::string_view key) override
    {
        const std::string bytes = ReadBytes(m_file);
        return bytes.starts_with("Windows Registry Editor Version 5.00") &&
               bytes.find("[HKEY_CURRENT_USER\\" + std::string(key) + "]") != std::string::npos;
    }
    std::uint32_t StoredSize(std::uint32_t, std::string_view data) const override
    {
        return static_cast<std::uint32_t>(data.size());
    }

private:
    static std::string Quoted(std::string_view text)
    {
        std::string quoted = "\"";
        for (const char c : text) {
            if (c == '"' || c == '\\')
                quoted += '\\';
            quoted += c;
        }
        return quoted + '"';
    }
    static void AppendHex(std::string &out, unsigned char byte)
    {
        static constexpr char kDigits[] = "0123456789abcdef";
        out += kDigits[byte >> 4];
        out += kDigits[byte & 15];
    }
    static std::string Hex(std::uint32_t type, std::string_view bytes)
    {
        std::string line = "hex";
        if (type != kRegBinary) {
            char number[16];
            std::snprintf(number, sizeof number, "(%x)", static_cast<unsigned>(type));
            line += number;
        }
        line += ':';
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i > 0)
                line += ',';
            AppendHex(line, static_cast<unsigned char>(bytes[i]));
        }
        return line;
    }
    static std::string Data(const RegistryValue &value)
    {
        const std::string &data = value.data;
        if (value.type == kRegSz && !data.empty() && data.find('\0') == data.size() - 1 &&
            data.find('\n') == std::string::npos)
            return Quoted(std::string_view(data).substr(0, data.size() - 1));
        if (value.type == kRegDword && data.size() == 4) {
            // The number, its most significant byte first.
            std::string line = "dword:";
            for (auto byte = data.rbegin(); byte != data.rend(); ++byte)
                AppendHex(line, static_cast<unsigned char>(*byte));
            return line;
        }
        return Hex(value.type, IsText(value.type) ? Utf16LeFromUtf8(data) : data);
    }
    void Save()
    {
        std::string text = "Windows Registry Editor Version 5.00\n";
        for (const auto &[key, values] : m_keys) {
            text += "\n[HKEY_CURRENT_USER\\" + key + "]\n";
            for (const auto &[name, value] : values)
                text += (name.empty() ? "@" : Quoted(name)) + "=" + Data(value) + "\n";
        }
        WriteBytes(m_file, text);
    }

    TemporaryFolder m_temporary;
    std::filesystem::path m_file;
    std::map<std::string, std::map<std::string, RegistryValue>> m_keys;
};
#endif

// Which registry a case runs on.
enum class Under
{
    LinuxRules,
    WindowsRules,
    Running,
};

constexpr Under kEveryRegistry[] = {Under::LinuxRules, Under::WindowsRules, Under::Running};

std::string UnderName(Under under)
{
    switch (under) {
    case Under::LinuxRules:
        return "MemoryLinuxRules";
    case Under::WindowsRules:
        return "MemoryWindowsRules";
    case Under::Running:
        break;
    }
    return kRunningRegistryRules == RegistryRules::Linux ? "RegistryFile" : "WindowsRegistry";
}

// Printed for a failing case in place of the value's bytes.
void PrintTo(Under under, std::ostream *out)
{
    *out << UnderName(under);
}

RegistryRules RulesOf(Under under)
{
    switch (under) {
    case Under::LinuxRules:
        return RegistryRules::Linux;
    case Under::WindowsRules:
        return RegistryRules::Windows;
    case Under::Running:
        break;
    }
    return kRunningRegistryRules;
}

std::unique_ptr<Place> MakePlace(Under under)
{
    if (under == Under::Running)
        return std::make_unique<RunningPlace>();
    return std::make_unique<MemoryPlace>(RulesOf(under));
}

// A row of a table on one registry. A row where the systems honestly differ holds for one
// system's rules only, and has a twin for the other's.
template <class Row> struct Case
{
    std::string name;
    Under under;
    Row row;
};

template <class Row> std::vector<Case<Row>> Cases(std::initializer_list<Row> rows)
{
    std::vector<Case<Row>> cases;
    for (const Under under : kEveryRegistry) {
        for (const Row &row : rows) {
            if (!row.only || *row.only == RulesOf(under))
                cases.push_back({UnderName(under) + "_" + row.name, under, row});
        }
    }
    return cases;
}

// The tree of one registry, and a registry on it.
template <class Param> class ContractTest : public ::testing::TestWithParam<Param>
{
protected:
    static Under UnderOf(Under under) { return under; }
    template <class Row> static Under UnderOf(const Case<Row> &c) { return c.under; }

    const std::unique_ptr<Place> place = MakePlace(UnderOf(this->GetParam()));
    const std::unique_ptr<Registry> registry = place->Open();
    // The settings key's path as the registry takes it.
    const std::string keyPath = place->Path(kKey);
};

using RegistryTest = ContractTest<Under>;

TEST_P(RegistryTest, MissingKeyIsCreatedEmptyWithItsParents)
{
    const auto key = registry->CreateKey(keyPath);
    ASSERT_TRUE(key);
    EXPECT_FALSE(registry->QueryValue(*key, "Speed"));
    EXPECT_TRUE(place->HasKey(kKey));
    // It is the key that others write to, and a later start finds it.
    place->Set(kKey, "Speed", kRegSz, "9600\0"s);
    const RegistryValue speed{kRegSz, "9600\0"s};
    const std::uint32_t size = place->StoredSize(kRegSz, speed.data);
    EXPECT_EQ(registry->ReadValue(*key, "Speed", size), speed);
    registry->CloseKey(*key);
    const auto later = place->Open();
    const auto again = later->CreateKey(keyPath);
    ASSERT_TRUE(again);
    EXPECT_EQ(later->ReadValue(*again, "Speed", size), speed);
    later->CloseKey(*again);
}

TEST_P(RegistryTest, KeyThatCannotBeCreatedGivesNone)
{
    place->Refuse(kKey);
    EXPECT_FALSE(registry->CreateKey(keyPath));
    EXPECT_FALSE(place->HasKey(kKey));
}

TEST_P(RegistryTest, SecondHandleReadsItsKeyUntilClosed)
{
    place->Set(kKey, "Speed", kRegSz, "9600\0"s);
    const std::uint32_t size = place->StoredSize(kRegSz, "9600\0"s);
    const auto key = registry->CreateKey(keyPath);
    ASSERT_TRUE(key);
    const auto second = registry->OpenKey(*key);
    ASSERT_TRUE(second);
    EXPECT_EQ(registry->ReadValue(*second, "Speed", size), (RegistryValue{kRegSz, "9600\0"s}));
    registry->CloseKey(*second);
    EXPECT_FALSE(registry->QueryValue(*second, "Speed"));
    EXPECT_TRUE(registry->QueryValue(*key, "Speed"));
    registry->CloseKey(*key);
    EXPECT_FALSE(registry->OpenKey(*key));
}

// A handle stays on its key's path: the key gone, nothing reads through it and no second handle
// is had; the key made again, a second handle reads the new key.
TEST_P(RegistryTest, KeyRemovedWhileOpenAndMadeAgain)
{
    place->Set(kKey, "Speed", kRegSz, "9600\0"s);
    const std::uint32_t size = place->StoredSize(kRegSz, "9600\0"s);
    const auto key = registry->CreateKey(keyPath);
    ASSERT_TRUE(key);
    const auto second = registry->OpenKey(*key);
    ASSERT_TRUE(second);
    place->RemoveKey(kKey);
    EXPECT_FALSE(registry->QueryValue(*second, "Speed"));
    EXPECT_FALSE(registry->ReadValue(*second, "Speed", size));
    EXPECT_FALSE(registry->OpenKey(*key));
    registry->CloseKey(*second);

    place->Set(kKey, "Speed", kRegSz, "14400\0"s);
    const auto third = registry->OpenKey(*key);
    ASSERT_TRUE(third);
    EXPECT_EQ(registry->ReadValue(*third, "Speed", place->StoredSize(kRegSz, "14400\0"s)),
              (RegistryValue{kRegSz, "14400\0"s}));
    registry->CloseKey(*third);
    registry->CloseKey(*key);
}

INSTANTIATE_TEST_SUITE_P(Registries, RegistryTest, ::testing::ValuesIn(kEveryRegistry),
                         [](const auto &info) { return UnderName(info.param); });

struct NameRow
{
    const char *name;
    std::optional<RegistryRules> only;
    const char *stored;
    const char *asked;
    // Whether the two are one name.
    bool same;
};

using NameTest = ContractTest<Case<NameRow>>;

TEST_P(NameTest, ValueNamesFold)
{
    const NameRow &row = GetParam().row;
    const RegistryValue value{kRegSz, "x\0"s};
    place->Set(kKey, row.stored, value.type, value.data);
    const auto key = registry->CreateKey(keyPath);
    ASSERT_TRUE(key);
    EXPECT_EQ(registry->QueryValue(*key, row.asked).has_value(), row.same);
    EXPECT_EQ(registry->ReadValue(*key, row.asked, place->StoredSize(value.type, value.data)),
              row.same ? std::optional(value) : std::nullopt);
    registry->CloseKey(*key);
}

TEST_P(NameTest, KeyNamesFold)
{
    const NameRow &row = GetParam().row;
    place->Set(std::string(kKey) + "\\" + row.stored, "Speed", kRegSz, "x\0"s);
    // Its parents asked for in other ASCII capitals, which fold on every system.
    const auto key = registry->CreateKey(place->Path("orrimet\\DUNVARI\\1.0\\"s + row.asked));
    ASSERT_TRUE(key);
    EXPECT_EQ(registry->QueryValue(*key, "Speed").has_value(), row.same);
    registry->CloseKey(*key);
}

// Under Windows' rules the letters of other scripts fold as well as ASCII's; a letter never
// folds to two.
INSTANTIATE_TEST_SUITE_P(
    Names, NameTest,
    ::testing::ValuesIn(Cases<NameRow>({
        {"AsciiCapitals", {}, "SPEED", "speed", true},
        {"AsciiMixedCase", {}, "Speed", "sPEED", true},
        {"CyrillicAsStored", {}, "Фильтры", "Фильтры", true},
        {"CyrillicCaseOnLinux", RegistryRules::Linux, "Фильтры", "фИЛЬТРЫ", false},
        {"CyrillicCaseOnWindows", RegistryRules::Windows, "Фильтры", "фИЛЬТРЫ", true},
        {"LatinAccentsOnLinux", RegistryRules::Linux, "ÄÖÜ", "äöü", false},
        {"LatinAccentsOnWindows", RegistryRules::Windows, "ÄÖÜ", "äöü", true},
        {"SharpSIsNoDoubleS", {}, "Maß", "MASS", false},
        {"LongerName", {}, "Speed", "Speeds", false},
        {"ShorterName", {}, "Speed", "Spee", false},
    })),
    RowName());

struct ValueRow
{
    const char *name;
    std::optional<RegistryRules> only;
    std::uint32_t type;
    // Text in UTF-8, stored as the system stores text.
    std::string data;
    // What the registry reads: the type as stored, text in UTF-8, other data as it is.
    RegistryValue read;
};

using ValueTest = ContractTest<Case<ValueRow>>;

// QueryValue's size is the least that reads the data.
TEST_P(ValueTest, ReadsWithItsTypeAndTextAsUtf8)
{
    const ValueRow &row = GetParam().row;
    place->Set(kKey, "Value", row.type, row.data);
    const auto key = registry->CreateKey(keyPath);
    ASSERT_TRUE(key);
    const auto info = registry->QueryValue(*key, "Value");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->type, row.read.type);
    EXPECT_EQ(info->size, place->StoredSize(row.type, row.data));
    EXPECT_EQ(registry->ReadValue(*key, "Value", info->size), row.read);
    if (info->size > 0) {
        EXPECT_FALSE(registry->ReadValue(*key, "Value", info->size - 1));
    }
    registry->CloseKey(*key);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ValueTest,
    ::testing::ValuesIn(Cases<ValueRow>({
        {"Text", {}, kRegSz, "57600\0"s, {kRegSz, "57600\0"s}},
        {"CyrillicText",
         {},
         kRegSz,
         std::string(kDefaultFilters) + '\0',
         {kRegSz, std::string(kDefaultFilters) + '\0'}},
        {"TextOutsideTheBasicPlane",
         {},
         kRegSz,
         "\xF0\x9F\x93\x81 (*.*)|*.*\0"s,
         {kRegSz, "\xF0\x9F\x93\x81 (*.*)|*.*\0"s}},
        {"ExpandableTextUnexpanded",
         {},
         kRegExpandSz,
         "%SystemRoot%|*.*\0"s,
         {kRegExpandSz, "%SystemRoot%|*.*\0"s}},
        {"TextAfterANulKept",
         {},
         kRegSz,
         "9600\0"
         "0\0"s,
         {kRegSz, "9600\0"
                  "0\0"s}},
        {"TextWithoutItsClosingNul", {}, kRegSz, "96", {kRegSz, "96"}},
        {"EmptyText", {}, kRegSz, "", {kRegSz, ""}},
        {"NulOnly", {}, kRegSz, "\0"s, {kRegSz, "\0"s}},
        {"EmptyExpandableText", {}, kRegExpandSz, "", {kRegExpandSz, ""}},
        {"MultiTextOnLinuxInUtf8",
         RegistryRules::Linux,
         kRegMultiSz,
         "a|*.*\0\0"s,
         {kRegMultiSz, "a|*.*\0\0"s}},
        {"MultiTextOnWindowsAsStored",
         RegistryRules::Windows,
         kRegMultiSz,
         "a|*.*\0\0"s,
         {kRegMultiSz, Utf16LeFromUtf8("a|*.*\0\0"s)}},
        {"EmptyMultiText", {}, kRegMultiSz, "", {kRegMultiSz, ""}},
        {"Dword", {}, kRegDword, "\x80\x25\0\0"s, {kRegDword, "\x80\x25\0\0"s}},
        {"EmptyDword", {}, kRegDword, "", {kRegDword, ""}},
        {"Qword", {}, kRegQword, std::string(8, '\x01'), {kRegQword, std::string(8, '\x01')}},
        {"Binary", {}, kRegBinary, "1", {kRegBinary, "1"}},
        {"EmptyBinary", {}, kRegBinary, "", {kRegBinary, ""}},
        {"NoType", {}, kRegNone, "5", {kRegNone, "5"}},
        {"EmptyNoType", {}, kRegNone, "", {kRegNone, ""}},
        {"TypeUnknownToTheProgram", {}, 0xABCD, "xy", {0xABCD, "xy"}},
    })),
    RowName());

struct ChangeRow
{
    const char *name;
    std::optional<RegistryRules> only;
    // The value after the change; none when it or its key went.
    std::optional<RegistryValue> then;
    bool keyRemoved;
    // What a read of the size first queried gives.
    std::optional<RegistryValue> read;
};

using ChangeTest = ContractTest<Case<ChangeRow>>;

// Another program changes the value between its two queries: each call answers from the tree
// as it is then.
TEST_P(ChangeTest, EachCallAnswersFromTheTreeThen)
{
    const ChangeRow &row = GetParam().row;
    place->Set(kKey, "Speed", kRegSz, "9600\0"s);
    const auto key = registry->CreateKey(keyPath);
    ASSERT_TRUE(key);
    const auto first = registry->QueryValue(*key, "Speed");
    ASSERT_TRUE(first);
    if (row.then)
        place->Set(kKey, "Speed", row.then->type, row.then->data);
    else if (row.keyRemoved)
        place->RemoveKey(kKey);
    else
        place->Remove(kKey, "Speed");
    const auto second = registry->QueryValue(*key, "Speed");
    if (row.then) {
        ASSERT_TRUE(second);
        EXPECT_EQ(second->type, row.then->type);
        EXPECT_EQ(second->size, place->StoredSize(row.then->type, row.then->data));
    } else {
        EXPECT_FALSE(second);
    }
    EXPECT_EQ(registry->ReadValue(*key, "Speed", first->size), row.read);
    registry->CloseKey(*key);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangeTest,
    ::testing::ValuesIn(Cases<ChangeRow>({
        {"ValueRemoved", {}, std::nullopt, false, std::nullopt},
        {"KeyRemoved", {}, std::nullopt, true, std::nullopt},
        {"Grows", {}, RegistryValue{kRegSz, "115200\0"s}, false, std::nullopt},
        {"Shrinks", {}, RegistryValue{kRegSz, "96\0"s}, false, RegistryValue{kRegSz, "96\0"s}},
        {"KeepsItsSize",
         {},
         RegistryValue{kRegSz, "4800\0"s},
         false,
         RegistryValue{kRegSz, "4800\0"s}},
        {"BecomesADword",
         {},
         RegistryValue{kRegDword, "\x80\x25\0\0"s},
         false,
         RegistryValue{kRegDword, "\x80\x25\0\0"s}},
        {"BecomesEmpty", {}, RegistryValue{kRegSz, ""}, false, RegistryValue{kRegSz, ""}},
    })),
    RowName());

} // namespace
