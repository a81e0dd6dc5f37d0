// Work put off until a window is first seen: after its first paint, once, or without one.
#include "afterfirstpaint.h"

#include <QTest>
#include <QWidget>

namespace {

// A window that counts its paints, so that a task can tell whether one came before it.
class CountingWindow : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

} // namespace

class AfterFirstPaintTest : public QObject
{
    Q_OBJECT

private slots:
    void runsOnceAfterTheFirstPaintHasEnded()
    {
        CountingWindow window;
        int runs = 0;
        int paintsBefore = -1;
        new AfterFirstPaint(&window, [&] {
            ++runs;
            paintsBefore = window.paints;
        });
        window.resize(200, 100);
        window.show();
        QCOMPARE(runs, 0);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(runs, 1);
        QVERIFY(paintsBefore >= 1);

        window.repaint();
        QTest::qWait(400);
        QCOMPARE(runs, 1);
    }

    void runsAMomentAfterTheShowingWhereTheWindowDoesNotPaint()
    {
        CountingWindow window;
        window.setUpdatesEnabled(false);
        int runs = 0;
        new AfterFirstPaint(&window, [&] { ++runs; });
        QTest::qWait(400);
        QCOMPARE(runs, 0);
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 2000);
        QCOMPARE(window.paints, 0);
        QTest::qWait(100);
        QCOMPARE(runs, 1);
    }

    void goesWithItsWindow()
    {
        int runs = 0;
        {
            QWidget window;
            new AfterFirstPaint(&window, [&] { ++runs; });
            window.show();
        }
        QTest::qWait(400);
        QCOMPARE(runs, 0);
    }
};

QTEST_MAIN(AfterFirstPaintTest)
#include "afterfirstpaint_test.moc"
