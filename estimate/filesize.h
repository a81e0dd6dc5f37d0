#pragma once

// The size lookup: how many bytes a path or a pattern names.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace dunvari {

class FolderSystem;

/// Raised when a path names nothing; the message is the one the user would read.
class FileNotFound : public std::runtime_error
{
public:
    explicit FileNotFound(const std::string &path);
};

/// The size in bytes of the first non-folder entry that the path names, in the order the system
/// gives them; the last component may hold the wildcards "*" and "?". A folder alone gives 0.
/// Raises FileNotFound when nothing matches.
std::int64_t FileSizeOf(const std::string &path, FolderSystem &system);

/// The size in bytes of the entry that the path names exactly, as the file list gives a file:
/// "*" and "?" are characters of the name and letter case counts. A folder gives 0. Raises
/// FileNotFound when nothing has that name.
std::int64_t FileSizeOfName(const std::string &path, FolderSystem &system);

} // namespace dunvari
