// The info bar's label: as wide as its text, with none of the glyphs' overhang QLabel adds.
#include "infolabel.h"

#include <QTest>

class InfoLabelTest : public QObject
{
    Q_OBJECT

private slots:
    // The rows reach isAsWideAsItsText one by one through QFETCH. The title's outer spaces count
    // towards its width, and the empty text must come out with no width at all.
    void isAsWideAsItsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::newRow("a title in bold") << QStringLiteral(" время загрузки: ") << true << false;
        QTest::newRow("a value") << QStringLiteral("1 024.00 Кб,") << false << false;
        QTest::newRow("a slanting last letter") << QStringLiteral("Kf") << false << true;
        QTest::newRow("empty") << QString() << false << false;
    }

    void isAsWideAsItsText()
    {
        QFETCH(QString, text);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFont font;
        font.setBold(bold);
        font.setItalic(italic);
        InfoLabel label;
        label.setFont(font);
        label.setText(text);
        QLabel plain(text);
        plain.setFont(font);
        // The advance is taken with the label's own font metrics, so the row's bold or italic is
        // part of the expected width.
        QCOMPARE(label.sizeHint().width(), label.fontMetrics().horizontalAdvance(text));
        // A plain QLabel with the same text and font gives the height, so only the width may
        // differ from it.
        QCOMPARE(label.sizeHint().height(), plain.sizeHint().height());
    }
};

QTEST_MAIN(InfoLabelTest)
#include "infolabel_test.moc"
