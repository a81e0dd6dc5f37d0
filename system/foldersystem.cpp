/*
 * Gets subfolders from ReadListing with an empty mask, which matches no files.
 */
#include "foldersystem.h"

#include <utility>

namespace dunvari {

NameList FolderSystem::ReadSubfolders(const std::string &folder)
{
    return std::move(ReadListing(folder, {}, true).subfolders);
}

} // namespace dunvari
