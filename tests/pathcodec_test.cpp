// Paths as bytes in a QString: every byte that is not UTF-8 kept, so a path read from the system
// is handed back unchanged.
#include "pathcodec.h"

#include <QTest>

using namespace dunvari;

class PathCodecTest : public QObject
{
    Q_OBJECT

private slots:
    void pathsKeepTheirBytes_data();
    void pathsKeepTheirBytes();
};

void PathCodecTest::pathsKeepTheirBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    const QChar escaped[] = {QChar(0xDCFF), QChar(0xDCFE), QChar(0xDCD0), QChar(0xDCC1),
                             QChar(0xDC81), QChar(0xDCED), QChar(0xDCA0), QChar(0xDC80)};
    QTest::newRow("plain") << QByteArray("/tmp/plain") << QStringLiteral("/tmp/plain");
    QTest::newRow("another script")
        << QByteArray("/tmp/Архив.zip") << QStringLiteral("/tmp/Архив.zip");
    QTest::newRow("stray bytes") << QByteArray("/tmp/\xff\xfe.txt")
                                 << "/tmp/" + QString(escaped, 2) + ".txt";
    QTest::newRow("cut short") << QByteArray("/tmp/\xd0\x90\xd0")
                               << "/tmp/А" + QString(escaped + 2, 1);
    QTest::newRow("overlong") << QByteArray("/tmp/\xc1\x81") << "/tmp/" + QString(escaped + 3, 2);
    QTest::newRow("surrogate written as UTF-8")
        << QByteArray("\xed\xa0\x80x") << QString(escaped + 5, 3) + "x";
    // A pair of UTF-16 units each: the second of 💀 looks like an escaped byte.
    QTest::newRow("beyond the first plane")
        << QByteArray("/tmp/\xf0\x9f\x92\x80/\xf4\x8f\xbf\xbf\xff")
        << QStringLiteral("/tmp/\U0001F480/\U0010FFFF") + QString(escaped, 1);
}

void PathCodecTest::pathsKeepTheirBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    const std::string path = bytes.toStdString();
    QCOMPARE(PathFromBytes(path), shown);
    QCOMPARE(PathToBytes(PathFromBytes(path)), path);
}

QTEST_MAIN(PathCodecTest)
#include "pathcodec_test.moc"
