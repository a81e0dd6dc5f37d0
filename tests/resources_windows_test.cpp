// The program's resources are linked into this test as they are into the program, and read back
// through the system's own version and icon calls.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// Reads the version record and the main icon out of the running test executable. VersionRecord
// copies the whole record into a buffer, empty on failure, and the version test then queries that
// buffer for the fixed numbers, the translation pair and, through Entry, the texts. Pointers that
// VerQueryValueW gives lead into the buffer, so it must outlive them.
std::vector<char> VersionRecord()
{
    wchar_t self[MAX_PATH + 1];
    GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
    DWORD ignored = 0;
    std::vector<char> record(GetFileVersionInfoSizeW(self, &ignored));
    if (record.empty() ||
        !GetFileVersionInfoW(self, 0, static_cast<DWORD>(record.size()), record.data()))
        record.clear();
    return record;
}

std::wstring Entry(std::vector<char> &record, const wchar_t *name)
{
    void *text = nullptr;
    UINT length = 0;
    // The block name is the translation pair in hex: language 0419, then code page 04E3, which is
    // 1251.
    const std::wstring path = std::wstring(L"\\StringFileInfo\\041904E3\\") + name;
    // A missing entry gives a text that matches no expected one, so the comparison fails and shows
    // it.
    if (!VerQueryValueW(record.data(), path.c_str(), &text, &length))
        return L"<missing>";
    return std::wstring(static_cast<const wchar_t *>(text));
}

TEST(WindowsResources, VersionRecordInRussianWithTheProjectsVersion)
{
    std::vector<char> record = VersionRecord();
    ASSERT_FALSE(record.empty());

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(record.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    // Each DWORD packs two parts, the higher one in the upper 16 bits: 1, 0 here and 0, 21 below
    // make 1.0.0.21.
    EXPECT_EQ(fixed->dwFileVersionMS, (1u << 16) | 0u);
    EXPECT_EQ(fixed->dwFileVersionLS, (0u << 16) | 21u);
    EXPECT_EQ(fixed->dwProductVersionMS, (1u << 16) | 0u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);

    WORD *translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(record.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void **>(&translation), &length));
    // Four bytes are exactly one pair of WORDs, language and code page, so both reads below stay
    // within it.
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x0419);
    EXPECT_EQ(translation[1], 1251);

    EXPECT_EQ(Entry(record, L"FileDescription"), L"Dunvari");
    EXPECT_EQ(Entry(record, L"FileVersion"), L"1.0.0.21");
    EXPECT_EQ(Entry(record, L"ProductVersion"), L"1.0.0.0");
}

TEST(WindowsResources, MainIconIsThere)
{
    const HICON icon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
    ASSERT_NE(icon, nullptr);
    DestroyIcon(icon);
    EXPECT_NE(FindResourceW(nullptr, L"MAINICON", MAKEINTRESOURCEW(14)), nullptr); // RT_GROUP_ICON
}

} // namespace
