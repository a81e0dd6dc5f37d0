#pragma once

// The drive chooser's entries: what choosing one enters, its type and its text.
#include <string>

namespace dunvari {

enum class DriveType
{
    Removable,
    Fixed,
    CdRom,
    Ram,
    Network,
};

// One entry of the drive chooser.
struct DriveEntry
{
    // What choosing the drive enters: on Windows the bare drive, "C:", whose current folder the
    // system keeps; on Linux the mount point.
    std::string path;
    DriveType type = DriveType::Fixed;
    // As the chooser shows it, e.g. "C: [SYSTEM]", "A:", "N: \\SERVER\SHARE"; on Linux the mount
    // point first, "/media/usb", "/ [ROOTFS]".
    std::string text;
};

// The drive chooser's text for a drive letter: "A:" for a removable one; "C: [LABEL]" for a
// fixed drive, a CD-ROM or a RAM disk, "[]" when the label cannot be read; "N: \\SERVER\SHARE"
// for a network drive, or its label text when the network name cannot be had. The label and the
// name come already in upper case, as the system's own upper-casing gives them.
std::string DriveEntryText(char letter, DriveType type, const std::string *label,
                           const std::string *networkName);

} // namespace dunvari
