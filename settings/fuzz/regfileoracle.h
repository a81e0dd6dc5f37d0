/*
 * Turns the bytes of a registry file into a RegFile with plain string searches over a full UTF-8
 * copy. ParseRegFile walks the lines in order and carries the current key, the header's version
 * and a hex value still being joined from one to the next. AppendKeySection builds on it: it works
 * out a suffix from how the text ends, and returns the result only if a second parse shows the new
 * key and otherwise equal keys. ParseValueData, ParseKeyPath and the name folding are the reader's
 * own, so comparing the two readings says little about those.
 */
#pragma once

// A second reading of registry files for the tests and the fuzz target: the whole file at once,
// every key kept, every line parsed whole, and a section added by reading the file again with it.

#include "regfile.h"
#include "utf16.h"

#include <optional>
#include <string>
#include <string_view>

namespace dunvari {

namespace oracle {

inline std::string_view Trim(std::string_view s)
{
    const std::size_t first = s.find_first_not_of(" \t\r");
    // An all-blank s gives an empty view at its own end, not a default one, as ParseRegFile
    // subtracts line.data() from the result to place the data in its line.
    if (first == std::string_view::npos)
        return s.substr(s.size());
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

inline std::string Text(std::string_view bytes)
{
    if (bytes.starts_with(kUtf16LeByteOrderMark))
        return Utf8FromUtf16Le(bytes.substr(kUtf16LeByteOrderMark.size()));
    if (bytes.starts_with(kUtf8ByteOrderMark))
        bytes.remove_prefix(kUtf8ByteOrderMark.size());
    return std::string(bytes);
}

// The value whose data is the size bytes of line from at.
inline void Store(RegFile &file, const std::optional<std::string> &key, const std::string &name,
                  std::string line, std::size_t at, std::size_t size, bool version5)
{
    if (!key)
        return;
    bool deleted = false;
    // ParseValueData unescapes a quoted text over line and moves it into the value, so line is a
    // copy and the data is cut from that same copy.
    auto value = ParseValueData(line, std::string_view(line).substr(at, size), version5, deleted);
    // Data that does not parse leaves an earlier value of this name in place; of two that parse,
    // the later wins.
    if (!value)
        return;
    auto &values = file.keys[*key].values;
    if (deleted)
        values.erase(FoldRegistryName(name));
    else
        values.insert_or_assign(FoldRegistryName(name), std::move(*value));
}

} // namespace oracle

/// Every key of the registry file in bytes, read whole.
inline RegFile ParseRegFile(std::string_view bytes)
{
    RegFile file;
    const std::string text = oracle::Text(bytes);
    std::optional<std::string> current;
    bool version5 = false;
    bool continuing = false;
    std::string name;
    std::string joined;
    std::size_t lineNumber = 0;
    // at may equal the size: an empty text still has one line, which fails as a header, and a text
    // ending in '\n' has an empty last line, which ends a value that goes on.
    for (std::size_t at = 0; at <= text.size(); ++lineNumber) {
        std::size_t lf = text.find('\n', at);
        if (lf == std::string::npos)
            lf = text.size();
        const std::string_view line = oracle::Trim(std::string_view(text).substr(at, lf - at));
        at = lf + 1;
        if (lineNumber == 0) {
            version5 = line == "Windows Registry Editor Version 5.00";
            file.isRegistry = version5 || line == "REGEDIT4";
            if (!file.isRegistry)
                return file;
            continue;
        }
        // Comes before the tests for ';' and '[', as a line after a trailing backslash belongs to
        // the value whatever it begins with; a blank one ends it.
        if (continuing) {
            const bool more = !line.empty() && line.back() == '\\';
            joined += more ? line.substr(0, line.size() - 1) : line;
            if (!more) {
                continuing = false;
                oracle::Store(file, current, name, joined, 0, joined.size(), version5);
            }
            continue;
        }
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            // Reset before the path is judged, so values after a malformed section belong to no
            // key instead of the one before.
            current.reset();
            if (line.back() != ']' || line.size() < 2)
                continue;
            if (auto path = ParseKeyPath(line.substr(1, line.size() - 2))) {
                // Makes the key even when no value follows; a repeated section finds the same
                // entry, as the path is folded.
                file.keys[*path];
                current = std::move(*path);
            }
            continue;
        }
        name.clear();
        std::string_view rest;
        if (line.front() == '@') {
            rest = line.substr(1);
        } else if (line.front() == '"') {
            std::size_t i = 1;
            // A backslash is dropped only before another one or a quote, so "a\\b" and "a\b" both
            // name a\b. A name whose quote never closes runs to the line's end and the line is
            // ignored.
            for (; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size() &&
                    (line[i + 1] == '\\' || line[i + 1] == '"'))
                    ++i;
                name += line[i];
            }
            if (i >= line.size())
                continue;
            rest = line.substr(i + 1);
        } else {
            continue;
        }
        rest = oracle::Trim(rest);
        if (!rest.starts_with('='))
            continue;
        rest = oracle::Trim(rest.substr(1));
        // Only hex data goes on to the next line. That is noted outside a key too, so the lines
        // that follow are still taken as the value's, and Store then drops it.
        if (!rest.empty() && rest.back() == '\\' && FoldRegistryName(rest.substr(0, 3)) == "hex") {
            continuing = true;
            joined.assign(rest.substr(0, rest.size() - 1));
            continue;
        }
        const std::size_t offset = static_cast<std::size_t>(rest.data() - line.data());
        oracle::Store(file, current, name, std::string(line), offset, rest.size(), version5);
    }
    // The text ended on a line with a trailing backslash and no '\n' after it.
    if (continuing)
        oracle::Store(file, current, name, joined, 0, joined.size(), version5);
    return file;
}

/// The bytes with an empty section for subKey added at their end, found by reading them again
/// with it: none when they are not a registry file, have the key, or the section is not seen or
/// changes anything the file said.
inline std::optional<std::string> AppendKeySection(std::string_view bytes, std::string_view subKey)
{
    const RegFile before = ParseRegFile(bytes);
    const bool utf16 = bytes.starts_with(kUtf16LeByteOrderMark);
    if (!before.isRegistry || HasKey(before, subKey) || (utf16 && bytes.size() % 2 != 0))
        return std::nullopt;
    const std::string text = oracle::Text(bytes);
    const std::size_t firstLf = text.find('\n');
    const bool crlf = firstLf == std::string::npos ? text.find('\r') != std::string::npos
                                                   : firstLf > 0 && text[firstLf - 1] == '\r';
    const std::string eol = crlf ? "\r\n" : "\n";
    std::string suffix;
    const std::size_t lastLf = text.rfind('\n');
    if (!text.empty() && text.back() != '\n')
        suffix += eol;
    // A blank line has to precede the section, to end a value that goes on. After "REGEDIT4\n" one
    // line end is added, after "REGEDIT4" two, and after "REGEDIT4\n\n" none.
    if (!text.empty() && text.back() == '\n') {
        const std::size_t start = text.rfind('\n', lastLf - (lastLf > 0 ? 1 : 0));
        const std::size_t from = lastLf == 0 || start == std::string::npos ? 0 : start + 1;
        if (lastLf > 0 && !oracle::Trim(std::string_view(text).substr(from, lastLf - from)).empty())
            suffix += eol;
    } else if (!oracle::Trim(
                    std::string_view(text).substr(lastLf == std::string::npos ? 0 : lastLf + 1))
                    .empty()) {
        suffix += eol;
    }
    suffix += "[HKEY_CURRENT_USER\\" + std::string(subKey) + "]" + eol;
    const std::string added = utf16 ? Utf16LeFromUtf8(suffix) : suffix;
    const std::string bytesAfter = std::string(bytes) + added;
    RegFile after = ParseRegFile(bytesAfter);
    if (!HasKey(after, subKey))
        return std::nullopt;
    // The key was not there before, so with it taken out both maps must be equal.
    after.keys.erase(FoldRegistryName(subKey));
    if (after.keys != before.keys)
        return std::nullopt;
    return bytesAfter;
}

} // namespace dunvari
