// The speed and unit lists' drop-down list: filled and selected by number, changed only by the
// user.
#include "combobox.h"

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>
#include <stdexcept>

// Drives a ComboBox first by calls from the program, then by simulated keys and clicks, and counts
// its changed signal with a QSignalSpy. fill() supplies rows in which the number 2400 stands
// twice, at rows 1 and 3. Each test builds its own list, so no selection or count carries over. In
// the keyboard and mouse tests the spy is attached after Select() and show(), and counts only what
// the user does.
class ComboBoxTest : public QObject
{
    Q_OBJECT

private:
    static void fill(ComboBox &list)
    {
        list.Clear();
        list.Append(QStringLiteral("1200 бод"), 1200);
        list.Append(QStringLiteral("2400 бод"), 2400);
        list.Append(QStringLiteral("4800 бод"), 4800);
        list.Append(QStringLiteral("2400 again"), 2400);
    }

private slots:
    void fillAndSelectRaiseNothing()
    {
        ComboBox list;
        QSignalSpy spy(&list, &ComboBox::changed);
        fill(list);
        QCOMPARE(list.count(), 4);
        QCOMPARE(list.Selected(), -1);
        list.Select(2);
        QCOMPARE(list.Selected(), 2);
        QCOMPARE(list.currentText(), QStringLiteral("4800 бод"));
        list.Select(-1);
        QCOMPARE(list.Selected(), -1);
        // Gives the refill a selection to lose: fill() starts with Clear(), and the list must come
        // back at -1, still without a signal.
        list.Select(1);
        fill(list);
        QCOMPARE(list.Selected(), -1);
        QCOMPARE(spy.count(), 0);
    }

    void findsTheFirstEntryWithANumber()
    {
        ComboBox list;
        fill(list);
        QCOMPARE(list.FindNumber(2400), 1);
        QCOMPARE(list.FindNumber(4800), 2);
        QCOMPARE(list.FindNumber(33600), -1);
        QCOMPARE(list.Number(3), 2400);
        list.Select(list.FindNumber(33600));
        QCOMPARE(list.Selected(), -1);
    }

    void keyboardChangesRaiseOneChangeEach()
    {
        ComboBox list;
        fill(list);
        list.Select(0);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QSignalSpy spy(&list, &ComboBox::changed);

        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(list.Selected(), 1);
        QCOMPARE(spy.count(), 1);

        QTest::keyClick(&list, Qt::Key_Up);
        QTest::keyClick(&list, Qt::Key_Up); // already the first entry: no change
        QCOMPARE(list.Selected(), 0);
        QCOMPARE(spy.count(), 2);

        // The "4" already moves from row 0 to the 4800 entry and "48" still matches it, so two
        // keys make one change and the count goes from 2 to 3.
        QTest::keyClicks(&list, QStringLiteral("48"));
        QCOMPARE(list.currentText(), QStringLiteral("4800 бод"));
        QCOMPARE(spy.count(), 3);
    }

    void aPickInTheOpenedListRaisesAChangeOnlyForAnotherEntry()
    {
        ComboBox list;
        fill(list);
        list.Select(1);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QSignalSpy spy(&list, &ComboBox::changed);

        // A failed check in here returns from the lambda alone, and the test goes on with the
        // comparisons after the call.
        const auto pick = [&list](int row) {
            list.showPopup();
            QAbstractItemView *view = list.view();
            QVERIFY(QTest::qWaitForWindowExposed(view->window()));
            const QRect rect = view->visualRect(view->model()->index(row, 0));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
            QTRY_VERIFY(!view->window()->isVisible());
        };

        pick(1);
        QCOMPARE(spy.count(), 0);
        pick(2);
        QCOMPARE(list.Selected(), 2);
        QCOMPARE(spy.count(), 1);
    }

    void theUpdateBracketResumesDrawingWhenAFillFails()
    {
        ComboBox list;
        try {
            const ComboBox::UpdateBracket bracket(&list);
            QVERIFY(!list.updatesEnabled());
            // The exception destroys the bracket before the handler runs, so drawing must be on
            // again by the check after the try block.
            throw std::runtime_error("Unable to insert a line");
        } catch (const std::runtime_error &) {
        }
        QVERIFY(list.updatesEnabled());
    }
};

QTEST_MAIN(ComboBoxTest)
#include "combobox_test.moc"
