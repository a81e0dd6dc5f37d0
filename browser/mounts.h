#pragma once

#include "foldersystem.h"

#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

struct Drive
{
    QString mountPoint;
    QString text;
    dunvari::DriveType kind;
};

// Where MountedDrives looks; tests replace these to describe a machine of their own.
struct MountSources
{
    std::string (*mountTable)();                            // as /proc/self/mountinfo
    std::map<std::string, std::string> (*labelsByDevice)(); // device path to volume label
    bool (*isRemovable)(const std::string &device);
};

MountSources &MountCalls();

// The mounted file systems that hold a user's files, in the order of their mount points; kernel
// pseudo file systems are left out. Reads no removable medium.
std::vector<Drive> MountedDrives();
