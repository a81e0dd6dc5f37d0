#pragma once

#include "namelist.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// What the file browser asks of the system, without Qt: the drives, the directory search, the
// listings of both lists and the working folder, and the system's path rules. On Windows names
// and paths are UTF-8 in the system's own forms ("C:\Temp", the root "C:\", "\\SERVER\SHARE" for
// a network path without a letter); on Linux they are the file system's bytes.
namespace dunvari {

// The attribute bits of a directory search entry, numbered as Windows numbers them.
enum FolderEntryAttribute : std::uint32_t
{
    kAttributeReadOnly = 0x01,
    kAttributeHidden = 0x02,
    kAttributeSystem = 0x04,
    kAttributeVolumeLabel = 0x08,
    kAttributeFolder = 0x10,
    kAttributeArchive = 0x20,
};

struct FolderEntry
{
    std::string name;
    std::uint32_t attributes = 0;
    std::int64_t size = 0;
};

enum class DriveType
{
    Removable,
    Fixed,
    CdRom,
    Ram,
    Network,
};

// One entry of the drive chooser.
struct DriveEntry
{
    // What choosing the drive enters: on Windows the bare drive, "C:", whose current folder the
    // system keeps; on Linux the mount point.
    std::string path;
    DriveType type = DriveType::Fixed;
    // As the chooser shows it, e.g. "C: [SYSTEM]", "A:", "N: \\SERVER\SHARE"; on Linux the mount
    // point first, "/media/usb", "/ [ROOTFS]".
    std::string text;
};

// A refused folder operation; what() is the toolkit's text for the system's error code.
class FolderError : public std::runtime_error
{
public:
    // With the text of FolderErrorText, the codes of Windows.
    explicit FolderError(int code);
    // With the text that the system in use gives its code.
    FolderError(int code, const std::string &text);

    int code() const { return m_code; }

private:
    int m_code;
};

// "File not found" for 2, "File access denied" for 5, "I/O error <code>" for any other code.
std::string FolderErrorText(int code);

// The names of one reading of a folder, sorted for the lists.
struct FolderListing
{
    NameList files;
    NameList subfolders;
};

class FolderSystem
{
public:
    virtual ~FolderSystem() = default;

    // On Windows one entry per drive letter in use, in alphabetical order, letters whose type
    // the system cannot tell left out; on Linux one per mounted file system that holds a user's
    // files, in the order of the mount points. Reads nothing from a removable drive and never
    // prompts for a missing medium.
    virtual std::vector<DriveEntry> Drives() = 0;
    // Calls visit with each entry that pattern matches ("*" and "?" in its last component), in
    // the order the system gives, until visit returns true; "." and ".." included. No entry is
    // no failure. Raises FolderError when the folder cannot be searched.
    virtual void Search(const std::string &pattern,
                        const std::function<bool(const FolderEntry &entry)> &visit) = 0;
    // Raises FolderError with the system's code when the folder cannot be entered.
    virtual void SetWorkingFolder(const std::string &path) = 0;
    // The working folder as the system reports it: "C:\Temp", the root "C:\".
    virtual std::string WorkingFolder() = 0;

    // One reading of the folder for both lists: the files whose names match the mask (split at
    // ";", each pattern used unchanged, an empty one matching nothing, a name matching several
    // patterns listed once for each) and, when asked for, the subfolders; hidden and system
    // entries left out. Raises FolderError when the folder cannot be read.
    virtual FolderListing ReadListing(const std::string &folder, const std::string &mask,
                                      bool withSubfolders) = 0;
    // The subfolders alone, as ReadListing gives them.
    virtual NameList ReadSubfolders(const std::string &folder) = 0;
};

// The running system's; on Windows the wide calls, so names in any script come through.
FolderSystem &SystemFolderSystem();

// ReadListing by one directory search of all names in the folder, the patterns matched by the
// program's own matcher (MatchesPattern's rules, which follow the directory search's wildcards),
// so that a mask of many patterns costs one search. Where the system's matching goes further it
// is not followed: no pattern matches a name by its short 8.3 form, letter case is folded for
// Latin, Greek and Cyrillic only, "?" always takes one character where the system lets it take
// none at a name's end or dot ("???" there also finds "ab"), and a pattern's trailing dots and
// blanks count.
FolderListing ListingBySearch(FolderSystem &system, const std::string &folder,
                              const std::string &mask, bool withSubfolders);

// The path rules of the system in use.
// The folder, a separator unless it ends with one, and the name.
std::string JoinPath(std::string_view folder, std::string_view name);
// The folder list's path entries: the root, then each folder down to the path's own. On Windows
// empty when the path has no root; on Linux every path starts at "/".
std::vector<std::string> PathEntries(std::string_view path);
// Whether two paths name the same folder: on Windows letter case ignored, on Linux byte for byte.
bool SamePath(std::string_view a, std::string_view b);
// Of the drives' paths, the one whose drive holds the path, or empty: on Windows the path's own
// drive letter, none for a network path without one; on Linux the longest mount point above it.
std::string DriveHolding(const std::vector<std::string> &drivePaths, std::string_view path);

// The drive chooser's text for a drive: "A:" for a removable one; "C: [LABEL]" for a fixed drive,
// a CD-ROM or a RAM disk, "[]" when the label cannot be read; "N: \\SERVER\SHARE" for a network
// drive, or its label text when the network name cannot be had. The label and the name come
// already in upper case, as the system's own upper-casing gives them.
std::string DriveEntryText(char letter, DriveType type, const std::string *label,
                           const std::string *networkName);

// The file list takes plain files only: no hidden, system, volume label or folder entries.
bool IsListedFile(const FolderEntry &entry);
// The folder list takes folders that are neither hidden nor system, without "." and "..".
bool IsListedFolder(const FolderEntry &entry);

// The patterns of a mask: split at every ";", each kept unchanged, blanks and empty ones included.
std::vector<std::string> SplitMask(const std::string &mask);

// The names the file list shows for a folder and a mask: the mask split at every ";", each
// pattern searched in turn in the folder (an empty one matches nothing), plain files only, a
// name matching several patterns listed once for each; in the order found, for the list to sort.
// Raises FolderError when the folder cannot be searched.
std::vector<std::string> ListFiles(FolderSystem &system, const std::string &folder,
                                   const std::string &mask);
// The subfolders the folder list shows below the current folder, in the order found.
std::vector<std::string> ListSubfolders(FolderSystem &system, const std::string &folder);

// The folder list's path entries of a Windows path: the root, then each folder down to the
// path's own: "C:\Temp\Sub" gives "C:\", "Temp", "Sub"; "\\SERVER\SHARE\Docs" gives
// "\\SERVER\SHARE", "Docs". Empty when the path has no root.
std::vector<std::string> WindowsPathEntries(std::string_view path);

// The folder, a backslash unless it ends with one, and the name: "C:\Temp\a.zip", "C:\a.zip".
std::string JoinWindowsPath(std::string_view folder, std::string_view name);
// The root of a Windows path: "C:\" for "C:\Temp", "\\SERVER\SHARE" for "\\SERVER\SHARE\x";
// empty when the path has neither form.
std::string WindowsPathRoot(std::string_view path);

} // namespace dunvari
