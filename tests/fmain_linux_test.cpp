// The window on Linux's own registry file and file system.
#include "application.h"
#include "boxwatcher.h"
#include "browsertest.h"
#include "fmain.h"
#include "foldersystem.h"
#include "infolabel.h"
#include "literals.h"
#include "registry.h"
#include "temporaryfolder.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

using namespace dunvari;

namespace {

// The beginning of a registry file up to and including the line of the settings key, so that
// values appended to it belong to that key. Lines end in CR LF.
const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n") +
                        QString::fromStdString(kSettingsSection) + QStringLiteral("\r\n");

} // namespace

// One temporary home serves all the tests. It holds the registry file and the folder the window
// opens in; the files are made once, while the registry file is removed before each test.
class MainWindowLinuxTest : public QObject
{
    Q_OBJECT

private:
    TemporaryFolder m_home;
    QString m_registry;
    QString m_startFolder;

    void writeRegistry(const QString &values)
    {
        QFile file(m_registry);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write((kHeader + values).toUtf8());
    }

    QByteArray registryBytes() const
    {
        QFile file(m_registry);
        // The marker tells an absent file from an empty one, which would give no bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    void makeFile(const QString &name, qint64 size)
    {
        QFile file(QDir(m_startFolder).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Resizing gives the file its length without writing data; the window shows nothing but
        // the size.
        QVERIFY(file.resize(size));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.valid());
        const QDir home(QFile::decodeName(QByteArray::fromStdString(m_home.path())));
        m_registry = home.filePath(QStringLiteral("config/registry.reg"));
        // Has to be set before a test asks for the user's registry, so that the tests work on the
        // file in the temporary home.
        qputenv("DUNVARI_REGISTRY", QFile::encodeName(m_registry));
        m_startFolder = home.filePath(QStringLiteral("files"));
        QVERIFY(QDir().mkpath(m_startFolder));
        makeFile(QStringLiteral("mebibyte.bin"), 1048576);
        makeFile(QStringLiteral("small.txt"), 1536);
    }

    void init()
    {
        // The result is ignored, as there may be no file to remove. Without it each test starts
        // with no settings stored.
        QFile::remove(m_registry);
        // The window opens in the working folder, so this decides which files it lists.
        QVERIFY(QDir::setCurrent(m_startFolder));
    }

    // What a first start shows is the window's suite's; here the key is in the user's file.
    void firstStartCreatesTheKeyInTheRegistryFile()
    {
        // Set up before the window, so that boxes shown while it is being created are caught too.
        BoxWatcher watcher;
        // Declared before the window, which is given a reference to it, and so destroyed after it.
        const std::unique_ptr<dunvari::FolderSystem> system = dunvari::RunningFolderSystem();
        TfmMain window(*system, dunvari::UserRegistry());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(watcher.boxes.isEmpty());
        QVERIFY(registryBytes().contains(QByteArray::fromStdString(kSettingsSection)));
    }

    void aNameThatIsNotUtf8IsMeasured()
    {
        // The byte FF can't occur in UTF-8. It is appended to the encoded folder name, since a
        // QString couldn't carry it unchanged.
        const QByteArray name = QFile::encodeName(m_startFolder) + "/bad\xff name.bin";
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::ftruncate(fd, 2048), 0);
        ::close(fd);

        const std::unique_ptr<dunvari::FolderSystem> system = dunvari::RunningFolderSystem();

        TfmMain window(*system, dunvari::UserRegistry());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The list shows U+FFFD in place of the bad byte. The size can be found only if the name's
        // own bytes, and not the shown text, are used to look the file up.
        ClickFile(window.lbFiles, QStringLiteral("bad\uFFFD name.bin"));
        // 2048 bytes are 2.00 KB, and 2048 × 8 / 28800 = 0.57 seconds, rounded to 1.
        QCOMPARE(InfoBar(window), InfoBar("28800 бод,", "2.00 Кб,", "00:00:01"));
        QCOMPARE(::unlink(name.constData()), 0);
    }

    void closingWritesNothing()
    {
        // The comment line would probably not outlive a parse and a rewrite, so comparing the
        // bytes also notices a file written back with the same values.
        writeRegistry(QStringLiteral("\"Speed\"=\"9600\"\r\n; a comment\r\n"));
        const QByteArray before = registryBytes();
        {
            // The inner block destroys the window before the file is read again, so anything
            // written on destruction would count as well.
            const std::unique_ptr<dunvari::FolderSystem> system = dunvari::RunningFolderSystem();
            TfmMain window(*system, dunvari::UserRegistry());
            window.show();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            ClickFile(window.lbFiles, QStringLiteral("small.txt"));
            QVERIFY(window.close());
        }
        QCOMPARE(registryBytes(), before);
    }
};

// Written out because the tests run under the program's own Application class, where QTEST_MAIN
// would make a plain QApplication.
int main(int argc, char *argv[])
{
    Application app(argc, argv);
    MainWindowLinuxTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "fmain_linux_test.moc"
