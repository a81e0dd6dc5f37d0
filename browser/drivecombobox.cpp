/*
 * Offers the system's drives as entries and moves the folder list to the one chosen. m_drivePaths
 * runs parallel to the entries, so an entry's index finds its path. Control runs both ways: a
 * chosen entry calls setDirectory on the folder list, and that list's directoryChanged comes back
 * through followFolder, which selects the drive holding the new folder. QComboBox emits activated
 * only for a user's choice, so that selection starts no second move.
 */
#include "drivecombobox.h"

#include "browserpictures.h"
#include "directorylistbox.h"
#include "foldersystem.h"
#include "pathcodec.h"

#include <algorithm>

namespace dunvari {

namespace {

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
    // Reached only by a value that none of the cases names.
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
    // Drops all connections from the old folder list to this box, so that only the new one is
    // followed.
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
    // QComboBox selects the first entry added to an empty box by itself; the block keeps that
    // passing choice from being signalled before selectDrive settles the real one.
    const QSignalBlocker blocker(this);
    clear();
    m_drivePaths.clear();
    for (const dunvari::DriveEntry &drive : m_system->Drives()) {
        m_drivePaths.push_back(drive.path);
        // The type travels as the entry's data, from which loadIcons later picks the picture.
        addItem(PathText(drive.text), static_cast<int>(drive.type));
    }
    std::string workingFolder;
    try {
        workingFolder = m_system->WorkingFolder();
    } catch (const dunvari::FolderError &) {
        // No working folder, no chosen drive.
    }
    selectDrive(driveHolding(workingFolder));
}

const std::string &DriveComboBox::driveAt(int index) const
{
    // An index of -1 becomes a huge number in the cast, so at raises std::out_of_range for it as
    // for one past the end.
    return m_drivePaths.at(static_cast<std::size_t>(index));
}

void DriveComboBox::selectDrive(const std::string &mountPoint)
{
    m_drive = mountPoint;
    const auto found = std::find(m_drivePaths.begin(), m_drivePaths.end(), mountPoint);
    const QSignalBlocker blocker(this);
    // With the paths "/" and "/home", the mount point "/home" gives index 1; an empty or unlisted
    // one gives -1, which shows no entry.
    setCurrentIndex(mountPoint.empty() || found == m_drivePaths.end()
                        ? -1
                        : static_cast<int>(found - m_drivePaths.begin()));
}

void DriveComboBox::followFolder(const std::string &path)
{
    selectDrive(driveHolding(path));
}

std::string DriveComboBox::driveHolding(const std::string &path) const
{
    return m_system->DriveHolding(m_drivePaths, path);
}

void DriveComboBox::driveChosen(int index)
{
    const std::string &drive = driveAt(index);
    if (m_system->SamePath(drive, m_drive))
        return;
    m_drive = drive;
    // A folder list already somewhere on the chosen drive stays where it is instead of jumping to
    // the drive's top.
    if (m_dirList == nullptr || m_system->SamePath(driveHolding(m_dirList->directory()), drive))
        return;
    try {
        // followFolder may assign m_drive during this call; drive refers into m_drivePaths and is
        // not touched by that.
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
        setItemIcon(i, PictureFor(PictureOf(static_cast<dunvari::DriveType>(itemData(i).toInt()))));
}

} // namespace dunvari
