// Paths as bytes in a QString, and the texts of the system's error codes.
#include "foldererror.h"
#include "pathcodec.h"

#include <QTest>

using namespace dunvari;

class PathCodecTest : public QObject
{
    Q_OBJECT

private slots:
    void pathsKeepBytesThatAreNotUtf8();
    void errorMessages_data();
    void errorMessages();
};

void PathCodecTest::pathsKeepBytesThatAreNotUtf8()
{
    for (const std::string &bytes : {std::string("/tmp/plain"), std::string("/tmp/\xff\xfe.txt"),
                                     std::string("/tmp/\xd0\x90\xd0"), std::string("\xed\xa0\x80x"),
                                     std::string("/tmp/Архив.zip")}) {
        QCOMPARE(PathToBytes(PathFromBytes(bytes)), bytes);
    }
    QCOMPARE(PathFromBytes("/tmp/Архив.zip"), QStringLiteral("/tmp/Архив.zip"));
}

void PathCodecTest::errorMessages_data()
{
    // Linux's error numbers, written out: the texts are tested on every system.
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << 2 << "File not found";
    QTest::newRow("not a folder") << 20 << "File not found";
    QTest::newRow("denied") << 13 << "File access denied";
    QTest::newRow("not permitted") << 1 << "File access denied";
    QTest::newRow("input/output") << 5 << "I/O error 5";
    QTest::newRow("stale network handle") << 116 << "I/O error 116";
    QTest::newRow("no medium") << 123 << "I/O error 123";
}

void PathCodecTest::errorMessages()
{
    QFETCH(int, error);
    QFETCH(QString, message);
    const dunvari::FolderError failure = dunvari::ErrnoFolderError(error);
    QCOMPARE(QString::fromUtf8(failure.what()), message);
    QCOMPARE(failure.code(), error);
}

QTEST_MAIN(PathCodecTest)
#include "pathcodec_test.moc"
