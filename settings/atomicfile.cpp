#include "atomicfile.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace dunvari {

namespace {

constexpr std::string_view kTemporarySuffix = ".tmp";

std::filesystem::path FolderOf(const std::filesystem::path &path)
{
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

std::string TemporaryPrefix(const std::filesystem::path &path)
{
    // Appended piece by piece: "." + name makes GCC 12 warn of an overlap at -O2 (-Wrestrict).
    std::string prefix = ".";
    prefix += path.filename().string();
    prefix += '.';
    return prefix;
}

// A crashed write leaves its temporary file behind; its name carries the writer's process id,
// so a file whose writer is gone is known to be stale and is never taken for a live write.
void RemoveStaleTemporaries(const std::filesystem::path &path)
{
    const std::string prefix = TemporaryPrefix(path);
    std::error_code ec;
    std::filesystem::directory_iterator it(FolderOf(path), ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix) || !name.ends_with(kTemporarySuffix))
            continue;
        const char *first = name.data() + prefix.size();
        const char *last = name.data() + name.size() - kTemporarySuffix.size();
        pid_t pid = 0;
        const auto [end, err] = std::from_chars(first, last, pid);
        if (err != std::errc() || end != last || pid <= 0)
            continue;
        if (pid == ::getpid() || (::kill(pid, 0) == -1 && errno == ESRCH))
            ::unlink(it->path().c_str());
    }
}

} // namespace

bool WriteSteps::WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool WriteSteps::Flush(int fd)
{
    return ::fsync(fd) == 0;
}

bool WriteSteps::Rename(const std::filesystem::path &from, const std::filesystem::path &to)
{
    return ::rename(from.c_str(), to.c_str()) == 0;
}

std::filesystem::path TemporaryPathFor(const std::filesystem::path &path, pid_t pid)
{
    return FolderOf(path) /
           (TemporaryPrefix(path) + std::to_string(pid) + std::string(kTemporarySuffix));
}

bool WriteFileAtomically(const std::filesystem::path &path, std::string_view bytes,
                         mode_t newFileMode, const WriteSteps &steps)
{
    RemoveStaleTemporaries(path);
    const std::filesystem::path temporary = TemporaryPathFor(path, ::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;

    struct stat old
    {};
    if (::stat(path.c_str(), &old) == 0) {
        // Only root may give a file away; anyone else already owns what they replace.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM) {
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
        newFileMode = old.st_mode & 07777;
    }
    bool ok = ::fchmod(fd, newFileMode) == 0 && steps.write(fd, bytes) && steps.flush(fd);
    ok = ::close(fd) == 0 && ok;
    ok = ok && steps.rename(temporary, path);
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself becomes durable with the folder.
    const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace dunvari
