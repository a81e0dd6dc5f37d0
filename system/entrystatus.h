#pragma once

// What the size lookup learns of a path.
#include <cstdint>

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

} // namespace dunvari
