/*
 * Converts between the browser's byte strings and Qt text as UTF-8, and reads the starting working
 * folder, where a FolderError becomes an empty path.
 */
#include "pathcodec.h"

#include "foldersystem.h"

namespace dunvari {

QString PathText(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string MaskBytes(const QString &mask)
{
    return mask.toStdString();
}

std::string WorkingFolderAtStart(FolderSystem &system)
{
    try {
        return system.WorkingFolder();
    } catch (const FolderError &) {
        return {};
    }
}

} // namespace dunvari
