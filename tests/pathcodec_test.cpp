// Paths kept as the system's bytes, shown as text: every byte that is not UTF-8 shows as a
// replacement character, every character beyond the first plane as itself; a mask's text as bytes.
#include "pathcodec.h"

#include <QTest>

using namespace dunvari;

class PathCodecTest : public QObject
{
    Q_OBJECT

private slots:
    void pathsShownAsText_data();
    void pathsShownAsText();
    void masksAsBytes_data();
    void masksAsBytes();
};

void PathCodecTest::pathsShownAsText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    // One U+FFFD, so the rows count replacements: bad + bad stands for two refused bytes.
    const QString bad(QChar::ReplacementCharacter);
    QTest::newRow("plain") << QByteArray("/tmp/plain") << QStringLiteral("/tmp/plain");
    QTest::newRow("another script")
        << QByteArray("/tmp/Архив.zip") << QStringLiteral("/tmp/Архив.zip");
    QTest::newRow("stray bytes") << QByteArray("/tmp/\xff\xfe.txt") << "/tmp/" + bad + bad + ".txt";
    // D0 90 is the whole letter U+0410 and the last D0 a lead byte with nothing after it, so the
    // letter stays and one replacement follows.
    QTest::newRow("cut short") << QByteArray("/tmp/\xd0\x90\xd0") << "/tmp/А" + bad;
    // C1 81 would spell 'A' (0x41) in two bytes. UTF-8 allows the shortest form alone, so both
    // bytes are refused, one replacement for each.
    QTest::newRow("overlong") << QByteArray("/tmp/\xc1\x81") << "/tmp/" + bad + bad;
    // ED A0 80 would be U+D800, a surrogate half, which UTF-8 may not hold: three replacements,
    // and the x is kept.
    QTest::newRow("surrogate written as UTF-8")
        << QByteArray("\xed\xa0\x80x") << bad + bad + bad + "x";
    QTest::newRow("beyond the first plane")
        << QByteArray("/tmp/\xf0\x9f\x92\x80/\xf4\x8f\xbf\xbf\xff")
        << QStringLiteral("/tmp/\U0001F480/\U0010FFFF") + bad;
}

void PathCodecTest::pathsShownAsText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(PathText(bytes.toStdString()), shown);
}

void PathCodecTest::masksAsBytes_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain") << QStringLiteral("*.zip;*.rar") << QByteArray("*.zip;*.rar");
    QTest::newRow("another script") << QStringLiteral("Отчёт*") << QByteArray("Отчёт*");
    // The QString holds U+1F480 as two UTF-16 units, which have to come out as one four-byte
    // sequence.
    QTest::newRow("beyond the first plane")
        << QStringLiteral("*\U0001F480?") << QByteArray("*\xf0\x9f\x92\x80?");
}

void PathCodecTest::masksAsBytes()
{
    QFETCH(QString, mask);
    QFETCH(QByteArray, bytes);
    QCOMPARE(QByteArray::fromStdString(MaskBytes(mask)), bytes);
}

QTEST_MAIN(PathCodecTest)
#include "pathcodec_test.moc"
