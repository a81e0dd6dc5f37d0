// The file list, on a machine in memory under Linux's and Windows' rules: what it asks the folder
// system for, what it gives back and when it raises its events.
#include "browsertest.h"

#include <QSignalSpy>

using namespace dunvari;

namespace {

// Tries the file list against folders held in memory, so that the same checks run under Linux's
// and Windows' rules. A test fills a Machine, makes the list on its folder system, acts on it by
// call, click or key, and counts the changed signals with a spy. The list reads no folder when it
// is made; the first reading comes when it is shown or its path is asked for. That is why many
// tests call fileName() before they attach the spy: the first listing's event is then already
// spent, and the spy counts only what the test does.
const QString kInitialFilter =
    QStringLiteral("Все файлы (*.*)|*.*|Архивы (*.zip; *.rar; *.arj)|*.zip;*.rar;*.arj");

// The override cursor at the moment of a call, or -1 for none.
int OverrideCursorShape()
{
    // Qt gives null when no override cursor is set; -1 stands for that because the cursor shapes
    // are numbered from 0.
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor ? static_cast<int>(cursor->shape()) : -1;
}

// The files that the machine's folder system lists for the mask in the working folder.
QStringList Listed(Machine &machine, const QString &mask)
{
    // The expected rows come from the folder system itself, so the tests hold no second copy of
    // the mask rules. The call counts as a reading: it raises the system's reads counter and runs
    // onRead, so a test that checks either has to do so first.
    QStringList names;
    for (const std::string &name :
         Rows(machine.system.ReadListing(machine.Bytes(""), mask.toStdString(), false).files))
        names.append(QString::fromStdString(name));
    return names;
}

} // namespace

// Each test slot runs once for every row of its _data partner. The partners written inline here
// leave their table to RulesColumnOnly, and their tests fetch nothing but the rules.
class FileListBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void constructionListsNothing_data() { RulesColumnOnly("files"); }
    void constructionListsNothing();
    void firstReadOfThePathListsOnce_data() { RulesColumnOnly("files"); }
    void firstReadOfThePathListsOnce();
    void selectedPath_data();
    void selectedPath();
    void namesGivenBackAsTheirBytes_data();
    void namesGivenBackAsTheirBytes();
    void emptyListRaisesOneChange_data();
    void emptyListRaisesOneChange();
    void clickOnSelectedFileRaisesNothing_data() { RulesColumnOnly("files"); }
    void clickOnSelectedFileRaisesNothing();
    void clickAfterANewListingRaisesAChange_data();
    void clickAfterANewListingRaisesAChange();
    void keyboardMoveRaisesOneChange_data() { RulesColumnOnly("files"); }
    void keyboardMoveRaisesOneChange();
    void keyboardSelectsTheOnlyEntry_data();
    void keyboardSelectsTheOnlyEntry();
    void masksHandedOn_data();
    void masksHandedOn();
    void manyPatternsReadTheFolderOnce_data() { RulesColumnOnly("files"); }
    void manyPatternsReadTheFolderOnce();
    void sameFolderListsNothingAnew_data() { RulesColumnOnly("files"); }
    void sameFolderListsNothingAnew();
    void foldersDifferingInCase_data();
    void foldersDifferingInCase();
    void firstListingOnShowReportsRefusal_data() { RulesColumnOnly("files"); }
    void firstListingOnShowReportsRefusal();
    void refusedFolderRaisesAndKeepsEntries_data();
    void refusedFolderRaisesAndKeepsEntries();
    void busyCursorWhileListing_data();
    void busyCursorWhileListing();
};

// The reads counter is what shows that building the controls opened no folder. Both lists can name
// their folder all the same, since the folder system gives its working folder without a reading.
void FileListBoxTest::constructionListsNothing()
{
    QFETCH(Rules, rules);
    Machine machine(rules);
    machine.File("a.txt");
    Browser browser(machine);
    QSignalSpy changes(&browser.files, &FileListBox::changed);
    QCOMPARE(machine.system.reads, 0);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(browser.files.model()->rowCount(), 0);
    QCOMPARE(browser.files.directory(), machine.Bytes(""));
    QCOMPARE(browser.folders.directory(), machine.Bytes(""));
    QCOMPARE(browser.files.mask(), std::string("*.*"));
    QCOMPARE(browser.filters.filter(), kInitialFilter);
}

void FileListBoxTest::firstReadOfThePathListsOnce()
{
    QFETCH(Rules, rules);
    Machine machine(rules);
    machine.File("b.txt");
    machine.File("a.txt");
    FileListBox files(machine.system);
    QSignalSpy changes(&files, &FileListBox::changed);
    std::vector<std::string> pathsSeenByHandler;
    // The handler asks for the path while the event is being raised. The list must count as listed
    // by then, or this inner call would list again and raise a second event; one entry in
    // pathsSeenByHandler shows that it does not.
    connect(&files, &FileListBox::changed, this,
            [&] { pathsSeenByHandler.push_back(files.fileName()); });
    QCOMPARE(files.fileName(), std::string());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(pathsSeenByHandler, std::vector<std::string>({std::string()}));
    QCOMPARE(Texts(files.model()), QStringList({"a.txt", "b.txt"}));
    // Showing would do the first listing, but asking for the path has done it already, so no event
    // follows.
    files.show();
    QCOMPARE(changes.count(), 1);
}

// The root rows are the edge case: "/" and "C:\" end in their separator already, so the path is
// "/b.zip" and not "//b.zip".
void FileListBoxTest::selectedPath_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("selected");
    RulesRow(Rules::Linux, "in a folder") << "/home/Temp"
                                          << "/home/Temp/b.zip";
    RulesRow(Rules::Linux, "at the root") << "/"
                                          << "/b.zip";
    RulesRow(Rules::Linux, "in another script") << "/home/Архив"
                                                << "/home/Архив/b.zip";
    RulesRow(Rules::Windows, "in a folder") << "C:\\Work\\Temp"
                                            << "C:\\Work\\Temp\\b.zip";
    RulesRow(Rules::Windows, "at the root") << "C:\\"
                                            << "C:\\b.zip";
    RulesRow(Rules::Windows, "in another script") << "C:\\Архив"
                                                  << "C:\\Архив\\b.zip";
}

// The folder, one separator and the name, the root's own separator not doubled.
void FileListBoxTest::selectedPath()
{
    QFETCH(Rules, rules);
    QFETCH(QString, folder);
    QFETCH(QString, selected);
    Machine machine(rules);
    const std::string bytes = folder.toStdString();
    machine.system.AddFolder(bytes);
    machine.system.AddFile(machine.system.JoinPath(bytes, "a.zip"));
    machine.system.AddFile(machine.system.JoinPath(bytes, "b.zip"));
    // The folder has to exist by now: StartIn spells the working folder after the folders it finds
    // on the way, and the list takes its folder from there.
    machine.system.StartIn(bytes);
    FileListBox files(machine.system);
    files.show();
    QVERIFY(QTest::qWaitForWindowExposed(&files));
    QCOMPARE(files.directory(), bytes);
    // Only the first two names are compared, so anything else the folder may hold does not matter.
    QCOMPARE(Texts(files.model()).mid(0, 2), QStringList({"a.zip", "b.zip"}));
    // With nothing selected the path is empty and its kind is Pattern; the click below has to
    // change both.
    QCOMPARE(files.selectedPath().path, std::string());
    QVERIFY(files.selectedPath().kind == SelectedPath::Kind::Pattern);
    QSignalSpy changes(&files, &FileListBox::changed);
    ClickRow(&files, 1);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(files.fileName(), selected.toStdString());
    // Handed on as a name, so that the size lookup takes its "*" and "?" as they are.
    QCOMPARE(files.selectedPath().path, selected.toStdString());
    QVERIFY(files.selectedPath().kind == SelectedPath::Kind::Name);
}

// The names are byte arrays and not strings, because a trip through QString would replace the
// bytes that are not UTF-8 before the test began.
void FileListBoxTest::namesGivenBackAsTheirBytes_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<QByteArray>("name");
    for (const Rules rules : kBothRules) {
        RulesRow(rules, "overlong bytes") << QByteArray("\xC1\x81");
        RulesRow(rules, "beyond the first plane") << QByteArray("\U0001F480.txt");
        RulesRow(rules, "highest character") << QByteArray("\U0010FFFF");
    }
}

// In a folder whose own name is not UTF-8, the selected entry's path is the folder's bytes and
// the name's, however the name shows.
void FileListBoxTest::namesGivenBackAsTheirBytes()
{
    QFETCH(Rules, rules);
    QFETCH(QByteArray, name);
    Machine machine(rules);
    const std::string folder = machine.system.JoinPath(machine.Bytes(""), "d\xC1\x81\U0001F4C1");
    const std::string path = machine.system.JoinPath(folder, name.toStdString());
    // Adding the file also makes the folder above it. "a" sorts ahead of each name in the table,
    // so the name under test is in row 1.
    machine.system.AddFile(machine.system.JoinPath(folder, "a"));
    machine.system.AddFile(path);
    machine.system.StartIn(folder);
    FileListBox files(machine.system);
    files.show();
    QVERIFY(QTest::qWaitForWindowExposed(&files));
    // What is shown is the decoded name, with replacement characters where needed; the path below
    // is compared as bytes and must not be built from this text.
    QCOMPARE(Texts(files.model()), QStringList({"a", QString::fromUtf8(name)}));
    ClickRow(&files, 1);
    QCOMPARE(files.fileName(), path);
    QCOMPARE(files.directory(), folder);
}

// Three ways to an empty list: no files at all, files that the mask leaves out, and files that are
// hidden.
void FileListBoxTest::emptyListRaisesOneChange_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QString>("mask");
    for (const Rules rules : kBothRules) {
        RulesRow(rules, "empty folder") << QStringList() << QStringList() << "*.*";
        RulesRow(rules, "mask matching nothing")
            << QStringList({"a.txt", "b.doc"}) << QStringList() << "*.zip";
        RulesRow(rules, "only hidden files") << QStringList() << QStringList({"profile"}) << "*.*";
    }
}

// A listing that finds nothing still raises its one event, so a handler learns that it took place.
// The mask is set before the first listing and reads nothing by itself; if it did, the event would
// be spent before the spy is attached and fileName() would raise none.
void FileListBoxTest::emptyListRaisesOneChange()
{
    QFETCH(Rules, rules);
    QFETCH(QStringList, names);
    QFETCH(QStringList, hidden);
    QFETCH(QString, mask);
    Machine machine(rules);
    for (const QString &name : names)
        machine.File(name);
    for (const QString &name : hidden)
        machine.HiddenFile(name);
    FileListBox files(machine.system);
    files.setMask(mask.toStdString());
    QSignalSpy changes(&files, &FileListBox::changed);
    QCOMPARE(files.fileName(), std::string());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(files.model()->rowCount(), 0);
}

// The event tells of a new choice, not of a click. After the first click on row 0 come a plain
// click on it, one with Control held, which must not take the selection away, and one on the empty
// space under the rows. The count stays at 1 through all three and goes to 2 only when row 1 is
// clicked.
void FileListBoxTest::clickOnSelectedFileRaisesNothing()
{
    QFETCH(Rules, rules);
    Machine machine(rules);
    machine.File("a.txt");
    machine.File("b.txt");
    FileListBox files(machine.system);
    files.show();
    QVERIFY(QTest::qWaitForWindowExposed(&files));
    QSignalSpy changes(&files, &FileListBox::changed);
    ClickRow(&files, 0);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(files.fileName(), machine.Bytes("a.txt"));
    ClickRow(&files, 0);
    ClickRow(&files, 0, Qt::ControlModifier);
    // Three pixels above the bottom edge of the view, which is below both rows.
    QTest::mouseClick(files.viewport(), Qt::LeftButton, {},
                      QPoint(5, files.viewport()->height() - 3));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(files.fileName(), machine.Bytes("a.txt"));
    ClickRow(&files, 1);
    QCOMPARE(changes.count(), 2);
    QCOMPARE(files.fileName(), machine.Bytes("b.txt"));
}

// The new mask lists the same two files as before, the harder case: "b.txt" stands in row 1 both
// times and still has to count as a new choice.
void FileListBoxTest::clickAfterANewListingRaisesAChange_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<bool>("newFolder");
    for (const Rules rules : kBothRules) {
        RulesRow(rules, "another folder") << true;
        RulesRow(rules, "another mask") << false;
    }
}

// A new listing selects nothing, so the entry that stands where the selected one stood is a new
// choice, with its change event.
void FileListBoxTest::clickAfterANewListingRaisesAChange()
{
    QFETCH(Rules, rules);
    QFETCH(bool, newFolder);
    Machine machine(rules);
    for (const char *name : {"a.txt", "b.txt", "sub/c.txt", "sub/d.txt"})
        machine.File(name);
    FileListBox files(machine.system);
    files.show();
    QVERIFY(QTest::qWaitForWindowExposed(&files));
    // Selected before the spy is attached, so this click is not counted.
    ClickRow(&files, 1);
    QSignalSpy changes(&files, &FileListBox::changed);
    if (newFolder)
        files.setDirectory(machine.Bytes("sub"));
    else
        files.setMask("*.txt");
    // This one event belongs to the listing itself, which also leaves the path empty. The click
    // after it brings the count to 2.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(files.fileName(), std::string());
    ClickRow(&files, 1);
    QCOMPARE(changes.count(), 2);
    QCOMPARE(files.fileName(), machine.Bytes(newFolder ? "sub/d.txt" : "b.txt"));
}

// The first Down goes from row 0 to row 1 and raises one event. The second finds no row below the
// last, so the selection stays and nothing is raised.
void FileListBoxTest::keyboardMoveRaisesOneChange()
{
    QFETCH(Rules, rules);
    Machine machine(rules);
    machine.File("a.txt");
    machine.File("b.txt");
    FileListBox files(machine.system);
    files.show();
    QVERIFY(QTest::qWaitForWindowExposed(&files));
    ClickRow(&files, 0);
    QSignalSpy changes(&files, &FileListBox::changed);
    QTest::keyClick(&files, Qt::Key_Down);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(files.fileName(), machine.Bytes("b.txt"));
    QTest::keyClick(&files, Qt::Key_Down);
    QCOMPARE(changes.count(), 1);
}

// All four keys are tried, since with a single entry each of them leads to the row where the
// cursor already is.
void FileListBoxTest::keyboardSelectsTheOnlyEntry_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<int>("key");
    for (const Rules rules : kBothRules) {
        RulesRow(rules, "down") << int(Qt::Key_Down);
        RulesRow(rules, "up") << int(Qt::Key_Up);
        RulesRow(rules, "end") << int(Qt::Key_End);
        RulesRow(rules, "home") << int(Qt::Key_Home);
    }
}

// The cursor already stands on the only entry, so the key cannot move it; it still selects.
void FileListBoxTest::keyboardSelectsTheOnlyEntry()
{
    QFETCH(Rules, rules);
    QFETCH(int, key);
    Machine machine(rules);
    machine.File("only.txt");
    FileListBox files(machine.system);
    files.show();
    QVERIFY(QTest::qWaitForWindowExposed(&files));
    files.setFocus();
    // Neither showing the list nor giving it the focus selects anything: the listing is done by
    // now and the path is still empty.
    QCOMPARE(files.fileName(), std::string());
    QSignalSpy changes(&files, &FileListBox::changed);
    QTest::keyClick(&files, static_cast<Qt::Key>(key));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(files.fileName(), machine.Bytes("only.txt"));
    // The entry is selected this time, so the same key raises nothing more.
    QTest::keyClick(&files, static_cast<Qt::Key>(key));
    QCOMPARE(changes.count(), 1);
}

void FileListBoxTest::masksHandedOn_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<QString>("mask");
    for (const Rules rules : kBothRules) {
        RulesRow(rules, "several patterns") << "*.zip;*.rar;*.arj";
        RulesRow(rules, "blank kept") << "*.zip; *.rar";
        RulesRow(rules, "empty patterns kept") << ";*.txt;";
    }
}

// The list shows what the folder system lists for the mask, unchanged; the rule is the listing's.
void FileListBoxTest::masksHandedOn()
{
    QFETCH(Rules, rules);
    QFETCH(QString, mask);
    Machine machine(rules);
    // Upper and lower case endings, a name without a dot and one that begins with a blank: how the
    // mask treats case, or the blank after a semicolon, makes a difference to the rows.
    for (const char *name : {"x.txt", "D.ZIP", "c.rar", "a.ARJ", "b.zip", " e.rar", "notes"})
        machine.File(name);
    FileListBox files(machine.system);
    QCOMPARE(files.fileName(), std::string());
    QSignalSpy changes(&files, &FileListBox::changed);
    files.setMask(mask.toStdString());
    QCOMPARE(changes.count(), 1);
    // The mask is given back as it was set, with its blanks and empty patterns.
    QCOMPARE(files.mask(), mask.toStdString());
    QCOMPARE(Texts(files.model()), Listed(machine, mask));
    // Keeps the comparison above from passing for nothing: if the mask were ignored, the list
    // would show what "*.*" shows.
    QVERIFY(Texts(files.model()) != Listed(machine, QStringLiteral("*.*")));
}

// However many patterns the mask has, the folder is read once and each name is held against all of
// them; a reading for each pattern would take over a thousand here.
void FileListBoxTest::manyPatternsReadTheFolderOnce()
{
    QFETCH(Rules, rules);
    Machine machine(rules);
    for (const char *name : {"a.x007", "B.X500", "c.x999", "d.y001", "notes"})
        machine.File(name);
    // A folder whose name fits the pattern "*.x001"; it is no file and has no place in the list.
    machine.Folder("folder.x001");
    QStringList patterns;
    // The number is padded with zeros to three digits, so 7 gives "*.x007", which fits "a.x007".
    for (int i = 0; i < 1000; ++i)
        patterns.append(QStringLiteral("*.x%1").arg(i, 3, 10, QLatin1Char('0')));
    // These overlap the thousand before them and each other: "B.X500" fits both "?.X500" and "*".
    // One pattern is empty.
    patterns += QStringList({"?.X500", "", "notes.*", "*"});
    FileListBox files(machine.system);
    files.setMask(patterns.join(';').toStdString());
    QCOMPARE(files.fileName(), std::string());
    // Checked before Listed is called, since that reads the folder through the same counter.
    QCOMPARE(machine.system.reads, 1);
    QCOMPARE(Texts(files.model()), Listed(machine, patterns.join(';')));
}

void FileListBoxTest::sameFolderListsNothingAnew()
{
    QFETCH(Rules, rules);
    Machine machine(rules);
    machine.Folder("one");
    FileListBox files(machine.system);
    QCOMPARE(files.fileName(), std::string());
    QSignalSpy changes(&files, &FileListBox::changed);
    // The folder and the mask that the list already has: neither call may list again or raise an
    // event.
    files.setDirectory(machine.Bytes(""));
    files.setMask("*.*");
    QCOMPARE(changes.count(), 0);
    files.setDirectory(machine.Bytes("one"));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(files.directory(), machine.Bytes("one"));
    // Opening a folder in the list also makes it the folder system's working folder.
    QCOMPARE(machine.system.WorkingFolder(), machine.Bytes("one"));
}

// Under Linux's rules "/home/a" becomes "/home/A", another folder, and one event follows. Under
// Windows' rules "C:\Work\A" and "c:\work\a" both name the open folder, so there is no event and
// directory() keeps the spelling "C:\Work\a".
void FileListBoxTest::foldersDifferingInCase_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<int>("changes");
    QTest::addColumn<QString>("directory");
    RulesRow(Rules::Linux, "another folder") << true << 1 << "/home/A";
    RulesRow(Rules::Windows, "the same folder in upper case") << true << 0 << "C:\\Work\\a";
    RulesRow(Rules::Windows, "the same folder in lower case") << false << 0 << "C:\\Work\\a";
}

// On Linux "a" and "A" are two folders; on Windows they are one.
void FileListBoxTest::foldersDifferingInCase()
{
    QFETCH(Rules, rules);
    QFETCH(bool, upper);
    QFETCH(int, changes);
    QFETCH(QString, directory);
    Machine machine(rules);
    machine.Folder("a");
    // Under Windows' rules the fake system finds "a" when asked for "A" and puts the file there;
    // under Linux's it makes a second folder. So "inside.txt" is the expected row either way,
    // listed from the start on Windows and only after the change on Linux.
    machine.File("A/inside.txt");
    machine.StartIn("a");
    FileListBox files(machine.system);
    QCOMPARE(files.fileName(), std::string());
    QSignalSpy changeSpy(&files, &FileListBox::changed);
    const QString start = machine.Path("a");
    files.setDirectory(
        (upper ? start.left(start.size() - 1) + "A" : start.toLower()).toStdString());
    QCOMPARE(changeSpy.count(), changes);
    QCOMPARE(files.directory(), directory.toStdString());
    QCOMPARE(Texts(files.model()), QStringList({"inside.txt"}));
}

// Showing a window has no caller to catch an exception, so a refusal met there arrives as the
// failed signal. The machine starts in the folder that refuses, and each of the two lists reports
// it once, even though they are linked.
void FileListBoxTest::firstListingOnShowReportsRefusal()
{
    QFETCH(Rules, rules);
    Machine machine(rules);
    machine.Folder("locked");
    machine.StartIn("locked");
    machine.Deny("locked");
    DirectoryListBox folders(machine.system);
    FileListBox files(machine.system);
    folders.setFileList(&files);
    QSignalSpy changes(&files, &FileListBox::changed);
    QSignalSpy fileFailures(&files, &FileListBox::failed);
    QSignalSpy folderFailures(&folders, &DirectoryListBox::failed);
    files.show();
    folders.show();
    QCOMPARE(fileFailures.count(), 1);
    QCOMPARE(fileFailures.at(0).at(0).toString(), machine.RefusalText(machine.DeniedCode()));
    QCOMPARE(folderFailures.count(), 1);
    QCOMPARE(changes.count(), 0);
    // Asking for the name does not list the refused folder again.
    QCOMPARE(files.fileName(), std::string());
    QCOMPARE(changes.count(), 0);
}

void FileListBoxTest::refusedFolderRaisesAndKeepsEntries_data()
{
    // A code of 0 leaves the folder out instead: it is missing.
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("atRead");
    QTest::addColumn<int>("raised");
    // Linux's errno numbers, written out here so that the table reads the same on every host.
    constexpr int kEnoent = 2, kEacces = 13, kEio = 5, kEnomedium = 123;
    RulesRow(Rules::Linux, "denied entering") << kEacces << false << kEacces;
    RulesRow(Rules::Linux, "denied reading") << kEacces << true << kEacces;
    RulesRow(Rules::Linux, "stale mount") << kEio << false << kEio;
    RulesRow(Rules::Linux, "no medium") << kEnomedium << true << kEnomedium;
    RulesRow(Rules::Linux, "missing") << 0 << false << kEnoent;
    RulesRow(Rules::Windows, "denied entering") << 5 << false << 5;
    RulesRow(Rules::Windows, "denied reading") << 5 << true << 5;
    RulesRow(Rules::Windows, "not ready") << 21 << false << 21;
    // The code is 2 because the fake system gives that when a missing folder is entered; a reading
    // of it would give 3. The row therefore also shows that the list enters a folder before it
    // reads it.
    RulesRow(Rules::Windows, "missing") << 0 << false << 2;
}

void FileListBoxTest::refusedFolderRaisesAndKeepsEntries()
{
    QFETCH(Rules, rules);
    QFETCH(int, code);
    QFETCH(bool, atRead);
    QFETCH(int, raised);
    Machine machine(rules);
    machine.File("kept.txt");
    if (code != 0) {
        machine.File("locked/secret.txt");
        // With At::Both the folder cannot even be entered. With At::Reading it is entered and only
        // the reading fails, so the list learns of the refusal late and must still keep its old
        // folder and rows.
        machine.system.Fail(machine.Bytes("locked"), code,
                            atRead ? FakeFolderSystem::At::Reading : FakeFolderSystem::At::Both);
    }
    FileListBox files(machine.system);
    QCOMPARE(files.fileName(), std::string());
    QSignalSpy changes(&files, &FileListBox::changed);
    // Unlike a listing on show, setDirectory lets the refusal through to its caller as an
    // exception, carrying the system's code and text.
    try {
        files.setDirectory(machine.Bytes("locked"));
        QFAIL("no failure raised");
    } catch (const dunvari::FolderError &e) {
        QCOMPARE(QString::fromUtf8(e.what()), machine.RefusalText(raised));
        QCOMPARE(e.code(), raised);
    }
    // A refused folder changes nothing that can be seen: no event, the old folder and the old
    // rows.
    QCOMPARE(changes.count(), 0);
    QCOMPARE(files.directory(), machine.Bytes(""));
    QCOMPARE(Texts(files.model()), QStringList({"kept.txt"}));
}

// Four ways to start a listing, each accepted and refused, under both rules: sixteen rows.
void FileListBoxTest::busyCursorWhileListing_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<QString>("listing");
    QTest::addColumn<bool>("refused");
    for (const Rules rules : kBothRules) {
        for (const char *listing :
             {"first listing", "new mask", "opened folder", "folder list alone"}) {
            QTest::addRow("%s: %s", RulesName(rules), listing) << rules << listing << false;
            QTest::addRow("%s: %s refused", RulesName(rules), listing) << rules << listing << true;
        }
    }
}

// The wait cursor shows while a folder is read and is gone however the listing ends, before
// any handler or failure box runs.
void FileListBoxTest::busyCursorWhileListing()
{
    QFETCH(Rules, rules);
    QFETCH(QString, listing);
    QFETCH(bool, refused);
    Machine machine(rules);
    machine.File("sub/inner.txt");
    machine.File("top.txt");
    QList<int> cursorsAtRead;
    // The fake system calls onRead before it looks for a failure, so the cursor is recorded for
    // refused readings too.
    machine.system.onRead = [&] { cursorsAtRead.append(OverrideCursorShape()); };
    DirectoryListBox folders(machine.system);
    FileListBox files(machine.system);
    // Filled by the file list's change event and the folder list's failure. It stays empty when a
    // listing is refused, as that throws instead, and when the folder list alone is shown without
    // trouble.
    QList<int> cursorsAtSignals;
    const auto record = [&] { cursorsAtSignals.append(OverrideCursorShape()); };
    connect(&files, &FileListBox::changed, this, record);
    connect(&folders, &DirectoryListBox::failed, this, record);
    if (listing != "folder list alone")
        folders.setFileList(&files);
    // These two need a list that is already filled. The first listing is done here and its records
    // are cleared, so that only the listing under test is judged.
    if (listing == "new mask" || listing == "opened folder") {
        QCOMPARE(files.fileName(), std::string());
        folders.show();
        QVERIFY(QTest::qWaitForWindowExposed(&folders));
        cursorsAtRead.clear();
        cursorsAtSignals.clear();
    }
    // Only "opened folder" goes to another folder; for the others the empty name stands for the
    // folder the machine is in, and that is the one denied.
    const QString inside = listing == "opened folder" ? QStringLiteral("sub") : QString();
    if (refused)
        machine.Deny(inside, FakeFolderSystem::At::Reading);
    try {
        if (listing == "first listing")
            files.fileName();
        else if (listing == "new mask")
            files.setMask("*.txt");
        else if (listing == "opened folder")
            folders.setDirectory(machine.Bytes(inside));
        else
            folders.show();
        // Reached only if nothing was thrown. A refused listing must throw, except from the folder
        // list alone, which is started by show and reports with its signal.
        QVERIFY(!refused || listing == "folder list alone");
    } catch (const dunvari::FolderError &e) {
        QVERIFY(refused);
        QCOMPARE(e.code(), machine.windows() ? 5 : 13);
    }
    // Without this the loop below would pass even if no folder had been read.
    QVERIFY(!cursorsAtRead.isEmpty());
    for (const int shape : std::as_const(cursorsAtRead))
        QCOMPARE(shape, static_cast<int>(Qt::WaitCursor));
    // A listing raises the change event, the folder list alone its failure.
    QCOMPARE(cursorsAtSignals.isEmpty(), (listing == "folder list alone") != refused);
    for (const int shape : std::as_const(cursorsAtSignals))
        QCOMPARE(shape, -1);
    // Qt keeps override cursors on a stack, so null here means that each one set was also taken
    // off, on the refused path as well.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

QTEST_MAIN(FileListBoxTest)
#include "filelistbox_test.moc"
