#include "foldersystem.h"
#include "pathrules.h"
#include "widetext_windows.h"

#include <windows.h>
#include <winnetwk.h>

#include <optional>

namespace dunvari {

namespace {

// The system's own upper-casing knows every script; the C library's knows only the locale's.
std::string UpperUtf8(std::wstring text)
{
    CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return Utf8FromWide(text);
}

std::optional<std::string> VolumeLabel(const wchar_t *root)
{
    wchar_t label[MAX_PATH + 1] = {};
    if (!GetVolumeInformationW(root, label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0))
        return std::nullopt;
    return UpperUtf8(label);
}

std::optional<std::string> NetworkName(wchar_t letter)
{
    const wchar_t local[] = {letter, L':', L'\0'};
    std::wstring remote(MAX_PATH, L'\0');
    DWORD length = static_cast<DWORD>(remote.size());
    DWORD result = WNetGetConnectionW(local, remote.data(), &length);
    if (result == ERROR_MORE_DATA) {
        remote.resize(length);
        result = WNetGetConnectionW(local, remote.data(), &length);
    }
    if (result != NO_ERROR)
        return std::nullopt;
    remote.resize(wcslen(remote.c_str()));
    return UpperUtf8(remote);
}

// Keeps the system from asking for a medium while the drives are read.
class NoCriticalErrorPrompt
{
public:
    NoCriticalErrorPrompt() : m_previous(SetErrorMode(SEM_FAILCRITICALERRORS)) {}
    ~NoCriticalErrorPrompt() { SetErrorMode(m_previous); }
    NoCriticalErrorPrompt(const NoCriticalErrorPrompt &) = delete;
    NoCriticalErrorPrompt &operator=(const NoCriticalErrorPrompt &) = delete;

private:
    UINT m_previous;
};

class SearchHandle
{
public:
    explicit SearchHandle(HANDLE handle) : m_handle(handle) {}
    ~SearchHandle() { FindClose(m_handle); }
    SearchHandle(const SearchHandle &) = delete;
    SearchHandle &operator=(const SearchHandle &) = delete;

private:
    HANDLE m_handle;
};

std::int64_t SizeOf(DWORD high, DWORD low)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(high) << 32 | low);
}

// The one reading of a folder, by one directory search, visit(data) for each entry until it
// returns true. Every entry is read and the program matches the patterns itself, so a mask of
// many patterns costs one search. Where the system's matching goes further it is not followed: no
// pattern matches a name by its short 8.3 form, letter case is folded for Latin, Greek and
// Cyrillic only, "?" always takes one character where the system lets it take none at a name's
// end or dot, and a pattern's trailing dots and blanks count.
template <typename Visit> void ReadFolder(const std::string &folder, Visit visit)
{
    // "C:" is the drive's current folder and "C:\" its root: no separator is added after either.
    std::string pattern = folder;
    if (!pattern.ends_with('\\') && !pattern.ends_with('/') && !pattern.ends_with(':'))
        pattern += '\\';
    pattern += '*';
    WIN32_FIND_DATAW data{};
    const HANDLE handle = FindFirstFileW(WideFromUtf8(pattern).c_str(), &data);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES)
            return;
        throw FolderError(static_cast<int>(error));
    }
    const SearchHandle closer(handle);
    do {
        if (visit(data))
            return;
    } while (FindNextFileW(handle, &data));
    const DWORD error = GetLastError();
    if (error != ERROR_NO_MORE_FILES)
        throw FolderError(static_cast<int>(error));
}

class WindowsFolderSystem final : public FolderSystem
{
public:
    std::vector<DriveEntry> Drives() override
    {
        const NoCriticalErrorPrompt noPrompt;
        const DWORD letters = GetLogicalDrives();
        std::vector<DriveEntry> drives;
        for (int i = 0; i < 26; ++i) {
            if ((letters & (1u << i)) == 0)
                continue;
            const wchar_t root[] = {static_cast<wchar_t>(L'A' + i), L':', L'\\', L'\0'};
            const char letter = static_cast<char>('A' + i);
            DriveEntry drive;
            drive.path = {letter, ':'};
            switch (GetDriveTypeW(root)) {
            case DRIVE_REMOVABLE:
                drive.type = DriveType::Removable;
                break;
            case DRIVE_FIXED:
                drive.type = DriveType::Fixed;
                break;
            case DRIVE_CDROM:
                drive.type = DriveType::CdRom;
                break;
            case DRIVE_RAMDISK:
                drive.type = DriveType::Ram;
                break;
            case DRIVE_REMOTE:
                drive.type = DriveType::Network;
                break;
            default:
                continue;
            }
            std::optional<std::string> label;
            std::optional<std::string> networkName;
            if (drive.type == DriveType::Network)
                networkName = NetworkName(root[0]);
            if (drive.type != DriveType::Removable && !networkName)
                label = VolumeLabel(root);
            drive.text = DriveEntryText(letter, drive.type, label ? &*label : nullptr,
                                        networkName ? &*networkName : nullptr);
            drives.push_back(std::move(drive));
        }
        return drives;
    }

    void SetWorkingFolder(const std::string &path) override
    {
        if (!SetCurrentDirectoryW(WideFromUtf8(path).c_str()))
            throw FolderError(static_cast<int>(GetLastError()));
    }

    FolderListing ReadListing(const std::string &folder, const std::string &mask,
                              bool withSubfolders) override
    {
        ListingBuilder listing(mask, withSubfolders);
        ReadFolder(folder, [&](const WIN32_FIND_DATAW &data) {
            const std::string name = Utf8FromWide(data.cFileName);
            listing.add(FolderEntry{name, data.dwFileAttributes});
            return false;
        });
        return listing.take();
    }

    void VisitNames(const std::string &folder,
                    const std::function<bool(std::string_view name)> &visit) override
    {
        ReadFolder(folder, [&](const WIN32_FIND_DATAW &data) {
            return visit(Utf8FromWide(data.cFileName));
        });
    }

    // The wide call, so that names outside the system's code page are found; sizes in full 64 bits.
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

    std::string WorkingFolder() override
    {
        std::wstring folder(GetCurrentDirectoryW(0, nullptr), L'\0');
        for (;;) {
            const DWORD length =
                GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
            if (length == 0)
                throw FolderError(static_cast<int>(GetLastError()));
            if (length < folder.size()) {
                folder.resize(length);
                return Utf8FromWide(folder);
            }
            folder.resize(length);
        }
    }

    std::string JoinPath(std::string_view folder, std::string_view name) const override
    {
        return JoinWindowsPath(folder, name);
    }

    std::vector<std::string> PathEntries(std::string_view path) const override
    {
        return WindowsPathEntries(path);
    }

    bool SamePath(std::string_view a, std::string_view b) const override
    {
        // The file system's own case rule, which knows every script.
        const std::wstring wideA = WideFromUtf8(a);
        const std::wstring wideB = WideFromUtf8(b);
        return CompareStringOrdinal(wideA.data(), static_cast<int>(wideA.size()), wideB.data(),
                                    static_cast<int>(wideB.size()), TRUE) == CSTR_EQUAL;
    }

    SearchPlace SearchPlaceOf(std::string_view path) const override
    {
        return WindowsSearchPlace(path);
    }

    std::string DriveHolding(const std::vector<std::string> &drivePaths,
                             std::string_view path) const override
    {
        return WindowsDriveHolding(drivePaths, path);
    }
};

} // namespace

std::unique_ptr<FolderSystem> RunningFolderSystem()
{
    return std::make_unique<WindowsFolderSystem>();
}

} // namespace dunvari
