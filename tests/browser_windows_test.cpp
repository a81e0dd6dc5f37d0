// The browser's widgets on Windows, against the real system (Wine's in the project's runs): drive
// letters, the system's path forms and texts, hidden and system files left out.
#include "directorylistbox.h"
#include "drivecombobox.h"
#include "filelistbox.h"
#include "foldersystem.h"
#include "pathcodec.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <windows.h>

namespace {

// Takes top-level rows in model order and keeps duplicates, so the comparisons below also check
// sorting and repeated names.
QStringList Texts(const QAbstractItemModel *model)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->index(row, 0).data().toString());
    return texts;
}

// Asks the system for the folder instead of reusing the QTemporaryDir path, so that expected paths
// have the same backslashes and letter case as the ones the widgets are compared with.
QString WorkingFolder()
{
    return QString::fromStdString(dunvari::SystemFolderSystem().WorkingFolder());
}

} // namespace

// Qt Test calls init before each test slot and cleanup after it. Each test therefore has a fresh
// temporary folder as the process's working folder, and a widget must be built after the working
// folder it is meant to start in has been set.
class BrowserWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void driveChooserListsTheDriveLetters();
    void fileListTakesPlainFilesInWindowsForms();
    void foldersDifferingInCaseAreTheSame();
    void folderListShowsTheDriveRootAndPath();
    void missingFolderRaisesFileNotFound();
    void choosingADriveEntersIt();

private:
    void makeFile(const QString &name, DWORD attributes = FILE_ATTRIBUTE_NORMAL);

    // Created in init and deleted in cleanup, so it is valid only while a test runs.
    QTemporaryDir *m_temp = nullptr;
    QString m_start;
    // The temporary folder as the system reports it, "C:\users\...\Temp\xxx".
    QString m_folder;
};

void BrowserWindowsTest::init()
{
    m_start = QDir::currentPath();
    m_temp = new QTemporaryDir;
    QVERIFY(m_temp->isValid());
    QVERIFY(QDir::setCurrent(m_temp->path()));
    // Must come after setCurrent, because it reads the process's working folder.
    m_folder = WorkingFolder();
}

void BrowserWindowsTest::cleanup()
{
    // Windows does not remove a folder that is some process's working folder, so the test steps
    // out of it before the QTemporaryDir destructor deletes it.
    QDir::setCurrent(m_start);
    delete m_temp;
    m_temp = nullptr;
}

void BrowserWindowsTest::makeFile(const QString &name, DWORD attributes)
{
    const QString path = m_temp->path() + QLatin1Char('/') + name;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The file is closed before its attributes change. The cast holds because wchar_t is 16 bits
    // on Windows, and the temporary string lives until the call returns.
    QVERIFY(SetFileAttributesW(
        reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()), attributes));
}

void BrowserWindowsTest::driveChooserListsTheDriveLetters()
{
    DriveComboBox drives;
    QStringList texts;
    for (int i = 0; i < drives.count(); ++i)
        texts.append(drives.itemText(i));
    QStringList expected;
    for (const dunvari::DriveEntry &drive : dunvari::SystemFolderSystem().Drives())
        expected.append(QString::fromStdString(drive.text));
    QCOMPARE(texts, expected);
    // Two empty lists would pass the comparison above, so two letters must really be there. The
    // machine running the test needs both C: and Z:.
    for (const char *letter : {"C: [", "Z: ["}) {
        QVERIFY2(std::any_of(texts.begin(), texts.end(),
                             [&](const QString &text) { return text.startsWith(letter); }),
                 qPrintable(texts.join(QLatin1Char('|'))));
    }
    // The working folder's drive is chosen, by its letter.
    QCOMPARE(drives.drive(), m_folder.left(2));
    QVERIFY(drives.currentText().startsWith(m_folder.left(1)));
}

void BrowserWindowsTest::fileListTakesPlainFilesInWindowsForms()
{
    makeFile(QStringLiteral("b.txt"));
    // Read-only and archive files still count as plain files; only the hidden and system ones are
    // expected to be missing.
    makeFile(QStringLiteral("a.zip"), FILE_ATTRIBUTE_READONLY);
    makeFile(QStringLiteral("Архив.zip"), FILE_ATTRIBUTE_ARCHIVE);
    makeFile(QStringLiteral("hidden.zip"), FILE_ATTRIBUTE_HIDDEN);
    makeFile(QStringLiteral("system.zip"), FILE_ATTRIBUTE_SYSTEM);
    // The folder's name matches the mask, so only its being a folder can keep it out of the list.
    QVERIFY(QDir(m_temp->path()).mkdir(QStringLiteral("folder.zip")));
    FileListBox files;
    // A file is listed once for each mask it matches: "a.zip" fits both "*.zip" and "*.*" and
    // appears twice, while "b.txt" fits only the second.
    files.setMask(QStringLiteral("*.zip;*.*"));
    QCOMPARE(files.fileName(), QString());
    QCOMPARE(files.directory(), m_folder);
    QCOMPARE(Texts(files.model()),
             QStringList({"a.zip", "a.zip", "b.txt", "Архив.zip", "Архив.zip"}));
    files.show();
    QVERIFY(QTest::qWaitForWindowExposed(&files));
    // Row 3 is the first of the two "Архив.zip" entries, after "a.zip" twice and "b.txt".
    QTest::mouseClick(files.viewport(), Qt::LeftButton, {},
                      files.visualRect(files.model()->index(3, 0)).center());
    QCOMPARE(files.fileName(), m_folder + QStringLiteral("\\Архив.zip"));
}

void BrowserWindowsTest::foldersDifferingInCaseAreTheSame()
{
    FileListBox files;
    QCOMPARE(files.fileName(), QString());
    QSignalSpy changes(&files, &FileListBox::changed);
    files.setDirectory(m_folder.toUpper());
    files.setDirectory(m_folder.toLower());
    QCOMPARE(changes.count(), 0);
    // The folder keeps its first spelling, not that of the last call.
    QCOMPARE(files.directory(), m_folder);
}

void BrowserWindowsTest::folderListShowsTheDriveRootAndPath()
{
    // "Beta" is made before "alpha", and byte order would also put it first, so the expected order
    // shows sorting without regard to case.
    QVERIFY(QDir(m_temp->path()).mkpath(QStringLiteral("Temp/Beta")));
    QVERIFY(QDir(m_temp->path()).mkpath(QStringLiteral("Temp/alpha")));
    QVERIFY(QDir(m_temp->path()).mkpath(QStringLiteral("Temp/Hidden")));
    QVERIFY(
        SetFileAttributesW(reinterpret_cast<const wchar_t *>(
                               QDir::toNativeSeparators(m_temp->path() + "/Temp/Hidden").utf16()),
                           FILE_ATTRIBUTE_HIDDEN));
    QVERIFY(QDir::setCurrent(m_temp->path() + QStringLiteral("/Temp")));
    DirectoryListBox folders;
    folders.show();
    QVERIFY(QTest::qWaitForWindowExposed(&folders));
    QStringList expected({m_folder.left(3)});
    expected += m_folder.mid(3).split(QLatin1Char('\\'));
    expected += QStringList({"Temp", "alpha", "Beta"});
    QCOMPARE(Texts(folders.model()), expected);
    QCOMPARE(folders.currentIndex().data().toString(), QStringLiteral("Temp"));
    QCOMPARE(folders.directory(), m_folder + QStringLiteral("\\Temp"));

    // The drive root keeps its backslash.
    folders.setCurrentIndex(folders.model()->index(0, 0));
    QTest::keyClick(&folders, Qt::Key_Return);
    QCOMPARE(folders.directory(), m_folder.left(3));
}

void BrowserWindowsTest::missingFolderRaisesFileNotFound()
{
    FileListBox files;
    QCOMPARE(files.fileName(), QString());
    try {
        files.setDirectory(m_folder + QStringLiteral("\\missing"));
        // Reached only if nothing was thrown; QFAIL returns from the test.
        QFAIL("no failure raised");
    } catch (const dunvari::FolderError &e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("File not found"));
        // 2 is Windows' ERROR_FILE_NOT_FOUND.
        QCOMPARE(e.code(), 2);
    }
    // A refused change leaves the earlier folder in place.
    QCOMPARE(files.directory(), m_folder);
}

void BrowserWindowsTest::choosingADriveEntersIt()
{
    DriveComboBox drives;
    DirectoryListBox folders;
    FileListBox files;
    // Links the widgets in a chain: the drive chooser drives the folder list, which drives the
    // file list.
    drives.setDirList(&folders);
    folders.setFileList(&files);
    QCOMPARE(files.fileName(), QString());
    QSignalSpy changes(&files, &FileListBox::changed);
    const int z = drives.findData(QStringLiteral("Z:"));
    QVERIFY(z >= 0);
    drives.setCurrentIndex(z);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
    // emits it itself.
    emit drives.activated(z);
    QCOMPARE(drives.drive(), QStringLiteral("Z:"));
    // Only the prefix is checked, so any folder on Z: will do.
    QVERIFY2(folders.directory().startsWith(QStringLiteral("Z:\\")),
             qPrintable(folders.directory()));
    QCOMPARE(files.directory(), folders.directory());
    // One choice passed down the chain must reach the file list as a single change.
    QCOMPARE(changes.count(), 1);
    // The same drive again, in other letter case or not, does nothing.
    emit drives.activated(z);
    QCOMPARE(changes.count(), 1);
}

QTEST_MAIN(BrowserWindowsTest)
#include "browser_windows_test.moc"
