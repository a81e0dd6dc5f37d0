#pragma once

// A registry file (.reg) read and added to as bytes, without the file system.

#include "registry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

namespace dunvari {

/// One key of a registry file: its values by case-folded name ("" is the default value).
struct RegFileKey
{
    std::unordered_map<std::string, RegistryValue> values;

    bool operator==(const RegFileKey &) const = default;
};

/// The current user's tree as a registry file (.reg, as registry editors export it) holds it.
struct RegFile
{
    /// The first line is "Windows Registry Editor Version 5.00" or "REGEDIT4".
    bool isRegistry = false;
    /// The keys that have a section, by case-folded path below HKEY_CURRENT_USER ("" is the root).
    std::map<std::string, RegFileKey, std::less<>> keys;
    /// Keys of a reader that keeps some keys only, known as the parents of sections not kept.
    std::set<std::string, std::less<>> parents;
};

/// Reads a registry file in one pass, its bytes given piece by piece, as ParseRegFile reads them
/// whole. A reader of some keys keeps their sections only and, of every other line, no more
/// than a few bytes, so a file of any size costs little more than those keys.
class RegFileReader
{
public:
    /// Keeps every key.
    RegFileReader();
    /// Keeps the keys named (below HKEY_CURRENT_USER, no leading backslash) only. Told the
    /// size of the file, it gives a long line room for the rest of the file at once, so that a
    /// long value costs its size once.
    explicit RegFileReader(const std::set<std::string> &keys, std::uint64_t expectedSize = 0);
    RegFileReader(const RegFileReader &other);
    RegFileReader &operator=(const RegFileReader &other);
    RegFileReader(RegFileReader &&other) noexcept;
    RegFileReader &operator=(RegFileReader &&other) noexcept;
    ~RegFileReader();

    /// The next bytes of the file.
    void Read(std::string_view bytes);
    /// Ends the file: what it holds of the keys kept, as ParseRegFile gives it. Nothing more may
    /// be read after.
    RegFile Finish();
    /// What the file read so far holds, as Finish gives it, while the reader stays where it was,
    /// less the values it gives away: it can still read on and tell SectionToAppend, and no
    /// value is copied.
    RegFile TakeFile();
    /// Whether the first line holds a NUL byte in a file without the UTF-16LE byte-order mark.
    bool FirstLineHasNul() const;
    /// The bytes that add an empty section for subKey, one of the keys kept, at the end of what
    /// was read, in the file's own encoding and line endings; none when they are not a registry
    /// file or the section cannot be added safely.
    std::optional<std::string> SectionToAppend(std::string_view subKey) const;

private:
    class Parser;
    std::unique_ptr<Parser> d;
};

/// Parses the bytes of a registry file, in UTF-16LE with a byte-order mark or in UTF-8 with or
/// without one. Lines that cannot be parsed are skipped; any bytes at all give a result.
RegFile ParseRegFile(std::string_view bytes);

/// Whether subKey (below HKEY_CURRENT_USER, no leading backslash) exists, as its own section or
/// as the parent of one.
bool HasKey(const RegFile &file, std::string_view subKey);

/// Value name of subKey, or null when either is absent.
const RegistryValue *FindValue(const RegFile &file, std::string_view subKey, std::string_view name);

/// A new registry file that holds subKey, empty.
std::string NewRegFile(std::string_view subKey);

/// The bytes of a registry file with an empty section for subKey added at its end, in the file's
/// own encoding and line endings, every existing byte unchanged. None when bytes are not a
/// registry file or the section cannot be added safely.
std::optional<std::string> AppendKeySection(std::string_view bytes, std::string_view subKey);

/// A key or value name as a registry file compares names: the ASCII letters in lower case, every
/// other byte as it is, so names that differ in the case of other letters (Cyrillic, say) are two
/// names, though the system's registry takes them for one.
std::string FoldRegistryName(std::string_view name);

} // namespace dunvari
