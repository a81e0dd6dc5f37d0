#pragma once

// Linux's drives from its mount table, with the sources a test can replace.
#include "foldersystem.h"

#include <map>
#include <memory>
#include <string>

namespace dunvari {

// Where the Linux folder system learns the mounted file systems; a test hands in its own to
// describe a machine of its own.
class MountSources
{
public:
    virtual ~MountSources() = default;

    // The mount table as /proc/self/mountinfo gives it.
    virtual std::string MountTable() = 0;
    // Device path to volume label.
    virtual std::map<std::string, std::string> LabelsByDevice() = 0;
    virtual bool IsRemovable(const std::string &device) = 0;
};

// The running system's mount table, labels and removable flags.
std::unique_ptr<MountSources> SystemMountSources();

// The mounted file systems that hold a user's files, in the order of their mount points; kernel
// pseudo file systems are left out. Reads no removable medium.
std::vector<DriveEntry> MountedDrives(MountSources &sources);

// Linux's folder system, its drives from the given mount sources.
std::unique_ptr<FolderSystem> LinuxFolderSystem(std::unique_ptr<MountSources> sources);

} // namespace dunvari
