#pragma once

// The file list of the browser.
#include "namelist.h"
#include "selectedpath.h"

#include "uniformlistview.h"

#include <exception>
#include <optional>
#include <string>

namespace dunvari {

class FolderSystem;

class NameListModel;

// lbFiles: the sorted names of the folder's files that match the mask. Starts in the working
// folder of the folder system it is given.
class FileListBox : public UniformListView
{
    Q_OBJECT

public:
    explicit FileListBox(QWidget *parent = nullptr);
    explicit FileListBox(FolderSystem &system, QWidget *parent = nullptr);
    ~FileListBox() override;

    // The window's design builds the control with only a parent, so its folder system comes
    // after, once, before the control is used or shown.
    void setFolderSystem(FolderSystem &system);

    // The selected file's full path as the system's bytes, or empty. The first read before the
    // list was shown runs the first listing, with its change event.
    std::string fileName() const;
    // The selected file as a name to measure exactly; with none selected, the empty path.
    SelectedPath selectedPath() const;
    const std::string &directory() const { return m_directory; }
    const std::string &mask() const { return m_mask; }
    // Both raise FolderError when the folder cannot be entered or listed. Given
    // subfolders, a listing that the new folder brings reads it once for both lists and puts its
    // subfolders there; without a listing subfolders stays empty.
    void setDirectory(const std::string &path, std::optional<NameList> *subfolders = nullptr);
    void setMask(const std::string &mask);

    // The folder list is built when first shown, after this list's first listing, from the same
    // reading: that listing keeps the subfolders it found, or its failure, for takeSubfolders.
    void keepFirstSubfolders();
    // What the first listing kept for the folder at path: its subfolders, or its failure raised
    // again; nothing when it kept nothing for that folder. Nothing is kept after.
    std::optional<NameList> takeSubfolders(const std::string &path);

signals:
    void changed();
    void failed(const QString &message);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;

private:
    struct KeptReading
    {
        std::string folder;
        std::optional<NameList> subfolders;
        std::exception_ptr error;
    };

    void ensureListed() const;
    void list(const std::string &directory, const std::string &mask,
              std::optional<NameList> *subfolders = nullptr);
    void selectionMoved();
    int selectedRow() const;

    FolderSystem *m_system = nullptr;
    NameListModel *m_model;
    std::string m_directory;
    std::string m_mask = "*.*";
    int m_lastReported = -1;
    bool m_created = false;
    bool m_listing = false;
    bool m_keepSubfolders = false;
    std::optional<KeptReading> m_kept;
};

} // namespace dunvari
