// The browser on Linux's own file system: names that are not UTF-8 and links.
#include "browsertest.h"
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


// QtTest runs init before and cleanup after each private slot, so the tests share no files. The
// folder system is made once with the object and passed to the lists of all the tests.
class BrowserLinuxTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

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
    // The lists are built without naming a folder and start in the process's current one, so the
    // scratch folder has to be current before a test builds them.
    QVERIFY(m_scratch->isCurrent());
    m_root = m_scratch->path();
}

void BrowserLinuxTest::cleanup()
{
    // Ending the folder here, not at the next assignment in init, means the old one is gone before
    // the next is made.
    m_scratch.reset();
}

void BrowserLinuxTest::makeFile(const QString &name, qint64 size)
{
    QFile file(m_root + QLatin1Char('/') + name);
    // A failing QVERIFY leaves only this helper; the calling test is marked failed but runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(QByteArray(size, 'x')) == size);
}

void BrowserLinuxTest::makeFolder(const QString &name)
{
    QVERIFY(QDir(m_root).mkpath(name));
}

void BrowserLinuxTest::hiddenFilesAndFoldersNeverListed()
{
    makeFile("visible.txt");
    makeFile(".hidden.txt");
    makeFolder("folder.txt");
    makeFolder(".config");
    makeFile("target.txt");
    // A link counts as what it leads to: the one to a folder is left out of the files, while the
    // one leading nowhere is still listed.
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
    // The bytes 0xFF and 0xFE occur nowhere in UTF-8, so the file is made with open() from raw
    // bytes instead of through a QString.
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
    // The list shows U+FFFD for each bad byte, yet the path must still give back the exact bytes,
    // or the size could not be asked of the real file.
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
    // Subfolders come after the rows of the path, so the last row is the one folder made here.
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
    // rmdir refuses a folder that still holds something, so the file inside has to be unlinked
    // first.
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
    // Building the list reads nothing; the rows come with the first show.
    QCOMPARE(folders.model()->rowCount(), 0);
    folders.show();
    QVERIFY(QTest::qWaitForWindowExposed(&folders));
    // For a scratch folder /tmp/x the path gives "/", "tmp", "x", then "Temp" and its subfolders.
    // mid(1) drops the leading slash, which would otherwise make split begin with an empty entry.
    QStringList expected({"/"});
    expected += m_root.mid(1).split('/');
    expected += QStringList({"Temp", "Alpha", "beta", "gamma-link"});
    QCOMPARE(Texts(folders.model()), expected);
    QCOMPARE(folders.currentIndex().data().toString(), QStringLiteral("Temp"));
    QCOMPARE(folders.directory(), m_root + "/Temp");
}

QTEST_MAIN(BrowserLinuxTest)
#include "browser_linux_test.moc"
