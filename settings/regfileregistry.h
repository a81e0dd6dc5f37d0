#pragma once

// The current user's registry on Linux: one registry file.

#include "atomicfile.h"
#include "regfile.h"
#include "registry.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

namespace dunvari {

/// The current user's tree kept in one registry file (.reg) that users edit with any text editor.
/// Reads need only read access to the file, read in one pass each time it changes, keeping the
/// keys asked for only, and read on from where the last read ended when it only grew; a file
/// larger than kRegFileLimit, or that reads on past it, is not used, nor one with more than
/// kMostKeyLines lines of the keys asked for, nor is a name that ends in a
/// separator or whose missing folder would be made through ".."; only creating a missing key
/// writes, and only to what belongs to this user (geteuid): a new file atomically in a folder of
/// theirs, an existing file of theirs by appending the key's section, and only where a write lease
/// proves that no other program has the file open. A relative file name is taken
/// against the working folder at construction. A file that cannot be used, or that is read but
/// cannot be added to for want of a lease, is named once on standard error, with the reason, when
/// the key is created; temporary files that earlier writes left beside it are removed then.
class RegFileRegistry : public Registry
{
public:
    /// The registry in file, written through steps.
    explicit RegFileRegistry(std::filesystem::path file, std::unique_ptr<const WriteSteps> steps =
                                                             std::make_unique<WriteSteps>());
    ~RegFileRegistry() override;

    std::optional<RegistryKey> CreateKey(std::string_view subKey) override;
    std::optional<RegistryKey> OpenKey(RegistryKey key) override;
    std::optional<RegistryValueInfo> QueryValue(RegistryKey key, std::string_view name) override;
    std::optional<RegistryValue> ReadValue(RegistryKey key, std::string_view name,
                                           std::uint32_t bufferSize) override;
    void CloseKey(RegistryKey key) override;

private:
    enum class State
    {
        Missing,
        Unreadable,
        NotRegistry,
        Registry
    };

    void Refresh();
    void ReportUnusable();
    void ReportNoLease(int error);
    void Report(const std::string &line);
    bool AddKey(std::string_view subKey);
    const std::string *KeyPath(RegistryKey key) const;
    RegistryKey NewHandle(std::string foldedPath);

    std::filesystem::path m_file;
    std::unique_ptr<const WriteSteps> m_steps;
    State m_state = State::Missing;
    /// The file as it was last read; none when it was not.
    std::optional<FileSnapshot> m_identity;
    /// Why the file cannot be used, in the Unreadable and NotRegistry states.
    std::string m_problem;
    bool m_reported = false;
    /// The keys asked for, case-folded; the file's other keys are not kept.
    std::set<std::string> m_keys;
    /// What the last read found, and where a read of the file grown since goes on.
    RegFile m_tree;
    std::unordered_map<RegistryKey, std::string> m_handles;
    RegistryKey m_nextHandle = 1;
};

/// The most bytes of a settings file read: a whole exported registry fits.
inline constexpr std::uint64_t kRegFileLimit = std::uint64_t{512} << 20;

/// Where the current user's registry file lives: $DUNVARI_REGISTRY when set, else
/// dunvari/registry.reg in $XDG_CONFIG_HOME (default ~/.config).
std::filesystem::path UserRegistryPath();

} // namespace dunvari
