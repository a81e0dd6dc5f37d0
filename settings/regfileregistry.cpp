#include "regfileregistry.h"

#include <cerrno>
#include <cstdlib>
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

// Only regular files are read: a FIFO or a device named by mistake must not block or never end.
ReadResult ReadWholeFile(const std::filesystem::path &path, std::string &bytes, struct stat &info)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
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

std::int64_t Nanoseconds(const timespec &t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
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
    : m_file(std::move(file)), m_seams(std::move(seams))
{}

RegFileRegistry::~RegFileRegistry() = default;

void RegFileRegistry::Refresh()
{
    if (m_file.empty()) {
        m_state = State::Unreadable;
        return;
    }
    struct stat info
    {};
    if (::stat(m_file.c_str(), &info) != 0) {
        m_identity.reset();
        m_tree = {};
        m_state = errno == ENOENT ? State::Missing : State::Unreadable;
        return;
    }
    const Identity now{info.st_dev, info.st_ino, info.st_size, Nanoseconds(info.st_mtim),
                       Nanoseconds(info.st_ctim)};
    if (m_identity && *m_identity == now)
        return;

    std::string bytes;
    m_tree = {};
    m_identity.reset();
    switch (ReadWholeFile(m_file, bytes, info)) {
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
    std::string content;
    const ReadResult read = ReadWholeFile(target, bytes, info);
    switch (read) {
    case ReadResult::Failed:
        return false;
    case ReadResult::Missing:
        if (!CreateFolders(target.parent_path()))
            return false;
        content = NewRegFile(subKey);
        break;
    case ReadResult::Ok:
        if (!m_seams.mayWrite(target))
            return false;
        if (bytes.empty()) {
            content = NewRegFile(subKey);
        } else if (auto appended = AppendKeySection(bytes, subKey)) {
            content = std::move(*appended);
        } else {
            return false;
        }
        break;
    }
    // An edit saved from outside while the new file was written must not be lost: the file
    // is replaced only while it is still the one that was read.
    WriteSteps steps = m_seams.steps;
    steps.rename = [&](const std::filesystem::path &from, const std::filesystem::path &to) {
        struct stat now
        {};
        const bool exists = ::stat(to.c_str(), &now) == 0;
        const bool unchanged = read == ReadResult::Missing
                                   ? !exists && errno == ENOENT
                                   : exists && now.st_dev == info.st_dev &&
                                         now.st_ino == info.st_ino && now.st_size == info.st_size &&
                                         Nanoseconds(now.st_mtim) == Nanoseconds(info.st_mtim);
        return unchanged && m_seams.steps.rename(from, to);
    };
    return WriteFileAtomically(target, content, 0600, steps);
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
    if (m_state != State::Registry && m_state != State::Missing)
        return std::nullopt;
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
