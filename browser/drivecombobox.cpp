#include "drivecombobox.h"

#include "directorylistbox.h"

DriveComboBox::DriveComboBox(QWidget *parent) : QComboBox(parent) {}

void DriveComboBox::setDirList(DirectoryListBox *dirList)
{
    m_dirList = dirList;
}

void DriveComboBox::showEvent(QShowEvent *event)
{
    QComboBox::showEvent(event);
}

void DriveComboBox::fillEntries() {}
void DriveComboBox::selectDrive(const QString &) {}
void DriveComboBox::driveChosen(int) {}
void DriveComboBox::loadIcons() {}
