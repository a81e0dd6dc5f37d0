/*
 * Lists a folder in one pass over its directory stream and gathers the names into NameLists, which
 * are sorted before they are returned. ReadFolder drives the pass and hands its visitor each name
 * with a callable that tells whether the entry is a folder, so a visitor that does not ask costs
 * no stat. A failure to open or read throws BrowseError, and the names gathered so far are
 * dropped.
 */
#include "folderreader.h"

#include "browseerror.h"
#include "directorycalls.h"
#include "foldersystem.h"
#include "wildcard.h"

#include <cerrno>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

struct DirCloser
{
    void operator()(DIR *dir) const { ::closedir(dir); }
};

bool IsFolder(DIR *dir, const dirent *entry)
{
    if (entry->d_type == DT_DIR)
        return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return false;
    // The directory entry does not settle the type of these, so stat must; if it fails, the entry
    // counts as no folder.
    struct stat info;
    return Calls().stat(::dirfd(dir), entry->d_name, &info) == 0 && S_ISDIR(info.st_mode);
}

// Calls visit(name, isFolder) for every entry not hidden; isFolder stats only when needed.
template <typename Visit> void ReadFolder(const std::string &folder, Visit visit)
{
    std::unique_ptr<DIR, DirCloser> dir(Calls().openDirectory(folder.c_str()));
    if (!dir)
        throw BrowseError(errno);
    for (;;) {
        // readdir returns null both at the end and on failure and leaves errno alone at the end,
        // so a value left by the visitor's own calls would pass for a read error.
        errno = 0;
        const dirent *entry = ::readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0)
                throw BrowseError(errno);
            return;
        }
        if (entry->d_name[0] == '.')
            continue;
        // The name points into the entry, which the next readdir may overwrite, so a visitor has
        // to copy what it keeps.
        visit(std::string_view(entry->d_name), [&] { return IsFolder(dir.get(), entry); });
    }
}

} // namespace

FolderListing ReadListing(const std::string &folder, const std::string &mask, bool withSubfolders)
{
    const dunvari::PatternSet patterns(dunvari::SplitMask(mask));
    FolderListing listing;
    ReadFolder(folder, [&](std::string_view name, auto isFolder) {
        const int matches = patterns.CountMatches(name);
        if (matches == 0 && !withSubfolders)
            return;
        // A folder is kept out of the files even when its name matches the mask.
        if (isFolder()) {
            if (withSubfolders)
                listing.subfolders.append(name);
            return;
        }
        for (int i = 0; i < matches; ++i)
            listing.files.append(name);
    });
    listing.files.sort();
    if (withSubfolders)
        listing.subfolders.sort();
    return listing;
}

NameList ReadFiles(const std::string &folder, const std::string &mask)
{
    return std::move(ReadListing(folder, mask, false).files);
}

NameList ReadSubfolders(const std::string &folder)
{
    NameList names;
    ReadFolder(folder, [&](std::string_view name, auto isFolder) {
        if (isFolder())
            names.append(name);
    });
    names.sort();
    return names;
}
