#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace dunvari {

/// What a path names, links followed.
struct EntryStatus
{
    enum class Kind
    {
        Absent,
        DanglingLink,
        Folder,
        File
    };
    Kind kind = Kind::Absent;
    std::int64_t size = 0;
};

/// The file system calls behind the size lookup, so a test can make them fail.
class FileSystem
{
public:
    virtual ~FileSystem() = default;

    /// The entry a path names exactly; a link gives what it points to.
    virtual EntryStatus Status(const std::string &path) = 0;
    /// Calls visit with each name in the folder, in the order the system gives, until visit
    /// returns true. False when the folder cannot be opened or read to its end.
    virtual bool ForEachEntry(const std::string &folder,
                              const std::function<bool(std::string_view name)> &visit) = 0;
};

/// The running system's file system.
FileSystem &SystemFileSystem();

} // namespace dunvari
