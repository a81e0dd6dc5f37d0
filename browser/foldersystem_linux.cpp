/*
 * Answers the FolderSystem calls on Linux with POSIX directory and working-folder functions, and
 * throws ErrnoFolderError with errno when one fails. Path rules and the drive list are handed on
 * to free functions, the latter with the mount sources given at construction.
 */
#include "foldersystem.h"
#include "foldersystem_p.h"
#include "mounts.h"
#include "pathrules.h"

#include <cerrno>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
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
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return false;
    struct stat info;
    // With flags 0 fstatat follows links, and it takes the name relative to the open directory,
    // whatever the working folder is. A link whose target is gone fails here and counts as no
    // folder.
    return ::fstatat(::dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

class Linux final : public FolderSystem
{
public:
    explicit Linux(MountSources sources) : m_sources(sources) {}

    std::vector<DriveEntry> Drives() override { return MountedDrives(m_sources); }

    void SetWorkingFolder(const std::string &path) override
    {
        // The working folder belongs to the whole process, so this changes what relative paths
        // mean in every thread.
        if (::chdir(path.c_str()) != 0)
            throw ErrnoFolderError(errno);
    }

    std::string WorkingFolder() override
    {
        std::vector<char> buffer(4096);
        // ERANGE means that the path did not fit, so the buffer grows from 4096 to 8192 bytes and
        // so on; another error, such as that of a removed folder, ends the loop.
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
        const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
        if (!dir)
            throw ErrnoFolderError(errno);
        for (;;) {
            // Cleared before each call because a null entry means the end or a failure, and errno
            // alone tells them apart.
            errno = 0;
            const dirent *entry = ::readdir(dir.get());
            if (entry == nullptr) {
                if (errno != 0)
                    throw ErrnoFolderError(errno);
                return listing.take();
            }
            // Linux has no hidden attribute, so a leading dot stands in for it, which also covers
            // "." and "..". The callable refers to the stream's current entry and must not be used
            // after the next readdir.
            listing.add(entry->d_name, entry->d_name[0] == '.' ? kAttributeHidden : 0u,
                        [&] { return IsFolder(dir.get(), entry); });
        }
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

    std::string DriveHolding(const std::vector<std::string> &drivePaths,
                             std::string_view path) const override
    {
        return LinuxDriveHolding(drivePaths, path);
    }

private:
    MountSources m_sources;
};

} // namespace

std::unique_ptr<FolderSystem> LinuxFolderSystem(MountSources sources)
{
    return std::make_unique<Linux>(sources);
}

FolderSystem &RunningFolderSystem()
{
    // Created on the first call and kept until the program ends, so the reference handed out stays
    // valid for callers.
    static const std::unique_ptr<FolderSystem> system = LinuxFolderSystem();
    return *system;
}

} // namespace dunvari
