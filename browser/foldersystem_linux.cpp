#include "foldersystem.h"

#include "browseerror.h"
#include "directorycalls.h"
#include "folderreader.h"
#include "mounts.h"
#include "pathcodec.h"
#include "wildcard.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <sys/stat.h>

namespace dunvari {

namespace {

struct DirCloser
{
    void operator()(DIR *dir) const { ::closedir(dir); }
};

// Linux has no hidden or system bits: a name beginning with "." counts as hidden.
class LinuxFolderSystem final : public FolderSystem
{
public:
    std::vector<DriveEntry> Drives() override
    {
        std::vector<DriveEntry> entries;
        for (const Drive &drive : MountedDrives())
            entries.push_back({PathToBytes(drive.mountPoint), drive.kind, PathToBytes(drive.text)});
        return entries;
    }

    void Search(const std::string &pattern,
                const std::function<bool(const FolderEntry &entry)> &visit) override
    {
        const std::size_t slash = pattern.rfind('/');
        const std::string folder = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : pattern.substr(0, slash);
        const std::string namePattern =
            slash == std::string::npos ? pattern : pattern.substr(slash + 1);
        std::unique_ptr<DIR, DirCloser> dir(Calls().openDirectory(folder.c_str()));
        if (!dir)
            throw BrowseError(errno);
        for (;;) {
            errno = 0;
            const dirent *found = ::readdir(dir.get());
            if (found == nullptr) {
                if (errno != 0)
                    throw BrowseError(errno);
                return;
            }
            if (!MatchesPattern(found->d_name, namePattern))
                continue;
            FolderEntry entry;
            entry.name = found->d_name;
            if (found->d_name[0] == '.')
                entry.attributes |= kAttributeHidden;
            struct stat info;
            if (Calls().stat(::dirfd(dir.get()), found->d_name, &info) == 0) {
                if (S_ISDIR(info.st_mode))
                    entry.attributes |= kAttributeFolder;
                entry.size = static_cast<std::int64_t>(info.st_size);
            }
            if (visit(entry))
                return;
        }
    }

    void SetWorkingFolder(const std::string &path) override { ChangeDirectory(path); }

    std::string WorkingFolder() override { return CurrentDirectory(); }

    FolderListing ReadListing(const std::string &folder, const std::string &mask,
                              bool withSubfolders) override
    {
        return ::ReadListing(folder, mask, withSubfolders);
    }

    NameList ReadSubfolders(const std::string &folder) override { return ::ReadSubfolders(folder); }
};

} // namespace

FolderSystem &SystemFolderSystem()
{
    static LinuxFolderSystem system;
    return system;
}

std::string JoinPath(std::string_view folder, std::string_view name)
{
    std::string path(folder);
    if (!path.ends_with('/'))
        path += '/';
    path += name;
    return path;
}

std::vector<std::string> PathEntries(std::string_view path)
{
    // Every path is taken from the root, even the empty one of a working folder removed under
    // the process, so that the user can climb out.
    std::vector<std::string> entries{"/"};
    std::size_t start = 0;
    while (start < path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start)
            entries.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

bool SamePath(std::string_view a, std::string_view b)
{
    // Folder names on Linux differ by letter case.
    return a == b;
}

std::string DriveHolding(const std::vector<std::string> &drivePaths, std::string_view path)
{
    std::string best;
    for (const std::string &point : drivePaths) {
        const bool holds =
            point == "/" ||
            (path.starts_with(point) && (path.size() == point.size() || path[point.size()] == '/'));
        if (holds && point.size() > best.size())
            best = point;
    }
    return best;
}

} // namespace dunvari
