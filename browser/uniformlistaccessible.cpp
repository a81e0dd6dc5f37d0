/*
 * Presents a UniformListView to assistive technology as a list that can also be read as a table of
 * one column. UniformListAccessible stands for the view and makes entry interfaces on demand,
 * keeping their QAccessible ids by row in m_entries. An entry holds just the view and a row number
 * and looks up the rest in the model at each call, with IndexOfRow guarding against rows that are
 * gone. When rows may have moved, modelChange discards the entries, as their numbers could then
 * name other items.
 */
#include "uniformlistaccessible.h"

#include "uniformlistview.h"

#include <QItemSelectionModel>

#include <utility>

namespace dunvari {

namespace {

// Gives an invalid index for a null view, a missing model or a row out of range. A valid result
// therefore proves that the view and its model exist, and callers use the view on that ground
// without testing it again.
QModelIndex IndexOfRow(const UniformListView *view, int row)
{
    const QAbstractItemModel *model = view ? view->model() : nullptr;
    if (!model || row < 0 || row >= model->rowCount(view->rootIndex()))
        return {};
    return model->index(row, 0, view->rootIndex());
}

bool IsSelected(const UniformListView *view, int row)
{
    const QModelIndex index = IndexOfRow(view, row);
    return index.isValid() && view->selectionModel() && view->selectionModel()->isSelected(index);
}

} // namespace

UniformListAccessible::UniformListAccessible(UniformListView *view)
    : QAccessibleWidget(view, QAccessible::List)
{}

UniformListAccessible::~UniformListAccessible()
{
    // The registered interfaces belong to QAccessible and the map holds only their ids, so
    // clearing the map alone would leave them registered.
    for (const auto &[row, id] : m_entries)
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface *UniformListAccessible::Create(const QString &, QObject *object)
{
    // Asked once for each class of the object's, most derived first.
    auto *view = qobject_cast<UniformListView *>(object);
    // Null tells Qt that this factory does not serve the class, and it goes on looking.
    return view ? new UniformListAccessible(view) : nullptr;
}

UniformListView *UniformListAccessible::view() const
{
    // The cast holds because the constructor accepts no other kind of widget.
    return static_cast<UniformListView *>(widget());
}

QAccessibleInterface *UniformListAccessible::entry(int row) const
{
    if (!IndexOfRow(view(), row).isValid())
        return nullptr;
    // Handing out the registered interface again gives a client the same object for a row each
    // time it asks.
    if (const auto found = m_entries.find(row); found != m_entries.end())
        return QAccessible::accessibleInterface(found->second);
    // Registration passes ownership to QAccessible; the id is what later finds the interface and
    // deletes it.
    const QAccessible::Id id =
        QAccessible::registerAccessibleInterface(new UniformListEntryAccessible(view(), row));
    m_entries.emplace(row, id);
    return QAccessible::accessibleInterface(id);
}

void UniformListAccessible::forgetEntries()
{
    // The map is emptied before any event goes out, so a client that asks for a row in response
    // gets a new entry, not one about to be deleted, and cannot disturb the loop.
    const auto entries = std::exchange(m_entries, {});
    for (const auto &[row, id] : entries) {
        // A client that holds the entry hears that it is gone before it is.
        QAccessibleEvent gone(QAccessible::accessibleInterface(id), QAccessible::ObjectDestroyed);
        QAccessible::updateAccessibility(&gone);
        QAccessible::deleteAccessibleInterface(id);
    }
}

int UniformListAccessible::childCount() const
{
    return rowCount();
}

QAccessibleInterface *UniformListAccessible::child(int index) const
{
    // With a single column and no header cells, the child index is the row number.
    return entry(index);
}

int UniformListAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *entry = dynamic_cast<const UniformListEntryAccessible *>(child);
    // Reverses child(): an interface of another kind, of another view, or for a row with no entry
    // on record gives -1.
    return entry && entry->view() == view() && m_entries.count(entry->row()) != 0 ? entry->row()
                                                                                  : -1;
}

QAccessibleInterface *UniformListAccessible::childAt(int x, int y) const
{
    // Accessibility clients give screen coordinates, while indexAt expects those of the viewport.
    const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? entry(index.row()) : nullptr;
}

QAccessibleInterface *UniformListAccessible::focusChild() const
{
    const QModelIndex current = view()->currentIndex();
    return current.isValid() ? entry(current.row()) : nullptr;
}

void *UniformListAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The table interface is a separate base class with its own address within the object. The
    // cast has to come before the conversion to void *, since the caller turns the pointer
    // straight back into that interface.
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface *UniformListAccessible::cellAt(int row, int column) const
{
    return column == 0 ? entry(row) : nullptr;
}

int UniformListAccessible::selectedCellCount() const
{
    // One column makes each selected row exactly one selected cell.
    return selectedRowCount();
}

QList<QAccessibleInterface *> UniformListAccessible::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    for (const int row : selectedRows()) {
        if (QAccessibleInterface *cell = entry(row))
            cells.append(cell);
    }
    return cells;
}

int UniformListAccessible::selectedRowCount() const
{
    return static_cast<int>(selectedRows().size());
}

int UniformListAccessible::rowCount() const
{
    const QAbstractItemModel *model = view()->model();
    return model ? model->rowCount(view()->rootIndex()) : 0;
}

QList<int> UniformListAccessible::selectedRows() const
{
    QList<int> rows;
    if (const QItemSelectionModel *selection = view()->selectionModel()) {
        for (const QModelIndex &index : selection->selectedRows())
            rows.append(index.row());
    }
    return rows;
}

bool UniformListAccessible::isRowSelected(int row) const
{
    return IsSelected(view(), row);
}

bool UniformListAccessible::selectRow(int row)
{
    const QModelIndex index = IndexOfRow(view(), row);
    // A view that allows no selection is refused here, because the selection model itself does not
    // know the view's selection mode and would select the row anyway.
    if (!index.isValid() || !view()->selectionModel() ||
        view()->selectionMode() == QAbstractItemView::NoSelection)
        return false;
    // As a click picks it: the entry becomes the current one, alone selected, and in view.
    view()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    view()->scrollTo(index);
    return true;
}

// Changed data leaves the rows in place, and entries read the model afresh at each call, so they
// can be kept in that case.
void UniformListAccessible::modelChange(QAccessibleTableModelChangeEvent *event)
{
    // Rows that came or went move the entries after them: every entry made may stand elsewhere.
    if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged)
        forgetEntries();
}

UniformListEntryAccessible::UniformListEntryAccessible(UniformListView *view, int row)
    : m_view(view), m_row(row)
{}

bool UniformListEntryAccessible::isValid() const
{
    // Turns false once the model has m_row rows or fewer: the entry for row 5 needs at least six
    // rows.
    return IndexOfRow(m_view, m_row).isValid();
}

QWindow *UniformListEntryAccessible::window() const
{
    return m_view ? m_view->window()->windowHandle() : nullptr;
}

QAccessibleInterface *UniformListEntryAccessible::parent() const
{
    // Asks Qt for the view's own interface instead of storing a pointer to it, so the entry holds
    // nothing that could go stale when that interface is replaced.
    return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
}

QString UniformListEntryAccessible::text(QAccessible::Text type) const
{
    const QModelIndex index = IndexOfRow(m_view, m_row);
    if (!index.isValid())
        return {};
    switch (type) {
    case QAccessible::Name:
        return index.data(Qt::DisplayRole).toString();
    case QAccessible::Description:
        return index.data(Qt::AccessibleDescriptionRole).toString();
    default:
        return {};
    }
}

QRect UniformListEntryAccessible::rect() const
{
    const QModelIndex index = IndexOfRow(m_view, m_row);
    if (!index.isValid() || !m_view->isVisible())
        return {};
    const QRect inView = m_view->visualRect(index);
    // visualRect is relative to the viewport; moving the corner to screen coordinates is enough,
    // as the size stays the same.
    return {m_view->viewport()->mapToGlobal(inView.topLeft()), inView.size()};
}

QAccessible::State UniformListEntryAccessible::state() const
{
    QAccessible::State state;
    const QModelIndex index = IndexOfRow(m_view, m_row);
    // For a row that is gone no other flag is worked out, since there is no item to ask.
    if (!index.isValid()) {
        state.invisible = true;
        return state;
    }
    const Qt::ItemFlags flags = index.flags();
    if (m_view->selectionMode() != QAbstractItemView::NoSelection &&
        (flags & Qt::ItemIsSelectable)) {
        state.selectable = true;
        state.focusable = true;
    }
    // Either a disabled item or a disabled view makes the entry disabled.
    if (!(flags & Qt::ItemIsEnabled) || !m_view->isEnabled())
        state.disabled = true;
    state.selected = IsSelected(m_view, m_row);
    // The view holds the keyboard focus, not its items, so the current item counts as focused only
    // while the view has it.
    state.focused = m_view->hasFocus() && m_view->currentIndex() == index;
    // Off screen rather than invisible: a client walking the entries does not pass over it.
    if (!m_view->isVisible() || !m_view->viewport()->rect().intersects(m_view->visualRect(index)))
        state.offscreen = true;
    return state;
}

void *UniformListEntryAccessible::interface_cast(QAccessible::InterfaceType type)
{
    switch (type) {
    case QAccessible::TableCellInterface:
        // As in the list's interface_cast, each interface must be reached by its own cast before
        // it becomes a void pointer.
        return static_cast<QAccessibleTableCellInterface *>(this);
    case QAccessible::ActionInterface:
        return static_cast<QAccessibleActionInterface *>(this);
    default:
        return nullptr;
    }
}

bool UniformListEntryAccessible::isSelected() const
{
    return IsSelected(m_view, m_row);
}

QStringList UniformListEntryAccessible::actionNames() const
{
    return {QAccessibleActionInterface::toggleAction()};
}

void UniformListEntryAccessible::doAction(const QString &name)
{
    // Selecting is the one action: a list box never leaves its entry unselected.
    if (name == QAccessibleActionInterface::toggleAction() && m_view && !isSelected()) {
        // Going through the list's selectRow applies the same rules as a selection made through
        // the table: the selection mode is respected, the row becomes current and it is scrolled
        // into view. tableInterface() works because the list's interface_cast answers for that
        // type.
        if (QAccessibleInterface *list = parent())
            list->tableInterface()->selectRow(m_row);
    }
}

} // namespace dunvari
