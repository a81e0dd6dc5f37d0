/*
 * Sorts folder entries into files and subfolders by their attribute bits and collects them for the
 * lists. ListingBuilder splits the mask once, takes entries through add(), and sorts only in
 * take(), so entries may arrive in any order.
 */
#include "folderlisting.h"

#include <utility>

namespace dunvari {

std::uint32_t LinuxNameAttributes(std::string_view name)
{
    return name.starts_with('.') ? kAttributeHidden : 0u;
}

bool IsListedFile(const FolderEntry &entry)
{
    // Read-only and archive bits are not tested: 0x21 passes, 0x22 is hidden and does not.
    return (entry.attributes &
            (kAttributeHidden | kAttributeSystem | kAttributeVolumeLabel | kAttributeFolder)) == 0;
}

bool IsListedFolder(const FolderEntry &entry)
{
    return (entry.attributes & kAttributeFolder) != 0 &&
           (entry.attributes & (kAttributeHidden | kAttributeSystem)) == 0 && entry.name != "." &&
           entry.name != "..";
}

std::vector<std::string> SplitMask(const std::string &mask)
{
    std::vector<std::string> patterns;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = mask.find(';', start);
        // At the last pattern end is npos, and substr cuts the huge count to what remains.
        // "*.a;;*.b" gives three patterns, the middle one empty.
        patterns.push_back(mask.substr(start, end - start));
        if (end == std::string::npos)
            return patterns;
        start = end + 1;
    }
}

ListingBuilder::ListingBuilder(const std::string &mask, bool withSubfolders)
    : m_patterns(SplitMask(mask)), m_withSubfolders(withSubfolders)
{}

void ListingBuilder::add(const FolderEntry &entry)
{
    if (IsListedFile(entry)) {
        appendFile(entry.name, m_patterns.CountMatches(entry.name));
    } else if (m_withSubfolders && IsListedFolder(entry)) {
        m_listing.subfolders.append(entry.name);
    }
}

void ListingBuilder::appendFile(std::string_view name, int matches)
{
    m_listing.files.append(name, static_cast<std::size_t>(matches));
}

FolderListing ListingBuilder::take()
{
    m_listing.files.sort();
    if (m_withSubfolders)
        m_listing.subfolders.sort();
    // Moves the lists out, so take() is the last call on a builder.
    return std::move(m_listing);
}

} // namespace dunvari
