#include "browseerror.h"
#include "browserpictures.h"
#include "directorycalls.h"
#include "directorylistbox.h"
#include "drivecombobox.h"
#include "filelistbox.h"
#include "filesize.h"
#include "filtercombobox.h"
#include "folderreader.h"
#include "mounts.h"
#include "namelist.h"
#include "pathcodec.h"
#include "wildcard.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Descriptions and masks alternate, parted by bars, so this holds two entries. It must equal the
// text a new FilterComboBox starts with, which constructionListsNothing checks.
const QString kInitialFilter =
    QStringLiteral("Все файлы (*.*)|*.*|Архивы (*.zip; *.rar; *.arj)|*.zip;*.rar;*.arj");

// The seam: a folder whose path begins with g_refused cannot be entered or read.
std::string g_refused;
// The errno that both refusing calls report; init sets it back to EACCES.
int g_refusal = EACCES;
// Reads of "/" are served from this folder, so that a listing of the root needs no files there.
std::string g_rootStandIn;
// Counted before the refusal is decided, so a refused opening counts too.
int g_opens = 0;

// Refuses by plain text prefix: with g_refused "/tmp/x/locked" it also refuses
// "/tmp/x/locked/inner" and "/tmp/x/locked2". The test for an empty g_refused is needed because
// every path begins with the empty string.
int RefusingChangeDirectory(const char *path)
{
    if (!g_refused.empty() && std::string(path).rfind(g_refused, 0) == 0) {
        errno = g_refusal;
        return -1;
    }
    return ::chdir(path);
}

// The override cursor that each opening of a folder met, or -1 for none.
QList<int> g_cursorsAtOpen;

// Cursor shapes count up from 0 for the arrow, so -1 cannot be mistaken for one.
int OverrideCursorShape()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor ? static_cast<int>(cursor->shape()) : -1;
}

DIR *RefusingOpenDirectory(const char *path)
{
    ++g_opens;
    g_cursorsAtOpen.append(OverrideCursorShape());
    if (!g_refused.empty() && std::string(path).rfind(g_refused, 0) == 0) {
        errno = g_refusal;
        return nullptr;
    }
    // Only the exact path "/" is redirected. Entering is not, so the process really stands in the
    // root while the names come from the other folder.
    if (!g_rootStandIn.empty() && std::string(path) == "/")
        return ::opendir(g_rootStandIn.c_str());
    return ::opendir(path);
}

// Filled by useFakeMounts and not cleared by init. That does no harm to later tests, since init
// puts the system's own mount functions back and nothing reads this text then.
std::string g_mountTable;

std::string FakeMountTable()
{
    return g_mountTable;
}

// Keyed by device, as the mount table names it. /dev/sdb1 has no label here, which gives
// drivesFromMountTable an entry without brackets.
std::map<std::string, std::string> FakeLabels()
{
    return {{"/dev/sda1", "rootfs"}, {"/dev/sda2", "Data"}, {"/dev/sr0", "Ubuntu 24"}};
}

// Tells the memory stick from the fixed disks: of the devices in the fake table only the one
// mounted at media/usb is removable.
bool FakeRemovable(const std::string &device)
{
    return device == "/dev/sdb1";
}

// Gives what the user sees, row by row. Bytes that are not UTF-8 show as U+FFFD here, so exact
// names have to be compared through PathToBytes instead.
QStringList Texts(const QAbstractItemModel *model)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->index(row, 0).data().toString());
    return texts;
}

// The order of the lists: names by their fold keys, names with equal keys by their bytes.
bool ListedBefore(const std::string &a, const std::string &b)
{
    // std::string compares bytes as unsigned, so letters beyond ASCII come after the ASCII ones.
    // "README" and "readme" have equal keys, and the bytes decide: R is 0x52, r is 0x72.
    const std::string keyA = dunvari::FoldCase(a);
    const std::string keyB = dunvari::FoldCase(b);
    return keyA != keyB ? keyA < keyB : a < b;
}

// Runs the names through NameList's own sort and copies each out by its length, as bytes, so that
// a test can compare them with an order worked out separately.
QList<QByteArray> Sorted(const std::vector<std::string> &names)
{
    NameList list;
    for (const std::string &name : names)
        list.append(name);
    list.sort();
    QList<QByteArray> sorted;
    for (std::size_t row = 0; row < list.size(); ++row)
        sorted.append(QByteArray(list.at(row).data(), static_cast<qsizetype>(list.at(row).size())));
    return sorted;
}

QStringList ComboTexts(const QComboBox &combo)
{
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts.append(combo.itemText(i));
    return texts;
}

} // namespace

// A slot ending in _data fills the table of rows for the test of the same name, and init and
// cleanup run around each row, so rows share no files either. A new test has to stand under
// private slots to be run.
class BrowserTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sortsWithoutRegardToCase();
    void listingOrder_data();
    void listingOrder();
    void sortAgreesWithFoldKeysOnManyNames();
    void errorMessages_data();
    void errorMessages();
    void picturesHaveFallbacks();
    void picturesComeFromTheUsersTheme();
    void pathsKeepBytesThatAreNotUtf8();

    void constructionListsNothing();
    void firstReadOfThePathListsOnce();
    void selectedPathInAFolder();
    void selectedPathAtTheRoot();
    void emptyListRaisesOneChange_data();
    void emptyListRaisesOneChange();
    void clickOnSelectedFileRaisesNothing();
    void keyboardMoveRaisesOneChange();
    void keyboardSelectsTheOnlyEntry_data();
    void keyboardSelectsTheOnlyEntry();
    void masks_data();
    void masks();
    void manyPatternsReadTheFolderOnce();
    void hiddenFilesAndFoldersNeverListed();
    void sameFolderListsNothingAnew();
    void foldersDifferingInCaseAreDifferent();
    void notUtf8NameIsListedAndMeasured();
    void firstListingOnShowReportsRefusal();
    void folderNotUtf8OpensAndNamesRealFiles();
    void refusedFolderRaisesAndKeepsEntries_data();
    void refusedFolderRaisesAndKeepsEntries();

    void filterText_data();
    void filterText();
    void sameMaskListsNothingAnew();
    void maskDifferingInCaseListsAnew();
    void emptyMaskEmptiesTheList();
    void storedFiltersAppliedAtStart();
    void storedFiltersEqualToInitialChangeNothing_data();
    void storedFiltersEqualToInitialChangeNothing();
    void filterWithoutEntriesGivesEveryName();

    void folderListShowsPathAndSubfolders();
    void folderListOpensOnDoubleClickAndEnter();
    void folderListRefusalKeepsBothLists();
    void oneReadingServesBothLists();
    void busyCursorWhileListing_data();
    void busyCursorWhileListing();
    void unreadableStartFolderShowsItsPath();

    void driveChooserOffersMounts();
    void drivesFromMountTable();
    void choosingADriveMovesTheFolderList();
    void driveChoiceFailureKeepsNewEntry();
    void driveChooserFollowsTheFolderList_data();
    void driveChooserFollowsTheFolderList();

private:
    void makeFile(const QString &name, qint64 size = 0);
    void makeFolder(const QString &name);
    // To be called before a DriveComboBox is built or MountedDrives is asked, as the tests here
    // do; the next init undoes it.
    void useFakeMounts();

    // Owned by the test object from init to cleanup and null in between.
    QTemporaryDir *m_temp = nullptr;
    // The resolved path, without a trailing slash, so that "/name" can be appended.
    QString m_root;
    // The process's folder from before the test, to which cleanup returns.
    QString m_startFolder;
};

void BrowserTest::init()
{
    // The static is filled at the first init, before a test has replaced anything, so it holds the
    // system's own functions. The next line puts them back before each later test.
    static const MountSources systemMounts = MountCalls();
    MountCalls() = systemMounts;
    m_startFolder = QDir::currentPath();
    m_temp = new QTemporaryDir;
    QVERIFY(m_temp->isValid());
    // The system reports the current folder with links resolved. Were the temporary path to lead
    // through a link, comparing it with directory() or currentPath() would fail without this.
    m_root = QDir(m_temp->path()).canonicalPath();
    QVERIFY(QDir::setCurrent(m_root));
    // Set anew for each test because some put the real chdir here to let a folder be entered but
    // not read.
    Calls().changeDirectory = &RefusingChangeDirectory;
    Calls().openDirectory = &RefusingOpenDirectory;
    g_refused.clear();
    g_refusal = EACCES;
    g_rootStandIn.clear();
    g_opens = 0;
    g_cursorsAtOpen.clear();
}

void BrowserTest::cleanup()
{

    g_refused.clear();
    g_rootStandIn.clear();
    // The process leaves the temporary folder before it is deleted. Otherwise it would stand in a
    // folder that no longer exists, and the next init would have no start folder to remember.
    QDir::setCurrent(m_startFolder);
    delete m_temp;
    m_temp = nullptr;
}

// Fills the file with size bytes of 'x'; size 0 leaves it empty. A failed check returns from this
// helper only, so the test goes on although it is marked as failed.
void BrowserTest::makeFile(const QString &name, qint64 size)
{
    QFile file(m_root + QLatin1Char('/') + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(QByteArray(size, 'x')) == size);
}

void BrowserTest::makeFolder(const QString &name)
{
    // mkpath makes missing parents too, so "Temp/beta" needs no earlier call for "Temp".
    QVERIFY(QDir(m_root).mkpath(name));
}

// Makes the folders that the fake table mounts, then the table itself. The mount points lie under
// the scratch folder so that choosing a drive can really enter it; "gone" is in the table but is
// not created.
void BrowserTest::useFakeMounts()
{
    for (const char *folder :
         {"media/usb", "mnt/share", "media/cdrom", "ram", "data disk", "nfs", "work"})
        makeFolder(folder);
    makeFile("hosts");
    // The lines follow Linux's mountinfo layout: the fifth field is the mount point, and after the
    // lone dash come the file system type and the source. A blank in a path is written as octal
    // \040. One arg() call replaces every %1.
    const QString r = m_root;
    g_mountTable = QStringLiteral("22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                                  "23 22 0:21 / /proc rw - proc proc rw\n"
                                  "24 22 0:22 / /sys rw - sysfs sysfs rw\n"
                                  "25 24 0:23 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
                                  "26 22 0:5 / /dev rw - devtmpfs udev rw\n"
                                  "27 22 0:25 / /run rw - tmpfs tmpfs rw\n"
                                  "28 22 8:17 / %1/media/usb rw - vfat /dev/sdb1 rw\n"
                                  "29 22 0:40 / %1/mnt/share rw - cifs //server/Share rw\n"
                                  "30 22 11:0 / %1/media/cdrom ro - iso9660 /dev/sr0 ro\n"
                                  "31 22 0:41 / %1/ram rw - tmpfs tmpfs rw\n"
                                  "32 22 8:2 / %1/data\\040disk rw - ext4 /dev/sda2 rw\n"
                                  "33 22 8:1 /etc/hosts %1/hosts rw - ext4 /dev/sda1 rw\n"
                                  "34 22 0:42 / %1/nfs rw - nfs4 fileserver:/export/home rw\n"
                                  "35 22 0:43 / %1/gone rw - ext4 /dev/sda3 rw\n"
                                  "36 22 0:44 / %1/gone rw - proc proc rw\n")
                       .arg(r)
                       .toStdString();
    // These stay in place after the test ends, until the next init restores the saved ones.
    MountCalls().mountTable = &FakeMountTable;
    MountCalls().labelsByDevice = &FakeLabels;
    MountCalls().isRemovable = &FakeRemovable;
}

void BrowserTest::sortsWithoutRegardToCase()
{
    NameList names;
    for (const char *name : {"b.txt", "A.txt", "a.txt", "C.TXT", "Ärger", "ä", "Б", "а", "10", "9"})
        names.append(name);
    names.sort();
    QStringList sorted;
    for (std::size_t i = 0; i < names.size(); ++i)
        sorted.append(
            QString::fromUtf8(names.at(i).data(), static_cast<qsizetype>(names.at(i).size())));
    // Digits compare as characters, so "10" precedes "9". "A.txt" and "a.txt" have equal keys and
    // fall in byte order. "ä" precedes "Ärger" because its key is the beginning of the other's.
    QCOMPARE(sorted,
             QStringList({"10", "9", "A.txt", "a.txt", "b.txt", "C.TXT", "ä", "Ärger", "а", "Б"}));
}

void BrowserTest::listingOrder_data()
{
    // Each row in the order the list shows it.
    QTest::addColumn<QList<QByteArray>>("names");
    // ё stands after я, as its code point does: in UTF-8 ё is D1 91 and я is D1 8F. A dictionary
    // would put it elsewhere.
    QTest::newRow("Cyrillic") << QList<QByteArray>{"а", "Б", "в.txt", "Я", "ё2", "Ёлка"};
    // The underscore shows which case the keys use: at 0x5F it lies above Z (0x5A) but below a
    // (0x61), so it comes before "A.txt" only when letters are folded to lower case.
    QTest::newRow("upper case") << QList<QByteArray>{"10",    "9",     "_under", "A.txt",
                                                     "b.TXT", "C.txt", "Z",      "ä"};
    // Names with equal keys fall back to their bytes: "README" precedes "ReadMe" because E is 0x45
    // and e is 0x65. "readme.md" follows all three, its key being longer.
    QTest::newRow("differing only in case") << QList<QByteArray>{
        "README", "ReadMe", "readme", "readme.md", "ПРИВЕТ", "Привет", "привет"};
    // The literal "\xd0" "A" is split because A is a hex digit and would otherwise join the
    // escape. "\xd0\x90" and "\xd0\xb0" are А and а, whose keys are equal, so their bytes order
    // them.
    QTest::newRow("not UTF-8") << QList<QByteArray>{"A\xfe",
                                                    "a\xff",
                                                    "\xc0\x80",
                                                    "\xd0",
                                                    "\xd0"
                                                    "A",
                                                    "\xd0\x90",
                                                    "\xd0\xb0",
                                                    "\xff"};
    // After folding, the names agree through the 19 bytes of "holiday photos 2024", so later bytes
    // or the original case must decide. "(10)" comes before "(2)", as 1 is less than 2.
    QTest::newRow("longer than the sort prefix, sharing it")
        << QList<QByteArray>{"HOLIDAY PHOTOS 2024",
                             "holiday photos 2024 - Alps.jpg",
                             "holiday photos 2024 - alps.jpg",
                             "Holiday Photos 2024 - beach.JPG",
                             "holiday photos 2024 - Beach.jpg",
                             "Holiday Photos 2024 - Beach.jpg (10)",
                             "holiday photos 2024 - beach.jpg (2)"};
    // Eleven or twenty-three ASCII letters stand before the two-byte letter, so its two bytes are
    // the 12th and 13th or the 24th and 25th. Ѐ and ѐ fold alike, and Ѐ comes first by its bytes,
    // D0 80 against D1 90.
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

// Checks each row twice: the listing read from a real folder and a std::sort with ListedBefore
// must both give the order in the table.
void BrowserTest::listingOrder()
{
    QFETCH(QList<QByteArray>, names);
    const std::string folder = m_root.toStdString() + "/order";
    QCOMPARE(::mkdir(folder.c_str(), 0755), 0);
    // Made in an order unlike the expected one, so that the listing has something to sort.
    std::vector<std::string> made;
    // Takes every second name from the end, then the loop below takes the rest. Six names are made
    // in the order 5, 3, 1, 4, 2, 0.
    for (qsizetype i = names.size() - 1; i >= 0; i -= 2)
        made.push_back(names[i].toStdString());
    for (qsizetype i = names.size() - 2; i >= 0; i -= 2)
        made.push_back(names[i].toStdString());
    for (const std::string &name : made) {
        const int fd = ::open((folder + "/" + name).c_str(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    const NameList listed = ReadFiles(folder, "*");
    QList<QByteArray> shown;
    for (std::size_t row = 0; row < listed.size(); ++row)
        shown.append(
            QByteArray(listed.at(row).data(), static_cast<qsizetype>(listed.at(row).size())));
    // Sorts the names as they were made, not as listed, so this result owes nothing to ReadFiles.
    std::sort(made.begin(), made.end(), ListedBefore);
    QList<QByteArray> byKeys;
    for (const std::string &name : made)
        byKeys.append(QByteArray::fromStdString(name));
    // QTemporaryDir cannot remove names that are not UTF-8.
    for (const std::string &name : made)
        QCOMPARE(::unlink((folder + "/" + name).c_str()), 0);
    // Succeeds only on an empty folder, so it also shows that no file was left behind.
    QCOMPARE(::rmdir(folder.c_str()), 0);
    // The comparisons wait until the files are removed. A failing QCOMPARE returns at once, and
    // earlier it would leave names behind that the temporary folder cannot delete.
    QCOMPARE(byKeys, names);
    QCOMPARE(shown, names);
}

// Compares NameList's sort with std::sort by ListedBefore on 20000 made-up names, reaching
// mixtures that the table of listingOrder does not spell out.
void BrowserTest::sortAgreesWithFoldKeysOnManyNames()
{
    // Pieces that make names share long prefixes, differ only in case, hold letters of two
    // bytes at every offset and bytes that are not UTF-8.
    const std::vector<std::string> pieces{"a", "A", "я",    "Я",    "Ѐ",     "ѐ",
                                          "Ж", "ж", "\xd0", "\x90", "\xff",  "0",
                                          "9", " ", "_",    "file", "FILE_", "holiday photos "};
    // The fixed seed makes the same names in each run, so a failure can be repeated.
    std::mt19937 random(11);
    std::vector<std::string> names;
    for (int i = 0; i < 20000; ++i) {
        std::string name;
        // One to nine pieces to a name. With 18 pieces, one-piece names must repeat among so many,
        // so the sort is also checked to keep duplicates. A \xd0 piece followed by \x90 joins into
        // the letter А.
        const int count = 1 + static_cast<int>(random() % 9);
        for (int piece = 0; piece < count; ++piece)
            name += pieces[random() % pieces.size()];
        names.push_back(name);
    }
    QList<QByteArray> sorted = Sorted(names);
    // Sorts names in place, after Sorted has taken its own copy. Names that compare equal are the
    // same bytes, so it does not matter that std::sort leaves their order open.
    std::sort(names.begin(), names.end(), ListedBefore);
    QList<QByteArray> expected;
    for (const std::string &name : names)
        expected.append(QByteArray::fromStdString(name));
    QCOMPARE(sorted, expected);
}

// The numbers in the last three messages are Linux's values of EIO, ESTALE and ENOMEDIUM; an error
// without a wording of its own is told by its number.
void BrowserTest::errorMessages_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << ENOENT << "File not found";
    QTest::newRow("not a folder") << ENOTDIR << "File not found";
    QTest::newRow("denied") << EACCES << "File access denied";
    QTest::newRow("not permitted") << EPERM << "File access denied";
    QTest::newRow("input/output") << EIO << "I/O error 5";
    QTest::newRow("stale network handle") << ESTALE << "I/O error 116";
    QTest::newRow("no medium") << ENOMEDIUM << "I/O error 123";
}

void BrowserTest::errorMessages()
{
    QFETCH(int, error);
    QFETCH(QString, message);
    QCOMPARE(QString::fromUtf8(BrowseError(error).what()), message);
}

// Each picture must come out non-null under whatever theme the machine running the tests has, even
// one without such icons.
void BrowserTest::picturesHaveFallbacks()
{
    for (const BrowserPicture picture :
         {BrowserPicture::Floppy, BrowserPicture::Hard, BrowserPicture::Network,
          BrowserPicture::Cdrom, BrowserPicture::Ram}) {
        QVERIFY(!PictureFor(picture).pixmap(kDrivePictureSize).isNull());
    }
    for (const BrowserPicture picture : {BrowserPicture::OpenFolder, BrowserPicture::CurrentFolder,
                                         BrowserPicture::ClosedFolder}) {
        QVERIFY(!PictureFor(picture).pixmap(kFolderPictureSize).isNull());
    }
    // The leading colon names a resource built into the program, so this checks that the picture
    // was really linked in and not only found in a theme.
    QVERIFY(QFile::exists(QStringLiteral(":/icons/currentfolder.png")));
}

// Builds a small icon theme with a single red picture, then asks for a picture it has, one it
// lacks, and the first again with another theme name.
void BrowserTest::picturesComeFromTheUsersTheme()
{
    QTemporaryDir themes;
    QVERIFY(themes.isValid());
    QDir root(themes.path());
    QVERIFY(root.mkpath("mine/16x16/devices"));
    QFile index(root.filePath("mine/index.theme"));
    QVERIFY(index.open(QIODevice::WriteOnly));
    // The index must list 16x16/devices, because Qt looks for icons only in the folders the index
    // names.
    index.write("[Icon Theme]\nName=Mine\nDirectories=16x16/devices\n\n"
                "[16x16/devices]\nSize=16\nType=Fixed\n");
    // Closing writes out what is still buffered, so that Qt finds a complete index when it loads
    // the theme.
    index.close();
    QPixmap red(16, 16);
    red.fill(Qt::red);
    QVERIFY(red.save(root.filePath("mine/16x16/devices/drive-harddisk.png")));

    // Theme settings belong to the whole application, so they are saved here and restored before
    // the first comparison, which could return early and leave them changed for later tests.
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName("mine");
    const QImage hard = PictureFor(BrowserPicture::Hard).pixmap(16, 16).toImage();
    const QImage floppy = PictureFor(BrowserPicture::Floppy).pixmap(16, 16).toImage();
    // The search path still holds only the temporary folder, which has no theme of this name, so
    // the red picture must no longer be found.
    QIcon::setThemeName("hicolor");
    const QImage hardWithoutTheme = PictureFor(BrowserPicture::Hard).pixmap(16, 16).toImage();
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(themeName);

    // Pixel (8, 8) lies in the middle of the 16 by 16 picture; the solid red shows that it came
    // from the theme.
    QCOMPARE(hard.pixelColor(8, 8), QColor(Qt::red));
    // Names the theme lacks keep the program's own pictures.
    QVERIFY(!floppy.isNull());
    QVERIFY(floppy.pixelColor(8, 8) != QColor(Qt::red));
    QVERIFY(hardWithoutTheme.pixelColor(8, 8) != QColor(Qt::red));
}

void BrowserTest::pathsKeepBytesThatAreNotUtf8()
{
    // Besides valid names this tries bytes foreign to UTF-8, a letter followed by half of another
    // (D0 90 D0), and ED A0 80, which spells a surrogate that UTF-8 forbids. Each must come back
    // byte for byte.
    for (const std::string &bytes : {std::string("/tmp/plain"), std::string("/tmp/\xff\xfe.txt"),
                                     std::string("/tmp/\xd0\x90\xd0"), std::string("\xed\xa0\x80x"),
                                     std::string("/tmp/Архив.zip")}) {
        QCOMPARE(PathToBytes(PathFromBytes(bytes)), bytes);
    }
    // Valid UTF-8 has to become ordinary text, not only survive the way there and back.
    QCOMPARE(PathFromBytes("/tmp/Архив.zip"), QStringLiteral("/tmp/Архив.zip"));
}

void BrowserTest::constructionListsNothing()
{
    makeFile("a.txt");
    DriveComboBox drives;
    DirectoryListBox folders;
    FilterComboBox filters;
    FileListBox files;
    QSignalSpy changes(&files, &FileListBox::changed);
    drives.setDirList(&folders);
    folders.setFileList(&files);
    filters.setFileList(&files);
    // Building and joining the four choosers must open no folder and raise no event, while
    // directory(), mask() and filter() already answer with their starting values.
    QCOMPARE(g_opens, 0);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(files.model()->rowCount(), 0);
    QCOMPARE(files.directory(), m_root);
    QCOMPARE(folders.directory(), m_root);
    QCOMPARE(files.mask(), QStringLiteral("*.*"));
    QCOMPARE(filters.filter(), kInitialFilter);
}

void BrowserTest::firstReadOfThePathListsOnce()
{
    makeFile("b.txt");
    makeFile("a.txt");
    FileListBox files;
    QSignalSpy changes(&files, &FileListBox::changed);
    QStringList pathsSeenByHandler;
    // The handler asks for the path from within the event. If the list were not yet marked as read
    // at that moment, this would start another listing and another event.
    connect(&files, &FileListBox::changed, this,
            [&] { pathsSeenByHandler.append(files.fileName()); });
    // Nothing is selected, so the path is empty, but asking for it makes the first listing.
    QCOMPARE(files.fileName(), QString());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(pathsSeenByHandler, QStringList({QString()}));
    QCOMPARE(Texts(files.model()), QStringList({"a.txt", "b.txt"}));
    // Showing the list afterwards finds it already read and raises nothing more.
    files.show();
    QCOMPARE(changes.count(), 1);
}

void BrowserTest::selectedPathInAFolder()
{
    makeFolder("Temp");
    makeFile("Temp/a.zip");
    makeFile("Temp/b.zip");
    QVERIFY(QDir::setCurrent(m_root + "/Temp"));
    FileListBox files;
    files.show();
    QVERIFY(QTest::qWaitForWindowExposed(&files));
    // Attached after the show, whose listing raised an event of its own, so only the click is
    // counted.
    QSignalSpy changes(&files, &FileListBox::changed);
    QTest::mouseClick(files.viewport(), Qt::LeftButton, {},
                      files.visualRect(files.model()->index(1, 0)).center());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(files.fileName(), m_root + "/Temp/b.zip");
}

void BrowserTest::selectedPathAtTheRoot()
{
    makeFile("a.zip");
    // The root is entered for real, but its names are read from the scratch folder, so the test
    // needs no file in "/".
    g_rootStandIn = m_root.toStdString();
    QVERIFY(QDir::setCurrent("/"));
    FileListBox files;
    files.show();
    QVERIFY(QTest::qWaitForWindowExposed(&files));
    QCOMPARE(files.directory(), QStringLiteral("/"));
    QCOMPARE(Texts(files.model()), QStringList({"a.zip"}));
    QTest::mouseClick(files.viewport(), Qt::LeftButton, {},
                      files.visualRect(files.model()->index(0, 0)).center());
    // The root already ends in a slash, so joining must not add a second and give "//a.zip".
    QCOMPARE(files.fileName(), QStringLiteral("/a.zip"));
}

// Three ways to an empty list: nothing there, nothing matching, and only a name with a leading
// dot. Each must still raise the event once, or a listener would not learn that the listing took
// place.
void BrowserTest::emptyListRaisesOneChange_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("mask");
    QTest::newRow("empty folder") << QStringList() << "*.*";
    QTest::newRow("mask matching nothing") << QStringList({"a.txt", "b.doc"}) << "*.zip";
    QTest::newRow("only hidden files") << QStringList({".profile"}) << "*.*";
}

void BrowserTest::emptyListRaisesOneChange()
{
    QFETCH(QStringList, names);
    QFETCH(QString, mask);
    for (const QString &name : names)
        makeFile(name);
    FileListBox files;
    files.setMask(mask);
    QSignalSpy changes(&files, &FileListBox::changed);
    QCOMPARE(files.fileName(), QString());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(files.model()->rowCount(), 0);
}

void BrowserTest::clickOnSelectedFileRaisesNothing()
{
    makeFile("a.txt");
    makeFile("b.txt");
    FileListBox files;
    files.show();
    QVERIFY(QTest::qWaitForWindowExposed(&files));
    QSignalSpy changes(&files, &FileListBox::changed);
    const QPoint first = files.visualRect(files.model()->index(0, 0)).center();
    const QPoint second = files.visualRect(files.model()->index(1, 0)).center();
    QTest::mouseClick(files.viewport(), Qt::LeftButton, {}, first);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(files.fileName(), m_root + "/a.txt");
    // A second click, a click with Ctrl held and one on the blank space below the entries must all
    // leave the selection as it is. In other list views the last two could clear it.
    QTest::mouseClick(files.viewport(), Qt::LeftButton, {}, first);
    QTest::mouseClick(files.viewport(), Qt::LeftButton, Qt::ControlModifier, first);
    // Three pixels above the lower edge, which lies below both entries as long as the window is
    // taller than two rows.
    QTest::mouseClick(files.viewport(), Qt::LeftButton, {},
                      QPoint(5, files.viewport()->height() - 3));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(files.fileName(), m_root + "/a.txt");
    QTest::mouseClick(files.viewport(), Qt::LeftButton, {}, second);
    QCOMPARE(changes.count(), 2);
    QCOMPARE(files.fileName(), m_root + "/b.txt");
}

void BrowserTest::keyboardMoveRaisesOneChange()
{
    makeFile("a.txt");
    makeFile("b.txt");
    FileListBox files;
    files.show();
    QVERIFY(QTest::qWaitForWindowExposed(&files));
    QTest::mouseClick(files.viewport(), Qt::LeftButton, {},
                      files.visualRect(files.model()->index(0, 0)).center());
    QSignalSpy changes(&files, &FileListBox::changed);
    QTest::keyClick(&files, Qt::Key_Down);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(files.fileName(), m_root + "/b.txt");
    // The cursor is already on the last entry, so the key changes nothing and no event may follow.
    QTest::keyClick(&files, Qt::Key_Down);
    QCOMPARE(changes.count(), 1);
}

void BrowserTest::keyboardSelectsTheOnlyEntry_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("down") << int(Qt::Key_Down);
    QTest::newRow("up") << int(Qt::Key_Up);
    QTest::newRow("end") << int(Qt::Key_End);
    QTest::newRow("home") << int(Qt::Key_Home);
}

// The cursor already stands on the only entry, so the key cannot move it; it still selects.
void BrowserTest::keyboardSelectsTheOnlyEntry()
{
    QFETCH(int, key);
    makeFile("only.txt");
    FileListBox files;
    files.show();
    QVERIFY(QTest::qWaitForWindowExposed(&files));
    files.setFocus();
    QCOMPARE(files.fileName(), QString());
    QSignalSpy changes(&files, &FileListBox::changed);
    QTest::keyClick(&files, static_cast<Qt::Key>(key));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(files.fileName(), m_root + "/only.txt");
    // Now the entry is selected, so the same key must not raise a second event.
    QTest::keyClick(&files, static_cast<Qt::Key>(key));
    QCOMPARE(changes.count(), 1);
}

void BrowserTest::masks_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("listed");
    // Patterns ignore letter case: "*.arj" finds "a.ARJ" and "*.rar" finds "e.RaR".
    QTest::newRow("archives") << "*.zip;*.rar;*.arj"
                              << QStringList({"a.ARJ", "b.zip", "c.rar", "D.ZIP", "e.RaR"});
    // A name is listed once for each pattern it matches: "b.zip" fits both and stands twice,
    // "x.txt" fits only the first. Code working on the rows must not take names to be unique.
    QTest::newRow("overlapping patterns")
        << "*.*;*.zip"
        << QStringList(
               {"a.ARJ", "b.zip", "b.zip", "c.rar", "D.ZIP", "D.ZIP", "e.RaR", "notes", "x.txt"});
    // The second pattern is " *.rar" with its blank, so it fits only names that begin with a
    // blank, and "c.rar" is missing.
    QTest::newRow("blank belongs to the pattern")
        << "*.zip; *.rar" << QStringList({"b.zip", "D.ZIP"});
    // Splitting at the semicolons gives an empty pattern on either side of "*.txt"; neither adds a
    // row.
    QTest::newRow("empty patterns match nothing") << ";*.txt;" << QStringList({"x.txt"});
    // The question mark stands for exactly one character, so "notes" with its five is left out.
    QTest::newRow("question mark")
        << "?.*" << QStringList({"a.ARJ", "b.zip", "c.rar", "D.ZIP", "e.RaR", "x.txt"});
    QTest::newRow("no extension by star dot star") << "notes.*" << QStringList({"notes"});
}

void BrowserTest::masks()
{
    QFETCH(QString, mask);
    QFETCH(QStringList, listed);
    for (const char *name : {"x.txt", "D.ZIP", "c.rar", "a.ARJ", "b.zip", "e.RaR", "notes"})
        makeFile(name);
    FileListBox files;
    files.setMask(mask);
    QCOMPARE(files.fileName(), QString());
    QCOMPARE(Texts(files.model()), listed);
}

// However many patterns a mask holds, the folder may be opened only once; all 1004 are matched
// against the one reading.
void BrowserTest::manyPatternsReadTheFolderOnce()
{
    for (const char *name : {"a.x007", "B.X500", "c.x999", "d.y001", "notes"})
        makeFile(name);
    makeFolder("folder.x001");
    QStringList patterns;
    // The number is padded to three digits, so 7 gives "*.x007" and the patterns run to "*.x999".
    for (int i = 0; i < 1000; ++i)
        patterns.append(QStringLiteral("*.x%1").arg(i, 3, 10, QLatin1Char('0')));
    patterns += QStringList({"?.X500", "", "notes.*", "*"});
    FileListBox files;
    files.setMask(patterns.join(';'));
    QCOMPARE(files.fileName(), QString());
    QCOMPARE(g_opens, 1);
    // "B.X500" stands three times, for "*.x500", "?.X500" and "*". "a.x007" matches its number and
    // "*", "notes" matches "notes.*" and "*", and "d.y001" only "*". The folder "folder.x001" fits
    // a pattern too but is no file.
    QCOMPARE(Texts(files.model()), QStringList({"a.x007", "a.x007", "B.X500", "B.X500", "B.X500",
                                                "c.x999", "c.x999", "d.y001", "notes", "notes"}));
}

void BrowserTest::hiddenFilesAndFoldersNeverListed()
{
    makeFile("visible.txt");
    makeFile(".hidden.txt");
    makeFolder("folder.txt");
    makeFolder(".config");
    makeFile("target.txt");
    QVERIFY(QFile::link(m_root + "/folder.txt", m_root + "/link-to-folder.txt"));
    QVERIFY(QFile::link(m_root + "/target.txt", m_root + "/link-to-file.txt"));
    // The target does not exist, so nothing tells that this is a folder, and the link is listed
    // among the files.
    QVERIFY(QFile::link(m_root + "/missing", m_root + "/broken-link.txt"));
    FileListBox files;
    QCOMPARE(files.fileName(), QString());
    QCOMPARE(Texts(files.model()),
             QStringList({"broken-link.txt", "link-to-file.txt", "target.txt", "visible.txt"}));
}

void BrowserTest::sameFolderListsNothingAnew()
{
    makeFolder("one");
    FileListBox files;
    QCOMPARE(files.fileName(), QString());
    QSignalSpy changes(&files, &FileListBox::changed);
    // Setting the folder and mask already in use must be noticed as no change, since a new listing
    // would raise an event.
    files.setDirectory(m_root);
    files.setMask(QStringLiteral("*.*"));
    QCOMPARE(changes.count(), 0);
    files.setDirectory(m_root + "/one");
    QCOMPARE(changes.count(), 1);
    QCOMPARE(files.directory(), m_root + "/one");
    // Opening a folder in the list also moves the process's current folder there.
    QCOMPARE(QDir::currentPath(), m_root + "/one");
}

// Needs a file system that tells "a" from "A". A comparison of paths without regard to case would
// take the second folder for the first and list nothing.
void BrowserTest::foldersDifferingInCaseAreDifferent()
{
    makeFolder("a");
    makeFolder("A");
    makeFile("A/inside.txt");
    QVERIFY(QDir::setCurrent(m_root + "/a"));
    FileListBox files;
    QCOMPARE(files.fileName(), QString());
    QSignalSpy changes(&files, &FileListBox::changed);
    files.setDirectory(m_root + "/A");
    QCOMPARE(changes.count(), 1);
    QCOMPARE(Texts(files.model()), QStringList({"inside.txt"}));
}

void BrowserTest::notUtf8NameIsListedAndMeasured()
{
    const std::string name = "bad\xff\xfe.txt";
    const std::string path = m_root.toStdString() + "/" + name;
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "12345", 5), ssize_t(5));
    ::close(fd);
    makeFile("good.txt", 2);
    FileListBox files;
    files.show();
    QVERIFY(QTest::qWaitForWindowExposed(&files));
    QCOMPARE(Texts(files.model()),
             QStringList({QStringLiteral("bad\uFFFD\uFFFD.txt"), "good.txt"}));
    // Row 0 is the badly encoded name, as "b" sorts before "g".
    QTest::mouseClick(files.viewport(), Qt::LeftButton, {},
                      files.visualRect(files.model()->index(0, 0)).center());
    QCOMPARE(PathToBytes(files.fileName()), path);
    // Five bytes were written, so this size can only come out if the path led to the very file
    // with the odd bytes.
    QCOMPARE(dunvari::FileSizeOf(PathToBytes(files.fileName())), std::int64_t(5));
    // QTemporaryDir cannot remove a name that is not UTF-8.
    QCOMPARE(::unlink(path.c_str()), 0);
}

void BrowserTest::firstListingOnShowReportsRefusal()
{
    makeFolder("locked");
    QVERIFY(QDir::setCurrent(m_root + "/locked"));
    g_refused = (m_root + "/locked").toStdString();
    DirectoryListBox folders;
    FileListBox files;
    folders.setFileList(&files);
    QSignalSpy changes(&files, &FileListBox::changed);
    QSignalSpy fileFailures(&files, &FileListBox::failed);
    QSignalSpy folderFailures(&folders, &DirectoryListBox::failed);
    // Each list tries its first reading when shown and has no caller to throw to, so the refusal
    // arrives as its failed signal.
    files.show();
    folders.show();
    QCOMPARE(fileFailures.count(), 1);
    QCOMPARE(fileFailures.at(0).at(0).toString(), QStringLiteral("File access denied"));
    QCOMPARE(folderFailures.count(), 1);
    QCOMPARE(changes.count(), 0);
    // After the failed try, asking for the path gives an empty one; it neither throws nor raises a
    // change.
    QCOMPARE(files.fileName(), QString());
    QCOMPARE(changes.count(), 0);
}

void BrowserTest::folderNotUtf8OpensAndNamesRealFiles()
{
    const std::string folder = m_root.toStdString() + "/dir\xff";
    QCOMPARE(::mkdir(folder.c_str(), 0755), 0);
    const std::string file = folder + "/in\xfe.bin";
    const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "123", 3), ssize_t(3));
    ::close(fd);
    DirectoryListBox folders;
    FileListBox files;
    folders.setFileList(&files);
    QCOMPARE(files.fileName(), QString());
    folders.show();
    files.show();
    QVERIFY(QTest::qWaitForWindowExposed(&folders));
    QVERIFY(QTest::qWaitForWindowExposed(&files));
    // The subfolders close the list, so the last row is the folder made above, whose own text
    // shows U+FFFD for the bad byte.
    const QModelIndex entry = folders.model()->index(folders.model()->rowCount() - 1, 0);
    QCOMPARE(entry.data().toString(), QStringLiteral("dir\uFFFD"));
    folders.setCurrentIndex(entry);
    QTest::keyClick(&folders, Qt::Key_Return);
    // The entry has to open by its bytes, not by its displayed text, which names no real folder.
    QCOMPARE(PathToBytes(folders.directory()), folder);
    QCOMPARE(PathToBytes(files.directory()), folder);
    QCOMPARE(folders.currentIndex().data().toString(), QStringLiteral("dir\uFFFD"));
    QTest::mouseClick(files.viewport(), Qt::LeftButton, {},
                      files.visualRect(files.model()->index(0, 0)).center());
    QCOMPARE(PathToBytes(files.fileName()), file);
    QCOMPARE(dunvari::FileSizeOf(PathToBytes(files.fileName())), std::int64_t(3));
    // QTemporaryDir cannot remove names that are not UTF-8.
    QCOMPARE(::unlink(file.c_str()), 0);
    QCOMPARE(::rmdir(folder.c_str()), 0);
}

void BrowserTest::refusedFolderRaisesAndKeepsEntries_data()
{
    QTest::addColumn<int>("error");
    // False refuses the folder at entering it, true only once it has been entered and is opened
    // for reading.
    QTest::addColumn<bool>("atRead");
    QTest::addColumn<QString>("message");
    QTest::newRow("denied entering") << EACCES << false << "File access denied";
    QTest::newRow("denied reading") << EACCES << true << "File access denied";
    QTest::newRow("stale mount") << EIO << false << "I/O error 5";
    QTest::newRow("no medium") << ENOMEDIUM << true << "I/O error 123";
}

void BrowserTest::refusedFolderRaisesAndKeepsEntries()
{
    QFETCH(int, error);
    QFETCH(bool, atRead);
    QFETCH(QString, message);
    makeFile("kept.txt");
    makeFolder("locked");
    makeFile("locked/secret.txt");
    FileListBox files;
    QCOMPARE(files.fileName(), QString());
    QSignalSpy changes(&files, &FileListBox::changed);
    g_refusal = error;
    g_refused = (m_root + "/locked").toStdString();
    // With the real chdir the folder is entered and the refusal comes from RefusingOpenDirectory,
    // so the list has to withdraw a move already begun.
    if (atRead)
        Calls().changeDirectory = &::chdir;
    try {
        files.setDirectory(m_root + "/locked");
        // Reached only if setDirectory did not throw; QFAIL ends the test there.
        QFAIL("no failure raised");
    } catch (const BrowseError &e) {
        QCOMPARE(QString::fromUtf8(e.what()), message);
        QCOMPARE(e.errorNumber(), error);
    }
    QCOMPARE(changes.count(), 0);
    // The folder, the entries and the silence of the event have to agree: a refused move leaves
    // the list as though it had not been tried.
    QCOMPARE(files.directory(), m_root);
    QCOMPARE(Texts(files.model()), QStringList({"kept.txt"}));
}

void BrowserTest::filterText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("descriptions");
    QTest::addColumn<QStringList>("masks");
    QTest::addColumn<QString>("mask");
    QTest::newRow("initial") << kInitialFilter
                             << QStringList({"Все файлы (*.*)", "Архивы (*.zip; *.rar; *.arj)"})
                             << QStringList({"*.*", "*.zip;*.rar;*.arj"}) << "*.*";
    QTest::newRow("empty") << "" << QStringList() << QStringList() << "*.*";
    QTest::newRow("blanks only") << "   " << QStringList() << QStringList() << "*.*";
    // Without a bar there is no pair of description and mask, so the text gives no entry, and the
    // mask falls back to "*.*".
    QTest::newRow("no bar") << "Text files *.txt" << QStringList() << QStringList() << "*.*";
    // Three parts make one pair; the third has no mask and is dropped. With a closing bar, as in
    // the next row, it has an empty mask and is kept.
    QTest::newRow("description at the end dropped")
        << "Text|*.txt|Lonely" << QStringList({"Text"}) << QStringList({"*.txt"}) << "*.txt";
    QTest::newRow("description with empty mask")
        << "Text|*.txt|Nothing|" << QStringList({"Text", "Nothing"}) << QStringList({"*.txt", ""})
        << "*.txt";
    QTest::newRow("blanks kept") << " A | *.a ;*.b" << QStringList({" A "})
                                 << QStringList({" *.a ;*.b"}) << " *.a ;*.b";
    // Two bars give three empty parts: one pair of empty texts and a leftover that is dropped. An
    // entry exists, so its empty mask counts and does not turn into "*.*".
    QTest::newRow("bars only") << "||" << QStringList({""}) << QStringList({""}) << "";
}

void BrowserTest::filterText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, descriptions);
    QFETCH(QStringList, masks);
    QFETCH(QString, mask);
    FilterComboBox filters;
    // Setting a filter equal to the current one changes nothing, so another is set first.
    // Otherwise the row with the initial text would pass without being taken apart.
    filters.setFilter(QStringLiteral("x|y"));
    filters.setFilter(text);
    QCOMPARE(filters.filter(), text);
    QCOMPARE(ComboTexts(filters), descriptions);
    QCOMPARE(filters.masks(), masks);
    QCOMPARE(filters.currentIndex(), descriptions.isEmpty() ? -1 : 0);
    QCOMPARE(filters.mask(), mask);
}

void BrowserTest::sameMaskListsNothingAnew()
{
    makeFile("a.zip");
    FilterComboBox filters;
    FileListBox files;
    filters.setFileList(&files);
    filters.setFilter(QStringLiteral("Zip|*.zip|Also zip|*.zip|All|*.*"));
    QCOMPARE(files.fileName(), QString());
    QSignalSpy changes(&files, &FileListBox::changed);
    filters.show();
    QVERIFY(QTest::qWaitForWindowExposed(&filters));
    // The first two entries have the same mask, so this step changes the choice but must not list
    // the folder again; the next Down, to "*.*", must.
    QTest::keyClick(&filters, Qt::Key_Down);
    QCOMPARE(filters.currentIndex(), 1);
    QCOMPARE(changes.count(), 0);
    QTest::keyClick(&filters, Qt::Key_Down);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(files.mask(), QStringLiteral("*.*"));
}

void BrowserTest::maskDifferingInCaseListsAnew()
{
    makeFile("a.zip");
    FilterComboBox filters;
    FileListBox files;
    filters.setFileList(&files);
    filters.setFilter(QStringLiteral("Zip|*.zip|ZIP|*.ZIP"));
    QCOMPARE(files.fileName(), QString());
    QSignalSpy changes(&files, &FileListBox::changed);
    filters.show();
    QVERIFY(QTest::qWaitForWindowExposed(&filters));
    QTest::keyClick(&filters, Qt::Key_Down);
    QCOMPARE(changes.count(), 1);
    // Masks are compared with regard to case although names are matched without it, so "*.ZIP"
    // counts as new, lists again and finds the same file.
    QCOMPARE(files.mask(), QStringLiteral("*.ZIP"));
    QCOMPARE(Texts(files.model()), QStringList({"a.zip"}));
}

void BrowserTest::emptyMaskEmptiesTheList()
{
    makeFile("a.zip");
    FilterComboBox filters;
    FileListBox files;
    filters.setFileList(&files);
    filters.setFilter(QStringLiteral("All|*.*|Nothing|"));
    QCOMPARE(files.fileName(), QString());
    QCOMPARE(files.model()->rowCount(), 1);
    filters.show();
    QVERIFY(QTest::qWaitForWindowExposed(&filters));
    QSignalSpy changes(&files, &FileListBox::changed);
    // The chosen entry has an empty mask, which matches no name: the list is emptied with one
    // event and does not go back to "*.*".
    QTest::keyClick(&filters, Qt::Key_Down);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(files.model()->rowCount(), 0);
}

void BrowserTest::storedFiltersAppliedAtStart()
{
    makeFile("a.zip");
    makeFile("b.txt");
    FilterComboBox filters;
    FileListBox files;
    filters.setFileList(&files);
    QSignalSpy changes(&files, &FileListBox::changed);
    // Before the first listing a new filter only passes its mask on. The folder is read once,
    // later, with "*.txt" already in place.
    filters.setFilter(QStringLiteral("Text|*.txt|Zip|*.zip"));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(g_opens, 0);
    QCOMPARE(filters.currentIndex(), 0);
    QCOMPARE(filters.currentText(), QStringLiteral("Text"));
    QCOMPARE(files.mask(), QStringLiteral("*.txt"));
    QCOMPARE(files.fileName(), QString());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(Texts(files.model()), QStringList({"b.txt"}));
}

void BrowserTest::storedFiltersEqualToInitialChangeNothing_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("same") << kInitialFilter;
    // The stored text is compared without regard to case, so this row too is taken as equal, and
    // filter() keeps its original letters.
    QTest::newRow("other letter case") << kInitialFilter.toUpper();
}

void BrowserTest::storedFiltersEqualToInitialChangeNothing()
{
    QFETCH(QString, stored);
    FilterComboBox filters;
    FileListBox files;
    filters.setFileList(&files);
    // Choosing an entry from code does not pass its mask to the file list, which is why that still
    // has "*.*" at the end.
    filters.setCurrentIndex(1);
    filters.setFilter(stored);
    QCOMPARE(filters.filter(), kInitialFilter);
    // A filter that was really replaced would put the choice back to entry 0, as filterText shows,
    // so index 1 means nothing was rebuilt.
    QCOMPARE(filters.currentIndex(), 1);
    QCOMPARE(files.mask(), QStringLiteral("*.*"));
}

void BrowserTest::filterWithoutEntriesGivesEveryName()
{
    makeFile("a.zip");
    FilterComboBox filters;
    FileListBox files;
    filters.setFileList(&files);
    filters.setFilter(QStringLiteral("Zip|*.zip"));
    QCOMPARE(files.mask(), QStringLiteral("*.zip"));
    filters.setFilter(QString());
    QCOMPARE(filters.count(), 0);
    // With no entry left there is no mask to use, and every name is shown. This differs from an
    // entry whose mask is empty, which shows none.
    QCOMPARE(files.mask(), QStringLiteral("*.*"));
}

void BrowserTest::folderListShowsPathAndSubfolders()
{
    makeFolder("Temp/beta");
    makeFolder("Temp/Alpha");
    makeFolder("Temp/.hidden");
    makeFile("Temp/file.txt");
    QVERIFY(QFile::link(m_root + "/Temp/Alpha", m_root + "/Temp/gamma-link"));
    QVERIFY(QDir::setCurrent(m_root + "/Temp"));
    DirectoryListBox folders;
    QCOMPARE(folders.model()->rowCount(), 0);
    folders.show();
    QVERIFY(QTest::qWaitForWindowExposed(&folders));
    QStringList expected({"/"});
    // With a scratch folder /tmp/x the rows begin "/", "tmp", "x". The link to a folder is listed
    // among the subfolders, while ".hidden" and the file are not.
    expected += m_root.mid(1).split('/');
    expected += QStringList({"Temp", "Alpha", "beta", "gamma-link"});
    QCOMPARE(Texts(folders.model()), expected);
    QCOMPARE(folders.currentIndex().data().toString(), QStringLiteral("Temp"));
    QCOMPARE(folders.directory(), m_root + "/Temp");
}

void BrowserTest::folderListOpensOnDoubleClickAndEnter()
{
    makeFolder("Temp/Alpha");
    makeFile("Temp/Alpha/in-alpha.txt");
    makeFile("Temp/in-temp.txt");
    QVERIFY(QDir::setCurrent(m_root + "/Temp"));
    DirectoryListBox folders;
    FileListBox files;
    folders.setFileList(&files);
    QCOMPARE(files.fileName(), QString());
    folders.show();
    QVERIFY(QTest::qWaitForWindowExposed(&folders));
    QSignalSpy changes(&files, &FileListBox::changed);
    const int alphaRow = folders.model()->rowCount() - 1;
    const QPoint alpha = folders.visualRect(folders.model()->index(alphaRow, 0)).center();
    // A single click only moves the cursor; the folder opens with the double click below.
    QTest::mouseClick(folders.viewport(), Qt::LeftButton, {}, alpha);
    QCOMPARE(folders.directory(), m_root + "/Temp");
    QTest::mouseDClick(folders.viewport(), Qt::LeftButton, {}, alpha);
    QCOMPARE(folders.directory(), m_root + "/Temp/Alpha");
    QCOMPARE(files.directory(), m_root + "/Temp/Alpha");
    QCOMPARE(changes.count(), 1);
    QCOMPARE(Texts(files.model()), QStringList({"in-alpha.txt"}));
    QCOMPARE(folders.currentIndex().data().toString(), QStringLiteral("Alpha"));

    // The current folder's own entry opens nothing; its parent does.
    QTest::keyClick(&folders, Qt::Key_Return);
    QCOMPARE(changes.count(), 1);
    // The row above the current folder is its parent, so Up and Return lead one level out.
    QTest::keyClick(&folders, Qt::Key_Up);
    QTest::keyClick(&folders, Qt::Key_Return);
    QCOMPARE(folders.directory(), m_root + "/Temp");
    QCOMPARE(changes.count(), 2);
    QCOMPARE(Texts(files.model()), QStringList({"in-temp.txt"}));

    // The first row is the root. Key_Enter is the key of the number pad, which has to open a
    // folder just as Key_Return does.
    QTest::keyClick(&folders, Qt::Key_Home);
    QTest::keyClick(&folders, Qt::Key_Enter);
    QCOMPARE(folders.directory(), QStringLiteral("/"));
    QCOMPARE(files.directory(), QStringLiteral("/"));
}

void BrowserTest::folderListRefusalKeepsBothLists()
{
    makeFolder("locked");
    makeFile("kept.txt");
    DirectoryListBox folders;
    FileListBox files;
    folders.setFileList(&files);
    QCOMPARE(files.fileName(), QString());
    folders.show();
    QVERIFY(QTest::qWaitForWindowExposed(&folders));
    const QStringList foldersBefore = Texts(folders.model());
    QSignalSpy changes(&files, &FileListBox::changed);
    QSignalSpy failures(&folders, &DirectoryListBox::failed);
    g_refused = (m_root + "/locked").toStdString();
    const QPoint locked =
        folders.visualRect(folders.model()->index(folders.model()->rowCount() - 1, 0)).center();
    QTest::mouseClick(folders.viewport(), Qt::LeftButton, {}, locked);
    QTest::mouseDClick(folders.viewport(), Qt::LeftButton, {}, locked);
    // The single click before the double click opens nothing, so one refusal is reported, not two.
    QCOMPARE(failures.count(), 1);
    QCOMPARE(failures.at(0).at(0).toString(), QStringLiteral("File access denied"));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(folders.directory(), m_root);
    // The folder list may be rebuilt only after the new folder was read; rebuilt earlier, it would
    // differ here.
    QCOMPARE(Texts(folders.model()), foldersBefore);
    QCOMPARE(files.directory(), m_root);
    QCOMPARE(Texts(files.model()), QStringList({"kept.txt"}));
}

// At start, on opening a folder and on a new drive, both lists show one folder: it is read once.
void BrowserTest::oneReadingServesBothLists()
{
    useFakeMounts();
    makeFile("work/job.txt");
    makeFolder("work/sub");
    makeFile("ram/in-ram.txt");
    makeFolder("ram/tmp");
    DriveComboBox drives;
    DirectoryListBox folders;
    FileListBox files;
    drives.setDirList(&folders);
    folders.setFileList(&files);
    QSignalSpy changes(&files, &FileListBox::changed);
    QCOMPARE(files.fileName(), QString());
    drives.show();
    folders.show();
    files.show();
    QVERIFY(QTest::qWaitForWindowExposed(&folders));
    // All three choosers are shown, but the reading made for fileName() also gave the subfolders,
    // so the folder list opens nothing itself.
    QCOMPARE(g_opens, 1);
    QCOMPARE(changes.count(), 1);
    // The number of rows the path takes: for /tmp/x two names and one for "/", so mid(3) begins at
    // the first subfolder.
    const int pathEntries = static_cast<int>(m_root.mid(1).split('/').size()) + 1;
    QCOMPARE(Texts(folders.model()).mid(pathEntries),
             QStringList({"data disk", "media", "mnt", "nfs", "ram", "work"}));
    QCOMPARE(Texts(files.model()), QStringList({"hosts"}));

    folders.setCurrentIndex(folders.model()->index(folders.model()->rowCount() - 1, 0));
    QTest::keyClick(&folders, Qt::Key_Return);
    QCOMPARE(g_opens, 2);
    QCOMPARE(changes.count(), 2);
    // The path has grown by one, so the opened folder itself now stands first after the scratch
    // folder's rows.
    QCOMPARE(Texts(folders.model()).mid(pathEntries), QStringList({"work", "sub"}));
    QCOMPARE(Texts(files.model()), QStringList({"job.txt"}));

    drives.setFocus();
    // The fake mounts are offered in the order of their paths, so the last entry is the one at
    // "ram".
    QTest::keyClick(&drives, Qt::Key_End);
    QCOMPARE(folders.directory(), m_root + "/ram");
    QCOMPARE(g_opens, 3);
    QCOMPARE(changes.count(), 3);
    QCOMPARE(Texts(folders.model()).mid(pathEntries), QStringList({"ram", "tmp"}));
    QCOMPARE(Texts(files.model()), QStringList({"in-ram.txt"}));
}

void BrowserTest::busyCursorWhileListing_data()
{
    QTest::addColumn<QString>("listing");
    QTest::addColumn<bool>("refused");
    for (const char *listing :
         {"first listing", "new mask", "opened folder", "folder list alone"}) {
        // Each way of listing gives two rows, one that succeeds and one that is refused, eight in
        // all.
        QTest::addRow("%s", listing) << listing << false;
        QTest::addRow("%s refused", listing) << listing << true;
    }
}

// The wait cursor shows while a folder is read and is gone however the listing ends, before
// any handler or failure box runs.
void BrowserTest::busyCursorWhileListing()
{
    QFETCH(QString, listing);
    QFETCH(bool, refused);
    makeFolder("sub");
    makeFile("sub/inner.txt");
    makeFile("top.txt");
    // Entering has to succeed even in the refused rows. The cursor is recorded in the opening
    // call, which a refusal at chdir would keep from being reached.
    Calls().changeDirectory = &::chdir;
    DirectoryListBox folders;
    FileListBox files;
    QList<int> cursorsAtSignals;
    // Notes the cursor at the moment a handler runs, when a busy cursor would still lie over a
    // message box opened there.
    const auto record = [&] { cursorsAtSignals.append(OverrideCursorShape()); };
    connect(&files, &FileListBox::changed, this, record);
    connect(&folders, &DirectoryListBox::failed, this, record);
    if (listing != "folder list alone")
        folders.setFileList(&files);
    // These two cases need a list already filled. The records of that first reading are dropped,
    // so that only the step under test is judged.
    if (listing == "new mask" || listing == "opened folder") {
        QCOMPARE(files.fileName(), QString());
        folders.show();
        QVERIFY(QTest::qWaitForWindowExposed(&folders));
        g_cursorsAtOpen.clear();
        cursorsAtSignals.clear();
    }
    const QString folder = listing == "opened folder" ? m_root + "/sub" : m_root;
    if (refused)
        g_refused = folder.toStdString();
    try {
        if (listing == "first listing")
            files.fileName();
        else if (listing == "new mask")
            files.setMask(QStringLiteral("*.txt"));
        else if (listing == "opened folder")
            folders.setDirectory(folder);
        else
            folders.show();
        // Reached when nothing was thrown. That is right for a listing not refused, and for the
        // folder list alone, which reports a refusal by its signal.
        QVERIFY(!refused || listing == "folder list alone");
    } catch (const BrowseError &e) {
        QVERIFY(refused);
        QCOMPARE(e.errorNumber(), EACCES);
    }
    QVERIFY(!g_cursorsAtOpen.isEmpty());
    for (const int shape : std::as_const(g_cursorsAtOpen))
        QCOMPARE(shape, static_cast<int>(Qt::WaitCursor));
    // A listing raises the change event, the folder list alone its failure.
    QCOMPARE(cursorsAtSignals.isEmpty(), (listing == "folder list alone") != refused);
    for (const int shape : std::as_const(cursorsAtSignals))
        QCOMPARE(shape, -1);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// A folder that may be entered but not read still shows the way out of it.
void BrowserTest::unreadableStartFolderShowsItsPath()
{
    makeFile("outside.txt");
    makeFolder("locked/inner");
    QVERIFY(QDir::setCurrent(m_root + "/locked"));
    g_refused = (m_root + "/locked").toStdString();
    Calls().changeDirectory = &::chdir;
    DirectoryListBox folders;
    FileListBox files;
    folders.setFileList(&files);
    QSignalSpy failures(&folders, &DirectoryListBox::failed);
    files.show();
    folders.show();
    QVERIFY(QTest::qWaitForWindowExposed(&folders));
    QCOMPARE(failures.count(), 1);
    QCOMPARE(failures.at(0).at(0).toString(), QStringLiteral("File access denied"));
    QStringList path({"/"});
    path += m_root.mid(1).split('/');
    // The subfolder "inner" cannot be known without reading, so the rows end with the current
    // folder.
    QCOMPARE(Texts(folders.model()), path + QStringList({"locked"}));
    QCOMPARE(folders.currentIndex().data().toString(), QStringLiteral("locked"));

    QSignalSpy changes(&files, &FileListBox::changed);
    // The last row of path is the scratch folder: for /tmp/x path has three entries and x is row
    // 2.
    folders.setCurrentIndex(folders.model()->index(static_cast<int>(path.size()) - 1, 0));
    QTest::keyClick(&folders, Qt::Key_Return);
    QCOMPARE(folders.directory(), m_root);
    // The same texts as before for another reason: "locked" was the end of the path and is now a
    // subfolder, so only the current row tells the two apart.
    QCOMPARE(Texts(folders.model()), path + QStringList({"locked"}));
    QCOMPARE(folders.currentIndex().data().toString(), path.last());
    QCOMPARE(files.directory(), m_root);
    QCOMPARE(Texts(files.model()), QStringList({"outside.txt"}));
    QCOMPARE(changes.count(), 1);
}

// Uses the machine's real mounts, so it checks only what holds whatever is mounted: the root comes
// first, /proc and /sys are absent, and the chosen entry lies on the way to the scratch folder.
void BrowserTest::driveChooserOffersMounts()
{
    DriveComboBox drives;
    const QStringList texts = ComboTexts(drives);
    QVERIFY(!texts.isEmpty());
    QVERIFY2(texts.first().startsWith(QStringLiteral("/ [")), qPrintable(texts.first()));
    for (const QString &text : texts) {
        QVERIFY2(!text.startsWith(QStringLiteral("/proc")) &&
                     !text.startsWith(QStringLiteral("/sys")),
                 qPrintable(text));
    }
    QVERIFY(!drives.drive().isEmpty());
    QVERIFY(m_root.startsWith(drives.drive()));
    QCOMPARE(drives.itemData(drives.currentIndex()).toString(), drives.drive());
}

void BrowserTest::drivesFromMountTable()
{
    useFakeMounts();
    const std::vector<Drive> drives = MountedDrives();
    QStringList texts;
    QList<int> kinds;
    for (const Drive &drive : drives) {
        texts.append(drive.text);
        kinds.append(static_cast<int>(drive.kind));
    }
    // Labels and network sources are shown in capitals, while the mount point keeps its case. The
    // memory disk has empty brackets. The system mounts, the file "hosts" and the folder "gone"
    // are not offered.
    QCOMPARE(texts, QStringList({"/ [ROOTFS]", m_root + "/data disk [DATA]",
                                 m_root + "/media/cdrom [UBUNTU 24]", m_root + "/media/usb",
                                 m_root + "/mnt/share //SERVER/SHARE",
                                 m_root + "/nfs FILESERVER:/EXPORT/HOME", m_root + "/ram []"}));
    // The kind follows the file system type or the device: iso9660 gives CdRom, cifs and nfs4
    // Network, tmpfs Ram. The vfat one is Removable through FakeRemovable.
    QCOMPARE(kinds, QList<int>({int(dunvari::DriveType::Fixed), int(dunvari::DriveType::Fixed),
                                int(dunvari::DriveType::CdRom), int(dunvari::DriveType::Removable),
                                int(dunvari::DriveType::Network), int(dunvari::DriveType::Network),
                                int(dunvari::DriveType::Ram)}));
    // The \040 of the table must have become a blank, or the folder could not be entered.
    QCOMPARE(drives[1].mountPoint, m_root + "/data disk");
}

void BrowserTest::choosingADriveMovesTheFolderList()
{
    useFakeMounts();
    makeFile("ram/in-ram.txt");
    QVERIFY(QDir::setCurrent(m_root + "/work"));
    DriveComboBox drives;
    DirectoryListBox folders;
    FileListBox files;
    drives.setDirList(&folders);
    folders.setFileList(&files);
    // Nothing is mounted at "work", so the root is the drive that holds it.
    QCOMPARE(drives.drive(), QStringLiteral("/"));
    QCOMPARE(drives.currentText(), QStringLiteral("/ [ROOTFS]"));
    QCOMPARE(files.fileName(), QString());
    QSignalSpy changes(&files, &FileListBox::changed);
    drives.show();
    QVERIFY(QTest::qWaitForWindowExposed(&drives));
    QCOMPARE(drives.itemIcon(0).isNull(), false);
    // A key on the chooser counts as the user's choice, so it moves the folder list, which takes
    // the file list along with a single change event.
    QTest::keyClick(&drives, Qt::Key_End);
    QCOMPARE(drives.drive(), m_root + "/ram");
    QCOMPARE(folders.directory(), m_root + "/ram");
    QCOMPARE(files.directory(), m_root + "/ram");
    QCOMPARE(changes.count(), 1);
    QCOMPARE(Texts(files.model()), QStringList({"in-ram.txt"}));
}

void BrowserTest::driveChoiceFailureKeepsNewEntry()
{
    useFakeMounts();
    QVERIFY(QDir::setCurrent(m_root));
    DriveComboBox drives;
    DirectoryListBox folders;
    FileListBox files;
    drives.setDirList(&folders);
    folders.setFileList(&files);
    QCOMPARE(files.fileName(), QString());
    int other = drives.currentIndex() == 0 ? 1 : 0;
    const QString otherDrive = drives.itemData(other).toString();
    g_refused = otherDrive.toStdString();
    g_refusal = ENOMEDIUM;
    QSignalSpy failures(&drives, &DriveComboBox::failed);
    QSignalSpy changes(&files, &FileListBox::changed);
    // Setting the index from code does not raise activated, the signal of a user's choice, so the
    // test raises it itself.
    drives.setCurrentIndex(other);
    emit drives.activated(other);
    QCOMPARE(failures.count(), 1);
    QCOMPARE(failures.at(0).at(0).toString(), QStringLiteral("I/O error 123"));
    // After a failure the chooser keeps the new entry while both lists stay in the old folder, so
    // for a time they disagree.
    QCOMPARE(drives.drive(), otherDrive);
    QCOMPARE(folders.directory(), m_root);
    QCOMPARE(files.directory(), m_root);
    QCOMPARE(drives.currentIndex(), other);
    QCOMPARE(changes.count(), 0);
    // Choosing the entry that already stands there is no new choice: the drive is not tried again
    // and no second failure is reported.
    emit drives.activated(other);
    QCOMPARE(failures.count(), 1);
}

void BrowserTest::driveChooserFollowsTheFolderList_data()
{
    QTest::addColumn<bool>("failedChoiceFirst");
    QTest::newRow("walking out of a mount") << false;
    QTest::newRow("after a failed choice") << true;
}

// Mounts nest: walking up out of one enters another, and the chooser shows the one that holds
// the folder, so choosing the first again brings the user back.
void BrowserTest::driveChooserFollowsTheFolderList()
{
    QFETCH(bool, failedChoiceFirst);
    useFakeMounts();
    makeFile("ram/in-ram.txt");
    makeFolder("ram/inner");
    QVERIFY(QDir::setCurrent(m_root + "/ram/inner"));
    DriveComboBox drives;
    DirectoryListBox folders;
    FileListBox files;
    drives.setDirList(&folders);
    folders.setFileList(&files);
    QCOMPARE(files.fileName(), QString());
    drives.show();
    folders.show();
    QVERIFY(QTest::qWaitForWindowExposed(&folders));
    const QString ram = m_root + "/ram";
    // Both "/" and "ram" contain the current folder; the deeper mount is the one shown.
    QCOMPARE(drives.drive(), ram);
    if (failedChoiceFirst) {
        const QString cdrom = m_root + "/media/cdrom";
        g_refused = cdrom.toStdString();
        g_refusal = ENOMEDIUM;
        const int index = drives.findData(cdrom);
        drives.setCurrentIndex(index);
        emit drives.activated(index);
        QCOMPARE(drives.drive(), cdrom);
        QCOMPARE(folders.directory(), ram + "/inner");
        // Lifted so that the moves below meet no refusal; the chooser stays on the drive that
        // failed.
        g_refused.clear();
    }

    QSignalSpy indexChanges(&drives, &QComboBox::currentIndexChanged);
    // For /tmp/x this gives 2: "/" is row 0, "tmp" row 1 and x row 2, the scratch folder itself.
    const int rootRow = static_cast<int>(m_root.mid(1).split('/').size());
    folders.setCurrentIndex(folders.model()->index(rootRow, 0));
    QTest::keyClick(&folders, Qt::Key_Return);
    QCOMPARE(folders.directory(), m_root);
    QCOMPARE(drives.drive(), QStringLiteral("/"));
    QCOMPARE(drives.currentText(), QStringLiteral("/ [ROOTFS]"));
    // The chooser follows the folder list without raising currentIndexChanged, so this correction
    // does not look like a new choice to its listeners.
    QCOMPARE(indexChanges.count(), 0);

    QSignalSpy changes(&files, &FileListBox::changed);
    drives.setFocus();
    QTest::keyClick(&drives, Qt::Key_End);
    QCOMPARE(drives.drive(), ram);
    // Choosing the drive leads to its top folder, not back to "inner" where the walk began.
    QCOMPARE(folders.directory(), ram);
    QCOMPARE(files.directory(), ram);
    QCOMPARE(Texts(files.model()), QStringList({"in-ram.txt"}));
    QCOMPARE(changes.count(), 1);
}

// Makes the QApplication the widgets need and runs the slots. The moc file is included below
// because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(BrowserTest)
#include "browser_test.moc"
