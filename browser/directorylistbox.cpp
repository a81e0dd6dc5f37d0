#include "directorylistbox.h"

#include "filelistbox.h"

#include <QDir>

DirectoryListBox::DirectoryListBox(QWidget *parent)
    : QListView(parent), m_model(nullptr), m_directory(QDir::currentPath())
{}

DirectoryListBox::~DirectoryListBox() = default;

void DirectoryListBox::setFileList(FileListBox *fileList)
{
    m_fileList = fileList;
}

void DirectoryListBox::setDirectory(const QString &path)
{
    m_directory = path;
    if (m_fileList)
        m_fileList->setDirectory(path);
}

void DirectoryListBox::showEvent(QShowEvent *event)
{
    QListView::showEvent(event);
}
void DirectoryListBox::keyPressEvent(QKeyEvent *event)
{
    QListView::keyPressEvent(event);
}
void DirectoryListBox::openEntry(const QModelIndex &) {}
void DirectoryListBox::rebuild(const QString &) {}
