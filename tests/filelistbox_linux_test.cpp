// The file list on Linux's own file system: names in any bytes listed, selected and measured as
// they are.
#include "browsertest.h"
#include "filesize.h"
#include "foldersystem.h"
#include "temporaryfolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

using namespace dunvari;

// Runs the file list on the real file system, in a temporary folder that every data row gets
// afresh. init remembers the working folder and enters the temporary one, the test makes its files
// with plain system calls so that their names reach the disk as the bytes given, and cleanup goes
// back before the folder is deleted. The folder system object lives as long as the test object, so
// a working folder left behind by one row would carry over to the next.
class FileListBoxLinuxTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void namesGivenBackAsTheirBytes_data();
    void namesGivenBackAsTheirBytes();

private:
    std::unique_ptr<TemporaryFolder> m_folder;
    std::string m_start;
    const std::unique_ptr<FolderSystem> m_system = RunningFolderSystem();
};

void FileListBoxLinuxTest::init()
{
    m_start = m_system->WorkingFolder();
    m_folder = std::make_unique<TemporaryFolder>();
    QVERIFY(m_folder->valid());
    m_system->SetWorkingFolder(m_folder->path());
}

void FileListBoxLinuxTest::cleanup()
{
    // Back out first: the row may have moved into a subfolder, and the folder must not be the
    // working one when reset deletes it.
    m_system->SetWorkingFolder(m_start);
    m_folder.reset();
}

void FileListBoxLinuxTest::namesGivenBackAsTheirBytes_data()
{
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("stray bytes") << QByteArray() << QByteArray("bad\xff\xfe.txt");
    QTest::newRow("overlong bytes") << QByteArray() << QByteArray("\xc1\x81");
    QTest::newRow("beyond the first plane") << QByteArray() << QByteArray("\U0001F480.txt");
    QTest::newRow("highest character") << QByteArray() << QByteArray("\U0010FFFF");
    QTest::newRow("in a folder not UTF-8")
        << QByteArray("dir\xff\xc1\x81") << QByteArray("in\xfe.bin");
}

// Shown with replacement characters where the bytes are not UTF-8; the selected path is the
// file's own bytes, so the size lookup finds it.
void FileListBoxLinuxTest::namesGivenBackAsTheirBytes()
{
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, name);
    std::string place = m_folder->path();
    // Only the last row names a folder; the others work straight in the temporary one.
    if (!folder.isEmpty()) {
        place = m_system->JoinPath(place, folder.toStdString());
        QCOMPARE(::mkdir(place.c_str(), 0755), 0);
        m_system->SetWorkingFolder(place);
    }
    const std::string path = m_system->JoinPath(place, name.toStdString());
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "12345", 5), ssize_t(5));
    ::close(fd);
    // "a.txt" sorts ahead of each name in the table, so the file under test stands in row 1.
    QCOMPARE(::close(::open(m_system->JoinPath(place, "a.txt").c_str(), O_CREAT | O_WRONLY, 0644)),
             0);
    FileListBox files(*m_system);
    files.show();
    QVERIFY(QTest::qWaitForWindowExposed(&files));
    QCOMPARE(Texts(files.model()), QStringList({"a.txt", QString::fromUtf8(name)}));
    ClickRow(&files, 1);
    QCOMPARE(files.fileName(), path);
    QCOMPARE(FileSizeOfName(files.fileName(), *m_system), std::int64_t(5));
}

QTEST_MAIN(FileListBoxLinuxTest)
#include "filelistbox_linux_test.moc"
