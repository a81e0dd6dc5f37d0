#include "filesize.h"

#include "filesystem.h"
#include "wildcard.h"

#include <optional>

namespace dunvari {

FileNotFound::FileNotFound(const std::string &path)
    : std::runtime_error("Файл \"" + path + "\" не найден.")
{}

std::int64_t FileSizeOf(const std::string &path)
{
    return FileSizeOf(path, SystemFileSystem());
}

std::int64_t FileSizeOfName(const std::string &path)
{
    return FileSizeOfName(path, SystemFileSystem());
}

namespace {

// What the path names exactly: a file's length, 0 for a folder; none when nothing is there.
std::optional<std::int64_t> ExactSize(const std::string &path, FileSystem &fileSystem)
{
    const EntryStatus exact = fileSystem.Status(path);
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

std::int64_t FileSizeOfName(const std::string &path, FileSystem &fileSystem)
{
    if (path.empty())
        throw FileNotFound(path);
    if (const auto size = ExactSize(path, fileSystem))
        return *size;
    throw FileNotFound(path);
}

std::int64_t FileSizeOf(const std::string &path, FileSystem &fileSystem)
{
    if (path.empty())
        throw FileNotFound(path);

    // Names on Linux may hold "*" and "?", so an entry named exactly wins over the pattern.
    if (const auto size = ExactSize(path, fileSystem))
        return *size;

#ifdef _WIN32
    // The folder keeps its separator: "C:\\" is the drive's root, "C:" its current folder.
    const std::size_t slash = path.find_last_of("\\/:");
    const std::string prefix =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string folder = slash == std::string::npos ? std::string(".") : prefix;
#else
    const std::size_t slash = path.rfind('/');
    const std::string prefix =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : path.substr(0, slash);
#endif
    const std::string_view pattern = std::string_view(path).substr(prefix.size());
    if (pattern.empty())
        throw FileNotFound(path);

    bool foundFolder = false;
    bool foundFile = false;
    std::int64_t size = 0;
    const bool walked = fileSystem.ForEachEntry(folder, [&](std::string_view name) {
        if (!MatchesPattern(name, pattern))
            return false;
        if (name == "." || name == "..") {
            foundFolder = true;
            return false;
        }
        const EntryStatus entry = fileSystem.Status(prefix + std::string(name));
        if (entry.kind == EntryStatus::Kind::Folder)
            foundFolder = true;
        if (entry.kind != EntryStatus::Kind::File)
            return false;
        foundFile = true;
        size = entry.size;
        return true;
    });
    if (foundFile)
        return size;
    // A walk cut short may have hidden the file; 0 would then be a wrong answer.
    if (!walked || !foundFolder)
        throw FileNotFound(path);
    return 0;
}

} // namespace dunvari
