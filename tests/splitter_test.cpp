// The bar between a left-docked panel and the rest: what a drag, a cancelled drag and a click
// ask the panel's width to be.
#include "splitter.h"

#include <QTest>

namespace {

// A window of 800 pixels with a panel of 145 at its left and the bar beside it; the window
// sizes the panel as the bar asks and moves the bar to its edge.
struct Docked
{
    Docked()
    {
        window.resize(800, 300);
        panel.setGeometry(0, 0, 145, 300);
        bar.setGeometry(145, 0, 4, 300);
        bar.setControl(&panel);
        QObject::connect(&bar, &Splitter::resized, &window, [this](int width) {
            asked.append(width);
            panel.resize(width, panel.height());
            bar.move(width, 0);
        });
    }

    void drag(int dx, bool cancel = false)
    {
        QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(2, 50));
        QTest::mouseMove(&bar, QPoint(2 + dx / 2, 50));
        QTest::mouseMove(&bar, QPoint(2 + dx, 50));
        if (cancel)
            QTest::keyClick(&bar, Qt::Key_Escape);
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(2 + dx, 50));
    }

    QWidget window;
    QWidget panel{&window};
    Splitter bar{&window};
    QList<int> asked;
};

} // namespace

class SplitterTest : public QObject
{
    Q_OBJECT

private slots:
    // The panel keeps the least width at each side, or shuts at the left; a click opens it again.
    void aDragSizesThePanelWithinTheWindow()
    {
        Docked docked;
        docked.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&docked.window));

        docked.drag(60);
        QCOMPARE(docked.asked, QList<int>({205}));
        docked.drag(-40, true);
        QCOMPARE(docked.asked, QList<int>({205}));
        docked.drag(5000);
        QCOMPARE(docked.asked.last(), 800 - Splitter::kMinSize - 4);
        docked.drag(-5000);
        QCOMPARE(docked.asked.last(), 0);
        QTest::mouseClick(&docked.bar, Qt::LeftButton, {}, QPoint(2, 50));
        QCOMPARE(docked.asked.last(), Splitter::kMinSize);

        docked.drag(200 - Splitter::kMinSize);
        QCOMPARE(docked.asked.last(), 200);
        docked.drag(Splitter::kMinSize - 200);
        QCOMPARE(docked.asked.last(), 0);
        // One width for each drag that was not cancelled, and for the click.
        QCOMPARE(docked.asked.size(), 6);
    }
};

QTEST_MAIN(SplitterTest)
#include "splitter_test.moc"
