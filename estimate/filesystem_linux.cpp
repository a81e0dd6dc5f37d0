/*
 * Answers path and folder queries with POSIX calls: stat for one path, a readdir loop for a
 * folder's names. The single shared object holds no data of its own.
 */
#include "filesystem.h"

#include <cerrno>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace dunvari {

namespace {

class LinuxFileSystem final : public FileSystem
{
public:
    EntryStatus Status(const std::string &path) override
    {
        struct stat info
        {};
        if (stat(path.c_str(), &info) != 0) {
            struct stat link
            {};
            // stat follows links, so it also fails on a link whose target is gone; lstat looks at
            // the link itself and tells that case from Absent.
            if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
                return {EntryStatus::Kind::DanglingLink, 0};
            return {};
        }
        if (S_ISDIR(info.st_mode))
            return {EntryStatus::Kind::Folder, 0};
        return {EntryStatus::Kind::File, static_cast<std::int64_t>(info.st_size)};
    }

    bool ForEachEntry(const std::string &folder,
                      const std::function<bool(std::string_view name)> &visit) override
    {
        const std::unique_ptr<DIR, int (*)(DIR *)> dir(opendir(folder.c_str()), &closedir);
        if (!dir)
            return false;
        for (;;) {
            // readdir returns null both at the end and on an error and sets errno only for the
            // error, so it is cleared before each call.
            errno = 0;
            const dirent *entry = readdir(dir.get());
            if (!entry)
                return errno == 0;
            if (visit(entry->d_name))
                return true;
        }
    }
};

} // namespace

FileSystem &SystemFileSystem()
{
    static LinuxFileSystem fileSystem;
    return fileSystem;
}

} // namespace dunvari
