#pragma once

#include "foldersystem.h"

#include <map>
#include <memory>
#include <string>

namespace dunvari {

// The mount table as /proc/self/mountinfo gives it.
std::string ReadMountTable();
// Device path to volume label.
std::map<std::string, std::string> ReadLabelsByDevice();
bool ReadIsRemovable(const std::string &device);

// Where the Linux folder system learns the mounted file systems; a test gives its own to
// describe a machine of its own.
struct MountSources
{
    std::string (*mountTable)() = &ReadMountTable;
    std::map<std::string, std::string> (*labelsByDevice)() = &ReadLabelsByDevice;
    bool (*isRemovable)(const std::string &device) = &ReadIsRemovable;
};

// The mounted file systems that hold a user's files, in the order of their mount points; kernel
// pseudo file systems are left out. Reads no removable medium.
std::vector<DriveEntry> MountedDrives(const MountSources &sources);

// Linux's folder system, its drives from the given mount sources.
std::unique_ptr<FolderSystem> LinuxFolderSystem(MountSources sources = {});

} // namespace dunvari
