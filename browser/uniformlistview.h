#pragma once

// The list both browsing lists are drawn by.
#include <QAbstractItemView>
#include <QAccessible>

namespace dunvari {

// A list of one column whose entries are all as high as the first, the way a list box draws
// them, scrolled an entry at a time. Where an entry stands follows from its row alone, so the
// view keeps nothing per entry: a folder of a million files costs the list no memory and no
// layout pass, where QListView keeps two numbers per entry and lays them all out before the
// first paint. Entries are as wide as the view; a longer name is cut at its edge. A screen reader
// reads it as a list of its entries (UniformListAccessible).
class UniformListView : public QAbstractItemView
{
    Q_OBJECT

public:
    explicit UniformListView(QWidget *parent = nullptr);

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void reset() override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void paintEvent(QPaintEvent *event) override;
    void updateGeometries() override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected,
                          const QItemSelection &deselected) override;
    bool viewportEvent(QEvent *event) override;
    void initViewItemOption(QStyleOptionViewItem *option) const override;

private:
    int rowCount() const;
    int rowHeight() const;
    int topRow() const;
    // Entries wholly in view, at least one.
    int rowsInView() const;
    QRect rowRect(int row) const;
    QModelIndex indexOfRow(int row) const;
    // Tells an assistive technology that the current entry has the focus.
    void announceCurrent();
    void announceEntry(QAccessible::Event type, int row);

    // The first entry's height, found when first needed after a change of model or face.
    mutable int m_rowHeight = 0;
    QPersistentModelIndex m_hover;
    bool m_focusing = false;
    bool m_announcing = false;
};

} // namespace dunvari
