// What every folder system promises, held against the running system's own: Linux's natively,
// Windows' under Wine. Drives, listings by mask, the working folder and the system's error codes.
#include "foldersystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#ifdef _WIN32
#include "widetext_windows.h"
#include <windows.h>
#else
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace dunvari;

namespace {

using Names = std::vector<std::string>;

#ifdef _WIN32
constexpr bool kWindows = true;
// The codes of a folder that is not there, entered and read.
constexpr int kMissingEntered = ERROR_FILE_NOT_FOUND;
constexpr int kMissingRead = ERROR_PATH_NOT_FOUND;
#else
constexpr bool kWindows = false;
constexpr int kMissingEntered = ENOENT;
constexpr int kMissingRead = ENOENT;
#endif

Names Rows(const NameList &list)
{
    Names rows;
    for (std::size_t row = 0; row < list.size(); ++row)
        rows.emplace_back(list.at(row));
    return rows;
}

// A fresh folder for each test, made and removed through the system's own calls. Hidden means
// what the system means by it: the hidden attribute on Windows, a leading "." on Linux.
class FolderContractTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = system.WorkingFolder();
#ifdef _WIN32
        wchar_t temp[MAX_PATH + 1];
        ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '.');
        folder =
            Utf8FromWide(temp) + "dunvari-" + name + "-" + std::to_string(GetCurrentProcessId());
        ASSERT_TRUE(CreateDirectoryW(WideFromUtf8(folder).c_str(), nullptr));
#else
        std::string pattern = ::testing::TempDir() + "dunvari-folders-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        char *real = ::realpath(pattern.c_str(), nullptr);
        folder = real;
        std::free(real);
#endif
    }

    void TearDown() override
    {
        system.SetWorkingFolder(m_previous);
        RemoveAll(folder);
    }

    std::string Hidden(const std::string &name) const
    {
        return kWindows ? name : "." + name;
    }

    std::string MakeFile(const std::string &name, std::string_view bytes = {}, bool hidden = false,
                         bool systemFile = false)
    {
        const std::string path = system.JoinPath(folder, hidden ? Hidden(name) : name);
#ifdef _WIN32
        const HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE) << path;
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        const DWORD attributes =
            (hidden ? FILE_ATTRIBUTE_HIDDEN : 0) | (systemFile ? FILE_ATTRIBUTE_SYSTEM : 0);
        if (attributes) {
            EXPECT_TRUE(SetFileAttributesW(WideFromUtf8(path).c_str(), attributes)) << path;
        }
#else
        (void)systemFile;
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
        EXPECT_GE(fd, 0) << path;
        EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
#endif
        return path;
    }

    static void MakeReadOnly(const std::string &path)
    {
#ifdef _WIN32
        EXPECT_TRUE(SetFileAttributesW(WideFromUtf8(path).c_str(), FILE_ATTRIBUTE_READONLY));
#else
        EXPECT_EQ(::chmod(path.c_str(), 0444), 0);
#endif
    }

    std::string MakeFolder(const std::string &name, bool hidden = false)
    {
        const std::string path = system.JoinPath(folder, hidden ? Hidden(name) : name);
#ifdef _WIN32
        EXPECT_TRUE(CreateDirectoryW(WideFromUtf8(path).c_str(), nullptr)) << path;
        if (hidden) {
            EXPECT_TRUE(SetFileAttributesW(WideFromUtf8(path).c_str(), FILE_ATTRIBUTE_HIDDEN));
        }
#else
        EXPECT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
#endif
        return path;
    }

    static void RemoveAll(const std::string &path)
    {
#ifdef _WIN32
        const std::wstring wide = WideFromUtf8(path);
        WIN32_FIND_DATAW data;
        const HANDLE search = FindFirstFileW((wide + L"\\*").c_str(), &data);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = data.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                const std::wstring child = wide + L"\\" + name;
                SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveAll(Utf8FromWide(child));
                else
                    DeleteFileW(child.c_str());
            } while (FindNextFileW(search, &data));
            FindClose(search);
        }
        RemoveDirectoryW(wide.c_str());
#else
        const std::string command = "rm -rf '" + path + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
#endif
    }

    FolderSystem &system = SystemFolderSystem();
    std::string folder;

private:
    std::string m_previous;
};

TEST(FolderContract, DrivesNameTheirPathsAndHoldTheWorkingFolder)
{
    FolderSystem &system = SystemFolderSystem();
    const std::vector<DriveEntry> drives = system.Drives();
    ASSERT_FALSE(drives.empty());
    std::vector<std::string> paths;
    for (const DriveEntry &drive : drives) {
        EXPECT_TRUE(drive.text.starts_with(drive.path)) << drive.text;
        paths.push_back(drive.path);
        std::cout << "  drive entry: " << drive.text << "\n";
    }
    EXPECT_TRUE(std::is_sorted(paths.begin(), paths.end()));
    EXPECT_FALSE(system.DriveHolding(paths, system.WorkingFolder()).empty());
}

#ifdef _WIN32
TEST(FolderContract, WineDrivesCAndZWithTheirLabels)
{
    const std::vector<DriveEntry> drives = SystemFolderSystem().Drives();
    for (const DriveEntry &drive : drives) {
        // The bare drive, whose letter the chooser's entry begins with.
        ASSERT_EQ(drive.path.size(), 2u) << drive.path;
        EXPECT_EQ(drive.path[1], ':') << drive.path;
    }
    for (char letter : {'C', 'Z'}) {
        const auto drive = std::find_if(drives.begin(), drives.end(),
                                        [&](const DriveEntry &d) { return d.path[0] == letter; });
        ASSERT_NE(drive, drives.end()) << letter;
        EXPECT_EQ(drive->type, DriveType::Fixed) << letter;
        // The label text is the volume's label in upper case between brackets.
        const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', L'\0'};
        wchar_t label[MAX_PATH + 1] = {};
        GetVolumeInformationW(root, label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0);
        CharUpperW(label);
        EXPECT_EQ(drive->text, std::string{letter} + ": [" + Utf8FromWide(label) + "]");
    }
}
#else
TEST(FolderContract, MountsFromTheRootWithoutKernelFolders)
{
    const std::vector<DriveEntry> drives = SystemFolderSystem().Drives();
    ASSERT_FALSE(drives.empty());
    EXPECT_TRUE(drives.front().text.starts_with("/ [")) << drives.front().text;
    for (const DriveEntry &drive : drives) {
        EXPECT_FALSE(drive.path.starts_with("/proc") || drive.path.starts_with("/sys"))
            << drive.path;
    }
}
#endif

// Hidden and system files and folders never enter the lists; read-only files and names in any
// script do.
TEST_F(FolderContractTest, ListsPlainFilesAndVisibleFolders)
{
    MakeFile("b.txt", "bb");
    MakeFile("a.zip", "a");
    MakeFile("Архив.zip", "архив");
    MakeReadOnly(MakeFile("readonly.txt", "r"));
    MakeFile("hidden.txt", "h", true);
    if (kWindows)
        MakeFile("system.txt", "s", false, true);
    MakeFolder("Sub");
    MakeFolder("Скрытая", true);
    const FolderListing listing = system.ReadListing(folder, "*", true);
    EXPECT_EQ(Rows(listing.files), (Names{"a.zip", "b.txt", "readonly.txt", "Архив.zip"}));
    EXPECT_EQ(Rows(listing.subfolders), Names{"Sub"});
    EXPECT_EQ(Rows(system.ReadListing(folder, "*.zip", false).files),
              (Names{"a.zip", "Архив.zip"}));
    EXPECT_EQ(Rows(system.ReadSubfolders(folder)), Names{"Sub"});
}

TEST_F(FolderContractTest, MasksOfManyPatterns)
{
    MakeFile("a.zip");
    MakeFile("b.rar");
    MakeFile("c.arj");
    MakeFile("d.txt");
    MakeFile("e.zip", {}, true);
    MakeFolder("Папка");
    MakeFolder("f.zip");
    EXPECT_EQ(Rows(system.ReadListing(folder, "*.zip;*.rar;*.arj", false).files),
              (Names{"a.zip", "b.rar", "c.arj"}));
    EXPECT_EQ(Rows(system.ReadListing(folder, "*.*;*.zip", false).files),
              (Names{"a.zip", "a.zip", "b.rar", "c.arj", "d.txt"}));
    EXPECT_EQ(Rows(system.ReadListing(folder, "*.ZIP", false).files), Names{"a.zip"});
    EXPECT_EQ(Rows(system.ReadListing(folder, "*.none", true).files), Names{});
    EXPECT_EQ(Rows(system.ReadListing(folder, "*.none", true).subfolders),
              (Names{"f.zip", "Папка"}));
}

TEST_F(FolderContractTest, WorkingFolderInTheSystemsForms)
{
    const std::string sub = MakeFolder("Папка");
    system.SetWorkingFolder(sub);
    EXPECT_EQ(system.WorkingFolder(), sub);
    EXPECT_NE(system.WorkingFolder().back(), kWindows ? '\\' : '/');
    const std::string root = kWindows ? "C:\\" : "/";
    system.SetWorkingFolder(root);
    EXPECT_EQ(system.WorkingFolder(), root);
    EXPECT_EQ(system.PathEntries(sub).front(), kWindows ? sub.substr(0, 3) : "/");
    EXPECT_EQ(system.JoinPath(root, "a.zip"), root + "a.zip");
    EXPECT_EQ(system.JoinPath(sub, "a.zip"), sub + (kWindows ? "\\" : "/") + "a.zip");
}

TEST_F(FolderContractTest, RefusedWorkingFolderRaisesTheSystemsCode)
{
    system.SetWorkingFolder(folder);
    try {
        system.SetWorkingFolder(system.JoinPath(folder, "missing"));
        FAIL() << "no exception";
    } catch (const FolderError &error) {
        EXPECT_EQ(error.code(), kMissingEntered);
        EXPECT_STREQ(error.what(), "File not found");
    }
    // A failure leaves the working folder where it was.
    EXPECT_EQ(system.WorkingFolder(), folder);
}

TEST_F(FolderContractTest, ListingOfAMissingFolderRaises)
{
    try {
        system.ReadListing(system.JoinPath(folder, "missing"), "*", true);
        FAIL() << "no exception";
    } catch (const FolderError &error) {
        EXPECT_EQ(error.code(), kMissingRead);
        EXPECT_STREQ(error.what(), kWindows ? "I/O error 3" : "File not found");
    }
}

TEST_F(FolderContractTest, PathsFollowTheSystemsLetterCase)
{
    const std::string sub = MakeFolder("Папка");
    EXPECT_TRUE(system.SamePath(sub, sub));
    EXPECT_EQ(system.SamePath(system.JoinPath(folder, "a"), system.JoinPath(folder, "A")),
              kWindows);
}

} // namespace
