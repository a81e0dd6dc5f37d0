#pragma once

// The drive chooser of the browser.
#include "compactcombobox.h"

#include <string>
#include <vector>

namespace dunvari {

class FolderSystem;

class DirectoryListBox;

// cbDrivers: the drives a user browses, drive letters on Windows and mounted file systems on
// Linux; choosing one moves the folder list there. Reads the drives when given its folder system.
class DriveComboBox : public CompactComboBox
{
    Q_OBJECT

public:
    explicit DriveComboBox(QWidget *parent = nullptr);
    explicit DriveComboBox(FolderSystem &system, QWidget *parent = nullptr);
    // The window's design builds the control with only a parent, so its folder system comes
    // after, once, before the control is used or shown.
    void setFolderSystem(FolderSystem &system);

    void setDirList(DirectoryListBox *dirList);
    DirectoryListBox *dirList() const { return m_dirList; }
    // The chosen drive's path ("C:", a mount point) as the system's bytes, or empty when no drive
    // holds the working folder.
    const std::string &drive() const { return m_drive; }
    // The path of the drive an entry stands for: on Windows the bare drive, "C:", whose letter
    // begins the entry's text.
    const std::string &driveAt(int index) const;

signals:
    void failed(const QString &message);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillEntries();
    void selectDrive(const std::string &mountPoint);
    void followFolder(const std::string &path);
    void driveChosen(int index);
    void loadIcons();
    std::string driveHolding(const std::string &path) const;

    FolderSystem *m_system = nullptr;
    DirectoryListBox *m_dirList = nullptr;
    // The entries' drives, in their order.
    std::vector<std::string> m_drivePaths;
    std::string m_drive;
    bool m_iconsLoaded = false;
};

} // namespace dunvari
