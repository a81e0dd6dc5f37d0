// What a screen reader reads of the list both browsing lists are drawn by, and the events it
// follows, with assistive technology switched on as a screen reader switches it on.
#include "countmodel.h"
#include "uniformlistaccessible.h"
#include "uniformlistview.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#ifdef _WIN32
#include <windows.h>
#endif

using dunvari::UniformListView;

namespace {

// What the list told an assistive technology, each as its kind and the row of the entry it names.
QStringList heard;

QString Kind(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::Focus:
        return QStringLiteral("focus");
    case QAccessible::SelectionAdd:
        return QStringLiteral("selected");
    case QAccessible::SelectionRemove:
        return QStringLiteral("unselected");
    case QAccessible::ObjectCreated:
        return QStringLiteral("came");
    case QAccessible::ObjectDestroyed:
        return QStringLiteral("gone");
    default:
        return QString::number(type, 16);
    }
}

void Listen(QAccessibleEvent *event)
{
    int row = event->child();
    QAccessibleInterface *iface = event->accessibleInterface();
    if (row < 0 && iface && iface->tableCellInterface())
        row = iface->tableCellInterface()->rowIndex();
    heard.append(Kind(event->type()) + ' ' + QString::number(row));
}

QStringList HeardOf(const QStringList &kinds)
{
    QStringList of;
    for (const QString &event : heard) {
        if (kinds.contains(event.section(' ', 0, 0)))
            of.append(event);
    }
    return of;
}

// The list about the size of the window's file list, named as the window names it, with a field
// beside it to take the focus away.
struct Window
{
    explicit Window(QAbstractItemModel &model)
    {
        auto *layout = new QVBoxLayout(&window);
        view = new UniformListView(&window);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setAccessibleName(QStringLiteral("Файлы"));
        view->setFixedSize(200, 130);
        view->setModel(&model);
        other = new QLineEdit(&window);
        layout->addWidget(view);
        layout->addWidget(other);
        window.show();
        // No window manager gives it the focus.
        window.activateWindow();
    }

    QAccessibleInterface *list() const { return QAccessible::queryAccessibleInterface(view); }
    QAccessibleInterface *entry(int row) const { return list()->child(row); }
    QRect onScreen(int row) const
    {
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        return {view->viewport()->mapToGlobal(rect.topLeft()), rect.size()};
    }

    QWidget window;
    UniformListView *view;
    QLineEdit *other;
};

void Click(UniformListView &view, int row)
{
    const QModelIndex index = view.model()->index(row, 0);
    view.scrollTo(index);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(index).center());
}

} // namespace

class UniformListAccessibleTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void theListReadsAsItsEntries();
    void entriesTellWhetherTheyAreSelectedAndFocused();
    void anAssistiveTechnologyPicksAnEntry();
    void theFocusFollowsTheCurrentEntry();
    void aNewListingGivesNewEntriesAndTellsOfThoseInView();
};

void UniformListAccessibleTest::initTestCase()
{
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
#ifdef _WIN32
    // As a screen reader starts on Windows: it asks a window for its UI Automation root.
    constexpr LPARAM kUiaRootObjectId = -25;
    SendMessageW(reinterpret_cast<HWND>(window.winId()), WM_GETOBJECT, 0, kUiaRootObjectId);
#endif
    // On Linux the test's accessibility bus is switched on before the suite starts; Qt finds it.
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 20000);
    QAccessible::installUpdateHandler(&Listen);
}

void UniformListAccessibleTest::init()
{
    heard.clear();
}

void UniformListAccessibleTest::theListReadsAsItsEntries()
{
    CountModel model(kMillion);
    Window shown(model);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    QAccessibleInterface *list = shown.list();
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Файлы"));
    QCOMPARE(list->childCount(), kMillion);
    // As a table of one column, which tells AT-SPI that the list manages its descendants.
    QVERIFY(list->tableInterface());
    QCOMPARE(list->tableInterface()->rowCount(), kMillion);
    QCOMPARE(list->tableInterface()->columnCount(), 1);

    for (const int row : {0, 1, kMillion - 1}) {
        QAccessibleInterface *entry = shown.entry(row);
        QVERIFY(entry && entry->isValid());
        QCOMPARE(entry->role(), QAccessible::ListItem);
        QCOMPARE(entry->text(QAccessible::Name), QStringLiteral("Entry %1").arg(row));
        QCOMPARE(entry->parent(), list);
        QCOMPARE(list->indexOfChild(entry), row);
        QCOMPARE(entry->tableCellInterface()->rowIndex(), row);
        QCOMPARE(list->tableInterface()->cellAt(row, 0), entry);
        // Asked again, the same entry: a client's handle stays good.
        QCOMPARE(shown.entry(row), entry);
    }
    QVERIFY(!shown.entry(kMillion));
    QVERIFY(!shown.entry(-1));

    // Where an entry stands on screen, and the entry at a point; one far down is off screen.
    QCOMPARE(shown.entry(1)->rect(), shown.onScreen(1));
    QCOMPARE(list->childAt(shown.onScreen(1).center().x(), shown.onScreen(1).center().y()),
             shown.entry(1));
    QVERIFY(!shown.entry(1)->state().offscreen);
    QVERIFY(shown.entry(kMillion - 1)->state().offscreen);
}

void UniformListAccessibleTest::entriesTellWhetherTheyAreSelectedAndFocused()
{
    CountModel model(40);
    Window shown(model);
    QVERIFY(QTest::qWaitForWindowActive(&shown.window));
    shown.view->setFocus();
    Click(*shown.view, 2);

    const QAccessible::State picked = shown.entry(2)->state();
    QVERIFY(picked.selectable && picked.focusable && picked.selected && picked.focused);
    QVERIFY(shown.entry(2)->tableCellInterface()->isSelected());
    const QAccessible::State other = shown.entry(1)->state();
    QVERIFY(other.selectable && other.focusable && !other.selected && !other.focused);
    QCOMPARE(shown.list()->focusChild(), shown.entry(2));
    QCOMPARE(shown.list()->tableInterface()->selectedRows(), QList<int>{2});
    QCOMPARE(shown.list()->tableInterface()->selectedCells(), QList{shown.entry(2)});

    // With the focus elsewhere the entry stays selected, but has no focus.
    shown.other->setFocus();
    QTRY_VERIFY(shown.other->hasFocus());
    QVERIFY(shown.entry(2)->state().selected);
    QVERIFY(!shown.entry(2)->state().focused);
}

void UniformListAccessibleTest::anAssistiveTechnologyPicksAnEntry()
{
    CountModel model(kMillion);
    Window shown(model);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    QAccessibleActionInterface *action = shown.entry(4)->actionInterface();
    QVERIFY(action);
    QCOMPARE(action->actionNames(), QStringList{QAccessibleActionInterface::toggleAction()});
    // Picking the picked entry again keeps it: a list box is never left without one.
    for (int times = 0; times < 2; ++times) {
        action->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(shown.view->selectionModel()->selectedRows(), QModelIndexList{model.index(4, 0)});
        QCOMPARE(shown.view->currentIndex(), model.index(4, 0));
    }

    QAccessibleTableInterface *table = shown.list()->tableInterface();
    QVERIFY(table->selectRow(kMillion - 1));
    QVERIFY(table->isRowSelected(kMillion - 1));
    QVERIFY(!table->isRowSelected(4));
    QVERIFY(!shown.entry(kMillion - 1)->state().offscreen);
    QVERIFY(!table->unselectRow(kMillion - 1));
    QVERIFY(!table->selectRow(kMillion));
}

void UniformListAccessibleTest::theFocusFollowsTheCurrentEntry()
{
    CountModel model(40);
    Window shown(model);
    QVERIFY(QTest::qWaitForWindowActive(&shown.window));
    shown.other->setFocus();
    QTRY_VERIFY(shown.other->hasFocus());

    // Moved by the program while the focus is elsewhere: a screen reader stays where it is.
    heard.clear();
    shown.view->setCurrentIndex(model.index(6, 0));
    QCOMPARE(HeardOf({"focus"}), QStringList());

    // Taking the focus, the list gives it to its current entry, once, after the list itself.
    shown.view->setFocus();
    QTRY_COMPARE(HeardOf({"focus"}), (QStringList{"focus -1", "focus 6"}));

    heard.clear();
    QTest::keyClick(shown.view, Qt::Key_Down);
    QTest::keyClick(shown.view, Qt::Key_Down);
    Click(*shown.view, 3);
    QCOMPARE(HeardOf({"focus"}), (QStringList{"focus 7", "focus 8", "focus 3"}));
    QCOMPARE(HeardOf({"selected", "unselected"}),
             (QStringList{"unselected 6", "selected 7", "unselected 7", "selected 8",
                          "unselected 8", "selected 3"}));
}

void UniformListAccessibleTest::aNewListingGivesNewEntriesAndTellsOfThoseInView()
{
    CountModel model(kMillion);
    Window shown(model);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    const QAccessible::Id first = QAccessible::uniqueId(shown.entry(0));
    const QAccessible::Id last = QAccessible::uniqueId(shown.entry(kMillion - 1));
    const int inView = shown.view->viewport()->height() / shown.onScreen(0).height();

    heard.clear();
    model.reset(kMillion);
    // Only the entries made are gone, and only those in view come: nothing per entry.
    QStringList gone = HeardOf({"gone"});
    gone.sort();
    QCOMPARE(gone, (QStringList{"gone 0", QStringLiteral("gone %1").arg(kMillion - 1)}));
    QStringList came;
    for (int row = 0; row <= inView; ++row)
        came.append(QStringLiteral("came %1").arg(row));
    QCOMPARE(HeardOf({"came"}), came);
    QVERIFY(!QAccessible::accessibleInterface(first));
    QVERIFY(!QAccessible::accessibleInterface(last));
    QCOMPARE(shown.entry(0)->text(QAccessible::Name), QStringLiteral("Listing 1 entry 0"));

    // A shorter listing: fewer children, each with its own name.
    model.reset(2);
    QCOMPARE(shown.list()->childCount(), 2);
    QCOMPARE(shown.entry(1)->text(QAccessible::Name), QStringLiteral("Listing 2 entry 1"));
    QVERIFY(!shown.entry(2));
    model.reset(0);
    QCOMPARE(shown.list()->childCount(), 0);
    QVERIFY(!shown.entry(0));
}

QTEST_MAIN(UniformListAccessibleTest)
#include "uniformlistaccessible_test.moc"
