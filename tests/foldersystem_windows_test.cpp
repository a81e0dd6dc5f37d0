/*
 * Runs the Windows folder system against real folders, files and drives, and compares what it
 * reports with what the test itself put there. In the fixture's tests, files and folders are made
 * by direct wide calls and read back through SystemFolderSystem, ListFiles, ListSubfolders or
 * FileSizeOf, so the code under test never prepares its own input. Paths stay in UTF-8 and turn
 * wide only at the system calls. The working folder belongs to the whole process, so the fixture
 * saves it before each test and restores it afterwards. The drive and sparse file tests need no
 * folder of their own and stand outside the fixture.
 */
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
        // The name of a parameterized test holds slashes, which Windows would take for folder
        // separators.
        std::replace(name.begin(), name.end(), '/', '.');
        // GetTempPathW ends its path with a backslash, so the name follows directly. The process
        // id keeps two runs at the same time apart.
        folder = Utf8FromWide(temp) + name + "-" + std::to_string(GetCurrentProcessId());
        ASSERT_TRUE(CreateDirectoryW(WideFromUtf8(folder).c_str(), nullptr));
        wchar_t working[MAX_PATH + 1];
        GetCurrentDirectoryW(MAX_PATH + 1, working);
        previous = working;
    }
    void TearDown() override
    {
        // Windows does not remove a folder that is a process's working folder, so the process
        // leaves it before RemoveAll.
        SetCurrentDirectoryW(previous.c_str());
        RemoveAll(WideFromUtf8(folder));
    }

    // Empties the folder depth first, because RemoveDirectoryW takes only an empty one.
    static void RemoveAll(const std::wstring &path)
    {
        WIN32_FIND_DATAW data;
        const HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &data);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = data.cFileName;
                // Following these two entries would lead the recursion back into the same folder
                // or up into its parent.
                if (name == L"." || name == L"..")
                    continue;
                const std::wstring child = path + L"\\" + name;
                // DeleteFileW refuses a read-only file, so the attributes go first. The folder
                // check below still works, as it uses the attributes the search had already read.
                SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveAll(child);
                else
                    DeleteFileW(child.c_str());
            } while (FindNextFileW(search, &data));
            // An open search keeps the folder in use, so it is closed before the folder is
            // removed.
            FindClose(search);
        }
        RemoveDirectoryW(path.c_str());
    }

    // Returns the full path in UTF-8. CREATE_NEW makes a name used twice in one test fail instead
    // of overwriting the first file. The attributes are set after the writing, and zero leaves the
    // file a normal one.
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

    // Gathers every entry the search reports, unfiltered; the callback returns false so that the
    // search goes on to the next entry.
    std::vector<FolderEntry> Search(const std::string &pattern)
    {
        std::vector<FolderEntry> entries;
        SystemFolderSystem().Search(pattern, [&](const FolderEntry &entry) {
            entries.push_back(entry);
            return false;
        });
        return entries;
    }
    // The names the file list and the folder list would take, sorted.
    std::vector<std::string> Listed(const std::string &pattern, bool (*listed)(const FolderEntry &))
    {
        std::vector<std::string> names;
        for (const FolderEntry &entry : Search(pattern))
            if (listed(entry))
                names.push_back(entry.name);
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string folder;
    std::wstring previous;
};

using Names = std::vector<std::string>;

TEST(WindowsDrives, WineDrivesCAndZWithTheirTexts)
{
    const std::vector<DriveEntry> drives = SystemFolderSystem().Drives();
    std::string letters;
    for (const DriveEntry &drive : drives) {
        // The bare drive, whose first character the chooser's entry begins with.
        ASSERT_EQ(drive.path.size(), 2u) << drive.path;
        EXPECT_EQ(drive.path[1], ':') << drive.path;
        EXPECT_TRUE(drive.text.starts_with(drive.path)) << drive.text;
        letters += drive.path[0];
    }
    EXPECT_TRUE(std::is_sorted(letters.begin(), letters.end())) << letters;
    for (char letter : {'C', 'Z'}) {
        const auto drive = std::find_if(drives.begin(), drives.end(),
                                        [&](const DriveEntry &d) { return d.path[0] == letter; });
        // Stops the test here when the letter is missing, since the lines below dereference the
        // iterator.
        ASSERT_NE(drive, drives.end()) << letter << " among " << letters;
        EXPECT_EQ(drive->type, DriveType::Fixed) << letter;
        // The label text is the volume's label in upper case between brackets.
        const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', L'\0'};
        // Zeroed, so that a volume without a label gives an empty text and the expected entry is
        // "C: []".
        wchar_t label[MAX_PATH + 1] = {};
        GetVolumeInformationW(root, label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0);
        CharUpperW(label);
        EXPECT_EQ(drive->text, std::string{letter} + ": [" + Utf8FromWide(label) + "]");
    }
    for (const DriveEntry &drive : drives)
        std::cout << "  drive entry: " << drive.text << "\n";
}

TEST_F(WindowsFolderTest, FileListTakesPlainFilesOnly)
{
    MakeFile("b.txt", "bb");
    MakeFile("a.zip", "a");
    MakeFile("Архив.zip", "архив");
    MakeFile("readonly.txt", "r", FILE_ATTRIBUTE_READONLY);
    MakeFile("hidden.txt", "h", FILE_ATTRIBUTE_HIDDEN);
    MakeFile("system.txt", "s", FILE_ATTRIBUTE_SYSTEM);
    MakeFolder("Sub");
    MakeFolder("Скрытая", FILE_ATTRIBUTE_HIDDEN);
    // Read-only files stay in the list, while hidden files, system files and folders drop out.
    // Архив.zip comes last because its UTF-8 bytes are above those of ASCII letters.
    EXPECT_EQ(Listed(folder + "\\*", IsListedFile),
              (Names{"a.zip", "b.txt", "readonly.txt", "Архив.zip"}));
    EXPECT_EQ(Listed(folder + "\\*.zip", IsListedFile), (Names{"a.zip", "Архив.zip"}));
    EXPECT_EQ(Listed(folder + "\\*", IsListedFolder), Names{"Sub"});
}

TEST_F(WindowsFolderTest, ListsForTheFileAndFolderLists)
{
    MakeFile("a.zip", "a");
    MakeFile("b.rar", "b");
    MakeFile("c.arj", "c");
    MakeFile("d.txt", "d");
    MakeFile("e.zip", "e", FILE_ATTRIBUTE_HIDDEN);
    MakeFolder("Папка");
    MakeFolder("f.zip");
    auto sorted = [](Names names) {
        std::sort(names.begin(), names.end());
        return names;
    };
    FolderSystem &system = SystemFolderSystem();
    EXPECT_EQ(sorted(ListFiles(system, folder, "*.zip;*.rar;*.arj")),
              (Names{"a.zip", "b.rar", "c.arj"}));
    // A file that matches two masks is listed twice, as a.zip is here. The hidden e.zip and the
    // folder f.zip match as well but are no listed files.
    EXPECT_EQ(sorted(ListFiles(system, folder, "*.*;*.zip")),
              (Names{"a.zip", "a.zip", "b.rar", "c.arj", "d.txt"}));
    // No match is an empty list, whereas a missing folder, checked below, is an error.
    EXPECT_EQ(ListFiles(system, folder, "*.none"), Names{});
    EXPECT_EQ(sorted(ListSubfolders(system, folder)), (Names{"f.zip", "Папка"}));
    EXPECT_THROW(ListFiles(system, folder + "\\missing", "*.*"), FolderError);
}

TEST_F(WindowsFolderTest, EntriesCarryNamesAttributesAndSizes)
{
    MakeFile("отчёт.txt", "12345");
    MakeFolder("Sub");
    // Without these flags a search that reported nothing would pass, as the checks in the loop
    // would never run.
    bool sawFile = false;
    bool sawFolder = false;
    for (const FolderEntry &entry : Search(folder + "\\*")) {
        if (entry.name == "отчёт.txt") {
            sawFile = true;
            EXPECT_EQ(entry.size, 5);
            EXPECT_EQ(entry.attributes & kAttributeFolder, 0u);
        } else if (entry.name == "Sub") {
            sawFolder = true;
            EXPECT_NE(entry.attributes & kAttributeFolder, 0u);
        }
    }
    EXPECT_TRUE(sawFile);
    EXPECT_TRUE(sawFolder);
    EXPECT_TRUE(Search(folder + "\\*.none").empty());
}

TEST_F(WindowsFolderTest, SearchOfAMissingFolderRaises)
{
    try {
        Search(folder + "\\missing\\*");
        FAIL() << "no exception";
    } catch (const FolderError &error) {
        EXPECT_EQ(error.code(), ERROR_PATH_NOT_FOUND);
        // ERROR_PATH_NOT_FOUND is 3, and the message carries that number; the code for a missing
        // file has a text of its own, checked in RefusedWorkingFolderRaisesTheSystemsCode.
        EXPECT_STREQ(error.what(), "I/O error 3");
    }
}

TEST_F(WindowsFolderTest, WorkingFolderInTheSystemsForms)
{
    FolderSystem &system = SystemFolderSystem();
    const std::string sub = MakeFolder("Папка");
    system.SetWorkingFolder(sub);
    EXPECT_EQ(system.WorkingFolder(), sub);
    // Only the root of a drive keeps its closing backslash, as the "C:\" below does.
    EXPECT_NE(system.WorkingFolder().back(), '\\');
    system.SetWorkingFolder("C:\\");
    EXPECT_EQ(system.WorkingFolder(), "C:\\");
    EXPECT_EQ(WindowsPathRoot(sub), sub.substr(0, 3));
    // The root already ends in a backslash, and joining must not add a second one.
    EXPECT_EQ(JoinWindowsPath("C:\\", "a.zip"), "C:\\a.zip");
}

TEST_F(WindowsFolderTest, RefusedWorkingFolderRaisesTheSystemsCode)
{
    FolderSystem &system = SystemFolderSystem();
    system.SetWorkingFolder(folder);
    try {
        system.SetWorkingFolder(folder + "\\missing");
        FAIL() << "no exception";
    } catch (const FolderError &error) {
        EXPECT_EQ(error.code(), ERROR_FILE_NOT_FOUND);
        EXPECT_STREQ(error.what(), "File not found");
    }
    // A failure leaves the working folder where it was.
    EXPECT_EQ(system.WorkingFolder(), folder);
}

TEST_F(WindowsFolderTest, FileSizeOfThroughTheWideSearch)
{
    MakeFile("Архив.zip", "архив");
    MakeFile("plain.bin", std::string(70000, 'x'));
    const std::string sub = MakeFolder("Sub");
    // The content is five Cyrillic letters of two bytes each in UTF-8, which makes 10 bytes.
    EXPECT_EQ(FileSizeOf(folder + "\\Архив.zip"), 10);
    // The name is found whatever its case, in Cyrillic letters too.
    EXPECT_EQ(FileSizeOf(folder + "\\архив.ZIP"), 10);
    EXPECT_EQ(FileSizeOf(folder + "\\*.bin"), 70000);
    EXPECT_EQ(FileSizeOf(folder + "/plain.bin"), 70000);
    EXPECT_EQ(FileSizeOf(sub), 0);
    // The search of an empty folder still finds its "." entry, so the result is 0, while a pattern
    // that matches nothing raises FileNotFound.
    EXPECT_EQ(FileSizeOf(sub + "\\*"), 0);
    EXPECT_THROW(FileSizeOf(folder + "\\missing.zip"), FileNotFound);
    EXPECT_THROW(FileSizeOf(folder + "\\*.none"), FileNotFound);

    // Names without a folder are looked up in the working folder; TearDown sets the old one back.
    SetCurrentDirectoryW(WideFromUtf8(folder).c_str());
    EXPECT_EQ(FileSizeOf("plain.bin"), 70000);
    EXPECT_EQ(FileSizeOf("*.zip"), 10);
}

// The file is made sparse from the Linux side (DUNVARI_SPARSE_FILE holds its Windows path).
TEST(WindowsSparseFile, FiveGibibytesMeasuredExactly)
{
    const char *path = std::getenv("DUNVARI_SPARSE_FILE");
    if (!path || !*path)
        GTEST_SKIP() << "DUNVARI_SPARSE_FILE not given";
    // 5 * 1024^3, which is 2^32 + 1073741824. A size that lost its high 32 bits would come out as
    // 1073741824.
    constexpr std::int64_t kSize = 5368709120;
    EXPECT_EQ(FileSizeOf(path), kSize);
    // Without a backslash find_last_of gives npos, and adding 1 wraps it to 0, so the whole path
    // is the name and the pattern has no folder.
    const std::string name = std::string(path).substr(std::string(path).find_last_of('\\') + 1);
    const std::string pattern = std::string(path).substr(0, std::string(path).size() - name.size());
    EXPECT_EQ(FileSizeOf(pattern + "*.sparse"), kSize);
    // No file has this size, so a search that never calls back fails the comparison below.
    std::int64_t found = -1;
    SystemFolderSystem().Search(path, [&](const FolderEntry &entry) {
        found = entry.size;
        return true;
    });
    EXPECT_EQ(found, kSize);
}

} // namespace
