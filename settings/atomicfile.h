#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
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
    /// Puts the finished file at a place where no file is; false when one is there.
    virtual bool Rename(const std::filesystem::path &from, const std::filesystem::path &to) const;
    /// Whether this user may change the existing file at path.
    virtual bool MayWrite(const std::filesystem::path &path) const;
};

/// Creates the file at path holding bytes, with mode newFileMode, so that at every moment path is
/// either absent or holds all of them. A temporary file in the same folder carries the bytes
/// until they are durable; it is removed when a step fails, and one left by a process that died
/// is removed by the next write, and a file-size limit fails the write instead of ending the
/// process. False, leaving it alone, when a file is at path by then, and when any step fails.
bool CreateFileAtomically(const std::filesystem::path &path, std::string_view bytes,
                          mode_t newFileMode, const WriteSteps &steps = WriteSteps());

/// A regular file as it was read.
struct FileSnapshot
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0;
    /// The file's last bytes: all of them, or the end of a large file.
    std::string bytes;
};

/// A file time as FileSnapshot keeps it, in nanoseconds.
std::int64_t Nanoseconds(const timespec &t);

/// Adds bytes at the end of the file at path, which keeps its inode, links, owner, mode and
/// extended attributes, when it still is the file of snapshot: the same inode, size,
/// modification time and last bytes. The bytes go out in one appending write, so another writer's
/// bytes are never overwritten, and they are flushed. Nothing is added while another descriptor
/// of the file is open, where the file system and the file's owner allow a write lease to tell.
/// A write that stops part way or fails takes back what it wrote, and a file-size limit fails it
/// instead of ending the process. False when the file changed, is open elsewhere, or a step
/// failed. When written is given, it receives the file's state right after the write.
bool AppendToFile(const std::filesystem::path &path, const FileSnapshot &snapshot,
                  std::string_view bytes, const WriteSteps &steps = WriteSteps(),
                  struct stat *written = nullptr);

/// The name of the temporary file that process pid uses while it creates path.
std::filesystem::path TemporaryPathFor(const std::filesystem::path &path, pid_t pid);

} // namespace dunvari
