#include "atomicfile.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// Signals turned away while the object lives, each put back as it was found after.
class IgnoredSignals
{
public:
    explicit IgnoredSignals(std::initializer_list<int> signals)
    {
        struct sigaction ignore
        {};
        ignore.sa_handler = SIG_IGN;
        ::sigemptyset(&ignore.sa_mask);
        for (const int signal : signals) {
            Saved saved{signal, {}};
            if (::sigaction(signal, &ignore, &saved.action) == 0)
                m_saved.push_back(saved);
        }
    }
    ~IgnoredSignals()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
            ::sigaction(it->signal, &it->action, nullptr);
    }
    IgnoredSignals(const IgnoredSignals &) = delete;
    IgnoredSignals &operator=(const IgnoredSignals &) = delete;

private:
    struct Saved
    {
        int signal;
        struct sigaction action;
    };
    std::vector<Saved> m_saved;
};

enum class Lease
{
    Held,
    // Another descriptor of the file is open, in this process or another.
    Refused,
    // Not this user's file, or a file system without leases.
    Unavailable
};

// A write lease is granted only while no other descriptor of the file is open, and while it is
// held a new open of the file waits for its release; so nobody can write between the check of
// the file and the append. Its holder is told of such an open by SIGIO, ignored meanwhile.
Lease TakeWriteLease(int fd)
{
    if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0)
        return Lease::Held;
    return errno == EAGAIN || errno == EBUSY ? Lease::Refused : Lease::Unavailable;
}

// Takes back what an append that failed wrote, while nothing but its own bytes follows the
// size that was checked.
void TakeBack(int fd, const FileSnapshot &snapshot, std::string_view bytes)
{
    struct stat now
    {};
    if (::fstat(fd, &now) != 0 || now.st_size <= snapshot.size ||
        static_cast<std::uint64_t>(now.st_size - snapshot.size) > bytes.size())
        return;
    std::string ours(static_cast<std::size_t>(now.st_size - snapshot.size), '\0');
    if (::pread(fd, ours.data(), ours.size(), snapshot.size) != static_cast<ssize_t>(ours.size()) ||
        !bytes.starts_with(ours))
        return;
    if (::fstat(fd, &now) == 0 && now.st_size == snapshot.size + static_cast<off_t>(ours.size()))
        ::ftruncate(fd, snapshot.size);
}

bool SameState(const struct stat &now, const FileSnapshot &snapshot)
{
    return S_ISREG(now.st_mode) && now.st_dev == snapshot.device && now.st_ino == snapshot.inode &&
           now.st_size == snapshot.size && Nanoseconds(now.st_mtim) == snapshot.modified;
}

// The file's time stamps are coarser than a write, so its last bytes are compared as well; one
// byte more than expected is asked for, to see a file that grew.
bool IsStill(int fd, const FileSnapshot &snapshot)
{
    struct stat now
    {};
    if (::fstat(fd, &now) != 0 || !SameState(now, snapshot) ||
        static_cast<std::uint64_t>(snapshot.size) < snapshot.bytes.size())
        return false;
    const off_t from = snapshot.size - static_cast<off_t>(snapshot.bytes.size());
    std::string bytes(snapshot.bytes.size() + 1, '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pread(fd, bytes.data() + done, bytes.size() - done, from + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes == snapshot.bytes && ::fstat(fd, &now) == 0 && SameState(now, snapshot);
}

} // namespace

std::int64_t Nanoseconds(const timespec &t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

bool WriteSteps::Write(int fd, std::string_view bytes) const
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

// A second write could land after another writer's bytes, so a short write is a failure.
bool WriteSteps::Append(int fd, std::string_view bytes) const
{
    for (;;) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        return n >= 0 && static_cast<std::size_t>(n) == bytes.size();
    }
}

bool WriteSteps::Flush(int fd) const
{
    return ::fsync(fd) == 0;
}

bool WriteSteps::Rename(const std::filesystem::path &from, const std::filesystem::path &to) const
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    // Where the file system knows no such rename (NFS, some FUSE), a link to a taken name
    // still fails.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

bool WriteSteps::MayWrite(const std::filesystem::path &path) const
{
    return ::access(path.c_str(), W_OK) == 0;
}

std::filesystem::path TemporaryPathFor(const std::filesystem::path &path, pid_t pid)
{
    return FolderOf(path) /
           (TemporaryPrefix(path) + std::to_string(pid) + std::string(kTemporarySuffix));
}

bool CreateFileAtomically(const std::filesystem::path &path, std::string_view bytes,
                          mode_t newFileMode, const WriteSteps &steps)
{
    RemoveStaleTemporaries(path);
    const std::filesystem::path temporary = TemporaryPathFor(path, ::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = false;
    {
        // Under a file-size limit the write then fails with EFBIG instead of ending the program.
        const IgnoredSignals ignored{SIGXFSZ};
        ok = ::fchmod(fd, newFileMode) == 0 && steps.Write(fd, bytes) && steps.Flush(fd);
    }
    ok = ::close(fd) == 0 && ok;
    ok = ok && steps.Rename(temporary, path);
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The new name becomes durable with the folder.
    const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool AppendToFile(const std::filesystem::path &path, const FileSnapshot &snapshot,
                  std::string_view bytes, const WriteSteps &steps, struct stat *written)
{
    // Non-blocking, so that a FIFO put in the file's place cannot hold the program.
    const int fd =
        ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    bool ok = false;
    {
        const IgnoredSignals ignored{SIGXFSZ, SIGIO};
        const Lease lease = TakeWriteLease(fd);
        if (lease != Lease::Refused && IsStill(fd, snapshot)) {
            ok = steps.Append(fd, bytes);
            // A full disk or a file-size limit can stop the write part way; a key section cut
            // short would stay in the file for good.
            if (!ok)
                TakeBack(fd, snapshot, bytes);
            else if (written && ::fstat(fd, written) != 0)
                *written = {};
        }
        if (lease == Lease::Held)
            ::fcntl(fd, F_SETLEASE, F_UNLCK);
    }
    ok = ok && steps.Flush(fd);
    ok = ::close(fd) == 0 && ok;
    return ok;
}

} // namespace dunvari
