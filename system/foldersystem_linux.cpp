/*
 * Answers the folder interface with POSIX calls, while drives come from the mount sources and path
 * questions go to the path rules. ReadListing and VisitNames both run through ReadFolder, which
 * owns the directory stream and closes it on every way out. A failed reading or working-folder
 * call raises a FolderError made from errno, whereas Status reports failure through the kind it
 * returns.
 */
#include "foldersystem.h"
#include "mounts.h"
#include "pathrules.h"

#include <cerrno>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace dunvari {

namespace {

struct DirCloser
{
    void operator()(DIR *dir) const { ::closedir(dir); }
};

// A link counts as what it points to, so a link to a folder is a folder.
bool IsFolder(DIR *dir, const dirent *entry)
{
    if (entry->d_type == DT_DIR)
        return true;
    // Only links and entries of unknown type need the extra system call. With flag 0 fstatat
    // follows links, so a dangling link fails there and counts as no folder.
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return false;
    struct stat info;
    return ::fstatat(::dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

// The one reading of a folder: visit(dir, entry) for each entry until it returns true.
template <typename Visit> void ReadFolder(const std::string &folder, Visit visit)
{
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir)
        throw ErrnoFolderError(errno);
    for (;;) {
        // readdir returns null both at the end and on failure and sets errno only on failure.
        // Clearing it before each call keeps an older value, perhaps left by visit, from passing
        // for a read error.
        errno = 0;
        const dirent *entry = ::readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0)
                throw ErrnoFolderError(errno);
            return;
        }
        if (visit(dir.get(), entry))
            return;
    }
}

class Linux final : public FolderSystem
{
public:
    explicit Linux(std::unique_ptr<MountSources> sources) : m_sources(std::move(sources)) {}

    std::vector<DriveEntry> Drives() override { return MountedDrives(*m_sources); }

    void SetWorkingFolder(const std::string &path) override
    {
        if (::chdir(path.c_str()) != 0)
            throw ErrnoFolderError(errno);
    }

    std::string WorkingFolder() override
    {
        std::vector<char> buffer(4096);
        // ERANGE means the path and its terminating null do not fit, so the buffer doubles, 4096
        // to 8192 and on; any other error is final.
        while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
            if (errno != ERANGE)
                throw ErrnoFolderError(errno);
            buffer.resize(buffer.size() * 2);
        }
        return std::string(buffer.data());
    }

    FolderListing ReadListing(const std::string &folder, const std::string &mask,
                              bool withSubfolders) override
    {
        ListingBuilder listing(mask, withSubfolders);
        ReadFolder(folder, [&](DIR *dir, const dirent *entry) {
            listing.add(entry->d_name, LinuxNameAttributes(entry->d_name),
                        [&] { return IsFolder(dir, entry); });
            return false;
        });
        return listing.take();
    }

    void VisitNames(const std::string &folder,
                    const std::function<bool(std::string_view name)> &visit) override
    {
        // The view points into the readdir entry, which the next read may overwrite, so a visitor
        // that keeps a name must copy it.
        ReadFolder(folder, [&](DIR *, const dirent *entry) { return visit(entry->d_name); });
    }

    EntryStatus Status(const std::string &path) override
    {
        struct stat info
        {};
        if (::stat(path.c_str(), &info) != 0) {
            struct stat link
            {};
            // stat follows links and fails when the target cannot be reached; lstat still finds
            // the link itself.
            if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
                return {EntryStatus::Kind::DanglingLink, 0};
            // Any other failure, a refused path included, comes back as Absent.
            return {};
        }
        if (S_ISDIR(info.st_mode))
            return {EntryStatus::Kind::Folder, 0};
        // Whatever is no folder counts as a file here, devices and pipes included.
        return {EntryStatus::Kind::File, static_cast<std::int64_t>(info.st_size)};
    }

    std::string JoinPath(std::string_view folder, std::string_view name) const override
    {
        return JoinLinuxPath(folder, name);
    }

    std::vector<std::string> PathEntries(std::string_view path) const override
    {
        return LinuxPathEntries(path);
    }

    bool SamePath(std::string_view a, std::string_view b) const override
    {
        // Folder names on Linux differ by letter case.
        return a == b;
    }

    SearchPlace SearchPlaceOf(std::string_view path) const override
    {
        return LinuxSearchPlace(path);
    }

    std::string DriveHolding(const std::vector<std::string> &drivePaths,
                             std::string_view path) const override
    {
        return LinuxDriveHolding(drivePaths, path);
    }

private:
    std::unique_ptr<MountSources> m_sources;
};

} // namespace

std::unique_ptr<FolderSystem> LinuxFolderSystem(std::unique_ptr<MountSources> sources)
{
    return std::make_unique<Linux>(std::move(sources));
}

std::unique_ptr<FolderSystem> RunningFolderSystem()
{
    return LinuxFolderSystem(SystemMountSources());
}

} // namespace dunvari
