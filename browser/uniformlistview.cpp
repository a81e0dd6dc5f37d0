/*
 * Draws and drives a one-column list by arithmetic on a row number, the scroll bar's value and one
 * shared entry height. The scroll bar counts entries, so its value is the top row: rowRect turns
 * rows into pixels, while indexAt, setSelection and paintEvent divide pixels back into rows. The
 * height is measured from row 0 on demand and cached; a reset, a layout pass or a change of font
 * or style sets it to 0, so the next use measures again. Changes of current entry, selection and
 * focus reach assistive technology through announceEntry.
 */
#include "uniformlistview.h"

#include "uniformlistaccessible.h"

#include <QHoverEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <limits>

namespace dunvari {

namespace {

// Rounds down where C++ division rounds toward zero, so a point just above the viewport falls in
// the row before the top one. With by = 20, -1 gives -((1 + 19) / 20) = -1 and -21 gives -2; plain
// division would give 0 and -1. by must be above 0.
int FloorDivide(int value, int by)
{
    return value >= 0 ? value / by : -((-value + by - 1) / by);
}

} // namespace

UniformListView::UniformListView(QWidget *parent) : QAbstractItemView(parent)
{
    // A local static is initialised once, so the first view installs the factory and later views
    // add no second one.
    static const bool accessible = [] {
        QAccessible::installFactory(&UniformListAccessible::Create);
        return true;
    }();
    Q_UNUSED(accessible);
    setVerticalScrollMode(ScrollPerItem);
}

void UniformListView::reset()
{
    // Cleared before the base reset, so whatever asks for a height from here on measures the new
    // row 0.
    m_rowHeight = 0;
    m_hover = QPersistentModelIndex();
    // Qt's reset raises the model's reset for assistive technology, which drops the entries made.
    QAbstractItemView::reset();
    if (!QAccessible::isActive() || !isVisible())
        return;
    // The new entries in view are told of one by one; the rest are there when asked for.
    const int announced = std::min(rowCount(), rowsInView() + 1);
    // rowsInView counts whole entries, and the one added covers an entry cut at the bottom: 105
    // pixels at 20 each give 5 + 1 = 6, or fewer in a shorter list.
    for (int row = 0; row < announced; ++row)
        announceEntry(QAccessible::ObjectCreated, row);
}

int UniformListView::rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

QModelIndex UniformListView::indexOfRow(int row) const
{
    return model() ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

int UniformListView::rowHeight() const
{
    // 0 means not measured yet. Without a row 0 the font's height stands in.
    if (m_rowHeight == 0) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QModelIndex first = indexOfRow(0);
        const int height = first.isValid()
                               ? itemDelegateForIndex(first)->sizeHint(option, first).height()
                               : fontMetrics().height();
        // Other methods divide by this height, so it must never be 0.
        m_rowHeight = std::max(1, height);
    }
    return m_rowHeight;
}

int UniformListView::topRow() const
{
    return verticalScrollBar()->value();
}

int UniformListView::rowsInView() const
{
    return std::max(1, viewport()->height() / rowHeight());
}

QRect UniformListView::rowRect(int row) const
{
    // Far rows stay far without overflowing: only rows in view are ever drawn.
    constexpr qint64 kFar = std::numeric_limits<int>::max() / 2;
    // The product is taken in 64 bits: with the top at 0, row 200,000,000 at 20 pixels would stand
    // at 4,000,000,000, past the range of int, and is held at kFar. Half the range leaves room to
    // add the height.
    const qint64 top = std::clamp(qint64{row - topRow()} * rowHeight(), -kFar, kFar);
    return {0, static_cast<int>(top), viewport()->width(), rowHeight()};
}

QRect UniformListView::visualRect(const QModelIndex &index) const
{
    // Only indexes of this list's own column have a place. A row scrolled out of view still gets
    // its rectangle, above or below the viewport.
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() ||
        index.column() != 0)
        return {};
    return rowRect(index.row());
}

void UniformListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex())
        return;
    // A new model's rows get their scroll range first.
    executeDelayedItemsLayout();
    const int row = index.row();
    const int inView = rowsInView();
    int top = topRow();
    switch (hint) {
    case EnsureVisible:
        // Scrolls as little as possible: with top 10 and 5 entries in view, row 17 gives top 13,
        // showing 13 to 17, while rows 10 to 14 move nothing.
        if (row < top)
            top = row;
        else if (row >= top + inView)
            top = row - inView + 1;
        break;
    case PositionAtTop:
        top = row;
        break;
    case PositionAtBottom:
        top = row - inView + 1;
        break;
    case PositionAtCenter:
        // With 5 in view, row 20 gives top 18, two entries on either side; an even count leaves
        // the extra one below.
        top = row - (inView - 1) / 2;
        break;
    }
    // top may be negative or too large here; setValue holds it within the range set by
    // updateGeometries.
    verticalScrollBar()->setValue(top);
}

QModelIndex UniformListView::indexAt(const QPoint &point) const
{
    // A y of -1 would divide to 0 and wrongly hit the top row, so points above are turned away
    // first.
    if (point.x() < 0 || point.x() >= viewport()->width() || point.y() < 0)
        return {};
    const qint64 row = qint64{topRow()} + point.y() / rowHeight();
    return row < rowCount() ? indexOfRow(static_cast<int>(row)) : QModelIndex();
}

QModelIndex UniformListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int rows = rowCount();
    if (rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    // Without a current entry every action lands on row 0, MoveEnd included.
    if (!current.isValid())
        return indexOfRow(0);
    // A page is the entries in view less one, so the last entry seen stays in view.
    const int page = std::max(1, rowsInView() - 1);
    // 64 bits let a page be added near the largest int; the clamp below brings the row back.
    qint64 row = current.row();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= page;
        break;
    case MovePageDown:
        row += page;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    case MoveLeft:
    case MoveRight:
        // One column: nothing lies beside an entry.
        break;
    }
    // Moves stop at the ends and do not wrap: up from row 0 gives -1, held at 0. rows is above 0
    // here, so the bounds are in order.
    return indexOfRow(static_cast<int>(std::clamp<qint64>(row, 0, rows - 1)));
}

int UniformListView::horizontalOffset() const
{
    return 0;
}

int UniformListView::verticalOffset() const
{
    return topRow() * rowHeight();
}

bool UniformListView::isIndexHidden(const QModelIndex &) const
{
    return false;
}

void UniformListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel())
        return;
    // A rectangle dragged upwards or leftwards has its corners swapped, which would put first
    // after last.
    const QRect area = rect.normalized();
    // The rectangle may begin above the viewport: with top 10 and height 20, a y of -30 gives 10 -
    // 2 = row 8.
    const int first = std::max(0, topRow() + FloorDivide(area.top(), rowHeight()));
    const int last = std::min(rowCount() - 1, topRow() + FloorDivide(area.bottom(), rowHeight()));
    QItemSelection selection;
    if (first <= last && area.right() >= 0 && area.left() < viewport()->width())
        selection.select(indexOfRow(first), indexOfRow(last));
    // An empty selection is passed on too, so a command that clears still does so when the
    // rectangle meets no entry.
    selectionModel()->select(selection, command);
}

QRegion UniformListView::visualRegionForSelection(const QItemSelection &selection) const
{
    const int top = topRow();
    // The last entry in view, the one cut at the bottom too.
    const int bottom = top + viewport()->height() / rowHeight();
    QRegion region;
    for (const QItemSelectionRange &range : selection) {
        if (range.parent() != rootIndex() || range.left() > 0)
            continue;
        // Each range is cut to the rows in view, so selecting a million entries adds one small
        // rectangle.
        const int first = std::max(range.top(), top);
        const int last = std::min(range.bottom(), bottom);
        if (first <= last)
            region += rowRect(first).united(rowRect(last));
    }
    return region;
}

void UniformListView::initViewItemOption(QStyleOptionViewItem *option) const
{
    QAbstractItemView::initViewItemOption(option);
    // A list box highlights its whole entry, as Qt's own list does; Windows' style would
    // otherwise highlight the text alone.
    option->showDecorationSelected = true;
}

bool UniformListView::viewportEvent(QEvent *event)
{
    // The style may draw the entry under the mouse in a look of its own.
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        // A persistent index follows its entry when rows are inserted above it. Off the entries it
        // is invalid and matches no row in paintEvent.
        m_hover = indexAt(static_cast<QHoverEvent *>(event)->position().toPoint());
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        m_hover = QPersistentModelIndex();
        break;
    default:
        break;
    }
    return QAbstractItemView::viewportEvent(event);
}

void UniformListView::paintEvent(QPaintEvent *event)
{
    const int rows = rowCount();
    if (rows == 0)
        return;
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // One option serves all rows, so each starts again from this state; otherwise one row's
    // selected or focus look would carry over to the next.
    const QStyle::State state = option.state;
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const int top = topRow();
    // Only rows touching the exposed area are painted: with top 100 and height 20, y 45 to 90
    // gives rows 102 to 104.
    const int first = top + std::max(0, event->rect().top() / rowHeight());
    const int last = std::min(rows - 1, top + event->rect().bottom() / rowHeight());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = indexOfRow(row);
        option.rect = rowRect(row);
        option.state = state;
        if (selectionModel() && selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (focus && index == current)
            option.state |= QStyle::State_HasFocus;
        if (index == m_hover)
            option.state |= QStyle::State_MouseOver;
        if (option.state & QStyle::State_Enabled) {
            const bool enabled = model()->flags(index) & Qt::ItemIsEnabled;
            if (!enabled)
                option.state &= ~QStyle::State_Enabled;
            // Set for enabled rows too, since the palette is not restored per row as the state is.
            option.palette.setCurrentColorGroup(enabled ? QPalette::Normal : QPalette::Disabled);
        }
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

void UniformListView::updateGeometries()
{
    // Must come before rowsInView, which would otherwise work from the old height.
    m_rowHeight = 0;
    const int inView = rowsInView();
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(inView);
    // The furthest top row leaves the last entry whole at the bottom: 100 entries with 5 in view
    // stop at 95. A list that fits cannot scroll.
    verticalScrollBar()->setRange(0, std::max(0, rowCount() - inView));
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

void UniformListView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    // The delayed layout ends in updateGeometries, which takes the scroll range from the new
    // count; insertions in quick succession share one pass.
    scheduleDelayedItemsLayout();
}

void UniformListView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    // The rows are still in the model at this point, so the new range has to wait for the delayed
    // layout.
    scheduleDelayedItemsLayout();
}

void UniformListView::focusInEvent(QFocusEvent *event)
{
    {
        // The base class may pick a current entry here if there is none, which calls
        // currentChanged; the flag keeps that from announcing the entry ahead of the queued call
        // below.
        const QScopedValueRollback<bool> focusing(m_focusing, true);
        QAbstractItemView::focusInEvent(event);
    }
    // The list itself is announced after this returns, which would leave a screen reader on the
    // list rather than on its entry: the entry follows it, once.
    if (QAccessible::isActive() && !m_announcing) {
        // Set while a call is queued, so focus that leaves and returns before it runs queues no
        // second one.
        m_announcing = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_announcing = false;
                announceCurrent();
            },
            Qt::QueuedConnection);
    }
}

void UniformListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QAbstractItemView::currentChanged(current, previous);
    if (!m_focusing)
        announceCurrent();
}

void UniformListView::selectionChanged(const QItemSelection &selected,
                                       const QItemSelection &deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    // One selected entry at most: the first of each range says it all.
    if (!deselected.isEmpty() && deselected.first().parent() == rootIndex())
        announceEntry(QAccessible::SelectionRemove, deselected.first().top());
    if (!selected.isEmpty() && selected.first().parent() == rootIndex())
        announceEntry(QAccessible::SelectionAdd, selected.first().top());
}

void UniformListView::announceCurrent()
{
    const QModelIndex current = currentIndex();
    if (hasFocus() && current.isValid())
        announceEntry(QAccessible::Focus, current.row());
}

void UniformListView::announceEntry(QAccessible::Event type, int row)
{
    if (!QAccessible::isActive() || row < 0 || row >= rowCount())
        return;
    QAccessibleEvent event(this, type);
    // Each row is one child of the list, so the row number serves as the child number.
    event.setChild(row);
    QAccessible::updateAccessibility(&event);
}

void UniformListView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_rowHeight = 0;
    QAbstractItemView::changeEvent(event);
}

} // namespace dunvari
