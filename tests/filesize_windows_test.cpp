// The size lookup on Windows' own file system: the wide calls, sizes past 4 GiB.
#include "filesize.h"
#include "foldersystem.h"
#include "widetext_windows.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace dunvari;

namespace {

std::int64_t SizeOf(const std::string &path)
{
    return FileSizeOf(path, *RunningFolderSystem());
}

// A fresh folder in the temporary folder for each test, through the wide calls.
class WindowsFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH + 1];
        ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("dunvari-") + info->name();
        std::replace(name.begin(), name.end(), '/', '.');
        folder = Utf8FromWide(temp) + name + "-" + std::to_string(GetCurrentProcessId());
        ASSERT_TRUE(CreateDirectoryW(WideFromUtf8(folder).c_str(), nullptr));
        wchar_t working[MAX_PATH + 1];
        GetCurrentDirectoryW(MAX_PATH + 1, working);
        previous = working;
    }
    void TearDown() override
    {
        SetCurrentDirectoryW(previous.c_str());
        RemoveAll(WideFromUtf8(folder));
    }

    static void RemoveAll(const std::wstring &path)
    {
        WIN32_FIND_DATAW data;
        const HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &data);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = data.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                const std::wstring child = path + L"\\" + name;
                SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveAll(child);
                else
                    DeleteFileW(child.c_str());
            } while (FindNextFileW(search, &data));
            FindClose(search);
        }
        RemoveDirectoryW(path.c_str());
    }

    std::string MakeFile(const std::string &name, std::string_view bytes, DWORD attributes = 0)
    {
        const std::string path = folder + "\\" + name;
        const HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE) << path;
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        if (attributes) {
            EXPECT_TRUE(SetFileAttributesW(WideFromUtf8(path).c_str(), attributes)) << path;
        }
        return path;
    }
    std::string MakeFolder(const std::string &name, DWORD attributes = 0)
    {
        const std::string path = folder + "\\" + name;
        EXPECT_TRUE(CreateDirectoryW(WideFromUtf8(path).c_str(), nullptr)) << path;
        if (attributes) {
            EXPECT_TRUE(SetFileAttributesW(WideFromUtf8(path).c_str(), attributes)) << path;
        }
        return path;
    }

    std::string folder;
    std::wstring previous;
};

TEST_F(WindowsFolderTest, FileSizeOfThroughTheWideSearch)
{
    MakeFile("Архив.zip", "архив");
    MakeFile("plain.bin", std::string(70000, 'x'));
    const std::string sub = MakeFolder("Sub");
    EXPECT_EQ(SizeOf(folder + "\\Архив.zip"), 10);
    EXPECT_EQ(SizeOf(folder + "\\архив.ZIP"), 10);
    EXPECT_EQ(SizeOf(folder + "\\*.bin"), 70000);
    EXPECT_EQ(SizeOf(folder + "/plain.bin"), 70000);
    EXPECT_EQ(SizeOf(sub), 0);
    EXPECT_EQ(SizeOf(sub + "\\*"), 0);
    EXPECT_THROW(SizeOf(folder + "\\missing.zip"), FileNotFound);
    EXPECT_THROW(SizeOf(folder + "\\*.none"), FileNotFound);

    SetCurrentDirectoryW(WideFromUtf8(folder).c_str());
    EXPECT_EQ(SizeOf("plain.bin"), 70000);
    EXPECT_EQ(SizeOf("*.zip"), 10);
}

// The file is made sparse from the Linux side (DUNVARI_SPARSE_FILE holds its Windows path).
TEST(WindowsSparseFile, FiveGibibytesMeasuredExactly)
{
    const char *path = std::getenv("DUNVARI_SPARSE_FILE");
    if (!path || !*path)
        GTEST_SKIP() << "DUNVARI_SPARSE_FILE not given";
    constexpr std::int64_t kSize = 5368709120;
    EXPECT_EQ(SizeOf(path), kSize);
    const std::string name = std::string(path).substr(std::string(path).find_last_of('\\') + 1);
    const std::string pattern = std::string(path).substr(0, std::string(path).size() - name.size());
    EXPECT_EQ(SizeOf(pattern + "*.sparse"), kSize);
}

} // namespace
