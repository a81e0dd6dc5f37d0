#include "atomicfile.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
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

// A descriptor closed on every way out.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }
    // Closes it now, for a close whose failure counts.
    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

int OpenFolder(const std::filesystem::path &path)
{
    return ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// What /proc tells of process pid: its state letter, and how long ago it started by the
// kernel's own clock; none when it cannot be told.
struct ProcessInfo
{
    char state = '?';
    std::optional<std::int64_t> age;
};

std::optional<ProcessInfo> ProcessOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return std::nullopt;
    // The command's name in parentheses may hold spaces; the state follows it, and the start
    // time is the 20th field after the state.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    ProcessInfo info;
    if (!(fields >> info.state))
        return std::nullopt;
    std::string field;
    for (int i = 0; i < 19; ++i)
        fields >> field;
    if (!fields)
        return info;
    std::int64_t ticks = 0;
    const auto [end, err] = std::from_chars(field.data(), field.data() + field.size(), ticks);
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    timespec now{};
    if (err == std::errc() && end == field.data() + field.size() && perSecond > 0 &&
        ::clock_gettime(CLOCK_BOOTTIME, &now) == 0)
        info.age = Nanoseconds(now) - ticks * (1000000000 / perSecond);
    return info;
}

// A crashed write leaves its temporary file behind; its name carries the writer's process id,
// so a file whose writer is gone is known to be stale and is never taken for a live write. The
// id may have gone to a new process since: a file older than that process is stale too, by a
// margin for the clock tick that process start times are counted in.
bool IsStale(pid_t pid, const struct stat &file)
{
    if (pid == ::getpid() || (::kill(pid, 0) == -1 && errno == ESRCH))
        return true;
    const auto process = ProcessOf(pid);
    // A killed writer that its parent has not reaped yet still answers kill(), but has ended.
    if (process && (process->state == 'Z' || process->state == 'X'))
        return true;
    timespec now{};
    if (!process || !process->age || ::clock_gettime(CLOCK_REALTIME, &now) != 0)
        return false;
    constexpr std::int64_t kMargin = 1000000000;
    return Nanoseconds(now) - Nanoseconds(file.st_mtim) > *process->age + kMargin;
}

void RemoveStaleTemporaries(int folder, const std::filesystem::path &path)
{
    const std::string prefix = TemporaryPrefix(path);
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    while (const dirent *entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(prefix) || !name.ends_with(kTemporarySuffix))
            continue;
        const char *first = name.data() + prefix.size();
        const char *last = name.data() + name.size() - kTemporarySuffix.size();
        pid_t pid = 0;
        const auto [end, err] = std::from_chars(first, last, pid);
        struct stat info
        {};
        if (err != std::errc() || end != last || pid <= 0 ||
            ::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode))
            continue;
        if (IsStale(pid, info))
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(dir);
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
    const auto bytes = ReadAt(fd, snapshot.size - static_cast<off_t>(snapshot.bytes.size()),
                              snapshot.bytes.size() + 1);
    return bytes == snapshot.bytes && ::fstat(fd, &now) == 0 && SameState(now, snapshot);
}

} // namespace

std::int64_t Nanoseconds(const timespec &t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

std::optional<std::string> ReadAt(int fd, off_t from, std::size_t count)
{
    std::string bytes(count, '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pread(fd, bytes.data() + done, bytes.size() - done, from + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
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

bool WriteSteps::Rename(int folder, const std::string &from, const std::string &to) const
{
    if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    // Where the file system knows no such rename (NFS, some FUSE), a link to a taken name
    // still fails.
    if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0)
        return false;
    ::unlinkat(folder, from.c_str(), 0);
    return true;
}

bool WriteSteps::MayWrite(const std::filesystem::path &path) const
{
    return ::access(path.c_str(), W_OK) == 0;
}

bool WriteSteps::Lease(int fd) const
{
    return ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0;
}

std::filesystem::path TemporaryPathFor(const std::filesystem::path &path, pid_t pid)
{
    return FolderOf(path) /
           (TemporaryPrefix(path) + std::to_string(pid) + std::string(kTemporarySuffix));
}

bool CreateFileAtomically(const std::filesystem::path &path, std::string_view bytes,
                          mode_t newFileMode, const WriteSteps &steps)
{
    Descriptor folder(OpenFolder(path));
    if (folder.get() < 0)
        return false;
    RemoveStaleTemporaries(folder.get(), path);
    const std::string name = path.filename().string();
    const std::string temporary = TemporaryPathFor(path, ::getpid()).filename().string();
    Descriptor file(::openat(folder.get(), temporary.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (file.get() < 0)
        return false;
    bool ok = false;
    {
        // Under a file-size limit the write then fails with EFBIG instead of ending the program.
        const IgnoredSignals ignored{SIGXFSZ};
        ok = ::fchmod(file.get(), newFileMode) == 0 && steps.Write(file.get(), bytes) &&
             steps.Flush(file.get());
    }
    ok = file.Close() && ok;
    ok = ok && steps.Rename(folder.get(), temporary, name);
    if (!ok) {
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        return false;
    }
    // The new name becomes durable with the folder.
    ::fsync(folder.get());
    return true;
}

void RemoveStaleTemporaries(const std::filesystem::path &path)
{
    Descriptor folder(OpenFolder(path));
    if (folder.get() >= 0)
        RemoveStaleTemporaries(folder.get(), path);
}

Appended AppendToFile(const std::filesystem::path &path, const FileSnapshot &snapshot,
                      std::string_view bytes, const WriteSteps &steps)
{
    Appended appended;
    // Non-blocking, so that a FIFO put in the file's place cannot hold the program.
    Descriptor file(
        ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0)
        return appended;
    const int fd = file.get();
    // Root is granted a lease on any file, but another user's settings are theirs to change.
    struct stat owner
    {};
    if (::fstat(fd, &owner) != 0 || owner.st_uid != ::geteuid()) {
        appended.noLease = EPERM;
        return appended;
    }
    bool ok = false;
    {
        // A write lease is granted only while no other descriptor of the file is open, and while
        // it is held a new open of the file waits for its release; so nobody can write between
        // the check of the file and the append. Its holder is told of such an open by SIGIO.
        const IgnoredSignals ignored{SIGXFSZ, SIGIO};
        const bool leased = steps.Lease(fd);
        // Refused, the file is open elsewhere. Not granted at all (another user's file, a file
        // system without leases), nothing tells that nobody else writes it: their bytes could
        // land on part of the section, or the section between two of their lines.
        if (!leased && errno != EAGAIN && errno != EBUSY)
            appended.noLease = errno;
        // Stopped after taking the lease for longer than the system's lease-break time, the
        // program would write among another program's bytes; a lease being broken no longer
        // reads as a write lease, so only a stop inside the one write below is left.
        if (leased && IsStill(fd, snapshot) && ::fcntl(fd, F_GETLEASE) == F_WRLCK) {
            ok = steps.Append(fd, bytes);
            // A full disk or a file-size limit can stop the write part way; a key section cut
            // short would stay in the file for good.
            if (!ok)
                TakeBack(fd, snapshot, bytes);
            else if (::fstat(fd, &appended.state) != 0)
                appended.state = {};
        }
        if (leased)
            ::fcntl(fd, F_SETLEASE, F_UNLCK);
    }
    ok = ok && steps.Flush(fd);
    appended.done = file.Close() && ok;
    return appended;
}

int LeaseRefusal(const std::filesystem::path &path, const WriteSteps &steps)
{
    Descriptor file(
        ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    struct stat info
    {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    if (info.st_uid != ::geteuid())
        return EPERM;
    const IgnoredSignals ignored{SIGIO};
    if (steps.Lease(file.get())) {
        ::fcntl(file.get(), F_SETLEASE, F_UNLCK);
        return 0;
    }
    return errno == EAGAIN || errno == EBUSY ? 0 : errno;
}

} // namespace dunvari
