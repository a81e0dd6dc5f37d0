#pragma once

// The drive chooser's and the folder list's pictures.
#include <QIcon>

namespace dunvari {

enum class BrowserPicture
{
    Floppy,
    Hard,
    Network,
    Cdrom,
    Ram,
    OpenFolder,
    CurrentFolder,
    ClosedFolder,
};

// The picture from the user's icon theme, or the one drawn for this program.
QIcon PictureFor(BrowserPicture picture);

// An icon of PNG files, one for each size, read without loading any image format plugin.
QIcon IconFromPngFiles(const QStringList &files);

inline constexpr QSize kDrivePictureSize(16, 11);
inline constexpr QSize kFolderPictureSize(16, 15);

} // namespace dunvari
