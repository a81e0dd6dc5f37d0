#pragma once

// Which entries of a folder the lists take, and the listing built from them, for every system.
#include "namelist.h"
#include "wildcard.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dunvari {

// The names of one reading of a folder, sorted for the lists.
struct FolderListing
{
    NameList files;
    NameList subfolders;
};

// The attribute bits of a folder entry, numbered as Windows numbers them. Linux has no hidden or
// system bits: there a name beginning with "." counts as hidden.
enum FolderEntryAttribute : std::uint32_t
{
    kAttributeReadOnly = 0x01,
    kAttributeHidden = 0x02,
    kAttributeSystem = 0x04,
    kAttributeVolumeLabel = 0x08,
    kAttributeFolder = 0x10,
    kAttributeArchive = 0x20,
};

struct FolderEntry
{
    std::string_view name;
    std::uint32_t attributes = 0;
};

// Linux has no hidden bit: a name beginning with "." is hidden.
std::uint32_t LinuxNameAttributes(std::string_view name);

// The file list takes plain files only: no hidden, system, volume label or folder entries.
bool IsListedFile(const FolderEntry &entry);
// The folder list takes folders that are neither hidden nor system, without "." and "..".
bool IsListedFolder(const FolderEntry &entry);

// The patterns of a mask: split at every ";", each kept unchanged, blanks and empty ones included.
std::vector<std::string> SplitMask(const std::string &mask);

// Builds a listing from the entries of a folder given one by one: the files whose names match
// the mask (an empty pattern matching nothing, a name matching several patterns listed once for
// each) and, when asked for, the subfolders.
class ListingBuilder
{
public:
    ListingBuilder(const std::string &mask, bool withSubfolders);

    void add(const FolderEntry &entry);
    // For a system where telling a folder costs a call: isFolder() runs only when the answer
    // decides where the entry goes.
    template <typename IsFolder>
    void add(std::string_view name, std::uint32_t attributes, IsFolder isFolder)
    {
        const FolderEntry asFile{name, attributes};
        const FolderEntry asFolder{name, attributes | kAttributeFolder};
        const bool mayBeFolder = m_withSubfolders && IsListedFolder(asFolder);
        if (!mayBeFolder && !IsListedFile(asFile))
            return;
        const int matches = m_patterns.CountMatches(name);
        if (matches == 0 && !mayBeFolder)
            return;
        if (isFolder()) {
            if (mayBeFolder)
                m_listing.subfolders.append(name);
            return;
        }
        if (IsListedFile(asFile))
            appendFile(name, matches);
    }
    // Both lists sorted.
    FolderListing take();

private:
    void appendFile(std::string_view name, int matches);

    PatternSet m_patterns;
    bool m_withSubfolders;
    FolderListing m_listing;
};

} // namespace dunvari
