/*
 * Lists the files of one folder that match a mask and gives the selected one as a full path.
 * Nothing is read until the list is shown or its path is asked for; ensureListed then makes the
 * first listing, and from then on setDirectory and setMask list at once instead of only storing
 * their value. All listings go through list, which emits changed once each, while selectionMoved
 * emits it for a selection that moves in between. A listing can also pass on the subfolders found
 * in the same reading, directly or kept for takeSubfolders.
 */
#include "filelistbox.h"

#include "busycursor.h"
#include "foldersystem.h"
#include "namelistmodel.h"
#include "pathcodec.h"

#include <QKeyEvent>

#include <utility>

namespace dunvari {

FileListBox::FileListBox(QWidget *parent)
    : UniformListView(parent), m_model(new NameListModel(this))
{
    setModel(m_model);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    // setModel gives the view a new selection model, so the connection has to come after it, and
    // another setModel would leave it on the old one.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FileListBox::selectionMoved);
}

FileListBox::FileListBox(FolderSystem &system, QWidget *parent) : FileListBox(parent)
{
    setFolderSystem(system);
}

FileListBox::~FileListBox() = default;

void FileListBox::setFolderSystem(FolderSystem &system)
{
    m_system = &system;
    m_directory = WorkingFolderAtStart(system);
}

std::string FileListBox::fileName() const
{
    ensureListed();
    const int row = selectedRow();
    if (row < 0)
        return {};
    const std::string_view name = m_model->names().at(static_cast<std::size_t>(row));
    return m_system->JoinPath(m_directory, name);
}

SelectedPath FileListBox::selectedPath() const
{
    std::string path = fileName();
    const SelectedPath::Kind kind =
        path.empty() ? SelectedPath::Kind::Pattern : SelectedPath::Kind::Name;
    return {std::move(path), kind};
}

void FileListBox::setDirectory(const std::string &path, std::optional<NameList> *subfolders)
{
    // The system's own rule: on Windows letter case is ignored, on Linux only an equal path is the
    // same folder.
    if (m_system->SamePath(path, m_directory))
        return;
    m_system->SetWorkingFolder(path);
    std::string entered = m_system->WorkingFolder();
    if (m_created)
        list(entered, m_mask, subfolders);
    else
        m_directory = std::move(entered);
}

void FileListBox::setMask(const std::string &mask)
{
    if (mask == m_mask)
        return;
    // list stores the mask only once the reading has succeeded, so after a failure the old mask
    // stands and the same new one can be tried again.
    if (m_created)
        list(m_directory, mask);
    else
        m_mask = mask;
}

void FileListBox::keepFirstSubfolders()
{
    // Once the first listing has run there is nothing left to keep, so the request counts only
    // before it.
    m_keepSubfolders = !m_created;
}

std::optional<NameList> FileListBox::takeSubfolders(const std::string &path)
{
    m_keepSubfolders = false;
    // Empties m_kept before any check, so a reading for another folder or a failure raised again
    // is used up as well.
    std::optional<KeptReading> kept = std::exchange(m_kept, std::nullopt);
    if (!kept || kept->folder != path)
        return std::nullopt;
    if (kept->error)
        std::rethrow_exception(kept->error);
    return std::move(kept->subfolders);
}

void FileListBox::showEvent(QShowEvent *event)
{
    UniformListView::showEvent(event);
    if (m_created)
        return;
    // Exceptions must not pass through Qt's event handling, so the failure leaves as a signal.
    try {
        ensureListed();
    } catch (const std::exception &e) {
        emit failed(QString::fromUtf8(e.what()));
    }
}

void FileListBox::keyPressEvent(QKeyEvent *event)
{
    // Both states are taken before the base class handles the key, since only comparing them
    // afterwards shows that the key moved nothing.
    const QModelIndex before = currentIndex();
    const bool noneSelected = selectedRow() < 0;
    UniformListView::keyPressEvent(event);
    // After a listing the cursor may stand on an entry that is not selected; a cursor key that
    // cannot move it, as on a list of one, must still select it.
    const bool cursorKey = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
                           event->key() == Qt::Key_Home || event->key() == Qt::Key_End ||
                           event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
    if (cursorKey && noneSelected && currentIndex().isValid() && currentIndex() == before &&
        selectedRow() < 0)
        selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect);
}

QItemSelectionModel::SelectionFlags FileListBox::selectionCommand(const QModelIndex &index,
                                                                  const QEvent *event) const
{
    // A file list always keeps its selected entry: no Ctrl+click or click beside the entries
    // takes it away.
    const QItemSelectionModel::SelectionFlags flags =
        UniformListView::selectionCommand(index, event);
    if (!index.isValid() ||
        flags.testAnyFlags(QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::NoUpdate;
    return flags;
}

void FileListBox::ensureListed() const
{
    if (m_created)
        return;
    // The first read of the path stands for the creation of the list's window, which lists.
    auto *self = const_cast<FileListBox *>(this);
    // Set before listing, because a handler of changed may call fileName, which would otherwise
    // start the first listing again. It stays set after a failure too, so later showings do not
    // repeat the reading.
    self->m_created = true;
    if (!m_keepSubfolders) {
        self->list(m_directory, m_mask);
        return;
    }
    self->m_keepSubfolders = false;
    // The folder's name is copied now, as a handler of changed may move the list elsewhere before
    // list returns.
    KeptReading kept{m_directory, std::nullopt, nullptr};
    try {
        self->list(m_directory, m_mask, &kept.subfolders);
    } catch (const dunvari::FolderError &) {
        // The failure is both kept for the folder list and raised to whoever caused the listing.
        kept.error = std::current_exception();
        self->m_kept = std::move(kept);
        throw;
    }
    self->m_kept = std::move(kept);
}

void FileListBox::list(const std::string &directory, const std::string &mask,
                       std::optional<NameList> *subfolders)
{
    {
        // Back to the arrow before the change event, whose handler may show a failure box.
        const BusyCursor busy;
        // Entering and reading come before any change, so an error raised by either leaves the
        // names, folder and mask as they were.
        m_system->SetWorkingFolder(directory);
        dunvari::FolderListing listing =
            m_system->ReadListing(directory, mask, subfolders != nullptr);
        // While this is set, selectionMoved ignores the selection changes caused by the refill,
        // which would otherwise emit changed a second time.
        m_listing = true;
        m_model->reset(std::move(listing.files));
        clearSelection();
        m_listing = false;
        // directory and mask may refer to these very members, as when setMask or ensureListed
        // calls; assigning them to themselves is harmless.
        m_directory = directory;
        m_mask = mask;
        // Nothing is selected now, so choosing row 0 is reported even if row 0 was the last one
        // reported before the listing.
        m_lastReported = -1;
        if (subfolders)
            *subfolders = std::move(listing.subfolders);
    }
    emit changed();
}

void FileListBox::selectionMoved()
{
    if (m_listing)
        return;
    const int row = selectedRow();
    // Going from row 4 to none gives -1 and is reported; a signal that ends on row 4 again is not.
    if (row == m_lastReported)
        return;
    m_lastReported = row;
    emit changed();
}

int FileListBox::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    // Single selection leaves at most one index, so the first is the whole selection.
    return rows.isEmpty() ? -1 : rows.first().row();
}

} // namespace dunvari
