#pragma once

#include <filesystem>
#include <functional>
#include <string_view>
#include <sys/types.h>

namespace dunvari {

/// The system calls of an atomic replace, each a seam where a test can fail or stop the write.
struct WriteSteps
{
    /// Writes all of bytes to the open file.
    std::function<bool(int fd, std::string_view bytes)> write = WriteAll;
    /// Makes the written bytes durable.
    std::function<bool(int fd)> flush = Flush;
    /// Puts the finished file in place of the old one.
    std::function<bool(const std::filesystem::path &from, const std::filesystem::path &to)> rename =
        Rename;

    static bool WriteAll(int fd, std::string_view bytes);
    static bool Flush(int fd);
    static bool Rename(const std::filesystem::path &from, const std::filesystem::path &to);
};

/// Replaces the file at path with bytes, so that at every moment path holds either its old bytes
/// or all the new ones, with the old file's permission bits and owner (newFileMode when there is
/// none). A temporary file in the same
/// folder carries the new bytes until they are durable; it is removed when a step fails, and one
/// left by a process that died is removed by the next write. False when any step fails.
bool WriteFileAtomically(const std::filesystem::path &path, std::string_view bytes,
                         mode_t newFileMode, const WriteSteps &steps = {});

/// The name of the temporary file that process pid uses while it replaces path.
std::filesystem::path TemporaryPathFor(const std::filesystem::path &path, pid_t pid);

} // namespace dunvari
