/*
 * Splits, joins and matches Linux and Windows paths purely as text, so a path need not exist and
 * nothing is normalized. Both join functions go through one helper that differs only in the
 * separator. On the Windows side, the root computed from a path decides the rest: the entries
 * start with it, and the drive lookup takes its letter from it. An empty root makes both return
 * empty.
 */
#include "pathrules.h"

#include <algorithm>

namespace dunvari {

namespace {

// The folder, its separator unless it ends with one, then the name.
std::string JoinWith(char separator, std::string_view folder, std::string_view name)
{
    std::string path(folder);
    if (!path.ends_with(separator))
        path += separator;
    path += name;
    return path;
}

} // namespace

std::string JoinLinuxPath(std::string_view folder, std::string_view name)
{
    return JoinWith('/', folder, name);
}

std::vector<std::string> LinuxPathEntries(std::string_view path)
{
    // Every path is taken from the root, even the empty one of a working folder removed under
    // the process, so that the user can climb out.
    std::vector<std::string> entries{"/"};
    std::size_t start = 0;
    while (start < path.size()) {
        // Without a further slash, find gives npos, which min turns into the path's size; start
        // then passes the end and the loop stops. Doubled or trailing slashes give empty
        // stretches, which are skipped.
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start)
            entries.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

std::string LinuxDriveHolding(const std::vector<std::string> &mountPoints, std::string_view path)
{
    std::string best;
    for (const std::string &point : mountPoints) {
        // The character after the mount point must be a slash, so "/mnt/a" holds "/mnt/a/x" but
        // not "/mnt/ab". The root needs its own case, as its slash is already the separator.
        const bool holds =
            point == "/" ||
            (path.starts_with(point) && (path.size() == point.size() || path[point.size()] == '/'));
        if (holds && point.size() > best.size())
            best = point;
    }
    return best;
}

SearchPlace LinuxSearchPlace(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {".", {}};
    return {std::string(slash == 0 ? path.substr(0, 1) : path.substr(0, slash)),
            std::string(path.substr(0, slash + 1))};
}

std::string JoinWindowsPath(std::string_view folder, std::string_view name)
{
    return JoinWith('\\', folder, name);
}

std::string WindowsPathRoot(std::string_view path)
{
    if (path.size() >= 2 && path[1] == ':')
        return std::string(path.substr(0, 2)) + '\\';
    if (!path.starts_with("\\\\"))
        return {};
    const std::size_t server = path.find('\\', 2);
    if (server == std::string_view::npos || server == 2)
        return {};
    const std::size_t share = path.find('\\', server + 1);
    // An empty share name, as in "\\SERVER\\x", gives no root.
    if (share == server + 1)
        return {};
    return std::string(path.substr(0, share));
}

std::vector<std::string> WindowsPathEntries(std::string_view path)
{
    const std::string root = WindowsPathRoot(path);
    if (root.empty())
        return {};
    std::vector<std::string> entries{root};
    // The root of "C:" is "C:\", longer than the path itself; substr would throw for a start past
    // the end, hence the min.
    std::string_view rest = path.substr(std::min(path.size(), root.size()));
    while (!rest.empty()) {
        if (rest.front() == '\\') {
            rest.remove_prefix(1);
            continue;
        }
        const std::size_t end = rest.find('\\');
        entries.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    }
    return entries;
}

SearchPlace WindowsSearchPlace(std::string_view path)
{
    // The colon counts as a separator, so "C:*.zip" is searched in "C:".
    const std::size_t separator = path.find_last_of("\\/:");
    if (separator == std::string_view::npos)
        return {".", {}};
    std::string prefix(path.substr(0, separator + 1));
    return {prefix, prefix};
}

std::string WindowsDriveHolding(const std::vector<std::string> &drives, std::string_view path)
{
    const std::string root = WindowsPathRoot(path);
    // Only a drive root is three characters with a colon second; network roots and the empty one
    // stop here.
    if (root.size() != 3 || root[1] != ':')
        return {};
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    for (const std::string &drive : drives) {
        if (drive.size() == 2 && drive[1] == ':' && upper(drive[0]) == upper(root[0]))
            return drive;
    }
    return {};
}

} // namespace dunvari
