#pragma once

// A folder system in memory under Linux's or Windows' rules, for the suites of whatever browses.
#include "casefold.h"
#include "foldersystem.h"
#include "pathrules.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// Which system's rules a fake folder system follows.
enum class Rules
{
    Linux,
    Windows,
};

inline constexpr Rules kBothRules[] = {Rules::Linux, Rules::Windows};

inline const char *RulesName(Rules rules)
{
    return rules == Rules::Linux ? "Linux" : "Windows";
}

// So that a failing case under a table of both rules names them.
inline void PrintTo(Rules rules, std::ostream *out)
{
    *out << RulesName(rules);
}

// dunvari::NameList rows as texts, in the order shown.
inline std::vector<std::string> Rows(const dunvari::NameList &list)
{
    std::vector<std::string> rows;
    for (std::size_t row = 0; row < list.size(); ++row)
        rows.emplace_back(list.at(row));
    return rows;
}

// Folders and files in memory under either system's rules. Linux: byte paths from "/", mount
// points as drives, a name beginning with "." hidden, letter case significant, errno values.
// Windows: drive letters with their types, labels and network names, "C:\" roots, each drive's
// own current folder, shares without a letter, letter case ignored, hidden and system attributes,
// Windows error codes.
// Any folder can be made to refuse being entered or read with a code of the test's choosing.
// It answers the size lookup too, so a window on it measures its files.
class FakeFolderSystem final : public dunvari::FolderSystem
{
public:
    enum class At
    {
        Entering,
        Reading,
        Both,
        // After the folder's last entry was read, as a reading cut short by the system.
        AfterReading,
    };

    explicit FakeFolderSystem(Rules rules) : m_rules(rules)
    {
        if (rules == Rules::Linux) {
            m_roots.push_back(std::make_unique<Node>(Node{"/", true, 0, 0, {}}));
            m_working = m_roots.back()->name;
        }
    }

    Rules rules() const { return m_rules; }

    // Windows: a drive letter with its root; the label and the network name as the system would
    // give them, null when it cannot.
    void AddDrive(char letter, dunvari::DriveType type, const char *label = nullptr,
                  const char *networkName = nullptr)
    {
        const std::string labelText = label ? label : "";
        const std::string nameText = networkName ? networkName : "";
        const std::string path{letter, ':'};
        m_drives.push_back({path, type,
                            dunvari::DriveEntryText(letter, type, label ? &labelText : nullptr,
                                                    networkName ? &nameText : nullptr)});
        std::sort(m_drives.begin(), m_drives.end(),
                  [](const auto &a, const auto &b) { return a.path < b.path; });
        m_roots.push_back(std::make_unique<Node>(Node{path + '\\', true, 0, 0, {}}));
        m_current[Upper(letter)] = path + '\\';
        if (m_working.empty())
            m_working = path + '\\';
    }

    // Windows: a network share reached without a drive letter, its root "\\SERVER\SHARE".
    void AddShare(const std::string &root)
    {
        m_roots.push_back(std::make_unique<Node>(Node{root, true, 0, 0, {}}));
    }

    // Linux: a mounted file system at a folder, made when missing; text as the chooser shows it.
    void AddMount(const std::string &mountPoint, dunvari::DriveType type, const std::string &text)
    {
        if (mountPoint != "/")
            AddFolder(mountPoint);
        m_drives.push_back({mountPoint, type, text});
        std::sort(m_drives.begin(), m_drives.end(),
                  [](const auto &a, const auto &b) { return a.path < b.path; });
    }

    // Made with every missing folder above it.
    void AddFolder(const std::string &path, std::uint32_t attributes = 0)
    {
        Make(path, true, attributes, 0);
    }
    void AddFile(const std::string &path, std::int64_t size = 0, std::uint32_t attributes = 0)
    {
        Make(path, false, attributes, size);
    }
    // A file that a reading of its folder still gives but that is gone when asked for.
    void AddVanishingFile(const std::string &path)
    {
        Make(path, false, 0, 0);
        Find(path)->vanished = true;
    }

    void Remove(const std::string &path)
    {
        const std::vector<std::string> entries = PathEntries(path);
        Node *parent = Find(JoinedUpTo(entries, entries.size() - 1));
        if (parent == nullptr)
            return;
        std::erase_if(parent->children,
                      [&](const auto &child) { return SameName(child->name, entries.back()); });
    }

    // The folder at path, and every folder inside it, refuses with code.
    void Fail(const std::string &path, int code, At at = At::Both)
    {
        m_failures.push_back({path, code, at});
    }
    void ClearFailures() { m_failures.clear(); }

    // Sets the working folder without any rule or failure, as the process's start would.
    void StartIn(const std::string &path)
    {
        m_working = Canonical(path);
        KeepDrivesCurrent();
    }

    // How many times a folder was read, which folders in turn, and a call at each reading.
    int reads = 0;
    std::vector<std::string> readFolders;
    std::function<void()> onRead;

    std::vector<dunvari::DriveEntry> Drives() override { return m_drives; }

    void SetWorkingFolder(const std::string &path) override
    {
        std::string target = path;
        if (m_rules == Rules::Windows && path.size() == 2 && path[1] == ':') {
            // The bare drive is its current folder.
            const auto current = m_current.find(Upper(path[0]));
            if (current == m_current.end())
                throw Error(kWindowsPathNotFound);
            target = current->second;
        }
        const Node *node = Find(target);
        if (node == nullptr || !node->folder)
            throw Error(m_rules == Rules::Linux ? ENOENT : kWindowsFileNotFound);
        CheckFailure(target, At::Entering);
        m_working = Canonical(target);
        KeepDrivesCurrent();
    }

    std::string WorkingFolder() override { return m_working; }

    dunvari::FolderListing ReadListing(const std::string &folder, const std::string &mask,
                                       bool withSubfolders) override
    {
        dunvari::ListingBuilder listing(mask, withSubfolders);
        ReadFolder(folder, [&](const Node &child) {
            listing.add({child.name, Attributes(child.name, child.folder, child.attributes)});
            return false;
        });
        return listing.take();
    }

    void VisitNames(const std::string &folder,
                    const std::function<bool(std::string_view name)> &visit) override
    {
        ReadFolder(folder, [&](const Node &child) { return visit(child.name); });
    }

    std::string JoinPath(std::string_view folder, std::string_view name) const override
    {
        return m_rules == Rules::Linux ? dunvari::JoinLinuxPath(folder, name)
                                       : dunvari::JoinWindowsPath(folder, name);
    }

    std::vector<std::string> PathEntries(std::string_view path) const override
    {
        return m_rules == Rules::Linux ? dunvari::LinuxPathEntries(path)
                                       : dunvari::WindowsPathEntries(path);
    }

    dunvari::SearchPlace SearchPlaceOf(std::string_view path) const override
    {
        return m_rules == Rules::Linux ? dunvari::LinuxSearchPlace(path)
                                       : dunvari::WindowsSearchPlace(path);
    }

    bool SamePath(std::string_view a, std::string_view b) const override
    {
        return m_rules == Rules::Linux ? a == b : dunvari::FoldCase(a) == dunvari::FoldCase(b);
    }

    std::string DriveHolding(const std::vector<std::string> &drivePaths,
                             std::string_view path) const override
    {
        return m_rules == Rules::Linux ? dunvari::LinuxDriveHolding(drivePaths, path)
                                       : dunvari::WindowsDriveHolding(drivePaths, path);
    }

    dunvari::EntryStatus Status(const std::string &path) override
    {
        const Node *node = Find(path);
        if (node == nullptr || node->vanished)
            return {};
        if (node->folder)
            return {dunvari::EntryStatus::Kind::Folder, 0};
        return {dunvari::EntryStatus::Kind::File, node->size};
    }

private:
    static constexpr int kWindowsFileNotFound = 2;
    static constexpr int kWindowsPathNotFound = 3;

    struct Node
    {
        std::string name;
        bool folder;
        std::uint32_t attributes;
        std::int64_t size;
        std::vector<std::unique_ptr<Node>> children;
        bool vanished = false;
    };

    struct Failure
    {
        std::string path;
        int code;
        At at;
    };

    static char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

    dunvari::FolderError Error(int code) const
    {
        return m_rules == Rules::Linux ? dunvari::ErrnoFolderError(code)
                                       : dunvari::FolderError(code);
    }

    std::uint32_t Attributes(std::string_view name, bool folder, std::uint32_t attributes) const
    {
        if (folder)
            attributes |= dunvari::kAttributeFolder;
        if (m_rules == Rules::Linux)
            attributes |= dunvari::LinuxNameAttributes(name);
        return attributes;
    }

    // "." and "..", then the entries in the order they were made, until visit returns true.
    template <typename Visit> void ReadFolder(const std::string &folder, Visit visit)
    {
        ++reads;
        readFolders.push_back(folder);
        if (onRead)
            onRead();
        CheckFailure(folder, At::Reading);
        const Node *node = Find(folder);
        if (node == nullptr || !node->folder)
            throw Error(m_rules == Rules::Linux ? ENOENT : kWindowsPathNotFound);
        static const Node dot{".", true, 0, 0, {}};
        static const Node dotDot{"..", true, 0, 0, {}};
        if (visit(dot) || visit(dotDot))
            return;
        for (const auto &child : node->children) {
            if (visit(*child))
                return;
        }
        CheckFailure(folder, At::AfterReading);
    }

    bool SameName(std::string_view a, std::string_view b) const { return SamePath(a, b); }

    Node *Root(const std::string &root) const
    {
        for (const auto &node : m_roots) {
            if (SameName(node->name, root))
                return node.get();
        }
        return nullptr;
    }

    Node *Find(const std::string &path) const
    {
        const std::vector<std::string> entries = PathEntries(path);
        if (entries.empty())
            return nullptr;
        Node *node = Root(entries.front());
        for (std::size_t i = 1; node != nullptr && i < entries.size(); ++i) {
            Node *next = nullptr;
            for (const auto &child : node->children) {
                if (SameName(child->name, entries[i])) {
                    next = child.get();
                    break;
                }
            }
            node = next;
        }
        return node;
    }

    std::string JoinedUpTo(const std::vector<std::string> &entries, std::size_t count) const
    {
        std::string path = entries.front();
        for (std::size_t i = 1; i < count; ++i)
            path = JoinPath(path, entries[i]);
        return path;
    }

    // The path in the spelling of the folders themselves.
    std::string Canonical(const std::string &path) const
    {
        const std::vector<std::string> entries = PathEntries(path);
        Node *node = Root(entries.front());
        std::string canonical = node->name;
        for (std::size_t i = 1; i < entries.size(); ++i) {
            for (const auto &child : node->children) {
                if (SameName(child->name, entries[i])) {
                    node = child.get();
                    break;
                }
            }
            canonical = JoinPath(canonical, node->name);
        }
        return canonical;
    }

    void Make(const std::string &path, bool folder, std::uint32_t attributes, std::int64_t size)
    {
        const std::vector<std::string> entries = PathEntries(path);
        Node *node = Root(entries.front());
        for (std::size_t i = 1; i < entries.size(); ++i) {
            Node *next = nullptr;
            for (const auto &child : node->children) {
                if (SameName(child->name, entries[i]))
                    next = child.get();
            }
            const bool last = i + 1 == entries.size();
            if (next == nullptr) {
                node->children.push_back(std::make_unique<Node>(
                    Node{entries[i], !last || folder, last ? attributes : 0, last ? size : 0, {}}));
                next = node->children.back().get();
            }
            node = next;
        }
    }

    void CheckFailure(const std::string &path, At at) const
    {
        for (const Failure &failure : m_failures) {
            const bool both = failure.at == At::Both && at != At::AfterReading;
            if (!both && failure.at != at)
                continue;
            const bool under =
                SamePath(path, failure.path) ||
                (path.size() > failure.path.size() &&
                 SamePath(path.substr(0, failure.path.size()), failure.path) &&
                 (failure.path.ends_with(Separator()) || path[failure.path.size()] == Separator()));
            if (under)
                throw Error(failure.code);
        }
    }

    // A folder on a drive letter becomes that drive's current folder; a share has none.
    void KeepDrivesCurrent()
    {
        if (m_rules == Rules::Windows && m_working.size() >= 2 && m_working[1] == ':')
            m_current[Upper(m_working[0])] = m_working;
    }

    char Separator() const { return m_rules == Rules::Linux ? '/' : '\\'; }

    Rules m_rules;
    std::vector<std::unique_ptr<Node>> m_roots;
    std::vector<dunvari::DriveEntry> m_drives;
    std::map<char, std::string> m_current;
    std::string m_working;
    std::vector<Failure> m_failures;
};
