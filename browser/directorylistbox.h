#pragma once

// The folder list: the path to the current folder and its subfolders.
#include "uniformlistview.h"

#include <string>

namespace dunvari {

class FolderSystem;

class FileListBox;
class FolderModel;
class NameList;

// lbFolders: the path down to the current folder, then its subfolders; a double click or Enter
// opens an entry. Starts in the working folder of the folder system it is given.
class DirectoryListBox : public UniformListView
{
    Q_OBJECT

public:
    explicit DirectoryListBox(QWidget *parent = nullptr);
    explicit DirectoryListBox(FolderSystem &system, QWidget *parent = nullptr);
    ~DirectoryListBox() override;

    // The window's design builds the control with only a parent, so its folder system comes
    // after, once, before the control is used or shown.
    void setFolderSystem(FolderSystem &system);

    void setFileList(FileListBox *fileList);
    FileListBox *fileList() const { return m_fileList; }
    // The current folder as the system's bytes.
    const std::string &directory() const { return m_directory; }
    // Enters the folder and sends it to the file list; raises FolderError on failure.
    void setDirectory(const std::string &path);

signals:
    void failed(const QString &message);
    // The list has entered another folder.
    void directoryChanged(const std::string &path);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openEntry(const QModelIndex &index);
    void showFolder(NameList subfolders);

    FolderSystem *m_system = nullptr;
    FolderModel *m_model = nullptr;
    FileListBox *m_fileList = nullptr;
    std::string m_directory;
    bool m_built = false;
};

} // namespace dunvari
