#include "drivecombobox.h"

#include "browserpictures.h"
#include "directorylistbox.h"
#include "foldersystem.h"
#include "pathcodec.h"

namespace dunvari {

namespace {

constexpr int kKindRole = Qt::UserRole + 1;

BrowserPicture PictureOf(dunvari::DriveType type)
{
    using dunvari::DriveType;
    switch (type) {
    case DriveType::Removable:
        return BrowserPicture::Floppy;
    case DriveType::Fixed:
        return BrowserPicture::Hard;
    case DriveType::CdRom:
        return BrowserPicture::Cdrom;
    case DriveType::Ram:
        return BrowserPicture::Ram;
    case DriveType::Network:
        return BrowserPicture::Network;
    }
    return BrowserPicture::Hard;
}

} // namespace

DriveComboBox::DriveComboBox(QWidget *parent) : CompactComboBox(parent)
{
    setPictureSize(kDrivePictureSize);
    connect(this, &QComboBox::activated, this, &DriveComboBox::driveChosen);
}

DriveComboBox::DriveComboBox(FolderSystem &system, QWidget *parent) : DriveComboBox(parent)
{
    setFolderSystem(system);
}

void DriveComboBox::setFolderSystem(FolderSystem &system)
{
    m_system = &system;
    fillEntries();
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
    CompactComboBox::showEvent(event);
}

void DriveComboBox::fillEntries()
{
    const QSignalBlocker blocker(this);
    clear();
    for (const dunvari::DriveEntry &drive : m_system->Drives()) {
        addItem(PathFromBytes(drive.text), PathFromBytes(drive.path));
        setItemData(count() - 1, static_cast<int>(drive.type), kKindRole);
    }
    QString workingFolder;
    try {
        workingFolder = PathFromBytes(m_system->WorkingFolder());
    } catch (const dunvari::FolderError &) {
        // No working folder, no chosen drive.
    }
    selectDrive(driveHolding(workingFolder));
}

void DriveComboBox::selectDrive(const QString &mountPoint)
{
    m_drive = mountPoint;
    const QSignalBlocker blocker(this);
    setCurrentIndex(mountPoint.isEmpty() ? -1 : findData(mountPoint));
}

void DriveComboBox::followFolder(const QString &path)
{
    selectDrive(driveHolding(path));
}

QString DriveComboBox::driveHolding(const QString &path) const
{
    std::vector<std::string> paths;
    for (int i = 0; i < count(); ++i)
        paths.push_back(PathToBytes(itemData(i).toString()));
    return PathFromBytes(m_system->DriveHolding(paths, PathToBytes(path)));
}

void DriveComboBox::driveChosen(int index)
{
    // The drive the entry stands for, kept in its data: on Windows the bare drive, "C:", whose
    // letter begins the entry's text.
    const QString drive = itemData(index).toString();
    if (m_system->SamePath(PathToBytes(drive), PathToBytes(m_drive)))
        return;
    m_drive = drive;
    if (m_dirList == nullptr ||
        m_system->SamePath(PathToBytes(driveHolding(m_dirList->directory())), PathToBytes(drive)))
        return;
    try {
        m_dirList->setDirectory(drive);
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
        setItemIcon(i, PictureFor(PictureOf(
                           static_cast<dunvari::DriveType>(itemData(i, kKindRole).toInt()))));
}

} // namespace dunvari
