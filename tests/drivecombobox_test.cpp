// The drive chooser, on a machine in memory under Linux's rules (mount points) and Windows'
// (drive letters).
#include "browsertest.h"

#include <QImage>
#include <QSignalSpy>

using namespace dunvari;

// Checks what the drive chooser lists and how it works with the folder and file lists. Some tests
// use a DriveComboBox alone; the others use a Browser, whose chooser, folder list and file list
// are connected. A choice by the user travels from the chooser to the folder list and on to the
// file list, while a move in the folder list travels back to the chooser. Each test sets up
// drives, files and failures on its Machine first, since the widgets start from its working
// folder.
class DriveComboBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void listsTheDrives_data();
    void listsTheDrives();
    void eachTypeItsOwnPicture();
    void networkFolderWithoutALetterChoosesNoDrive();
    void mountPointNotUtf8EnteredAsItIs();
    void choosingADriveMovesTheFolderList_data();
    void choosingADriveMovesTheFolderList();
    void failedChoiceKeepsTheNewEntry_data();
    void failedChoiceKeepsTheNewEntry();
    void followsTheFolderList_data();
    void followsTheFolderList();
};

void DriveComboBoxTest::listsTheDrives_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<QStringList>("texts");
    // The drive as drive() names it: "C:" without a separator, although the folder at its root is
    // "C:\\".
    QTest::addColumn<QString>("drive");
    RulesRow(Rules::Linux, "mount points")
        << QStringList({"/ [ROOTFS]", "/media/cdrom []", "/ram []"}) << "/";
    RulesRow(Rules::Windows, "drive letters")
        << QStringList({"A:", "C: [SYSTEM]", "D: []", "N: \\\\SERVER\\SHARE"}) << "C:";
}

// The working folder's drive is chosen.
void DriveComboBoxTest::listsTheDrives()
{
    QFETCH(Rules, rules);
    QFETCH(QStringList, texts);
    QFETCH(QString, drive);
    Machine machine(rules);
    DriveComboBox drives(machine.system);
    QCOMPARE(ComboTexts(drives), texts);
    QCOMPARE(drives.drive(), drive.toStdString());
    // The chosen drive and the one stored for the current row must agree.
    QCOMPARE(drives.driveAt(drives.currentIndex()), drive.toStdString());
    QVERIFY(drives.currentText().startsWith(drive));
    drives.show();
    QVERIFY(QTest::qWaitForWindowExposed(&drives));
    QCOMPARE(drives.itemIcon(0).isNull(), false);
}

// Entries of the same text, so that a grab of the drawn chooser differs by the picture alone.
void DriveComboBoxTest::eachTypeItsOwnPicture()
{
    Machine machine(Rules::Linux);
    // "/f" repeats the type of "/b", so the test also shows that equal types are drawn alike.
    const std::pair<const char *, DriveType> mounts[] = {
        {"/a", DriveType::Removable}, {"/b", DriveType::Fixed},   {"/c", DriveType::CdRom},
        {"/d", DriveType::Ram},       {"/e", DriveType::Network}, {"/f", DriveType::Fixed}};
    for (const auto &[path, type] : mounts)
        machine.system.AddMount(path, type, "drive");
    DriveComboBox drives(machine.system);
    drives.show();
    QVERIFY(QTest::qWaitForWindowExposed(&drives));
    QList<QImage> drawn;
    for (const auto &[path, type] : mounts) {
        int index = 0;
        // Finds the row by its drive, because the texts are all the same and the root is listed as
        // well. The loop relies on each mount having been added above.
        while (drives.driveAt(index) != path)
            ++index;
        drives.setCurrentIndex(index);
        QCOMPARE(drives.currentText(), QStringLiteral("drive"));
        drawn.append(drives.grab().toImage());
    }
    // Compares each pair once: six images make 15 pairs, and only "/b" with "/f" may be equal.
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        for (qsizetype j = i + 1; j < drawn.size(); ++j) {
            const bool sameType = mounts[i].second == mounts[j].second;
            QVERIFY2((drawn[i] == drawn[j]) == sameType,
                     qPrintable(QStringLiteral("%1 and %2").arg(mounts[i].first, mounts[j].first)));
        }
    }
}

// Windows: a folder of a share reached without a letter is on none of the drives.
void DriveComboBoxTest::networkFolderWithoutALetterChoosesNoDrive()
{
    Machine machine(Rules::Windows);
    machine.system.AddShare("\\\\SERVER\\DATA");
    machine.system.AddFolder("\\\\SERVER\\DATA\\Docs");
    // The working folder is the share's own path, which begins with no letter, so nothing in the
    // list can match it.
    machine.system.StartIn("\\\\SERVER\\DATA\\Docs");
    DriveComboBox drives(machine.system);
    QCOMPARE(drives.drive(), std::string());
    QCOMPARE(drives.currentIndex(), -1);
}

// Linux: the entry shows replacement characters; choosing it enters the mount point's own bytes.
void DriveComboBoxTest::mountPointNotUtf8EnteredAsItIs()
{
    Machine machine(Rules::Linux);
    // None of the three bytes can stand in UTF-8 here: FF and C1 are never valid, and 81 continues
    // nothing. Each becomes one U+FFFD in the text.
    const std::string mountPoint = "/mnt/d\xff\xc1\x81";
    machine.system.AddMount(mountPoint, DriveType::Removable, mountPoint + " []");
    machine.system.AddFile(mountPoint + "/on-disk.txt");
    Browser browser(machine);
    DriveComboBox &drives = browser.drives;
    QCOMPARE(browser.files.fileName(), std::string());
    // The entries are ordered by path: "/", "/media/cdrom", then this one, before "/ram".
    const int row = 2;
    QCOMPARE(drives.itemText(row), QStringLiteral("/mnt/d\uFFFD\uFFFD\uFFFD []"));
    drives.show();
    QVERIFY(QTest::qWaitForWindowExposed(&drives));
    PickEntry(drives, row);
    // drive() gives the stored bytes, not the text shown, which could not be turned back into
    // them.
    QCOMPARE(drives.drive(), mountPoint);
    QCOMPARE(browser.folders.directory(), mountPoint);
    QCOMPARE(Texts(browser.files.model()), QStringList({"on-disk.txt"}));
    // Back from the folder list, the chooser finds the drive by its bytes.
    browser.folders.setDirectory(machine.Bytes(""));
    browser.folders.setDirectory(mountPoint);
    QCOMPARE(drives.currentIndex(), row);
}

void DriveComboBoxTest::choosingADriveMovesTheFolderList_data()
{
    QTest::addColumn<Rules>("rules");
    // The name of the drive and the folder it opens differ under Windows' rules, "N:" and "N:\\",
    // and are the same for a mount point.
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("folder");
    RulesRow(Rules::Linux, "a mount point") << "/ram"
                                            << "/ram";
    RulesRow(Rules::Windows, "a drive letter") << "N:"
                                               << "N:\\";
}

void DriveComboBoxTest::choosingADriveMovesTheFolderList()
{
    QFETCH(Rules, rules);
    QFETCH(QString, chosen);
    QFETCH(QString, folder);
    Machine machine(rules);
    // Only the chosen drive gets this file, so seeing it proves that the file list has moved
    // there.
    machine.system.AddFile(machine.system.JoinPath(folder.toStdString(), "in-ram.txt"));
    Browser browser(machine);
    DriveComboBox &drives = browser.drives;
    QCOMPARE(browser.files.fileName(), std::string());
    QSignalSpy changes(&browser.files, &FileListBox::changed);
    drives.show();
    QVERIFY(QTest::qWaitForWindowExposed(&drives));
    drives.setFocus();
    QTest::keyClick(&drives, Qt::Key_End);
    QCOMPARE(drives.drive(), chosen.toStdString());
    QCOMPARE(browser.folders.directory(), folder.toStdString());
    QCOMPARE(browser.files.directory(), folder.toStdString());
    // One choice passes through three widgets but must refill the file list once.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(Texts(browser.files.model()), QStringList({"in-ram.txt"}));
    // The same drive again does nothing.
    PickEntry(drives, drives.count() - 1);
    QCOMPARE(drives.drive(), chosen.toStdString());
    QCOMPARE(changes.count(), 1);
}

void DriveComboBoxTest::failedChoiceKeepsTheNewEntry_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<QString>("root");
    // Given both to Fail() and to RefusalText(), so the message is checked against the same code
    // under the row's rules.
    QTest::addColumn<int>("code");
    RulesRow(Rules::Linux, "no medium") << "/media/cdrom" << 123;
    RulesRow(Rules::Linux, "denied") << "/media/cdrom" << 13;
    RulesRow(Rules::Windows, "not ready") << "D:\\" << 21;
    RulesRow(Rules::Windows, "denied") << "D:\\" << 5;
    RulesRow(Rules::Windows, "missing") << "D:\\" << 2;
}

// The chooser holds the new drive while both lists keep the old folder; choosing the same entry
// again does nothing.
void DriveComboBoxTest::failedChoiceKeepsTheNewEntry()
{
    QFETCH(Rules, rules);
    QFETCH(QString, root);
    QFETCH(int, code);
    Machine machine(rules);
    // Fails the root of one drive only; the start folder is on another and still opens.
    machine.system.Fail(root.toStdString(), code);
    Browser browser(machine);
    DriveComboBox &drives = browser.drives;
    QCOMPARE(browser.files.fileName(), std::string());
    // The row below the start drive is the failing one: from "/" to "/media/cdrom", or from "C:"
    // to "D:".
    const int other = drives.currentIndex() + 1;
    const std::string otherDrive = drives.driveAt(other);
    QSignalSpy failures(&drives, &DriveComboBox::failed);
    QSignalSpy changes(&browser.files, &FileListBox::changed);
    drives.show();
    QVERIFY(QTest::qWaitForWindowExposed(&drives));
    drives.setFocus();
    QTest::keyClick(&drives, Qt::Key_Down);
    QCOMPARE(failures.count(), 1);
    QCOMPARE(failures.at(0).at(0).toString(), machine.RefusalText(code));
    QCOMPARE(drives.drive(), otherDrive);
    // The chooser and the lists disagree from here on, and the file list has sent no signal.
    QCOMPARE(browser.folders.directory(), machine.Bytes(""));
    QCOMPARE(browser.files.directory(), machine.Bytes(""));
    QCOMPARE(drives.currentIndex(), other);
    QCOMPARE(changes.count(), 0);
    // The entry is already current, so picking it tries nothing again and the failure count stays
    // at 1.
    PickEntry(drives, other);
    QCOMPARE(failures.count(), 1);
}

void DriveComboBoxTest::followsTheFolderList_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<bool>("failedChoiceFirst");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("startDrive");
    // The row of the folder list to open. Under Linux's rules row 0 is "/"; under Windows' row 0
    // is "C:\\" and row 1 is "C:\\Work".
    QTest::addColumn<int>("upRow");
    QTest::addColumn<QString>("up");
    QTest::addColumn<QString>("upDrive");
    QTest::addColumn<QString>("upText");
    QTest::addColumn<QString>("failing");
    // The key that leads from the start drive to the failing one: up from "/ram", the last entry,
    // but down from "C:".
    QTest::addColumn<int>("failingKey");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("endDrive");
    // Each set of rules runs twice with the same values, so a failed choice beforehand must not
    // alter any later result.
    for (const bool failed : {false, true}) {
        RulesRow(Rules::Linux, failed ? "after a failed choice" : "walking out of a mount")
            << failed << "/ram/inner"
            << "/ram" << 0 << "/"
            << "/"
            << "/ [ROOTFS]"
            << "/media/cdrom" << int(Qt::Key_Up) << 123 << "/ram"
            << "/ram";
        RulesRow(Rules::Windows, failed ? "after a failed choice" : "walking up a drive")
            << failed << "C:\\Work\\inner"
            << "C:" << 1 << "C:\\Work"
            << "C:"
            << "C: [SYSTEM]"
            << "D:" << int(Qt::Key_Down) << 21 << "N:\\"
            << "N:";
    }
}

// Mounts nest: walking up out of one enters another, and the chooser shows the one that holds
// the folder, so choosing the first again brings the user back. A drive letter holds its own
// folders, and after a failed choice the chooser shows the folder's drive again.
void DriveComboBoxTest::followsTheFolderList()
{
    QFETCH(Rules, rules);
    QFETCH(bool, failedChoiceFirst);
    QFETCH(QString, start);
    QFETCH(QString, startDrive);
    QFETCH(int, upRow);
    QFETCH(QString, up);
    QFETCH(QString, upDrive);
    QFETCH(QString, upText);
    QFETCH(QString, failing);
    QFETCH(int, failingKey);
    QFETCH(int, code);
    QFETCH(QString, end);
    QFETCH(QString, endDrive);
    Machine machine(rules);
    machine.system.AddFile(machine.system.JoinPath(end.toStdString(), "in-ram.txt"));
    machine.system.AddFolder(start.toStdString());
    machine.system.StartIn(start.toStdString());
    Browser browser(machine);
    DriveComboBox &drives = browser.drives;
    DirectoryListBox &folders = browser.folders;
    FileListBox &files = browser.files;
    QCOMPARE(files.fileName(), std::string());
    drives.show();
    folders.show();
    QVERIFY(QTest::qWaitForWindowExposed(&folders));
    QCOMPARE(drives.drive(), startDrive.toStdString());
    if (failedChoiceFirst) {
        // The chooser names the drive "D:" but the folder entered is "D:\\", so the separator is
        // added for the failure to apply.
        machine.system.Fail((machine.windows() ? failing + "\\" : failing).toStdString(), code);
        drives.setFocus();
        // The key has to lead towards the failing drive, as the loop ends only there.
        while (drives.driveAt(drives.currentIndex()) != failing.toStdString())
            QTest::keyClick(&drives, static_cast<Qt::Key>(failingKey));
        QCOMPARE(drives.drive(), failing.toStdString());
        QCOMPARE(folders.directory(), start.toStdString());
        // The rest of the test then runs on a machine without failures in both kinds of row.
        machine.system.ClearFailures();
    }

    // The chooser may have to change its entry below, from "/ram" to "/" for example, yet must
    // send no currentIndexChanged: following the folder list is not a choice of the user's.
    QSignalSpy indexChanges(&drives, &QComboBox::currentIndexChanged);
    ClickRow(&folders, upRow);
    QTest::keyClick(&folders, Qt::Key_Return);
    QCOMPARE(folders.directory(), up.toStdString());
    QCOMPARE(drives.drive(), upDrive.toStdString());
    QCOMPARE(drives.currentText(), upText);
    QCOMPARE(indexChanges.count(), 0);

    // Attached after the move up, so the one change counted is that of the drive chosen next.
    QSignalSpy changes(&files, &FileListBox::changed);
    drives.setFocus();
    // The last drive opens at its root: under Linux's rules the user is back in "/ram", not in
    // "/ram/inner" where the test began.
    QTest::keyClick(&drives, Qt::Key_End);
    QCOMPARE(drives.drive(), endDrive.toStdString());
    QCOMPARE(folders.directory(), end.toStdString());
    QCOMPARE(files.directory(), end.toStdString());
    QCOMPARE(Texts(files.model()), QStringList({"in-ram.txt"}));
    QCOMPARE(changes.count(), 1);
}

QTEST_MAIN(DriveComboBoxTest)
#include "drivecombobox_test.moc"
