/*
 * Chooses the folder system that callers get: the running platform's, unless a
 * FolderSystemOverride is in force. Each override restores the one it replaced, so nested
 * overrides must end in reverse order of their creation.
 */
#include "foldersystem.h"
#include "foldersystem_p.h"

#include <utility>

namespace dunvari {

namespace {

FolderSystem *g_override = nullptr;

} // namespace

FolderSystem &SystemFolderSystem()
{
    return g_override ? *g_override : RunningFolderSystem();
}

FolderSystemOverride::FolderSystemOverride(FolderSystem &system)
    : m_previous(std::exchange(g_override, &system))
{}

FolderSystemOverride::~FolderSystemOverride()
{
    g_override = m_previous;
}

NameList FolderSystem::ReadSubfolders(const std::string &folder)
{
    return std::move(ReadListing(folder, {}, true).subfolders);
}

} // namespace dunvari
