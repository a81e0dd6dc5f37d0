/*
 * Shows the path down to the current folder and its subfolders as one flat list, indented by
 * depth, and keeps the file list in step. Opening an entry goes through setDirectory, which enters
 * the folder, lets the file list read it for both lists where it can, and then refills the model.
 * The model is first filled at the first show event; a change of folder before that leaves it
 * unfilled. The folder system must be set before any of this runs.
 */
#include "directorylistbox.h"

#include "browserpictures.h"
#include "busycursor.h"
#include "filelistbox.h"
#include "foldermodel.h"
#include "foldersystem.h"
#include "pathcodec.h"

#include <QKeyEvent>
#include <QStyledItemDelegate>

#include <optional>

namespace dunvari {

namespace {

constexpr int kIndent = 10;

// The list has no indentation of its own; the depth of each entry shifts it right.
class IndentDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem shifted(option);
        // An entry at depth 3 starts 30 pixels further right; setLeft keeps the right edge, so the
        // row narrows instead of moving.
        shifted.rect.setLeft(option.rect.left() +
                             kIndent * index.data(FolderModel::DepthRole).toInt());
        QStyledItemDelegate::paint(painter, shifted, index);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The same shift that paint applies, so the width asked for covers the indented text.
        size.rwidth() += kIndent * index.data(FolderModel::DepthRole).toInt();
        size.setHeight(std::max(size.height(), 16));
        return size;
    }
};

} // namespace

DirectoryListBox::DirectoryListBox(QWidget *parent) : UniformListView(parent)
{
    setItemDelegate(new IndentDelegate(this));
    setIconSize(kFolderPictureSize);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    connect(this, &QAbstractItemView::doubleClicked, this, &DirectoryListBox::openEntry);
}

DirectoryListBox::DirectoryListBox(FolderSystem &system, QWidget *parent) : DirectoryListBox(parent)
{
    setFolderSystem(system);
}

DirectoryListBox::~DirectoryListBox() = default;

void DirectoryListBox::setFolderSystem(FolderSystem &system)
{
    // Only the address is kept, so the folder system must outlive the list.
    m_system = &system;
    m_model = new FolderModel(system, this);
    setModel(m_model);
    m_directory = WorkingFolderAtStart(system);
}

void DirectoryListBox::setFileList(FileListBox *fileList)
{
    m_fileList = fileList;
    // Both lists show the working folder at start: the file list's first reading builds this one.
    if (m_fileList && !m_built)
        m_fileList->keepFirstSubfolders();
}

void DirectoryListBox::setDirectory(const std::string &path)
{
    m_system->SetWorkingFolder(path);
    // The system's own name for the folder, not path as given, is what is compared, stored and
    // passed on.
    std::string entered = m_system->WorkingFolder();
    if (m_system->SamePath(entered, m_directory))
        return;
    // The file list's listing of the new folder reads its subfolders as well.
    std::optional<NameList> subfolders;
    // Before the first showing no subfolders are asked for. m_directory still names the old folder
    // here, so an error raised by this call or by the reading below leaves it and the entries as
    // they were.
    if (m_fileList)
        m_fileList->setDirectory(entered, m_built ? &subfolders : nullptr);
    // Still empty when there is no file list, or when that list did no listing because it has not
    // made its first one or was already in this folder.
    if (m_built && !subfolders) {
        const BusyCursor busy;
        subfolders = m_system->ReadSubfolders(entered);
    }
    m_directory = std::move(entered);
    if (m_built)
        showFolder(std::move(*subfolders));
    emit directoryChanged(m_directory);
}

void DirectoryListBox::showEvent(QShowEvent *event)
{
    UniformListView::showEvent(event);
    if (m_built)
        return;
    // Set before the reading, so a folder that fails is not read again at each later showing.
    m_built = true;
    NameList subfolders;
    try {
        std::optional<NameList> kept;
        // Raises the file list's own failure again if its first listing failed, which then ends in
        // the same handler as a failed reading here.
        if (m_fileList)
            kept = m_fileList->takeSubfolders(m_directory);
        if (kept) {
            subfolders = std::move(*kept);
        } else {
            const BusyCursor busy;
            m_system->SetWorkingFolder(m_directory);
            subfolders = m_system->ReadSubfolders(m_directory);
        }
    } catch (const std::exception &e) {
        // The path entries still show, so the user can climb out of a folder that cannot be read.
        showFolder({});
        emit failed(QString::fromUtf8(e.what()));
        return;
    }
    showFolder(std::move(subfolders));
}

void DirectoryListBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openEntry(currentIndex());
        event->accept();
        return;
    }
    UniformListView::keyPressEvent(event);
}

void DirectoryListBox::openEntry(const QModelIndex &index)
{
    // Enter in a list without a current entry arrives here with an invalid index.
    if (!index.isValid())
        return;
    const std::string folder = m_model->folderAt(index.row());
    if (m_system->SamePath(folder, m_directory))
        return;
    try {
        setDirectory(folder);
    } catch (const std::exception &e) {
        emit failed(QString::fromUtf8(e.what()));
    }
}

// Builds the entries from m_directory, so setDirectory assigns the new folder before it calls
// this.
void DirectoryListBox::showFolder(NameList subfolders)
{
    m_model->reset(m_directory, std::move(subfolders));
    const QModelIndex current = m_model->index(m_model->currentRow());
    setCurrentIndex(current);
    scrollTo(current);
}

} // namespace dunvari
