#pragma once

// The path rules of both systems, without any call into either, so that a folder system of one
// system can be imitated on the other.
#include <string>
#include <string_view>
#include <vector>

namespace dunvari {

// Where a search for a path's last component looks; see FolderSystem::SearchPlaceOf.
struct SearchPlace
{
    std::string folder;
    std::string prefix;
};

// Linux: byte paths from "/".
// The folder, a slash unless it ends with one, and the name: "/tmp/a.zip", "/a.zip".
std::string JoinLinuxPath(std::string_view folder, std::string_view name);
// "/", then each folder down to the path's own: "/home/user" gives "/", "home", "user".
std::vector<std::string> LinuxPathEntries(std::string_view path);
// "/tmp" and "/tmp/" for "/tmp/*.zip", "/" and "/" for "/*.img".
SearchPlace LinuxSearchPlace(std::string_view path);
// Of the mount points, the longest that holds the path, or empty.
std::string LinuxDriveHolding(const std::vector<std::string> &mountPoints, std::string_view path);

// Windows: drive letters and network shares.
// The folder, a backslash unless it ends with one, and the name: "C:\Temp\a.zip", "C:\a.zip".
std::string JoinWindowsPath(std::string_view folder, std::string_view name);
// The root of a path: "C:\" for "C:\Temp", "\\SERVER\SHARE" for "\\SERVER\SHARE\x"; empty when
// the path has neither form.
std::string WindowsPathRoot(std::string_view path);
// The root, then each folder down to the path's own: "C:\Temp\Sub" gives "C:\", "Temp", "Sub";
// "\\SERVER\SHARE\Docs" gives "\\SERVER\SHARE", "Docs". Empty when the path has no root.
std::vector<std::string> WindowsPathEntries(std::string_view path);
// "C:\Temp\" both for "C:\Temp\*.zip"; the folder keeps its separator, as "C:\" is the
// drive's root and "C:" its current folder.
SearchPlace WindowsSearchPlace(std::string_view path);
// Of the bare drives ("C:"), the one whose letter the path's root holds, letter case ignored;
// empty for a path without a drive letter.
std::string WindowsDriveHolding(const std::vector<std::string> &drives, std::string_view path);

} // namespace dunvari
