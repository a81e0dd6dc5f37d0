// The browser on Linux's own file system: names that are not UTF-8, links, and the order of a
// real listing.
#include "browsertest.h"
#include "casefold.h"
#include "filesize.h"
#include "foldersystem.h"
#include "pathcodec.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dunvari;

namespace {

// The order of the lists: names by their fold keys, names with equal keys by their bytes.
bool ListedBefore(const std::string &a, const std::string &b)
{
    const std::string keyA = dunvari::FoldCase(a);
    const std::string keyB = dunvari::FoldCase(b);
    return keyA != keyB ? keyA < keyB : a < b;
}

} // namespace

class BrowserLinuxTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listingOrder_data();
    void listingOrder();
    void hiddenFilesAndFoldersNeverListed();
    void notUtf8NameIsListedAndMeasured();
    void folderNotUtf8OpensAndNamesRealFiles();
    void folderListShowsPathAndSubfolders();

private:
    void makeFile(const QString &name, qint64 size = 0);
    void makeFolder(const QString &name);

    std::unique_ptr<ScratchFolder> m_scratch;
    QString m_root;
    const std::unique_ptr<FolderSystem> m_system = RunningFolderSystem();
};

void BrowserLinuxTest::init()
{
    m_scratch = std::make_unique<ScratchFolder>();
    QVERIFY(m_scratch->isCurrent());
    m_root = m_scratch->path();
}

void BrowserLinuxTest::cleanup()
{
    m_scratch.reset();
}

void BrowserLinuxTest::makeFile(const QString &name, qint64 size)
{
    QFile file(m_root + QLatin1Char('/') + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(QByteArray(size, 'x')) == size);
}

void BrowserLinuxTest::makeFolder(const QString &name)
{
    QVERIFY(QDir(m_root).mkpath(name));
}

void BrowserLinuxTest::listingOrder_data()
{
    // Each row in the order the list shows it.
    QTest::addColumn<QList<QByteArray>>("names");
    QTest::newRow("Cyrillic") << QList<QByteArray>{"а", "Б", "в.txt", "Я", "ё2", "Ёлка"};
    QTest::newRow("upper case") << QList<QByteArray>{"10",    "9",     "_under", "A.txt",
                                                     "b.TXT", "C.txt", "Z",      "ä"};
    QTest::newRow("differing only in case") << QList<QByteArray>{
        "README", "ReadMe", "readme", "readme.md", "ПРИВЕТ", "Привет", "привет"};
    QTest::newRow("not UTF-8") << QList<QByteArray>{"A\xfe",
                                                    "a\xff",
                                                    "\xc0\x80",
                                                    "\xd0",
                                                    "\xd0"
                                                    "A",
                                                    "\xd0\x90",
                                                    "\xd0\xb0",
                                                    "\xff"};
    QTest::newRow("longer than the sort prefix, sharing it")
        << QList<QByteArray>{"HOLIDAY PHOTOS 2024",
                             "holiday photos 2024 - Alps.jpg",
                             "holiday photos 2024 - alps.jpg",
                             "Holiday Photos 2024 - beach.JPG",
                             "holiday photos 2024 - Beach.jpg",
                             "Holiday Photos 2024 - Beach.jpg (10)",
                             "holiday photos 2024 - beach.jpg (2)"};
    QTest::newRow("two-byte letter across the sort prefix")
        << QList<QByteArray>{"ABCDEFGHIJKLMNOPQRSTUVWѐ",
                             "abcdefghijklmnopqrstuvwЀx",
                             "abcdefghijk\xd0"
                             "A",
                             "ABCDEFGHIJKД",
                             "abcdefghijkя",
                             "abcdefghijkЀ",
                             "abcdefghijkѐ"};
}

void BrowserLinuxTest::listingOrder()
{
    QFETCH(QList<QByteArray>, names);
    const std::string folder = m_root.toStdString() + "/order";
    QCOMPARE(::mkdir(folder.c_str(), 0755), 0);
    // Made in an order unlike the expected one, so that the listing has something to sort.
    std::vector<std::string> made;
    for (qsizetype i = names.size() - 1; i >= 0; i -= 2)
        made.push_back(names[i].toStdString());
    for (qsizetype i = names.size() - 2; i >= 0; i -= 2)
        made.push_back(names[i].toStdString());
    for (const std::string &name : made) {
        const int fd = ::open((folder + "/" + name).c_str(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    const NameList listed =
        std::move(m_system->ReadListing(folder, "*", false).files);
    QList<QByteArray> shown;
    for (std::size_t row = 0; row < listed.size(); ++row)
        shown.append(
            QByteArray(listed.at(row).data(), static_cast<qsizetype>(listed.at(row).size())));
    std::sort(made.begin(), made.end(), ListedBefore);
    QList<QByteArray> byKeys;
    for (const std::string &name : made)
        byKeys.append(QByteArray::fromStdString(name));
    // QTemporaryDir cannot remove names that are not UTF-8.
    for (const std::string &name : made)
        QCOMPARE(::unlink((folder + "/" + name).c_str()), 0);
    QCOMPARE(::rmdir(folder.c_str()), 0);
    QCOMPARE(byKeys, names);
    QCOMPARE(shown, names);
}

void BrowserLinuxTest::hiddenFilesAndFoldersNeverListed()
{
    makeFile("visible.txt");
    makeFile(".hidden.txt");
    makeFolder("folder.txt");
    makeFolder(".config");
    makeFile("target.txt");
    QVERIFY(QFile::link(m_root + "/folder.txt", m_root + "/link-to-folder.txt"));
    QVERIFY(QFile::link(m_root + "/target.txt", m_root + "/link-to-file.txt"));
    QVERIFY(QFile::link(m_root + "/missing", m_root + "/broken-link.txt"));
    FileListBox files(*m_system);
    QCOMPARE(files.fileName(), QString());
    QCOMPARE(Texts(files.model()),
             QStringList({"broken-link.txt", "link-to-file.txt", "target.txt", "visible.txt"}));
}

void BrowserLinuxTest::notUtf8NameIsListedAndMeasured()
{
    const std::string name = "bad\xff\xfe.txt";
    const std::string path = m_root.toStdString() + "/" + name;
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "12345", 5), ssize_t(5));
    ::close(fd);
    makeFile("good.txt", 2);
    FileListBox files(*m_system);
    files.show();
    QVERIFY(QTest::qWaitForWindowExposed(&files));
    QCOMPARE(Texts(files.model()),
             QStringList({QStringLiteral("bad\uFFFD\uFFFD.txt"), "good.txt"}));
    QTest::mouseClick(files.viewport(), Qt::LeftButton, {},
                      files.visualRect(files.model()->index(0, 0)).center());
    QCOMPARE(PathToBytes(files.fileName()), path);
    QCOMPARE(dunvari::FileSizeOf(PathToBytes(files.fileName()), *m_system), std::int64_t(5));
    // QTemporaryDir cannot remove a name that is not UTF-8.
    QCOMPARE(::unlink(path.c_str()), 0);
}

void BrowserLinuxTest::folderNotUtf8OpensAndNamesRealFiles()
{
    const std::string folder = m_root.toStdString() + "/dir\xff";
    QCOMPARE(::mkdir(folder.c_str(), 0755), 0);
    const std::string file = folder + "/in\xfe.bin";
    const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "123", 3), ssize_t(3));
    ::close(fd);
    DirectoryListBox folders(*m_system);
    FileListBox files(*m_system);
    folders.setFileList(&files);
    QCOMPARE(files.fileName(), QString());
    folders.show();
    files.show();
    QVERIFY(QTest::qWaitForWindowExposed(&folders));
    QVERIFY(QTest::qWaitForWindowExposed(&files));
    const QModelIndex entry = folders.model()->index(folders.model()->rowCount() - 1, 0);
    QCOMPARE(entry.data().toString(), QStringLiteral("dir\uFFFD"));
    ClickRow(&folders, entry.row());
    QTest::keyClick(&folders, Qt::Key_Return);
    QCOMPARE(PathToBytes(folders.directory()), folder);
    QCOMPARE(PathToBytes(files.directory()), folder);
    QCOMPARE(folders.currentIndex().data().toString(), QStringLiteral("dir\uFFFD"));
    QTest::mouseClick(files.viewport(), Qt::LeftButton, {},
                      files.visualRect(files.model()->index(0, 0)).center());
    QCOMPARE(PathToBytes(files.fileName()), file);
    QCOMPARE(dunvari::FileSizeOf(PathToBytes(files.fileName()), *m_system), std::int64_t(3));
    // QTemporaryDir cannot remove names that are not UTF-8.
    QCOMPARE(::unlink(file.c_str()), 0);
    QCOMPARE(::rmdir(folder.c_str()), 0);
}

void BrowserLinuxTest::folderListShowsPathAndSubfolders()
{
    makeFolder("Temp/beta");
    makeFolder("Temp/Alpha");
    makeFolder("Temp/.hidden");
    makeFile("Temp/file.txt");
    QVERIFY(QFile::link(m_root + "/Temp/Alpha", m_root + "/Temp/gamma-link"));
    QVERIFY(QDir::setCurrent(m_root + "/Temp"));
    DirectoryListBox folders(*m_system);
    QCOMPARE(folders.model()->rowCount(), 0);
    folders.show();
    QVERIFY(QTest::qWaitForWindowExposed(&folders));
    QStringList expected({"/"});
    expected += m_root.mid(1).split('/');
    expected += QStringList({"Temp", "Alpha", "beta", "gamma-link"});
    QCOMPARE(Texts(folders.model()), expected);
    QCOMPARE(folders.currentIndex().data().toString(), QStringLiteral("Temp"));
    QCOMPARE(folders.directory(), m_root + "/Temp");
}

QTEST_MAIN(BrowserLinuxTest)
#include "browser_linux_test.moc"
