// The folder list, on a machine in memory under Linux's and Windows' rules.
#include "browsertest.h"

#include <QSignalSpy>

using namespace dunvari;

namespace {

} // namespace

class DirectoryListBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void showsPathAndSubfolders_data();
    void showsPathAndSubfolders();
    void opensOnDoubleClickAndEnter_data() { RulesColumnOnly("folders"); }
    void opensOnDoubleClickAndEnter();
    void refusalKeepsBothLists_data() { RulesColumnOnly("folders"); }
    void refusalKeepsBothLists();
    void oneReadingServesBothLists_data();
    void oneReadingServesBothLists();
    void unreadableStartFolderShowsItsPath_data() { RulesColumnOnly("folders"); }
    void unreadableStartFolderShowsItsPath();
};

void DirectoryListBoxTest::showsPathAndSubfolders_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("root");
    RulesRow(Rules::Linux, "folders in locale order")
        << QStringList({"/", "home", "Temp", "Alpha", "beta"}) << "/";
    RulesRow(Rules::Windows, "folders in locale order")
        << QStringList({"C:\\", "Work", "Temp", "Alpha", "beta"}) << "C:\\";
}

// The root, each folder down to the current one, highlighted, then its subfolders without
// hidden or system ones; the root entry keeps its separator.
void DirectoryListBoxTest::showsPathAndSubfolders()
{
    QFETCH(Rules, rules);
    QFETCH(QStringList, entries);
    QFETCH(QString, root);
    Machine machine(rules);
    machine.Folder("Temp/beta");
    machine.Folder("Temp/Alpha");
    if (machine.windows()) {
        machine.Folder("Temp/Hidden", dunvari::kAttributeHidden);
        machine.Folder("Temp/System", dunvari::kAttributeSystem);
    } else {
        machine.Folder("Temp/.hidden");
    }
    machine.File("Temp/file.txt");
    machine.StartIn("Temp");
    DirectoryListBox folders(machine.system);
    QCOMPARE(folders.model()->rowCount(), 0);
    folders.show();
    QVERIFY(QTest::qWaitForWindowExposed(&folders));
    QCOMPARE(Texts(folders.model()), entries);
    QCOMPARE(folders.currentIndex().data().toString(), QStringLiteral("Temp"));
    QCOMPARE(folders.directory(), machine.Path("Temp"));

    ClickRow(&folders, 0);
    QTest::keyClick(&folders, Qt::Key_Return);
    QCOMPARE(folders.directory(), root);
}

void DirectoryListBoxTest::opensOnDoubleClickAndEnter()
{
    QFETCH(Rules, rules);
    Machine machine(rules);
    machine.File("Temp/Alpha/in-alpha.txt");
    machine.File("Temp/in-temp.txt");
    machine.StartIn("Temp");
    DirectoryListBox folders(machine.system);
    FileListBox files(machine.system);
    folders.setFileList(&files);
    QCOMPARE(files.fileName(), QString());
    folders.show();
    QVERIFY(QTest::qWaitForWindowExposed(&folders));
    QSignalSpy changes(&files, &FileListBox::changed);
    const int alphaRow = folders.model()->rowCount() - 1;
    ClickRow(&folders, alphaRow);
    QCOMPARE(folders.directory(), machine.Path("Temp"));
    DoubleClickRow(&folders, alphaRow);
    QCOMPARE(folders.directory(), machine.Path("Temp/Alpha"));
    QCOMPARE(files.directory(), machine.Path("Temp/Alpha"));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(Texts(files.model()), QStringList({"in-alpha.txt"}));
    QCOMPARE(folders.currentIndex().data().toString(), QStringLiteral("Alpha"));

    // The current folder's own entry opens nothing; its parent does.
    QTest::keyClick(&folders, Qt::Key_Return);
    QCOMPARE(changes.count(), 1);
    QTest::keyClick(&folders, Qt::Key_Up);
    QTest::keyClick(&folders, Qt::Key_Return);
    QCOMPARE(folders.directory(), machine.Path("Temp"));
    QCOMPARE(changes.count(), 2);
    QCOMPARE(Texts(files.model()), QStringList({"in-temp.txt"}));

    QTest::keyClick(&folders, Qt::Key_Home);
    QTest::keyClick(&folders, Qt::Key_Enter);
    const QString root = machine.windows() ? QStringLiteral("C:\\") : QStringLiteral("/");
    QCOMPARE(folders.directory(), root);
    QCOMPARE(files.directory(), root);
}

void DirectoryListBoxTest::refusalKeepsBothLists()
{
    QFETCH(Rules, rules);
    Machine machine(rules);
    machine.Folder("locked");
    machine.File("kept.txt");
    DirectoryListBox folders(machine.system);
    FileListBox files(machine.system);
    folders.setFileList(&files);
    QCOMPARE(files.fileName(), QString());
    folders.show();
    QVERIFY(QTest::qWaitForWindowExposed(&folders));
    const QStringList foldersBefore = Texts(folders.model());
    QSignalSpy changes(&files, &FileListBox::changed);
    QSignalSpy failures(&folders, &DirectoryListBox::failed);
    machine.Deny("locked");
    DoubleClickRow(&folders, folders.model()->rowCount() - 1);
    QCOMPARE(failures.count(), 1);
    QCOMPARE(failures.at(0).at(0).toString(), QStringLiteral("File access denied"));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(folders.directory(), machine.Path(""));
    QCOMPARE(Texts(folders.model()), foldersBefore);
    QCOMPARE(files.directory(), machine.Path(""));
    QCOMPARE(Texts(files.model()), QStringList({"kept.txt"}));
}

void DirectoryListBoxTest::oneReadingServesBothLists_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<QString>("otherDrive");
    RulesRow(Rules::Linux, "a mount point") << "/ram";
    RulesRow(Rules::Windows, "a network drive") << "N:\\";
}

// At start, on opening a folder and on a new drive, both lists show one folder: it is read once.
void DirectoryListBoxTest::oneReadingServesBothLists()
{
    QFETCH(Rules, rules);
    QFETCH(QString, otherDrive);
    Machine machine(rules);
    machine.File("hosts");
    machine.Folder("data disk");
    machine.File("work/job.txt");
    machine.Folder("work/sub");
    const std::string other = otherDrive.toStdString();
    machine.system.AddFile(machine.system.JoinPath(other, "in-ram.txt"));
    machine.system.AddFolder(machine.system.JoinPath(other, "tmp"));
    Browser browser(machine);
    DriveComboBox &drives = browser.drives;
    DirectoryListBox &folders = browser.folders;
    FileListBox &files = browser.files;
    QSignalSpy changes(&files, &FileListBox::changed);
    QCOMPARE(files.fileName(), QString());
    drives.show();
    folders.show();
    files.show();
    QVERIFY(QTest::qWaitForWindowExposed(&folders));
    QCOMPARE(machine.system.reads, 1);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(Texts(folders.model()),
             machine.Entries(machine.Path("")) + QStringList({"data disk", "work"}));
    QCOMPARE(Texts(files.model()), QStringList({"hosts"}));

    ClickRow(&folders, folders.model()->rowCount() - 1);
    QTest::keyClick(&folders, Qt::Key_Return);
    QCOMPARE(machine.system.reads, 2);
    QCOMPARE(changes.count(), 2);
    QCOMPARE(Texts(folders.model()), machine.Entries(machine.Path("work")) + QStringList({"sub"}));
    QCOMPARE(Texts(files.model()), QStringList({"job.txt"}));

    drives.setFocus();
    QTest::keyClick(&drives, Qt::Key_End);
    QCOMPARE(folders.directory(), otherDrive);
    QCOMPARE(machine.system.reads, 3);
    QCOMPARE(changes.count(), 3);
    QCOMPARE(Texts(folders.model()), machine.Entries(otherDrive) + QStringList({"tmp"}));
    QCOMPARE(Texts(files.model()), QStringList({"in-ram.txt"}));
}

// A folder that may be entered but not read still shows the way out of it.
void DirectoryListBoxTest::unreadableStartFolderShowsItsPath()
{
    QFETCH(Rules, rules);
    Machine machine(rules);
    machine.File("outside.txt");
    machine.Folder("locked/inner");
    machine.StartIn("locked");
    machine.Deny("locked", FakeFolderSystem::At::Reading);
    DirectoryListBox folders(machine.system);
    FileListBox files(machine.system);
    folders.setFileList(&files);
    QSignalSpy failures(&folders, &DirectoryListBox::failed);
    files.show();
    folders.show();
    QVERIFY(QTest::qWaitForWindowExposed(&folders));
    QCOMPARE(failures.count(), 1);
    QCOMPARE(failures.at(0).at(0).toString(), QStringLiteral("File access denied"));
    const QStringList path = machine.Entries(machine.Path(""));
    QCOMPARE(Texts(folders.model()), path + QStringList({"locked"}));
    QCOMPARE(folders.currentIndex().data().toString(), QStringLiteral("locked"));

    QSignalSpy changes(&files, &FileListBox::changed);
    ClickRow(&folders, static_cast<int>(path.size()) - 1);
    QTest::keyClick(&folders, Qt::Key_Return);
    QCOMPARE(folders.directory(), machine.Path(""));
    QCOMPARE(Texts(folders.model()), path + QStringList({"locked"}));
    QCOMPARE(folders.currentIndex().data().toString(), path.last());
    QCOMPARE(files.directory(), machine.Path(""));
    QCOMPARE(Texts(files.model()), QStringList({"outside.txt"}));
    QCOMPARE(changes.count(), 1);
}

QTEST_MAIN(DirectoryListBoxTest)
#include "directorylistbox_test.moc"
