#pragma once

// A folder of a test's own in the system's temporary folder, removed with all it holds.

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#include "widetext_windows.h"

#include <windows.h>
#else
#include <cstdlib>
#include <unistd.h>
#endif

// Removes a folder and everything in it, read-only and hidden entries too, and names that are not
// UTF-8 on Linux (which QTemporaryDir cannot remove).
#ifdef _WIN32
inline void RemoveFolderTree(const std::wstring &path)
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
                RemoveFolderTree(child);
            else
                DeleteFileW(child.c_str());
        } while (FindNextFileW(search, &data));
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}

inline void RemoveFolderTree(const std::string &path)
{
    RemoveFolderTree(dunvari::WideFromUtf8(path));
}
#else
inline void RemoveFolderTree(const std::string &path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // A test may have taken a folder's rights away; without them its entries cannot go.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, error);
    for (const auto &entry : fs::directory_iterator(path, error)) {
        if (entry.is_directory(error) && !entry.is_symlink(error))
            RemoveFolderTree(entry.path().string());
        else
            fs::remove(entry.path(), error);
    }
    fs::remove(path, error);
}
#endif

// The path is UTF-8 on Windows, the system's bytes on Linux, with no link in it, so that it
// compares equal to the paths the program reads back.
class TemporaryFolder
{
public:
    explicit TemporaryFolder(std::string_view prefix = "dunvari-")
    {
#ifdef _WIN32
        wchar_t temp[MAX_PATH + 1];
        if (GetTempPathW(MAX_PATH + 1, temp) == 0)
            return;
        for (unsigned attempt = 0; attempt < 1000 && m_path.empty(); ++attempt) {
            const std::string candidate = dunvari::Utf8FromWide(temp) + std::string(prefix) +
                                          std::to_string(GetCurrentProcessId()) + "-" +
                                          std::to_string(GetTickCount() + attempt);
            if (CreateDirectoryW(dunvari::WideFromUtf8(candidate).c_str(), nullptr))
                m_path = candidate;
        }
#else
        std::error_code error;
        std::string pattern =
            (std::filesystem::temp_directory_path(error) / (std::string(prefix) + "XXXXXX"))
                .string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        char *real = ::realpath(pattern.c_str(), nullptr);
        m_path = real ? real : pattern;
        std::free(real);
#endif
    }
    ~TemporaryFolder()
    {
        if (!m_path.empty())
            RemoveFolderTree(m_path);
    }
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;

    bool valid() const
    {
        return !m_path.empty();
    }
    const std::string &path() const
    {
        return m_path;
    }

private:
    std::string m_path;
};
