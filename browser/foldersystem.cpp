#include "foldersystem.h"

#include "wildcard.h"

#include <algorithm>

namespace dunvari {

std::string FolderErrorText(int code)
{
    switch (code) {
    case 2:
        return "File not found";
    case 5:
        return "File access denied";
    default:
        return "I/O error " + std::to_string(code);
    }
}

FolderError::FolderError(int code) : std::runtime_error(FolderErrorText(code)), m_code(code) {}

FolderError::FolderError(int code, const std::string &text) : std::runtime_error(text), m_code(code)
{}

std::string DriveEntryText(char letter, DriveType type, const std::string *label,
                           const std::string *networkName)
{
    std::string text{letter, ':'};
    if (type == DriveType::Removable)
        return text;
    if (type == DriveType::Network && networkName)
        return text + ' ' + *networkName;
    return text + " [" + (label ? *label : std::string()) + ']';
}

bool IsListedFile(const FolderEntry &entry)
{
    return (entry.attributes &
            (kAttributeHidden | kAttributeSystem | kAttributeVolumeLabel | kAttributeFolder)) == 0;
}

bool IsListedFolder(const FolderEntry &entry)
{
    return (entry.attributes & kAttributeFolder) != 0 &&
           (entry.attributes & (kAttributeHidden | kAttributeSystem)) == 0 && entry.name != "." &&
           entry.name != "..";
}

std::string JoinWindowsPath(std::string_view folder, std::string_view name)
{
    std::string path(folder);
    if (!path.ends_with('\\'))
        path += '\\';
    path += name;
    return path;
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
    if (share == server + 1)
        return {};
    return std::string(path.substr(0, share));
}

std::vector<std::string> SplitMask(const std::string &mask)
{
    std::vector<std::string> patterns;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = mask.find(';', start);
        patterns.push_back(mask.substr(start, end - start));
        if (end == std::string::npos)
            return patterns;
        start = end + 1;
    }
}

std::vector<std::string> ListFiles(FolderSystem &system, const std::string &folder,
                                   const std::string &mask)
{
    std::vector<std::string> names;
    for (const std::string &pattern : SplitMask(mask)) {
        if (pattern.empty())
            continue;
        system.Search(JoinWindowsPath(folder, pattern), [&](const FolderEntry &entry) {
            if (IsListedFile(entry))
                names.push_back(entry.name);
            return false;
        });
    }
    return names;
}

FolderListing ListingBySearch(FolderSystem &system, const std::string &folder,
                              const std::string &mask, bool withSubfolders)
{
    const PatternSet set(SplitMask(mask));
    FolderListing listing;
    system.Search(JoinWindowsPath(folder, "*"), [&](const FolderEntry &entry) {
        if (IsListedFile(entry)) {
            for (int i = set.CountMatches(entry.name); i > 0; --i)
                listing.files.append(entry.name);
        } else if (withSubfolders && IsListedFolder(entry)) {
            listing.subfolders.append(entry.name);
        }
        return false;
    });
    listing.files.sort();
    if (withSubfolders)
        listing.subfolders.sort();
    return listing;
}

std::vector<std::string> ListSubfolders(FolderSystem &system, const std::string &folder)
{
    std::vector<std::string> names;
    system.Search(JoinWindowsPath(folder, "*"), [&](const FolderEntry &entry) {
        if (IsListedFolder(entry))
            names.push_back(entry.name);
        return false;
    });
    return names;
}

std::vector<std::string> WindowsPathEntries(std::string_view path)
{
    const std::string root = WindowsPathRoot(path);
    if (root.empty())
        return {};
    std::vector<std::string> entries{root};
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

} // namespace dunvari
