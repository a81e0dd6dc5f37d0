#include "drivecombobox.h"

#include "browseerror.h"
#include "browserpictures.h"
#include "directorycalls.h"
#include "directorylistbox.h"
#include "mounts.h"
#include "pathcodec.h"

namespace {

constexpr int kKindRole = Qt::UserRole + 1;

BrowserPicture PictureOf(DriveKind kind)
{
    switch (kind) {
    case DriveKind::Removable:
        return BrowserPicture::Floppy;
    case DriveKind::Fixed:
        return BrowserPicture::Hard;
    case DriveKind::Optical:
        return BrowserPicture::Cdrom;
    case DriveKind::Ram:
        return BrowserPicture::Ram;
    case DriveKind::Network:
        return BrowserPicture::Network;
    }
    return BrowserPicture::Hard;
}

} // namespace

DriveComboBox::DriveComboBox(QWidget *parent) : QComboBox(parent)
{
    setIconSize(kDrivePictureSize);
    fillEntries();
    connect(this, &QComboBox::activated, this, &DriveComboBox::driveChosen);
}

void DriveComboBox::setDirList(DirectoryListBox *dirList)
{
    if (m_dirList)
        disconnect(m_dirList, nullptr, this, nullptr);
    m_dirList = dirList;
    // Mounts nest, so the folder list can walk into another drive; the chooser shows where it is.
    if (m_dirList)
        connect(m_dirList, &DirectoryListBox::directoryChanged, this, &DriveComboBox::followFolder);
}

void DriveComboBox::showEvent(QShowEvent *event)
{
    loadIcons();
    QComboBox::showEvent(event);
}

void DriveComboBox::fillEntries()
{
    const QSignalBlocker blocker(this);
    clear();
    for (const Drive &drive : MountedDrives()) {
        addItem(drive.text, drive.mountPoint);
        setItemData(count() - 1, static_cast<int>(drive.kind), kKindRole);
    }
    QString workingFolder;
    try {
        workingFolder = PathFromBytes(CurrentDirectory());
    } catch (const BrowseError &) {
        // No working folder, no chosen drive.
    }
    selectDrive(MountPointHolding(mountPoints(), workingFolder));
}

void DriveComboBox::selectDrive(const QString &mountPoint)
{
    m_drive = mountPoint;
    const QSignalBlocker blocker(this);
    setCurrentIndex(mountPoint.isEmpty() ? -1 : findData(mountPoint));
}

void DriveComboBox::followFolder(const QString &path)
{
    selectDrive(MountPointHolding(mountPoints(), path));
}

QStringList DriveComboBox::mountPoints() const
{
    QStringList points;
    for (int i = 0; i < count(); ++i)
        points.append(itemData(i).toString());
    return points;
}

void DriveComboBox::driveChosen(int index)
{
    const QString mountPoint = itemData(index).toString();
    if (mountPoint == m_drive)
        return;
    m_drive = mountPoint;
    if (m_dirList == nullptr ||
        MountPointHolding(mountPoints(), m_dirList->directory()) == mountPoint)
        return;
    try {
        m_dirList->setDirectory(mountPoint);
    } catch (const std::exception &e) {
        emit failed(QString::fromUtf8(e.what()));
    }
}

void DriveComboBox::loadIcons()
{
    // Looked up on the first showing, so that building the window never scans an icon theme.
    if (m_iconsLoaded)
        return;
    m_iconsLoaded = true;
    for (int i = 0; i < count(); ++i)
        setItemIcon(i,
                    PictureFor(PictureOf(static_cast<DriveKind>(itemData(i, kKindRole).toInt()))));
}
