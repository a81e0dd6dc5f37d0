#include "filelistbox.h"

#include <QDir>

FileListBox::FileListBox(QWidget *parent)
    : QListView(parent), m_model(nullptr), m_directory(QDir::currentPath())
{}

FileListBox::~FileListBox() = default;

QString FileListBox::fileName() const
{
    return {};
}
void FileListBox::setDirectory(const QString &path)
{
    m_directory = path;
}
void FileListBox::setMask(const QString &mask)
{
    m_mask = mask;
}
void FileListBox::showEvent(QShowEvent *event)
{
    QListView::showEvent(event);
}
QItemSelectionModel::SelectionFlags FileListBox::selectionCommand(const QModelIndex &index,
                                                                  const QEvent *event) const
{
    return QListView::selectionCommand(index, event);
}
void FileListBox::ensureListed() const {}
void FileListBox::list(const QString &) {}
void FileListBox::selectionMoved() {}
int FileListBox::selectedRow() const
{
    return -1;
}
