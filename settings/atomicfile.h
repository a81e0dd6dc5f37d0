#pragma once

// Writes of the settings file that another program, a crash or a full disk cannot leave half done.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace dunvari {

/// The system calls of a file write. Like every fault seam of the settings, the class is the
/// system's own calls, handed in where they are made; a test derives from it and overrides a
/// call to fail or stop the write there.
class WriteSteps
{
public:
    virtual ~WriteSteps() = default;

    /// Writes all of bytes to the open file.
    virtual bool Write(int fd, std::string_view bytes) const;
    /// Writes bytes at the end of a file opened for appending, with one system call.
    virtual bool Append(int fd, std::string_view bytes) const;
    /// Makes the written bytes durable.
    virtual bool Flush(int fd) const;
    /// Gives the finished file named from in the open folder the name to there, where no file
    /// has it; false when one has.
    virtual bool Rename(int folder, const std::string &from, const std::string &to) const;
    /// Whether this user may change the existing file at path.
    virtual bool MayWrite(const std::filesystem::path &path) const;
    /// Takes a write lease on the open file; false, with errno set, when none is granted.
    virtual bool Lease(int fd) const;
};

/// Creates the file at path holding bytes, with mode newFileMode, so that at every moment path is
/// either absent or holds all of them. A temporary file in the same folder carries the bytes
/// until they are durable; the folder is opened once and every step names the files in it, so
/// a link in the path that changes meanwhile cannot send a step to another folder. The
/// temporary file is removed when a step fails, stale ones are removed first, and a file-size
/// limit fails the write instead of ending the process. False, leaving it alone, when a file is
/// at path by then, and when any step fails.
bool CreateFileAtomically(const std::filesystem::path &path, std::string_view bytes,
                          mode_t newFileMode, const WriteSteps &steps = WriteSteps());

/// Removes the temporary files beside path that writers of it left and no longer need: those of
/// this process, of a process that has ended, and those older than the process that now has
/// their writer's process id.
void RemoveStaleTemporaries(const std::filesystem::path &path);

/// Up to count bytes of the open file from offset from, fewer where it ends; none when the read
/// fails.
std::optional<std::string> ReadAt(int fd, off_t from, std::size_t count);

/// A file time as FileSnapshot keeps it, in nanoseconds.
std::int64_t Nanoseconds(const timespec &t);

/// A regular file as it was read: what tells whether to read it again, and whether it still is
/// what was read.
struct FileSnapshot
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0;
    /// The file's last bytes: all of them, or the end of a large file.
    std::string bytes;
    std::int64_t changed = 0;

    /// The file that info describes, without its bytes.
    static FileSnapshot Of(const struct stat &info)
    {
        return {info.st_dev,  info.st_ino,
                info.st_size, Nanoseconds(info.st_mtim),
                {},           Nanoseconds(info.st_ctim)};
    }
    /// Whether other shows the same file, unchanged as far as its state tells.
    bool SameState(const FileSnapshot &other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modified == other.modified && changed == other.changed;
    }
};

/// What an append did.
struct Appended
{
    bool done = false;
    /// Why no write lease could be had (an errno value) when that kept the bytes out, else 0.
    int noLease = 0;
    /// The file's state right after the write, when done.
    struct stat state
    {};
};

/// Adds bytes at the end of the file at path, which keeps its inode, links, owner, mode and
/// extended attributes, when it still is the file of snapshot: the same inode, size,
/// modification time and last bytes. The bytes go out in one appending write, so another writer's
/// bytes are never overwritten, and they are flushed. Nothing is added unless a write lease
/// proves that no other descriptor of the file is open: not while one is, and not where the
/// file system or the file's owner grants no lease. A write that stops part way or fails takes
/// back what it wrote, and a file-size limit fails it instead of ending the process. Not done
/// when the file changed, is open elsewhere, gives no lease, or a step failed.
Appended AppendToFile(const std::filesystem::path &path, const FileSnapshot &snapshot,
                      std::string_view bytes, const WriteSteps &steps = WriteSteps());

/// Why the existing regular file at path gives this user no write lease: EPERM for a file that
/// belongs to another user, the system's error where the file system grants none; 0 when a
/// lease is granted or only refused for now because the file is open elsewhere.
int LeaseRefusal(const std::filesystem::path &path, const WriteSteps &steps = WriteSteps());

/// The name of the temporary file that process pid uses while it creates path.
std::filesystem::path TemporaryPathFor(const std::filesystem::path &path, pid_t pid);

} // namespace dunvari
