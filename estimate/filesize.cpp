#include "filesize.h"

#include "foldersystem.h"
#include "wildcard.h"

#include <optional>

namespace dunvari {

FileNotFound::FileNotFound(const std::string &path)
    : std::runtime_error("Файл \"" + path + "\" не найден.")
{}

namespace {

// What the path names exactly: a file's length, 0 for a folder; none when nothing is there.
std::optional<std::int64_t> ExactSize(const std::string &path, FolderSystem &system)
{
    const EntryStatus exact = system.Status(path);
    switch (exact.kind) {
    case EntryStatus::Kind::File:
        return exact.size;
    case EntryStatus::Kind::Folder:
        return 0;
    case EntryStatus::Kind::DanglingLink:
        throw FileNotFound(path);
    case EntryStatus::Kind::Absent:
        break;
    }
    return std::nullopt;
}

} // namespace

std::int64_t FileSizeOfName(const std::string &path, FolderSystem &system)
{
    if (path.empty())
        throw FileNotFound(path);
    if (const auto size = ExactSize(path, system))
        return *size;
    throw FileNotFound(path);
}

std::int64_t FileSizeOf(const std::string &path, FolderSystem &system)
{
    if (path.empty())
        throw FileNotFound(path);

    // Names on Linux may hold "*" and "?", so an entry named exactly wins over the pattern.
    if (const auto size = ExactSize(path, system))
        return *size;

    const SearchPlace place = system.SearchPlaceOf(path);
    const std::string_view pattern = std::string_view(path).substr(place.prefix.size());
    if (pattern.empty())
        throw FileNotFound(path);

    bool foundFolder = false;
    bool foundFile = false;
    std::int64_t size = 0;
    try {
        system.VisitNames(place.folder, [&](std::string_view name) {
            if (!MatchesPattern(name, pattern))
                return false;
            if (name == "." || name == "..") {
                foundFolder = true;
                return false;
            }
            const EntryStatus entry = system.Status(place.prefix + std::string(name));
            if (entry.kind == EntryStatus::Kind::Folder)
                foundFolder = true;
            if (entry.kind != EntryStatus::Kind::File)
                return false;
            foundFile = true;
            size = entry.size;
            return true;
        });
    } catch (const FolderError &) {
        // A reading cut short may have hidden the file; 0 would then be a wrong answer.
        throw FileNotFound(path);
    }
    if (foundFile)
        return size;
    if (!foundFolder)
        throw FileNotFound(path);
    return 0;
}

} // namespace dunvari
