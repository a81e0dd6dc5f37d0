// The list both browsing lists are drawn by: where its entries stand, how keys and clicks move
// through them, and what it draws, on a million entries as on a few.
#include "browsertest.h"
#include "countmodel.h"
#include "uniformlistview.h"

#include <QImage>
#include <QScrollBar>
#include <QStringListModel>
#include <QTest>

using dunvari::UniformListView;

namespace {

// The first entry's height stands for the whole list. An empty model has no such entry, so a
// caller that divides by this height needs a row in the model or a guard of its own.
int RowHeight(const UniformListView &view)
{
    return view.visualRect(view.model()->index(0, 0)).height();
}

// The integer division drops a row cut by the lower edge: a viewport 130 high with rows of 20
// would give 6.
int RowsInView(const UniformListView &view)
{
    return view.viewport()->height() / RowHeight(view);
}

} // namespace

class UniformListViewTest : public QObject
{
    Q_OBJECT

private slots:
    void entriesStandInRowsOfTheFirstEntrysHeight();
    void theScrollRangeEndsWithTheLastEntryInView();
    // Qt Test pairs a slot with the one of the same name ending in _data: that one fills a table,
    // and the test then runs once for each line of it.
    void keysMoveTheCurrentEntry_data();
    void keysMoveTheCurrentEntry();
    void aClickSelectsTheEntryUnderTheMouse();
    void rowsAddedOrTakenAwayChangeTheRange();
    void theSelectedEntryIsDrawnHighlighted();
    void aListEndingInsideTheViewDrawsItsLastEntry_data();
    void aListEndingInsideTheViewDrawsItsLastEntry();
};

void UniformListViewTest::entriesStandInRowsOfTheFirstEntrysHeight()
{
    CountModel model(kMillion);
    ShownList shown(model);
    UniformListView &view = shown.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // The delegate is asked directly, with the view's own font and style in the option, so the
    // expected height does not come from the view's layout.
    QStyleOptionViewItem option;
    option.initFrom(&view);
    const int height = view.itemDelegate()->sizeHint(option, model.index(0, 0)).height();
    QCOMPARE(RowHeight(view), height);
    for (const int row : {0, 1, 7, kMillion / 2, kMillion - 1}) {
        const QModelIndex index = model.index(row, 0);
        // visualRect answers in viewport coordinates at the current scroll position, so the
        // scrolling has to come first.
        view.scrollTo(index);
        const QRect rect = view.visualRect(index);
        QVERIFY2(view.viewport()->rect().contains(rect), qPrintable(QString::number(row)));
        QCOMPARE(rect.width(), view.viewport()->width());
        QCOMPARE(view.indexAt(rect.center()), index);
        // The top left corner lies on the row's first line of pixels, where a position off by one
        // would find the row above while the centre still passed.
        QCOMPARE(view.indexAt(rect.topLeft()), index);
    }
    // The last entry stands at the bottom, not at the top with empty rows below it.
    QCOMPARE(view.visualRect(model.index(kMillion - 1, 0)).top(),
             (RowsInView(view) - 1) * RowHeight(view));
    // x runs from 0 to width - 1, so this point is one pixel past the right edge.
    QVERIFY(!view.indexAt(QPoint(view.viewport()->width(), 1)).isValid());
    // The list is still scrolled to its end, so a row does precede the top one, yet a point above
    // the viewport must not find it.
    QVERIFY(!view.indexAt(QPoint(1, -1)).isValid());
}

void UniformListViewTest::theScrollRangeEndsWithTheLastEntryInView()
{
    // An empty list, a short one and one far longer than the view. The range counts rows: with 6
    // in view, 3 rows give max(0, -3) = 0.
    for (const int rows : {0, 3, kMillion}) {
        CountModel model(rows);
        ShownList shown(model);
        UniformListView &view = shown.view;
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QScrollBar *bar = view.verticalScrollBar();
        // The empty list has no first entry to measure; the lower bound of 1 keeps a height of 0
        // out of the division.
        const int inView = view.viewport()->height() / std::max(1, RowHeight(view));
        QCOMPARE(bar->maximum(), std::max(0, rows - inView));
        if (rows > inView)
            QCOMPARE(bar->pageStep(), inView);
        // Empty, the list answers for no point.
        if (rows == 0)
            QVERIFY(!view.indexAt(QPoint(1, 1)).isValid());
    }
}

void UniformListViewTest::keysMoveTheCurrentEntry_data()
{
    // The rows in view of the 130-pixel list are worked out in the test; -1 stands for the last
    // row, "page" for the rows in view less one.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("pages");
    QTest::newRow("down") << 0 << int(Qt::Key_Down) << 1 << 0;
    QTest::newRow("up at the first") << 0 << int(Qt::Key_Up) << 0 << 0;
    QTest::newRow("down at the last") << -1 << int(Qt::Key_Down) << -1 << 0;
    QTest::newRow("end") << 5 << int(Qt::Key_End) << -1 << 0;
    QTest::newRow("home") << 500 << int(Qt::Key_Home) << 0 << 0;
    // The test expects to + pages * page: with 6 rows in view a page is 5, so this line ends at
    // row 5 and the next at 995.
    QTest::newRow("page down") << 0 << int(Qt::Key_PageDown) << 0 << 1;
    QTest::newRow("page up") << 1000 << int(Qt::Key_PageUp) << 1000 << -1;
    // A whole page up from row 1 would pass the beginning, so the move stops at row 0 and no page
    // is counted.
    QTest::newRow("page up near the first") << 1 << int(Qt::Key_PageUp) << 0 << 0;
    QTest::newRow("left: one column") << 9 << int(Qt::Key_Left) << 9 << 0;
    QTest::newRow("right: one column") << 9 << int(Qt::Key_Right) << 9 << 0;
}

void UniformListViewTest::keysMoveTheCurrentEntry()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    QFETCH(int, pages);
    CountModel model(kMillion);
    ShownList shown(model);
    UniformListView &view = shown.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const auto row = [&](int given) { return given < 0 ? kMillion + given : given; };
    view.setCurrentIndex(model.index(row(from), 0));
    QTest::keyClick(&view, Qt::Key(key));
    const int page = RowsInView(view) - 1;
    const QModelIndex current = view.currentIndex();
    QCOMPARE(current.row(), row(to) + pages * page);
    QVERIFY(view.selectionModel()->isSelected(current));
    // The key must also scroll: the last row, for one, is out of view when End is pressed at row
    // 5.
    QVERIFY(view.viewport()->rect().contains(view.visualRect(current)));
}

void UniformListViewTest::aClickSelectsTheEntryUnderTheMouse()
{
    CountModel model(kMillion);
    ShownList shown(model);
    UniformListView &view = shown.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Rows 3 and 654321 cannot be in view together, so the clicks also test finding a row in a
    // scrolled list.
    for (const int row : {3, 654'321, 2}) {
        ClickRow(&view, row);
        const QModelIndexList selected = view.selectionModel()->selectedIndexes();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().row(), row);
    }
    // Below the last entry lies no entry.
    CountModel few(2);
    view.setModel(&few);
    QVERIFY(!view.indexAt(QPoint(5, view.viewport()->height() - 2)).isValid());
}

void UniformListViewTest::rowsAddedOrTakenAwayChangeTheRange()
{
    QStringList names;
    for (int i = 0; i < 40; ++i)
        names << QStringLiteral("name %1").arg(i);
    QStringListModel model(names);
    ShownList shown(model);
    UniformListView &view = shown.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const int inView = RowsInView(view);
    QScrollBar *bar = view.verticalScrollBar();
    QCOMPARE(bar->maximum(), 40 - inView);
    model.insertRows(10, 5);
    // The range may be brought up to date only when events are processed, so the check is repeated
    // until it holds.
    QTRY_COMPARE(bar->maximum(), 45 - inView);
    // Taking 44 of the 45 rows leaves one, which fits, so nothing remains to scroll.
    model.removeRows(0, 44);
    QTRY_COMPARE(bar->maximum(), 0);
    QCOMPARE(view.indexAt(view.visualRect(model.index(0, 0)).center()), model.index(0, 0));
}

void UniformListViewTest::theSelectedEntryIsDrawnHighlighted()
{
    CountModel model(kMillion);
    ShownList shown(model);
    UniformListView &view = shown.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const int row = 777'777;
    ClickRow(&view, row);
    // The click may have scrolled the list, so the rectangle is read after it and before the
    // picture is taken.
    const QRect rect = view.visualRect(model.index(row, 0));
    const QImage drawn = view.viewport()->grab().toImage();
    // A point of the entry's right end, beyond its text, shows the highlight, which the style
    // may shade a little; the entry above it shows the list's background.
    const QColor highlight = view.palette().color(QPalette::Highlight);
    const QColor selected = drawn.pixelColor(rect.right() - 3, rect.center().y());
    const auto near = [](int a, int b) { return std::abs(a - b) <= 8; };
    QVERIFY2(near(selected.red(), highlight.red()) && near(selected.green(), highlight.green()) &&
                 near(selected.blue(), highlight.blue()),
             qPrintable(selected.name() + " for " + highlight.name()));
    QCOMPARE(drawn.pixelColor(rect.right() - 3, rect.center().y() - rect.height()),
             view.palette().color(QPalette::Base));
}

void UniformListViewTest::aListEndingInsideTheViewDrawsItsLastEntry_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("one entry") << 1;
    QTest::newRow("three entries") << 3;
}

// Each entry shows its text, the last too, and below it lies only the list's background.
void UniformListViewTest::aListEndingInsideTheViewDrawsItsLastEntry()
{
    QFETCH(int, rows);
    CountModel model(rows);
    ShownList shown(model);
    UniformListView &view = shown.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The list must end above the bottom of the view, or no background would be left below it to
    // check.
    QVERIFY(rows < RowsInView(view));
    const QImage drawn = view.viewport()->grab().toImage();
    const QColor base = view.palette().color(QPalette::Base);
    const auto drawnIn = [&](const QRect &area) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (drawn.pixelColor(x, y) != base)
                    return true;
            }
        }
        return false;
    };
    for (int row = 0; row < rows; ++row)
        QVERIFY2(drawnIn(view.visualRect(model.index(row, 0))), qPrintable(QString::number(row)));
    // QRect::bottom() is the last line inside the rectangle, so one more is the first line below
    // the entry.
    const int end = view.visualRect(model.index(rows - 1, 0)).bottom() + 1;
    QVERIFY(!drawnIn(QRect(0, end, drawn.width(), drawn.height() - end)));
}

QTEST_MAIN(UniformListViewTest)
#include "uniformlistview_test.moc"
