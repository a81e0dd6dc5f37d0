#pragma once

// A registry file (.reg) read for some keys and added to as bytes, without the file system.

#include "registry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dunvari {

/// One key of a registry file: its values by case-folded name ("" is the default value).
struct RegFileKey
{
    std::unordered_map<std::string, RegistryValue> values;

    bool operator==(const RegFileKey &) const = default;
};

/// Where a read stopped: the state between two lines that a read of the same file, grown since,
/// goes on from; a few plain bytes.
struct RegFileResume
{
    /// The byte a read that goes on starts at; 0 when it cannot go on.
    std::uint64_t offset = 0;
    bool utf16 = false;
    bool version5 = false;
    bool stopped = false;
    bool sawLf = false;
    bool crBeforeFirstLf = false;
    bool sawCr = false;
    bool firstRawLineDone = false;
    bool lastEndedLineBlank = true;
    /// An unkept value continues on the next line.
    bool continuing = false;
    /// The kept key whose section the lines are in, by its place among the keys read; -1 for
    /// none.
    int current = -1;
    /// The lines of the keys read so far, as kMostKeyLines counts them.
    std::uint32_t keyLines = 0;
};

/// What the file's last statement after the point a read goes on from changed, to be taken back
/// before that statement is read again in full.
struct RegFileUndo
{
    /// A kept value that the statement set or removed, and what it was before.
    struct Value
    {
        std::string key;
        std::string name;
        std::optional<RegistryValue> before;
    };
    std::optional<Value> value;
    /// A kept key and the parents that the statement added.
    std::optional<std::string> key;
    std::vector<std::string> parents;
};

/// The most lines of the keys read that a file may have: their sections, sections below them
/// and their values, each value counted once however many lines it goes on over. Each is read on
/// its own, so a file of millions would hold the window for seconds and take gigabytes.
inline constexpr std::uint32_t kMostKeyLines = 100000;

/// What one read of a registry file holds of the keys read, and how its text ends.
struct RegFile
{
    /// The first line is "Windows Registry Editor Version 5.00" or "REGEDIT4".
    bool isRegistry = false;
    /// The first line holds a NUL byte in a file without the UTF-16LE byte-order mark.
    bool firstLineHasNul = false;
    /// The file has more than kMostKeyLines lines of the keys read; the read stopped after them.
    bool tooManyKeyLines = false;
    /// The keys read (case-folded, below HKEY_CURRENT_USER, "" is the root).
    std::set<std::string, std::less<>> read;
    /// The keys read that have a section, with their values.
    std::map<std::string, RegFileKey, std::less<>> keys;
    /// Keys read that are the parents of sections of other keys.
    std::set<std::string, std::less<>> parents;
    /// The count of bytes read.
    std::uint64_t size = 0;
    /// The line end the file uses, and the bytes that end its last line and leave a blank one
    /// before a section added at its end, in UTF-8.
    std::string lineEnd = "\n";
    std::string beforeSection;
    /// Whether the file is UTF-16LE.
    bool utf16 = false;
    RegFileResume resume;
    RegFileUndo undo;
};

/// The next bytes of a file, an empty view at its end.
using RegFileBytes = std::function<std::string_view()>;

/// Reads a registry file in one pass, its bytes given piece by piece, keeping the keys named
/// (below HKEY_CURRENT_USER, no leading backslash) only. Of every line outside them it keeps no
/// more than a few bytes, and a line of theirs becomes its value without a copy, so a file of any
/// size costs little more than those keys. Told the size of the file, it gives a long line room
/// for the rest of the file at once, so that a long value costs its size once. Given an earlier
/// read of the same keys in the same file that CanReadOn, next gives the bytes from
/// from.resume.offset on and the read goes on from there.
RegFile ReadRegFile(const std::set<std::string> &keys, std::uint64_t expectedSize,
                    const RegFileBytes &next, std::optional<RegFile> from = std::nullopt);

/// Whether a read can go on from where file's ended, the file having grown since.
bool CanReadOn(const RegFile &file);

/// Whether subKey (below HKEY_CURRENT_USER, no leading backslash) exists, as its own section or
/// as the parent of one.
bool HasKey(const RegFile &file, std::string_view subKey);

/// Value name of subKey, or null when either is absent.
const RegistryValue *FindValue(const RegFile &file, std::string_view subKey, std::string_view name);

/// A new registry file that holds subKey, empty.
std::string NewRegFile(std::string_view subKey);

/// The bytes that add an empty section for subKey, one of the keys read, at the end of the file
/// read, in its own encoding and line endings; or why there are none: it is not a registry file,
/// it has the key, or the section would change what the file says.
struct KeySection
{
    std::optional<std::string> bytes;
    const char *whyNot = "";
};
KeySection SectionFor(const RegFile &file, std::string_view subKey);

/// A key or value name as a registry file compares names: the ASCII letters in lower case, every
/// other byte as it is, so names that differ in the case of other letters (Cyrillic, say) are two
/// names, though the system's registry takes them for one.
std::string FoldRegistryName(std::string_view name);

/// "HKEY_CURRENT_USER\a\b" as "a\b" case-folded; none for other roots and malformed paths.
std::optional<std::string> ParseKeyPath(std::string_view path);

/// The data after "=" of a value line: none when it cannot be parsed, deleted set for "-". A text
/// takes line's own bytes (data is a view into it), which it leaves undefined: a value of any
/// size is kept once.
std::optional<RegistryValue> ParseValueData(std::string &line, std::string_view data, bool version5,
                                            bool &deleted);

} // namespace dunvari
