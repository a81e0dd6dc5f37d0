#include "regfileregistry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dunvari {

namespace {

enum class ReadResult
{
    Ok,
    Missing,
    Failed
};

std::string CannotRead(const char *what, int error)
{
    return std::string(what) + " (" + std::strerror(error) + ")";
}

std::string WhatItIs(mode_t mode)
{
    if (S_ISDIR(mode))
        return "it is a folder";
    if (S_ISFIFO(mode))
        return "it is a FIFO";
    if (S_ISSOCK(mode))
        return "it is a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device";
    return "it is not a regular file";
}

// Only regular files are read: a FIFO or a device named by mistake must not block or never end.
// why says what went wrong when the result is Failed.
ReadResult ReadWholeFile(const std::filesystem::path &path, std::string &bytes, struct stat &info,
                         std::string &why)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return ReadResult::Missing;
        why = CannotRead("cannot open it", errno);
        return ReadResult::Failed;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = WhatItIs(info.st_mode);
        ::close(fd);
        return ReadResult::Failed;
    }
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = CannotRead("cannot read it", errno);
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}

std::string WhyNotRegistry(std::string_view bytes)
{
    // NUL bytes in the first line: UTF-16 without its byte-order mark, big-endian, or binary.
    if (!bytes.starts_with("\xFF\xFE") &&
        bytes.substr(0, bytes.find('\n')).find('\0') != std::string_view::npos)
        return "it is neither UTF-8 nor UTF-16LE with a byte order mark";
    return "its first line is neither \"Windows Registry Editor Version 5.00\" nor \"REGEDIT4\"";
}

// The browser changes the working folder, so a relative name is fixed against the one at start.
std::filesystem::path Absolute(std::filesystem::path path)
{
    if (path.empty())
        return path;
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute;
}

bool IsValidSubKey(std::string_view subKey)
{
    return !subKey.empty() && subKey.front() != '\\' && subKey.back() != '\\' &&
           subKey.find("\\\\") == std::string_view::npos;
}

// std::filesystem::create_directories cannot give new folders a mode of their own.
bool CreateFolders(const std::filesystem::path &folder)
{
    if (folder.empty())
        return true;
    std::filesystem::path partial;
    for (const auto &part : folder) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

} // namespace

bool RegFileSeams::MayWrite(const std::filesystem::path &path)
{
    return ::access(path.c_str(), W_OK) == 0;
}

RegFileRegistry::RegFileRegistry(std::filesystem::path file, RegFileSeams seams)
    : m_file(Absolute(std::move(file))), m_seams(std::move(seams))
{}

RegFileRegistry::~RegFileRegistry() = default;

void RegFileRegistry::Refresh()
{
    if (m_file.empty()) {
        m_state = State::Unreadable;
        m_problem = "no place for it is known: HOME is not set";
        return;
    }
    struct stat info
    {};
    if (::stat(m_file.c_str(), &info) != 0) {
        const int error = errno;
        m_identity.reset();
        m_tree = {};
        m_state = error == ENOENT ? State::Missing : State::Unreadable;
        m_problem = CannotRead("cannot reach it", error);
        return;
    }
    const Identity now{info.st_dev, info.st_ino, info.st_size, Nanoseconds(info.st_mtim),
                       Nanoseconds(info.st_ctim)};
    if (m_identity && *m_identity == now)
        return;

    std::string bytes;
    m_tree = {};
    m_identity.reset();
    switch (ReadWholeFile(m_file, bytes, info, m_problem)) {
    case ReadResult::Missing:
        m_state = State::Missing;
        return;
    case ReadResult::Failed:
        m_state = State::Unreadable;
        return;
    case ReadResult::Ok:
        break;
    }
    // The identity of what was read; a change while reading shows at the next refresh.
    m_identity = Identity{info.st_dev, info.st_ino, info.st_size, Nanoseconds(info.st_mtim),
                          Nanoseconds(info.st_ctim)};
    if (bytes.empty()) {
        m_state = State::Missing;
        return;
    }
    m_tree = ParseRegFile(bytes);
    m_state = m_tree.isRegistry ? State::Registry : State::NotRegistry;
    if (m_state == State::NotRegistry)
        m_problem = WhyNotRegistry(bytes);
}

void RegFileRegistry::ReportUnusable()
{
    if (m_reported)
        return;
    m_reported = true;
    const std::string line =
        m_file.empty() ? "dunvari: no settings file: " + m_problem + "; the defaults apply\n"
                       : "dunvari: settings file \"" + m_file.string() +
                             "\" not used: " + m_problem + "; the defaults apply\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

bool RegFileRegistry::AddKey(std::string_view subKey)
{
    std::error_code ec;
    std::filesystem::path target = m_file;
    // Write through a link to the file it names, so that the link stays a link.
    if (std::filesystem::is_symlink(m_file, ec)) {
        target = std::filesystem::canonical(m_file, ec);
        if (ec)
            return false;
    }

    std::string bytes;
    struct stat info
    {};
    std::string why;
    switch (ReadWholeFile(target, bytes, info, why)) {
    case ReadResult::Failed:
        return false;
    case ReadResult::Missing:
        // Nobody else can hold a file that is not there: it is made whole and then named, and
        // a file that appears meanwhile is left as it is.
        return CreateFolders(target.parent_path()) &&
               CreateFileAtomically(target, NewRegFile(subKey), 0600, m_seams.steps);
    case ReadResult::Ok:
        break;
    }
    if (!m_seams.mayWrite(target))
        return false;
    std::string section;
    if (bytes.empty()) {
        section = NewRegFile(subKey);
    } else if (auto appended = AppendKeySection(bytes, subKey)) {
        section = appended->substr(bytes.size());
    } else {
        return false;
    }
    // Another program may hold the file open (a shell redirection, a copy in progress, an
    // editor that writes in place): a new file renamed over it would take its later writes
    // away, and cut hard links and extended attributes off. So an existing file is only added
    // to, and only while it still is what was read.
    const FileSnapshot snapshot{info.st_dev, info.st_ino, info.st_size, Nanoseconds(info.st_mtim),
                                std::move(bytes)};
    return AppendToFile(target, snapshot, section, m_seams.steps);
}

const std::string *RegFileRegistry::KeyPath(RegistryKey key) const
{
    const auto it = m_handles.find(key);
    return it == m_handles.end() ? nullptr : &it->second;
}

RegistryKey RegFileRegistry::NewHandle(std::string foldedPath)
{
    const RegistryKey key = m_nextHandle++;
    m_handles.emplace(key, std::move(foldedPath));
    return key;
}

std::optional<RegistryKey> RegFileRegistry::CreateKey(std::string_view subKey)
{
    if (!IsValidSubKey(subKey))
        return std::nullopt;
    Refresh();
    if (m_state == State::Registry && HasKey(m_tree, subKey))
        return NewHandle(FoldRegistryName(subKey));
    if (m_state != State::Registry && m_state != State::Missing) {
        ReportUnusable();
        return std::nullopt;
    }
    if (!AddKey(subKey))
        return std::nullopt;
    Refresh();
    if (m_state == State::Registry && HasKey(m_tree, subKey))
        return NewHandle(FoldRegistryName(subKey));
    return std::nullopt;
}

std::optional<RegistryKey> RegFileRegistry::OpenKey(RegistryKey key)
{
    const std::string *path = KeyPath(key);
    if (!path)
        return std::nullopt;
    Refresh();
    if (m_state != State::Registry || !HasKey(m_tree, *path))
        return std::nullopt;
    return NewHandle(*path);
}

std::optional<RegistryValueInfo> RegFileRegistry::QueryValue(RegistryKey key, std::string_view name)
{
    const std::string *path = KeyPath(key);
    if (!path)
        return std::nullopt;
    Refresh();
    const RegistryValue *value = FindValue(m_tree, *path, name);
    if (!value || value->data.size() > UINT32_MAX)
        return std::nullopt;
    return RegistryValueInfo{value->type, static_cast<std::uint32_t>(value->data.size())};
}

std::optional<RegistryValue> RegFileRegistry::ReadValue(RegistryKey key, std::string_view name,
                                                        std::uint32_t bufferSize)
{
    const std::string *path = KeyPath(key);
    if (!path)
        return std::nullopt;
    Refresh();
    const RegistryValue *value = FindValue(m_tree, *path, name);
    if (!value || value->data.size() > bufferSize)
        return std::nullopt;
    return *value;
}

void RegFileRegistry::CloseKey(RegistryKey key)
{
    m_handles.erase(key);
}

std::filesystem::path UserRegistryPath()
{
    const char *explicitPath = std::getenv("DUNVARI_REGISTRY");
    if (explicitPath && *explicitPath)
        return explicitPath;
    std::filesystem::path config;
    // Relative paths in XDG_CONFIG_HOME are invalid and ignored, as the XDG rules say.
    if (const char *xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        config = xdg;
    } else {
        const char *home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd *user = ::getpwuid(::getuid());
            home = user ? user->pw_dir : nullptr;
        }
        if (!home || !*home)
            return {};
        config = std::filesystem::path(home) / ".config";
    }
    return config / "dunvari" / "registry.reg";
}

} // namespace dunvari
