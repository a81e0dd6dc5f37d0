#include "filesystem.h"

#include <windows.h>

namespace dunvari {

namespace {

std::wstring Wide(std::string_view text)
{
    if (text.empty())
        return {};
    const int length = static_cast<int>(text.size());
    const int count = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), count);
    return wide;
}

std::string Utf8(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int length = static_cast<int>(text.size());
    const int count =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), count, nullptr, nullptr);
    return utf8;
}

std::int64_t SizeOf(DWORD high, DWORD low)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(high) << 32 | low);
}

// The wide calls, so that names outside the system's code page are found; sizes in full 64 bits.
class WindowsFileSystem final : public FileSystem
{
public:
    EntryStatus Status(const std::string &path) override
    {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        // A name with "*" or "?" is no name on Windows; the call refuses it and the search goes on.
        if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data))
            return {};
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            return {EntryStatus::Kind::Folder, 0};
        return {EntryStatus::Kind::File, SizeOf(data.nFileSizeHigh, data.nFileSizeLow)};
    }

    bool ForEachEntry(const std::string &folder,
                      const std::function<bool(std::string_view name)> &visit) override
    {
        // "C:" is the drive's current folder and "C:\" its root: a separator is not added twice.
        std::string pattern = folder;
        if (!pattern.ends_with('\\') && !pattern.ends_with('/') && !pattern.ends_with(':'))
            pattern += '\\';
        pattern += '*';
        WIN32_FIND_DATAW data{};
        const HANDLE search = FindFirstFileW(Wide(pattern).c_str(), &data);
        if (search == INVALID_HANDLE_VALUE)
            return GetLastError() == ERROR_FILE_NOT_FOUND;
        bool stopped = false;
        do {
            stopped = visit(Utf8(data.cFileName));
        } while (!stopped && FindNextFileW(search, &data));
        const bool complete = stopped || GetLastError() == ERROR_NO_MORE_FILES;
        FindClose(search);
        return complete;
    }
};

} // namespace

FileSystem &SystemFileSystem()
{
    static WindowsFileSystem fileSystem;
    return fileSystem;
}

} // namespace dunvari
