#include "application.h"
#include "boxwatcher.h"
#include "combobox.h"
#include "directorycalls.h"
#include "directorylistbox.h"
#include "drivecombobox.h"
#include "filelistbox.h"
#include "filtercombobox.h"
#include "fmain.h"
#include "infolabel.h"
#include "splitter.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                       "[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\r\n");
const QString kInitialFilter =
    QStringLiteral("Все файлы (*.*)|*.*|Архивы (*.zip; *.rar; *.arj)|*.zip;*.rar;*.arj");

QStringList infoBar(const TfmMain &window)
{
    return {window.laSpeedTitle->text(), window.laSpeedText->text(), window.laSizeTitle->text(),
            window.laSizeText->text(),   window.laTimeTitle->text(), window.laTimeText->text()};
}

QStringList infoBar(const QString &speed, const QString &size, const QString &time)
{
    return {QStringLiteral(" Скорость: "),       speed, QStringLiteral(" размер: "), size,
            QStringLiteral(" время загрузки: "), time};
}

// Clicks the file list entry with the given name, as a user would.
void clickFile(FileListBox *files, const QString &name)
{
    const QModelIndexList found = files->model()->match(files->model()->index(0, 0),
                                                        Qt::DisplayRole, name, 1, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    files->scrollTo(found.first());
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                      files->visualRect(found.first()).center());
}

std::string g_refused;

// Root may enter any folder, so the refusal a user without permission meets is made here.
int RefusingChangeDirectory(const char *path)
{
    if (g_refused == path) {
        errno = EACCES;
        return -1;
    }
    return ::chdir(path);
}

int g_opens = 0;

DIR *CountingOpenDirectory(const char *path)
{
    ++g_opens;
    return ::opendir(path);
}

DIR *RefusingOpenDirectory(const char *path)
{
    if (g_refused == path) {
        errno = EACCES;
        return nullptr;
    }
    return ::opendir(path);
}

// Puts the system's calls back however a test ends.
struct CallsRestorer
{
    DirectoryCalls saved = Calls();
    ~CallsRestorer() { Calls() = saved; }
};

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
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
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    void makeFile(const QString &name, qint64 size)
    {
        QFile file(QDir(m_startFolder).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_registry = m_home.filePath(QStringLiteral("config/registry.reg"));
        qputenv("DUNVARI_REGISTRY", QFile::encodeName(m_registry));
        m_startFolder = m_home.filePath(QStringLiteral("files"));
        QVERIFY(QDir().mkpath(m_startFolder));
        makeFile(QStringLiteral("mebibyte.bin"), 1048576);
        makeFile(QStringLiteral("small.txt"), 1536);
    }

    void init()
    {
        QFile::remove(m_registry);
        QVERIFY(QDir::setCurrent(m_startFolder));
    }

    void firstStartWithNoSettings()
    {
        BoxWatcher watcher;
        TfmMain window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Dunvari"));
        QCOMPARE(QApplication::applicationName(), QStringLiteral("Dunvari"));
        QCOMPARE(QApplication::applicationVersion(), QStringLiteral("1.0.0.21"));
        QCOMPARE(window.pos(), QPoint(190, 152));
        QCOMPARE(window.size(), QSize(572, 173));
        QCOMPARE(window.cbSpeeds->currentText(), QStringLiteral("28800 бод"));
        QCOMPARE(window.cbDivisions->currentText(), QStringLiteral("Килобайты"));
        QCOMPARE(window.cbFilters->filter(), kInitialFilter);
        QCOMPARE(infoBar(window), infoBar("28800 бод,", " --- ", " --- "));

        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(window.cbDrivers));
        QCOMPARE(infoBar(window), infoBar("28800 бод,", " --- ", " --- "));
        QVERIFY(watcher.boxes.isEmpty());
        QVERIFY(registryBytes().contains("[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]"));
    }

    void tabWalksTheControlsInOrder()
    {
        TfmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QList<QWidget *> order = {static_cast<QWidget *>(window.cbDrivers),
                                        window.lbFolders,
                                        window.cbSpeeds,
                                        window.cbFilters,
                                        window.cbDivisions,
                                        window.lbFiles,
                                        window.cbDrivers};
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order[i]);
        }
        for (int i = order.size() - 2; i >= 0; --i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget(), order[i]);
        }
    }

    void controlsAreNamedAndSpeakable()
    {
        TfmMain window;
        const QList<QPair<QWidget *, QString>> fields = {
            {window.paNavigator, "paNavigator"}, {window.paDrivers, "paDrivers"},
            {window.cbDrivers, "cbDrivers"},     {window.paFolders, "paFolders"},
            {window.lbFolders, "lbFolders"},     {window.paSpeeds, "paSpeeds"},
            {window.cbSpeeds, "cbSpeeds"},       {window.spVertical, "spVertical"},
            {window.paClient, "paClient"},       {window.cbFilters, "cbFilters"},
            {window.cbDivisions, "cbDivisions"}, {window.lbFiles, "lbFiles"},
            {window.paInfo, "paInfo"},           {window.laSpeedTitle, "laSpeedTitle"},
            {window.laSpeedText, "laSpeedText"}, {window.laSizeTitle, "laSizeTitle"},
            {window.laSizeText, "laSizeText"},   {window.laTimeTitle, "laTimeTitle"},
            {window.laTimeText, "laTimeText"}};
        for (const auto &[control, name] : fields) {
            QCOMPARE(control->objectName(), name);
            QCOMPARE(control->focusPolicy() != Qt::NoFocus,
                     name.startsWith("cb") || name.startsWith("lb"));
            // A label's accessible name would hide its text from a screen reader.
            QCOMPARE(control->accessibleName().isEmpty(),
                     !name.startsWith("cb") && !name.startsWith("lb"));
        }
    }

    void theWindowKeepsItsLeastSize()
    {
        TfmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.resize(100, 50);
        QCOMPARE(window.size(), QSize(548, 165));
        QCOMPARE(window.paClient->width(), 400);
        QCOMPARE(window.paNavigator->width(), 145);

        window.resize(800, 300);
        QCOMPARE(window.paNavigator->width(), 145);
        QCOMPARE(window.paClient->geometry(), QRect(149, 0, 651, 300));
        QCOMPARE(window.cbDivisions->geometry().right(), 650);
        QCOMPARE(window.lbFiles->geometry(), QRect(0, 22, 651, 300 - 44));
    }

    void theWholeInfoBarLineFitsAtTheDesignedSize()
    {
        TfmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.laSizeText->setText(QStringLiteral("1 024.00 Кб,"));
        window.laTimeText->setText(QStringLiteral("00:04:51"));
        window.paInfo->layout()->activate();
        const QList<InfoLabel *> labels = {window.laSpeedTitle, window.laSpeedText,
                                           window.laSizeTitle,  window.laSizeText,
                                           window.laTimeTitle,  window.laTimeText};
        int right = window.paInfo->contentsRect().left();
        for (InfoLabel *label : labels) {
            QCOMPARE(label->x(), right);
            right += label->fontMetrics().horizontalAdvance(label->text());
        }
        QVERIFY2(right <= window.paInfo->contentsRect().right() + 1,
                 qPrintable(QStringLiteral("the line ends at %1").arg(right)));
        QVERIFY(window.laTimeText->geometry().right() >= right - 1);
        QVERIFY(window.laSpeedTitle->font().bold() && window.laTimeTitle->font().bold());
        QVERIFY(!window.laSpeedText->font().bold());
    }

    void theSplitterSizesTheNavigator()
    {
        TfmMain window;
        window.resize(800, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Splitter *bar = window.spVertical;
        const auto drag = [bar](int dx, bool cancel = false) {
            QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(2, 50));
            QTest::mouseMove(bar, QPoint(2 + dx / 2, 50));
            QTest::mouseMove(bar, QPoint(2 + dx, 50));
            if (cancel)
                QTest::keyClick(bar, Qt::Key_Escape);
            QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(2 + dx, 50));
        };

        drag(60);
        QCOMPARE(window.paNavigator->width(), 205);
        QCOMPARE(window.spVertical->x(), 205);
        QCOMPARE(window.paClient->geometry(), QRect(209, 0, 591, 300));

        drag(-40, true);
        QCOMPARE(window.paNavigator->width(), 205);

        drag(5000);
        QCOMPARE(window.paNavigator->width(), 800 - 34);

        drag(-5000);
        QCOMPARE(window.paNavigator->width(), 0);
        QCOMPARE(window.spVertical->x(), 0);
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(2, 50));
        QCOMPARE(window.paNavigator->width(), Splitter::kMinSize);

        drag(200 - Splitter::kMinSize);
        QCOMPARE(window.paNavigator->width(), 200);
        drag(Splitter::kMinSize - 200);
        QCOMPARE(window.paNavigator->width(), 0);
    }

    void onlyANavigatorWiderThanTheWindowScrollsSideways()
    {
        TfmMain window;
        window.resize(800, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *scrollBar = window.findChild<QScrollBar *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(scrollBar);
        QVERIFY(!scrollBar->isVisible());

        QTest::mousePress(window.spVertical, Qt::LeftButton, {}, QPoint(2, 50));
        QTest::mouseMove(window.spVertical, QPoint(457, 50));
        QTest::mouseRelease(window.spVertical, Qt::LeftButton, {}, QPoint(457, 50));
        QCOMPARE(window.paNavigator->width(), 600);

        window.resize(700, 300);
        QVERIFY(!scrollBar->isVisible());
        QCOMPARE(window.paClient->x(), 604);
        QCOMPARE(window.paClient->width(), 400);

        window.resize(580, 300);
        QVERIFY(scrollBar->isVisible());
        QCOMPARE(scrollBar->maximum(), 604 - 580);
        QVERIFY(window.paNavigator->height() < 300);
        scrollBar->setValue(scrollBar->maximum());
        QCOMPARE(window.spVertical->geometry().right(), 579);
    }

    void choosingAFileSpeedAndUnitRecomputesTheBar()
    {
        BoxWatcher watcher;
        TfmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        clickFile(window.lbFiles, QStringLiteral("mebibyte.bin"));
        QCOMPARE(infoBar(window), infoBar("28800 бод,", "1 024.00 Кб,", "00:04:51"));

        window.cbDivisions->setFocus();
        QTest::keyClick(window.cbDivisions, Qt::Key_Home);
        QCOMPARE(window.cbDivisions->currentText(), QStringLiteral("Авто"));
        QCOMPARE(infoBar(window), infoBar("28800 бод,", "1 024.00 Кб,", "00:04:51"));
        QTest::keyClick(window.cbDivisions, Qt::Key_End);
        QCOMPARE(infoBar(window), infoBar("28800 бод,", "0.00 Гб,", "00:04:51"));

        window.cbSpeeds->setFocus();
        QTest::keyClick(window.cbSpeeds, Qt::Key_Home);
        QCOMPARE(infoBar(window), infoBar("1200 бод,", "0.00 Гб,", "01:56:31"));

        clickFile(window.lbFiles, QStringLiteral("small.txt"));
        QCOMPARE(window.laTimeText->text(), QStringLiteral("00:00:10"));
        QVERIFY(watcher.boxes.isEmpty());
    }

    void aNameThatIsNotUtf8IsMeasured()
    {
        const QByteArray name = QFile::encodeName(m_startFolder) + "/bad\xff name.bin";
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::ftruncate(fd, 2048), 0);
        ::close(fd);

        TfmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        clickFile(window.lbFiles, QStringLiteral("bad\uFFFD name.bin"));
        QCOMPARE(infoBar(window), infoBar("28800 бод,", "2.00 Кб,", "00:00:01"));
        QCOMPARE(::unlink(name.constData()), 0);
    }

    void storedSettingsChooseTheInitialEntries()
    {
        writeRegistry(QStringLiteral("\"Speed\"=\" 57600\"\r\n\"Division\"=\"0\"\r\n"
                                     "\"Accuracy\"=\"1\"\r\n"
                                     "\"Filters\"=\"  Текст|*.txt|Все|*.*  \"\r\n"));
        TfmMain window;
        QCOMPARE(window.cbSpeeds->currentText(), QStringLiteral("57600 бод"));
        QCOMPARE(window.cbDivisions->currentText(), QStringLiteral("Авто"));
        QCOMPARE(window.cbFilters->filter(), QStringLiteral("Текст|*.txt|Все|*.*"));
        QCOMPARE(window.cbFilters->currentText(), QStringLiteral("Текст"));
        QCOMPARE(window.lbFiles->mask(), QStringLiteral("*.txt"));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(window.lbFiles->model()->rowCount(), 1);
        clickFile(window.lbFiles, QStringLiteral("small.txt"));
        QCOMPARE(infoBar(window), infoBar("57600 бод,", "1.5 Кб,", "00:00:00"));
    }

    void aSpeedOffTheListIsReadAtEveryUpdate()
    {
        writeRegistry(QStringLiteral("\"Speed\"=\"33600\"\r\n"));
        TfmMain window;
        QCOMPARE(window.cbSpeeds->Selected(), -1);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        clickFile(window.lbFiles, QStringLiteral("mebibyte.bin"));
        QCOMPARE(window.laSpeedText->text(), QStringLiteral("33600 бод,"));
        QCOMPARE(window.laTimeText->text(), QStringLiteral("00:04:10"));

        writeRegistry(QStringLiteral("\"Speed\"=\"56000\"\r\n"));
        clickFile(window.lbFiles, QStringLiteral("small.txt"));
        QCOMPARE(window.laSpeedText->text(), QStringLiteral("56000 бод,"));
    }

    void filtersOfAWrongTypeStopTheCreation()
    {
        writeRegistry(QStringLiteral("\"Filters\"=hex(7):41,00,00,00\r\n"));
        BoxWatcher watcher;
        TfmMain window;
        QCOMPARE(watcher.texts(), QStringList{"Invalid data type for 'Filters'"});
        QCOMPARE(watcher.boxes.first().title, QStringLiteral("Dunvari"));
        QCOMPARE(window.cbSpeeds->count(), 10);
        QCOMPARE(window.cbDivisions->count(), 5);
        QCOMPARE(window.cbSpeeds->Selected(), -1);
        QCOMPARE(window.cbDivisions->Selected(), -1);
        QCOMPARE(window.cbFilters->filter(), kInitialFilter);
        QCOMPARE(window.laSpeedText->text(), QStringLiteral("laSpeedText"));

        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(infoBar(window), infoBar("28800 бод,", " --- ", " --- "));
        QCOMPARE(watcher.boxes.size(), 1);
    }

    void aSpeedOfAWrongTypeFailsUntilTheUserPicksOne()
    {
        writeRegistry(QStringLiteral("\"Speed\"=dword:0000e100\r\n"));
        BoxWatcher watcher;
        TfmMain window;
        QCOMPARE(watcher.texts(), QStringList{"Invalid data type for 'Speed'"});
        QCOMPARE(window.cbSpeeds->Selected(), -1);
        QCOMPARE(window.cbDivisions->Selected(), -1);

        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_COMPARE(watcher.boxes.size(), 2);
        QCOMPARE(watcher.boxes.last().text, QStringLiteral("Invalid data type for 'Speed'"));
        QCOMPARE(infoBar(window), infoBar("laSpeedText", "laSizeText", "laTimeText"));

        clickFile(window.lbFiles, QStringLiteral("mebibyte.bin"));
        QCOMPARE(watcher.boxes.size(), 3);
        QCOMPARE(window.laSpeedText->text(), QStringLiteral("laSpeedText"));

        window.cbSpeeds->setFocus();
        QTest::keyClick(window.cbSpeeds, Qt::Key_End);
        QCOMPARE(watcher.boxes.size(), 3);
        QCOMPARE(window.laSpeedText->text(), QStringLiteral("115200 бод,"));
        // No unit is selected either, so the stored one counts: kilobytes by default.
        QCOMPARE(window.laSizeText->text(), QStringLiteral("1 024.00 Кб,"));
        QCOMPARE(window.laTimeText->text(), QStringLiteral("00:01:13"));
    }

    void anAccuracyOfAWrongTypeShowsTheFailureText()
    {
        writeRegistry(QStringLiteral("\"Accuracy\"=dword:00000001\r\n"));
        BoxWatcher watcher;
        TfmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        clickFile(window.lbFiles, QStringLiteral("mebibyte.bin"));
        QCOMPARE(infoBar(window), infoBar("28800 бод,", " --- ", " --- "));
        QVERIFY(watcher.boxes.isEmpty());
    }

    void aLocaleChangeTakesTheUsersSeparatorsAtTheNextUpdate()
    {
        TfmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        clickFile(window.lbFiles, QStringLiteral("mebibyte.bin"));
        QCOMPARE(window.laSizeText->text(), QStringLiteral("1 024.00 Кб,"));

        Application::ApplyNumberFormat(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(window.laSizeText->text(), QStringLiteral("1 024.00 Кб,"));
        clickFile(window.lbFiles, QStringLiteral("small.txt"));
        clickFile(window.lbFiles, QStringLiteral("mebibyte.bin"));
        QCOMPARE(window.laSizeText->text(), QStringLiteral("1.024,00 Кб,"));

        Application::ApplyNumberFormat(QLocale(QLocale::Russian, QLocale::Russia));
        clickFile(window.lbFiles, QStringLiteral("small.txt"));
        clickFile(window.lbFiles, QStringLiteral("mebibyte.bin"));
        QCOMPARE(window.laSizeText->text(), QStringLiteral("1\u00a0024,00 Кб,"));

        // The system's announcement of a change reloads the user's own separators.
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(qApp, &change);
        clickFile(window.lbFiles, QStringLiteral("small.txt"));
        clickFile(window.lbFiles, QStringLiteral("mebibyte.bin"));
        const QLocale user = QLocale::system();
        QCOMPARE(window.laSizeText->text(),
                 "1" + user.groupSeparator() + "024" + user.decimalPoint() + "00 Кб,");
    }

    void aFolderWithoutPermissionShowsTheFailureAndKeepsBothLists()
    {
        const QString locked = QDir(m_startFolder).canonicalPath() + "/locked";
        QVERIFY(QDir().mkpath(locked));
        g_refused = QFile::encodeName(locked).toStdString();
        const auto change = Calls().changeDirectory;
        Calls().changeDirectory = &RefusingChangeDirectory;

        BoxWatcher watcher;
        TfmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QString folder = window.lbFolders->directory();
        const int files = window.lbFiles->model()->rowCount();
        const QModelIndexList found = window.lbFolders->model()->match(
            window.lbFolders->model()->index(0, 0), Qt::DisplayRole, "locked", 1, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        const QPoint entry = window.lbFolders->visualRect(found.first()).center();
        QTest::mouseClick(window.lbFolders->viewport(), Qt::LeftButton, {}, entry);
        QTest::mouseDClick(window.lbFolders->viewport(), Qt::LeftButton, {}, entry);

        Calls().changeDirectory = change;
        QDir().rmdir(locked);
        QCOMPARE(watcher.texts(), QStringList{"File access denied."});
        QCOMPARE(window.lbFolders->directory(), folder);
        QCOMPARE(window.lbFiles->directory(), folder);
        QCOMPARE(window.lbFiles->model()->rowCount(), files);
    }

    void bothListsComeFromOneReadingOfTheFolder()
    {
        QVERIFY(QDir().mkpath(m_startFolder + "/inner"));
        makeFile(QStringLiteral("inner/inside.txt"), 10);
        const CallsRestorer restorer;
        Calls().openDirectory = &CountingOpenDirectory;
        g_opens = 0;
        TfmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(g_opens, 1);
        const QAbstractItemModel *folders = window.lbFolders->model();
        const QModelIndex inner = folders->index(folders->rowCount() - 1, 0);
        QCOMPARE(inner.data().toString(), QStringLiteral("inner"));
        QCOMPARE(window.lbFiles->model()->rowCount(), 2);

        const QPoint entry = window.lbFolders->visualRect(inner).center();
        QTest::mouseClick(window.lbFolders->viewport(), Qt::LeftButton, {}, entry);
        QTest::mouseDClick(window.lbFolders->viewport(), Qt::LeftButton, {}, entry);
        QCOMPARE(g_opens, 2);
        QCOMPARE(window.lbFiles->model()->rowCount(), 1);
        QCOMPARE(folders->index(folders->rowCount() - 1, 0).data().toString(),
                 QStringLiteral("inner"));
        QFile::remove(m_startFolder + "/inner/inside.txt");
        QDir().rmdir(m_startFolder + "/inner");
    }

    void aFolderThatCannotBeReadStillShowsTheWayOut()
    {
        const QString start = QDir(m_startFolder).canonicalPath();
        const QString locked = start + "/unreadable";
        QVERIFY(QDir().mkpath(locked));
        QVERIFY(QDir::setCurrent(locked));
        g_refused = QFile::encodeName(locked).toStdString();
        const CallsRestorer restorer;
        Calls().openDirectory = &RefusingOpenDirectory;

        BoxWatcher watcher;
        TfmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(!watcher.boxes.isEmpty());
        for (const QString &text : watcher.texts())
            QCOMPARE(text, QStringLiteral("File access denied."));
        const QAbstractItemModel *folders = window.lbFolders->model();
        QVERIFY(folders->rowCount() > 2);
        QCOMPARE(folders->index(folders->rowCount() - 1, 0).data().toString(),
                 QStringLiteral("unreadable"));
        const QPoint parent =
            window.lbFolders->visualRect(folders->index(folders->rowCount() - 2, 0)).center();
        QTest::mouseClick(window.lbFolders->viewport(), Qt::LeftButton, {}, parent);
        QTest::mouseDClick(window.lbFolders->viewport(), Qt::LeftButton, {}, parent);
        QDir().rmdir(locked);
        QCOMPARE(window.lbFolders->directory(), start);
        QCOMPARE(window.lbFiles->directory(), start);
        clickFile(window.lbFiles, QStringLiteral("small.txt"));
        QCOMPARE(infoBar(window), infoBar("28800 бод,", "1.50 Кб,", "00:00:00"));
    }

    // Selected, deleted and selected again: the name is no pattern for another file's size.
    void aVanishedFileIsNotMeasuredThroughItsNameAsAPattern()
    {
        makeFile(QStringLiteral("star*"), 2048);
        makeFile(QStringLiteral("starX"), 1048576);
        TfmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        clickFile(window.lbFiles, QStringLiteral("star*"));
        QCOMPARE(infoBar(window), infoBar("28800 бод,", "2.00 Кб,", "00:00:01"));
        QVERIFY(QFile::remove(QDir(m_startFolder).filePath(QStringLiteral("star*"))));
        clickFile(window.lbFiles, QStringLiteral("small.txt"));
        clickFile(window.lbFiles, QStringLiteral("star*"));
        QFile::remove(QDir(m_startFolder).filePath(QStringLiteral("starX")));
        QCOMPARE(infoBar(window), infoBar("28800 бод,", " --- ", " --- "));
        // A path given as a pattern still measures what it matches.
        window.UpdateInfo(QFile::encodeName(QDir(m_startFolder).filePath("mebi*")).toStdString());
        QCOMPARE(infoBar(window), infoBar("28800 бод,", "1 024.00 Кб,", "00:04:51"));
    }

    void closingWritesNothing()
    {
        writeRegistry(QStringLiteral("\"Speed\"=\"9600\"\r\n; a comment\r\n"));
        const QByteArray before = registryBytes();
        {
            TfmMain window;
            window.show();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            clickFile(window.lbFiles, QStringLiteral("small.txt"));
            QVERIFY(window.close());
        }
        QCOMPARE(registryBytes(), before);
    }
};

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "fmain_test.moc"
