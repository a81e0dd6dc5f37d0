#pragma once

// What a screen reader reads of the browsing lists.
#include <QAccessibleWidget>
#include <QPointer>

#include <unordered_map>

namespace dunvari {

class UniformListView;

// What a screen reader reads of a UniformListView: a list with one item per entry. Qt gives
// this only to its own item views. An entry's interface is made when an assistive technology
// first asks for it and kept until the entries change, so a list of a million entries costs
// nothing per entry until one is asked for. The list also answers as a table of one column,
// which tells AT-SPI clients that it manages its descendants and should not walk them all.
class UniformListAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit UniformListAccessible(UniformListView *view);
    ~UniformListAccessible() override;

    // The factory that QAccessible::installFactory takes.
    static QAccessibleInterface *Create(const QString &className, QObject *object);

    UniformListView *view() const;
    // The entry of a row, made when first asked for; null for a row outside the list.
    QAccessibleInterface *entry(int row) const;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    int columnCount() const override { return 1; }
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    // A list box keeps its selected entry: only picking another one changes it.
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

private:
    // The entries made so far are gone: the rows now stand for other entries.
    void forgetEntries();

    mutable std::unordered_map<int, QAccessible::Id> m_entries;
};

// One entry of the list: its text, its place on screen and whether it is selected and current.
class UniformListEntryAccessible : public QAccessibleInterface,
                                   public QAccessibleTableCellInterface,
                                   public QAccessibleActionInterface
{
public:
    UniformListEntryAccessible(UniformListView *view, int row);

    int row() const { return m_row; }
    UniformListView *view() const { return m_view; }

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    bool isSelected() const override;
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return 0; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

    QStringList actionNames() const override;
    void doAction(const QString &name) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<UniformListView> m_view;
    int m_row;
};

} // namespace dunvari
