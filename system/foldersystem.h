#pragma once

// What the program asks of the file system, without Qt: the drives, the listings of both lists,
// the working folder, what a path names for the size lookup, and the system's path rules. On
// Windows names and paths are UTF-8 in the system's own forms ("C:\Temp", the root "C:\",
// "\\SERVER\SHARE" for a network path without a letter); on Linux they are the file system's
// bytes.
#include "driveentry.h"
#include "entrystatus.h"
#include "foldererror.h"
#include "folderlisting.h"
#include "namelist.h"
#include "pathrules.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dunvari {

class FolderSystem
{
public:
    virtual ~FolderSystem() = default;

    // On Windows one entry per drive letter in use, in alphabetical order, letters whose type
    // the system cannot tell left out; on Linux one per mounted file system that holds a user's
    // files, in the order of the mount points. Reads nothing from a removable drive and never
    // prompts for a missing medium.
    virtual std::vector<DriveEntry> Drives() = 0;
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
    NameList ReadSubfolders(const std::string &folder);
    // Every name of the folder, hidden ones and "." and ".." included, in the order the system
    // gives them, until visit returns true. Raises FolderError when the folder cannot be read to
    // that point.
    virtual void VisitNames(const std::string &folder,
                            const std::function<bool(std::string_view name)> &visit) = 0;
    // The entry a path names exactly; a link gives what it points to.
    virtual EntryStatus Status(const std::string &path) = 0;

    // The folder, a separator unless it ends with one, and the name.
    virtual std::string JoinPath(std::string_view folder, std::string_view name) const = 0;
    // The folder list's path entries: the root, then each folder down to the path's own. On
    // Windows empty when the path has no root; on Linux every path starts at "/".
    virtual std::vector<std::string> PathEntries(std::string_view path) const = 0;
    // Whether two paths name the same folder: on Windows letter case ignored, on Linux byte for
    // byte.
    virtual bool SamePath(std::string_view a, std::string_view b) const = 0;
    // Where a search for the last component of path looks: the folder to read, and the prefix
    // that gives a found name its path ("C:\Temp\" for "C:\Temp\*.zip", "C:" for "C:*.zip",
    // "/tmp/" on Linux); "." and no prefix for a bare name.
    virtual SearchPlace SearchPlaceOf(std::string_view path) const = 0;
    // Of the drives' paths, the one whose drive holds the path, or empty: on Windows the path's
    // own drive letter, none for a network path without one; on Linux the longest mount point
    // above it.
    virtual std::string DriveHolding(const std::vector<std::string> &drivePaths,
                                     std::string_view path) const = 0;
};

// The running system's own, made once by the program and handed to whatever uses it.
std::unique_ptr<FolderSystem> RunningFolderSystem();

} // namespace dunvari
