// The size lookup on Windows' own file system: the wide calls, sizes past 4 GiB.
#include "filesize.h"
#include "foldersystem.h"
#include "temporaryfolder.h"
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
        ASSERT_TRUE(temporary.valid());
        wchar_t working[MAX_PATH + 1];
        GetCurrentDirectoryW(MAX_PATH + 1, working);
        previous = working;
    }
    // Before the folder goes: Windows cannot remove the working folder.
    void TearDown() override { SetCurrentDirectoryW(previous.c_str()); }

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
    const TemporaryFolder temporary{"dunvari-filesize-"};
    const std::string folder = temporary.path();
    std::wstring previous;
};

TEST_F(WindowsFolderTest, FileSizeOfThroughTheWideSearch)
{
    MakeFile("Архив.zip", "архив");
    MakeFile("plain.bin", std::string(70000, 'x'));
    EXPECT_EQ(SizeOf(folder + "\\Архив.zip"), 10);
    EXPECT_EQ(SizeOf(folder + "\\архив.ZIP"), 10);
    EXPECT_EQ(SizeOf(folder + "\\*.bin"), 70000);
    EXPECT_EQ(SizeOf(folder + "/plain.bin"), 70000);
    // A surrogate pair in the system's name is one character for "?".
    MakeFile("\xF0\x9F\x98\x80.txt", "abc");
    EXPECT_EQ(SizeOf(folder + "\\?.txt"), 3);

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
