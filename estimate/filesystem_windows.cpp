#include "filesystem.h"
#include "widetext_windows.h"

#include <windows.h>

namespace dunvari {

namespace {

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
        if (!GetFileAttributesExW(WideFromUtf8(path).c_str(), GetFileExInfoStandard, &data))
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
        const HANDLE search = FindFirstFileW(WideFromUtf8(pattern).c_str(), &data);
        if (search == INVALID_HANDLE_VALUE)
            return GetLastError() == ERROR_FILE_NOT_FOUND;
        bool stopped = false;
        do {
            stopped = visit(Utf8FromWide(data.cFileName));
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
