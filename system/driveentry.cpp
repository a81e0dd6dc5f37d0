/*
 * Builds one chooser line from a drive letter: nothing more for a removable drive, else the
 * network name or a bracketed label.
 */
#include "driveentry.h"

namespace dunvari {

std::string DriveEntryText(char letter, DriveType type, const std::string *label,
                           const std::string *networkName)
{
    std::string text{letter, ':'};
    if (type == DriveType::Removable)
        return text;
    if (type == DriveType::Network && networkName)
        return text + ' ' + *networkName;
    return text + " [" + (label ? *label : std::string()) + ']';
}

} // namespace dunvari
