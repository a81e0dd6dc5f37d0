// The folder list, on a machine in memory under Linux's and Windows' rules.
#include "browserpictures.h"
#include "browsertest.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>

using namespace dunvari;

namespace {

// A folder picture as the list draws it on its background.
QImage DrawnPicture(BrowserPicture picture, const QColor &background, QImage::Format format)
{
    // Uses the background and format of the grabbed list, so that any transparent pixels blend
    // alike and the two images can be compared pixel by pixel.
    QImage image(kFolderPictureSize, format);
    image.fill(background);
    QPainter painter(&image);
    PictureFor(picture).paint(&painter, QRect(QPoint(), kFolderPictureSize));
    return image;
}

// Where in the area the picture stands, from the left; -1 where it is nowhere.
int PictureLeft(const QImage &drawn, const QRect &area, const QImage &picture)
{
    // Columns are the outer loop, so the first match is the leftmost one at any height.
    // QRect::right() is the last column inside the area, hence the + 1: in an area of columns 0 to
    // 99, a picture 16 wide is tried up to x = 84, as 84 + 16 = 100.
    for (int x = area.left(); x + picture.width() <= area.right() + 1; ++x) {
        for (int y = area.top(); y + picture.height() <= area.bottom() + 1; ++y) {
            // Both inner loops stop at the first pixel that differs.
            bool same = true;
            for (int py = 0; py < picture.height() && same; ++py) {
                for (int px = 0; px < picture.width() && same; ++px)
                    same = drawn.pixelColor(x + px, y + py) == picture.pixelColor(px, py);
            }
            if (same)
                return x;
        }
    }
    return -1;
}

} // namespace

// Each test fetches a Rules value and builds its own Machine from it, so no folder, refusal or
// count of readings passes from one row to the next. The lists come after the folders are laid
// out, and a spy is attached before or after show() depending on whether the first filling should
// count.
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
    void eachLevelIsIndentedWithThePictureOfItsKind_data();
    void eachLevelIsIndentedWithThePictureOfItsKind();
};

void DirectoryListBoxTest::showsPathAndSubfolders_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<QStringList>("entries");
    // What directory() must return once the first entry is opened.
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
    // Made in the opposite order to the one expected, so that the order of creation can't pass for
    // sorting.
    machine.Folder("Temp/beta");
    machine.Folder("Temp/Alpha");
    // Windows' rules hide by attribute, Linux's by a leading dot, so each needs folders of its own
    // that must stay out of the list.
    if (machine.windows()) {
        machine.Folder("Temp/Hidden", dunvari::kAttributeHidden);
        machine.Folder("Temp/System", dunvari::kAttributeSystem);
    } else {
        machine.Folder("Temp/.hidden");
    }
    machine.File("Temp/file.txt");
    machine.StartIn("Temp");
    DirectoryListBox folders(machine.system);
    // The list stays empty until it is shown.
    QCOMPARE(folders.model()->rowCount(), 0);
    folders.show();
    QVERIFY(QTest::qWaitForWindowExposed(&folders));
    QCOMPARE(Texts(folders.model()), entries);
    QCOMPARE(folders.currentIndex().data().toString(), QStringLiteral("Temp"));
    QCOMPARE(folders.directory(), machine.Bytes("Temp"));

    // The click selects the root and Return opens it.
    ClickRow(&folders, 0);
    QTest::keyClick(&folders, Qt::Key_Return);
    QCOMPARE(folders.directory(), root.toStdString());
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
    QCOMPARE(files.fileName(), std::string());
    folders.show();
    QVERIFY(QTest::qWaitForWindowExposed(&folders));
    // Attached after the lists are filled, so the counts below are for moves to another folder
    // only.
    QSignalSpy changes(&files, &FileListBox::changed);
    // Alpha is the only subfolder of Temp, and subfolders come after the path.
    const int alphaRow = folders.model()->rowCount() - 1;
    ClickRow(&folders, alphaRow);
    // A single click selects without opening.
    QCOMPARE(folders.directory(), machine.Bytes("Temp"));
    DoubleClickRow(&folders, alphaRow);
    QCOMPARE(folders.directory(), machine.Bytes("Temp/Alpha"));
    QCOMPARE(files.directory(), machine.Bytes("Temp/Alpha"));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(Texts(files.model()), QStringList({"in-alpha.txt"}));
    QCOMPARE(folders.currentIndex().data().toString(), QStringLiteral("Alpha"));

    // The current folder's own entry opens nothing; its parent does.
    QTest::keyClick(&folders, Qt::Key_Return);
    QCOMPARE(changes.count(), 1);
    // The entry above Alpha's is Temp, its parent, because the path runs downwards from the root.
    QTest::keyClick(&folders, Qt::Key_Up);
    QTest::keyClick(&folders, Qt::Key_Return);
    QCOMPARE(folders.directory(), machine.Bytes("Temp"));
    QCOMPARE(changes.count(), 2);
    QCOMPARE(Texts(files.model()), QStringList({"in-temp.txt"}));

    QTest::keyClick(&folders, Qt::Key_Home);
    // Key_Enter is the keypad's key, Key_Return the main one; both must open a folder.
    QTest::keyClick(&folders, Qt::Key_Enter);
    const QString root = machine.windows() ? QStringLiteral("C:\\") : QStringLiteral("/");
    QCOMPARE(folders.directory(), root.toStdString());
    QCOMPARE(files.directory(), root.toStdString());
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
    QCOMPARE(files.fileName(), std::string());
    folders.show();
    QVERIFY(QTest::qWaitForWindowExposed(&folders));
    // Kept for comparison after the refusal, which must leave the entries as they were.
    const QStringList foldersBefore = Texts(folders.model());
    QSignalSpy changes(&files, &FileListBox::changed);
    QSignalSpy failures(&folders, &DirectoryListBox::failed);
    // Denied only now, so the start folder is read normally and the refusal falls on the opening
    // alone.
    machine.Deny("locked");
    DoubleClickRow(&folders, folders.model()->rowCount() - 1);
    QCOMPARE(failures.count(), 1);
    // The signal's first argument is the message for the user, here the text that belongs to the
    // code of the refusal.
    QCOMPARE(failures.at(0).at(0).toString(), machine.RefusalText(machine.DeniedCode()));
    // No signal means the file list was not refilled, not even with the same files.
    QCOMPARE(changes.count(), 0);
    QCOMPARE(folders.directory(), machine.Bytes(""));
    QCOMPARE(Texts(folders.model()), foldersBefore);
    QCOMPARE(files.directory(), machine.Bytes(""));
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
    // JoinPath() is the machine's own, so the path follows the rules of the row. Each folder gets
    // a file and a subfolder of different names, which shows whose contents the lists hold.
    machine.system.AddFile(machine.system.JoinPath(other, "in-ram.txt"));
    machine.system.AddFolder(machine.system.JoinPath(other, "tmp"));
    Browser browser(machine);
    DriveComboBox &drives = browser.drives;
    DirectoryListBox &folders = browser.folders;
    FileListBox &files = browser.files;
    // Attached before show(), so the first filling counts too. Readings and changes then rise
    // together: 1 at the start, 2 after opening "work", 3 after the new drive.
    QSignalSpy changes(&files, &FileListBox::changed);
    QCOMPARE(files.fileName(), std::string());
    drives.show();
    folders.show();
    files.show();
    QVERIFY(QTest::qWaitForWindowExposed(&folders));
    QCOMPARE(machine.system.reads, 1);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(Texts(folders.model()),
             machine.Entries(machine.Bytes("")) + QStringList({"data disk", "work"}));
    QCOMPARE(Texts(files.model()), QStringList({"hosts"}));

    // "work" sorts after "data disk" and is therefore the last row.
    ClickRow(&folders, folders.model()->rowCount() - 1);
    QTest::keyClick(&folders, Qt::Key_Return);
    QCOMPARE(machine.system.reads, 2);
    QCOMPARE(changes.count(), 2);
    QCOMPARE(Texts(folders.model()), machine.Entries(machine.Bytes("work")) + QStringList({"sub"}));
    QCOMPARE(Texts(files.model()), QStringList({"job.txt"}));

    drives.setFocus();
    // End chooses the last drive, which is "/ram" or "N:". The folder list follows the chooser and
    // the file list follows the folder list, without a call from the test.
    QTest::keyClick(&drives, Qt::Key_End);
    QCOMPARE(folders.directory(), other);
    QCOMPARE(machine.system.reads, 3);
    QCOMPARE(changes.count(), 3);
    QCOMPARE(Texts(folders.model()), machine.Entries(other) + QStringList({"tmp"}));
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
    // Refuses the reading but not the entering. It is set before the lists exist, so it meets
    // their very first reading.
    machine.Deny("locked", FakeFolderSystem::At::Reading);
    DirectoryListBox folders(machine.system);
    FileListBox files(machine.system);
    folders.setFileList(&files);
    // Attached before show(), because the failure comes when the lists are first filled. Both
    // lists are shown, yet it is reported once.
    QSignalSpy failures(&folders, &DirectoryListBox::failed);
    files.show();
    folders.show();
    QVERIFY(QTest::qWaitForWindowExposed(&folders));
    QCOMPARE(failures.count(), 1);
    QCOMPARE(failures.at(0).at(0).toString(), machine.RefusalText(machine.DeniedCode()));
    // The path down to the parent of "locked". The subfolder "inner" must not appear, since the
    // folder that holds it could not be read.
    const QStringList path = machine.Entries(machine.Bytes(""));
    QCOMPARE(Texts(folders.model()), path + QStringList({"locked"}));
    QCOMPARE(folders.currentIndex().data().toString(), QStringLiteral("locked"));

    QSignalSpy changes(&files, &FileListBox::changed);
    // The last entry of the path is the parent: with "/" and "home" as the path, row 1.
    ClickRow(&folders, static_cast<int>(path.size()) - 1);
    QTest::keyClick(&folders, Qt::Key_Return);
    QCOMPARE(folders.directory(), machine.Bytes(""));
    // The texts are the same as before the move, but "locked" is now a subfolder and no longer the
    // current folder, which the next check tells apart.
    QCOMPARE(Texts(folders.model()), path + QStringList({"locked"}));
    QCOMPARE(folders.currentIndex().data().toString(), path.last());
    QCOMPARE(files.directory(), machine.Bytes(""));
    QCOMPARE(Texts(files.model()), QStringList({"outside.txt"}));
    QCOMPARE(changes.count(), 1);
}

void DirectoryListBoxTest::eachLevelIsIndentedWithThePictureOfItsKind_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<QStringList>("entries");
    RulesRow(Rules::Linux, "root, two levels, two subfolders")
        << QStringList({"/", "home", "Temp", "Alpha", "beta"});
    RulesRow(Rules::Windows, "drive, two levels, two subfolders")
        << QStringList({"C:\\", "Work", "Temp", "Alpha", "beta"});
}

// From the drawn list: each path entry one step right of the one above, the subfolders one step
// right of the current folder; open folders above it, its own picture, closed ones below it.
void DirectoryListBoxTest::eachLevelIsIndentedWithThePictureOfItsKind()
{
    QFETCH(Rules, rules);
    QFETCH(QStringList, entries);
    Machine machine(rules);
    machine.Folder("Temp/Alpha");
    machine.Folder("Temp/beta");
    machine.StartIn("Temp");
    DirectoryListBox folders(machine.system);
    folders.show();
    QVERIFY(QTest::qWaitForWindowExposed(&folders));
    QCOMPARE(Texts(folders.model()), entries);
    // The highlight and the focus frame would tint the current folder's picture.
    folders.clearFocus();
    // A selected row would still be drawn highlighted after the focus has gone, so the selection
    // has to go as well.
    folders.selectionModel()->clearSelection();
    // The viewport is grabbed rather than the whole widget because visualRect() gives viewport
    // coordinates.
    const QImage drawn = folders.viewport()->grab().toImage();
    const QColor base = folders.palette().color(QPalette::Base);
    const QImage open = DrawnPicture(BrowserPicture::OpenFolder, base, drawn.format());
    const QImage current = DrawnPicture(BrowserPicture::CurrentFolder, base, drawn.format());
    const QImage closed = DrawnPicture(BrowserPicture::ClosedFolder, base, drawn.format());
    // If two pictures were alike, the search below could find the wrong kind and still pass.
    QVERIFY(open != current && current != closed && open != closed);

    // For each row, its steps to the right of the root and its picture. Temp stands at 2 steps,
    // which is 20 pixels, and its two subfolders both at 3, which is 30.
    const QList<QPair<int, QImage>> expected = {
        {0, open}, {1, open}, {2, current}, {3, closed}, {3, closed}};
    const QRect first = folders.visualRect(folders.model()->index(0, 0));
    // The root's place is measured, not assumed, so the margins of the style don't matter. It must
    // be found, or the sums below would start from -1.
    const int rootLeft = PictureLeft(drawn, first, open);
    QVERIFY(rootLeft >= 0);
    constexpr int kStep = 10;
    for (int row = 0; row < expected.size(); ++row) {
        const QRect area = folders.visualRect(folders.model()->index(row, 0));
        // A missing or wrong picture gives -1, which can't equal the expected place, as that is 0
        // or more.
        QCOMPARE(PictureLeft(drawn, area, expected[row].second),
                 rootLeft + kStep * expected[row].first);
    }
}

QTEST_MAIN(DirectoryListBoxTest)
#include "directorylistbox_test.moc"
