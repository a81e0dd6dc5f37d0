// The failure box: the full stop it adds to a message, what it shows and how a screen reader
// reads it.
#include "application.h"
#include "boxwatcher.h"
#include "failurebox.h"
#include "foldererror.h"

#include <QScopeGuard>
#include <QTest>

namespace {

// The failure a user meets most: a folder refused.
const QString kRefusal = QString::fromStdString(dunvari::FolderErrorText(5));

} // namespace

class FailureBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("Dunvari")); }

    void text_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("latin letter") << QString::fromUtf8("Unable to insert a line")
                                      << QString::fromUtf8("Unable to insert a line.");
        QTest::newRow("cyrillic letter")
            << QString::fromUtf8("Ошибка чтения") << QString::fromUtf8("Ошибка чтения.");
        QTest::newRow("digit") << QString::fromUtf8("Error 21") << QString::fromUtf8("Error 21.");
        QTest::newRow("colon") << QString::fromUtf8("Failed:") << QString::fromUtf8("Failed:.");
        QTest::newRow("question mark") << QString::fromUtf8("Why?") << QString::fromUtf8("Why?.");
        QTest::newRow("full stop") << QString::fromUtf8("Done.") << QString::fromUtf8("Done.");
        QTest::newRow("exclamation mark")
            << QString::fromUtf8("Stop!") << QString::fromUtf8("Stop!");
        QTest::newRow("parenthesis") << QString::fromUtf8("(none)") << QString::fromUtf8("(none)");
        QTest::newRow("apostrophe") << QString::fromUtf8("Invalid data type for 'Speed'")
                                    << QString::fromUtf8("Invalid data type for 'Speed'");
        QTest::newRow("double quote")
            << QString::fromUtf8("Файл \"a\"") << QString::fromUtf8("Файл \"a\"");
        QTest::newRow("comma") << QString::fromUtf8("a,") << QString::fromUtf8("a,");
        QTest::newRow("hyphen") << QString::fromUtf8("a-") << QString::fromUtf8("a-");
        QTest::newRow("slash") << QString::fromUtf8("a/") << QString::fromUtf8("a/.");
        QTest::newRow("space") << QString::fromUtf8("trailing ") << QString::fromUtf8("trailing ");
        QTest::newRow("empty") << QString::fromUtf8("") << QString::fromUtf8("");
        QTest::newRow("outside the basic plane")
            << QString::fromUtf8("a\U0001F600") << QString::fromUtf8("a\U0001F600.");
    }

    void text()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(FailureText(message), shown);
    }

    // A screen reader reads it as an alert, with its title and its text.
    void theBoxHasTheTitleTheStopIconAndOneOkButton()
    {
        BoxWatcher watcher;
        ShowFailureBox(kRefusal);
        QCOMPARE(watcher.boxes.size(), 1);
        const BoxWatcher::Box &box = watcher.boxes.first();
        QCOMPARE(box.title, QStringLiteral("Dunvari"));
        QCOMPARE(box.text, kRefusal + u'.');
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, 1);
        QVERIFY(box.okButton);
        QCOMPARE(box.role, QAccessible::AlertMessage);
        QCOMPARE(box.readName, QStringLiteral("Dunvari"));
        QCOMPARE(box.readText, kRefusal + u'.');
    }

    // The platform may give message boxes a face of their own (Windows the user's message font);
    // the box shows the window's.
    void theBoxShowsTheWindowsFace()
    {
        const QFont platformFace(QStringLiteral("Dunvari Platform Face"), 12);
        QApplication::setFont(platformFace, "QMessageBox");
        // Setting the default face again forgets the faces given to classes.
        const auto forget =
            qScopeGuard([font = QApplication::font()] { QApplication::setFont(font); });
        BoxWatcher watcher;
        ShowFailureBox(kRefusal);
        QCOMPARE(watcher.boxes.size(), 1);
        const QFont face = Application::Face();
        QVERIFY(face.family() != platformFace.family());
        QCOMPARE(watcher.boxes.first().font.family(), face.family());
        QCOMPARE(watcher.boxes.first().font.pointSize(), 8);
    }
};

QTEST_MAIN(FailureBoxTest)
#include "failurebox_test.moc"
