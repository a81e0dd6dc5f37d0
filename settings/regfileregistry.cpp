#include "regfileregistry.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dunvari {

namespace {

enum class ReadResult
{
    Ok,
    Missing,
    Failed,
    TooLarge
};

std::string WithError(const char *what, int error)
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

// Enough of the file's end to see a change in place that its size and time do not show.
constexpr std::size_t kTailBytes = 65536;

std::string MiB(std::uint64_t bytes)
{
    return std::to_string(bytes >> 20) + " MiB";
}

// Whether the file that now is only grew since before was read: the same file, longer, its last
// bytes as they were.
bool OnlyGrew(int fd, const struct stat &now, const FileSnapshot &before)
{
    if (now.st_dev != before.device || now.st_ino != before.inode || now.st_size <= before.size ||
        static_cast<std::uint64_t>(before.size) < before.bytes.size())
        return false;
    return ReadAt(fd, before.size - static_cast<off_t>(before.bytes.size()), before.bytes.size()) ==
           before.bytes;
}

// Only regular files are read: a FIFO or a device named by mistake must not block or never end,
// and no more than kRegFileLimit bytes of any, nor more than kMostKeyLines lines of the keys. Reads
// the file into tree for keys: on from where the read in tree ended when the file only grew since
// snapshot, else whole; snapshot gets the file's state and last bytes. why says what went wrong
// when the result is Failed or TooLarge.
ReadResult ReadFile(const std::filesystem::path &path, const std::set<std::string> &keys,
                    RegFile &tree, std::optional<FileSnapshot> &snapshot, std::string &why)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return ReadResult::Missing;
        why = WithError("cannot open it", errno);
        return ReadResult::Failed;
    }
    struct stat info
    {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = WhatItIs(info.st_mode);
        ::close(fd);
        return ReadResult::Failed;
    }
    if (static_cast<std::uint64_t>(info.st_size) > kRegFileLimit) {
        why = "it is larger than " + MiB(kRegFileLimit);
        ::close(fd);
        tree = {};
        snapshot = FileSnapshot::Of(info);
        return ReadResult::TooLarge;
    }
    std::optional<RegFile> from;
    std::string tail;
    std::uint64_t at = 0;
    if (snapshot && CanReadOn(tree) && tree.size == static_cast<std::uint64_t>(snapshot->size) &&
        OnlyGrew(fd, info, *snapshot)) {
        at = tree.resume.offset;
        const std::uint64_t tailStart = tree.size - snapshot->bytes.size();
        if (at >= tailStart)
            tail = snapshot->bytes.substr(0, at - tailStart);
        from = std::move(tree);
    }
    tree = {};
    snapshot.reset();

    // Left uncleared: a settings file is a few hundred bytes, and clearing the whole buffer
    // would touch all its pages on every start.
    constexpr std::size_t kBufferBytes = 65536;
    const auto buffer = std::make_unique_for_overwrite<char[]>(kBufferBytes);
    int error = 0;
    bool tooLong = false;
    const auto next = [&]() -> std::string_view {
        for (;;) {
            // One byte past the limit tells a file that reads on past it.
            const std::size_t room = static_cast<std::size_t>(
                std::min<std::uint64_t>(kBufferBytes, kRegFileLimit + 1 - at));
            const ssize_t n = ::pread(fd, buffer.get(), room, static_cast<off_t>(at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                error = errno;
            if (n <= 0)
                return {};
            at += static_cast<std::uint64_t>(n);
            if (at > kRegFileLimit) {
                tooLong = true;
                return {};
            }
            const std::string_view bytes(buffer.get(), static_cast<std::size_t>(n));
            tail.append(bytes);
            if (tail.size() >= 2 * kTailBytes)
                tail.erase(0, tail.size() - kTailBytes);
            return bytes;
        }
    };
    RegFile read =
        ReadRegFile(keys, static_cast<std::uint64_t>(info.st_size), next, std::move(from));
    ::close(fd);
    if (error != 0) {
        why = WithError("cannot read it", error);
        return ReadResult::Failed;
    }
    if (tooLong || read.tooManyKeyLines) {
        why = tooLong ? "it reads on past " + MiB(kRegFileLimit)
                      : "it has more than " + std::to_string(kMostKeyLines) +
                            " lines of the key's sections and values";
        snapshot = FileSnapshot::Of(info);
        return ReadResult::TooLarge;
    }
    if (tail.size() > kTailBytes)
        tail.erase(0, tail.size() - kTailBytes);
    tree = std::move(read);
    // The state before the read: a change while reading shows at the next refresh, and a file
    // that changed size meanwhile is not added to.
    snapshot = FileSnapshot::Of(info);
    snapshot->bytes = std::move(tail);
    return ReadResult::Ok;
}

std::string WhyNotRegistry(bool firstLineHasNul)
{
    // NUL bytes in the first line: UTF-16 without its byte-order mark, big-endian, or binary.
    if (firstLineHasNul)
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

// Why a path cannot name the settings file, whatever is there: empty when it can.
std::string WhyNoFileName(const std::filesystem::path &path)
{
    const std::filesystem::path name = path.filename();
    if (name.empty())
        return "its name ends in a separator";
    if (name == "." || name == "..")
        return "its name ends in \"" + name.string() + "\"";
    return {};
}

// Why the missing folder of a new settings file is not to be made, or the file not made in it:
// empty when it is. A folder made on the way to a ".." would be left behind for nothing, and
// root started with another user's home must not make files there that the user cannot change.
std::string WhyNotMadeIn(const std::filesystem::path &folder)
{
    struct stat info
    {};
    std::filesystem::path existing = folder;
    if (!existing.empty() && ::stat(existing.c_str(), &info) != 0) {
        if (errno != ENOENT)
            return {};
        for (const auto &part : folder)
            if (part == "..")
                return "its folder would have to be made through \"..\"";
        do
            existing = existing.parent_path();
        while (!existing.empty() && ::stat(existing.c_str(), &info) != 0 && errno == ENOENT);
    }
    if (!existing.empty() && info.st_uid != ::geteuid())
        return "its folder belongs to another user";
    return {};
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

RegFileRegistry::RegFileRegistry(std::filesystem::path file,
                                 std::unique_ptr<const WriteSteps> steps)
    : m_file(Absolute(std::move(file))), m_steps(std::move(steps))
{}

RegFileRegistry::~RegFileRegistry() = default;

void RegFileRegistry::Refresh()
{
    if (m_file.empty()) {
        m_state = State::Unreadable;
        m_problem = "no place for it is known: HOME is not set";
        return;
    }
    if (std::string why = WhyNoFileName(m_file); !why.empty()) {
        m_state = State::Unreadable;
        m_problem = std::move(why);
        return;
    }
    struct stat info
    {};
    if (::stat(m_file.c_str(), &info) != 0) {
        const int error = errno;
        m_identity.reset();
        m_tree = {};
        m_state = error == ENOENT ? State::Missing : State::Unreadable;
        m_problem = WithError("cannot reach it", error);
        return;
    }
    if (m_identity && m_identity->SameState(FileSnapshot::Of(info)))
        return;

    const ReadResult result = ReadFile(m_file, m_keys, m_tree, m_identity, m_problem);
    if (result != ReadResult::Ok) {
        m_tree = {};
        // A file too large is not read again until it changes.
        if (result != ReadResult::TooLarge)
            m_identity.reset();
        m_state = result == ReadResult::Missing ? State::Missing : State::Unreadable;
        return;
    }
    if (m_tree.size == 0) {
        m_state = State::Missing;
        return;
    }
    m_state = m_tree.isRegistry ? State::Registry : State::NotRegistry;
    if (m_state == State::NotRegistry)
        m_problem = WhyNotRegistry(m_tree.firstLineHasNul);
}

void RegFileRegistry::ReportUnusable()
{
    Report(m_file.empty() ? "dunvari: no settings file: " + m_problem + "; the defaults apply\n"
                          : "dunvari: settings file \"" + m_file.string() +
                                "\" not used: " + m_problem + "; the defaults apply\n");
}

void RegFileRegistry::ReportNoLease(int error)
{
    const std::string why = error == EACCES || error == EPERM
                                ? "no write lease on another user's file"
                                : WithError("no write lease on its file system", error);
    Report("dunvari: settings file \"" + m_file.string() + "\" read, the key not added: " + why +
           ", so another program may be writing to it\n");
}

void RegFileRegistry::Report(const std::string &line)
{
    if (m_reported)
        return;
    m_reported = true;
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

    if (!m_identity) {
        // Nobody else can hold a file that is not there: it is made whole and then named, and
        // a file that appears meanwhile is left as it is.
        if (std::string why = WhyNotMadeIn(target.parent_path()); !why.empty()) {
            m_problem = std::move(why);
            ReportUnusable();
            return false;
        }
        return CreateFolders(target.parent_path()) &&
               CreateFileAtomically(target, NewRegFile(subKey), 0600, *m_steps);
    }
    // Only the file as it was read whole is added to; a file that would give no lease anyway
    // says so, whatever this read saw.
    if (m_tree.size != static_cast<std::uint64_t>(m_identity->size) || !m_steps->MayWrite(target)) {
        if (const int refusal = LeaseRefusal(target, *m_steps))
            ReportNoLease(refusal);
        return false;
    }
    std::string section;
    if (m_identity->size == 0) {
        section = NewRegFile(subKey);
    } else if (auto added = SectionFor(m_tree, subKey); added.bytes) {
        section = std::move(*added.bytes);
    } else {
        return false;
    }
    // Another program may hold the file open (a shell redirection, a copy in progress, an
    // editor that writes in place): a new file renamed over it would take its later writes
    // away, and cut hard links and extended attributes off. So an existing file is only added
    // to, and only while it still is what was read. The next read goes on from where this one
    // ended, over the section and whatever another writer added after it.
    const Appended appended = AppendToFile(target, *m_identity, section, *m_steps);
    if (appended.noLease != 0)
        ReportNoLease(appended.noLease);
    return appended.done;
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
    // Whether the file is there or not, and whatever it holds.
    if (!m_file.empty())
        RemoveStaleTemporaries(m_file);
    // A key not asked for before was not kept: the file is read again.
    if (m_keys.insert(FoldRegistryName(subKey)).second) {
        m_identity.reset();
        m_tree = {};
    }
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
