// The folder list on Linux's own file system: the path from "/", links to folders among the
// subfolders, and a folder whose name is not UTF-8 entered as it is.
#include "browsertest.h"
#include "filesize.h"
#include "foldersystem.h"
#include "temporaryfolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

using namespace dunvari;

// Runs the folder and file lists on real folders, through the FolderSystem that
// RunningFolderSystem() returns. init() records the working folder and moves into a new temporary
// one; cleanup() moves back before letting it go. Each test lays out its folders and files with
// makeFolder() and POSIX calls, then creates the lists, which start in the working folder.
class DirectoryListBoxLinuxTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void folderNotUtf8OpensAndNamesRealFiles();
    void showsPathAndSubfolders();

private:
    std::string makeFolder(const std::string &inside);

    std::unique_ptr<TemporaryFolder> m_folder;
    std::string m_start;
    const std::unique_ptr<FolderSystem> m_system = RunningFolderSystem();
};

void DirectoryListBoxLinuxTest::init()
{
    m_start = m_system->WorkingFolder();
    m_folder = std::make_unique<TemporaryFolder>();
    QVERIFY(m_folder->valid());
    m_system->SetWorkingFolder(m_folder->path());
}

void DirectoryListBoxLinuxTest::cleanup()
{
    // Goes back first, so that the next init() records a folder that outlives m_folder.
    m_system->SetWorkingFolder(m_start);
    m_folder.reset();
}

std::string DirectoryListBoxLinuxTest::makeFolder(const std::string &inside)
{
    const std::string path = m_system->JoinPath(m_folder->path(), inside);
    // QCOMPARE returns without a value when it fails, which a function returning a string can't
    // do, hence the lambda. A failure is recorded and the path is still returned.
    [&] { QCOMPARE(::mkdir(path.c_str(), 0755), 0); }();
    return path;
}

void DirectoryListBoxLinuxTest::folderNotUtf8OpensAndNamesRealFiles()
{
    // The byte FF occurs nowhere in valid UTF-8. The entry shows U+FFFD for it, while directory()
    // must give back the byte itself.
    const std::string folder = makeFolder("dir\xff");
    const std::string file = folder + "/in\xfe.bin";
    const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "123", 3), ssize_t(3));
    ::close(fd);
    DirectoryListBox folders(*m_system);
    FileListBox files(*m_system);
    folders.setFileList(&files);
    QCOMPARE(files.fileName(), std::string());
    folders.show();
    files.show();
    QVERIFY(QTest::qWaitForWindowExposed(&folders));
    QVERIFY(QTest::qWaitForWindowExposed(&files));
    // The new folder is the only subfolder, and subfolders follow the path, so it is the last row.
    const QModelIndex entry = folders.model()->index(folders.model()->rowCount() - 1, 0);
    QCOMPARE(entry.data().toString(), QStringLiteral("dir\uFFFD"));
    ClickRow(&folders, entry.row());
    QTest::keyClick(&folders, Qt::Key_Return);
    QCOMPARE(folders.directory(), folder);
    QCOMPARE(files.directory(), folder);
    QCOMPARE(folders.currentIndex().data().toString(), QStringLiteral("dir\uFFFD"));
    ClickRow(&files, 0);
    QCOMPARE(files.fileName(), file);
    // Finding the three bytes written above shows that the name still leads to the real file.
    QCOMPARE(FileSizeOfName(files.fileName(), *m_system), std::int64_t(3));
}

void DirectoryListBoxLinuxTest::showsPathAndSubfolders()
{
    const std::string temp = makeFolder("Temp");
    makeFolder("Temp/beta");
    makeFolder("Temp/Alpha");
    makeFolder("Temp/.hidden");
    // close() gives 0 only for a valid descriptor, so this one check covers a failed open() too.
    QCOMPARE(::close(::open((temp + "/file.txt").c_str(), O_CREAT | O_WRONLY, 0644)), 0);
    QCOMPARE(::symlink((temp + "/Alpha").c_str(), (temp + "/gamma-link").c_str()), 0);
    m_system->SetWorkingFolder(temp);
    DirectoryListBox folders(*m_system);
    QCOMPARE(folders.model()->rowCount(), 0);
    folders.show();
    QVERIFY(QTest::qWaitForWindowExposed(&folders));
    QStringList expected({"/"});
    // Dropping the leading slash avoids an empty first part: "/tmp/x" becomes "tmp/x" and then
    // "tmp" and "x", after the "/" already in the list.
    expected += QString::fromStdString(m_folder->path()).mid(1).split('/');
    expected += QStringList({"Temp", "Alpha", "beta", "gamma-link"});
    QCOMPARE(Texts(folders.model()), expected);
    QCOMPARE(folders.currentIndex().data().toString(), QStringLiteral("Temp"));
    QCOMPARE(folders.directory(), temp);
}

QTEST_MAIN(DirectoryListBoxLinuxTest)
#include "directorylistbox_linux_test.moc"
