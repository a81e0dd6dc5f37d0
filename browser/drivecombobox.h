#pragma once

// The drive chooser of the browser.
#include "compactcombobox.h"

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
    // The chosen drive's path ("C:", a mount point), or empty when no drive holds the working
    // folder.
    QString drive() const { return m_drive; }

signals:
    void failed(const QString &message);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillEntries();
    void selectDrive(const QString &mountPoint);
    void followFolder(const QString &path);
    void driveChosen(int index);
    void loadIcons();
    QString driveHolding(const QString &path) const;

    FolderSystem *m_system = nullptr;
    DirectoryListBox *m_dirList = nullptr;
    QString m_drive;
    bool m_iconsLoaded = false;
};

} // namespace dunvari
