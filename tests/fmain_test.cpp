// The window: its design and wiring, its settings, and its browser, on a machine in memory under
// Linux's and Windows' rules with a registry in memory.
#include "application.h"
#include "boxwatcher.h"
#include "browsertest.h"
#include "combobox.h"
#include "failurebox.h"
#include "fmain.h"
#include "infolabel.h"
#include "literals.h"
#include "memoryregistry.h"
#include "numberformat.h"
#include "settingsstore.h"
#include "splitter.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QLabel>
#include <QLayout>
#include <QScopeGuard>
#include <QScrollBar>
#include <QToolTip>
#include <functional>

using namespace dunvari;

namespace {

// The filter the window must show when none is stored or the stored one can't be read.
const QString kInitialFilter =
    QString::fromUtf8(kDefaultFilters.data(), static_cast<qsizetype>(kDefaultFilters.size()));
// The key under which Setup puts the values that the window reads as its settings.
const std::string kKey(kSettingsKeyPath);

// A machine in memory with two files in the working folder, and a registry in memory.
struct Setup
{
    // The tree is shared: each registry object made from it, for a window or for Refusal, sees the
    // same values. A value changed later is thus visible to a window that is already open.
    explicit Setup(Rules rules) : machine(rules), registry(std::make_shared<MemoryRegistry::Tree>())
    {
        machine.File("mebibyte.bin", 1048576);
        machine.File("small.txt", 1536);
    }

    // The window gets a reference to the machine's file system, so the Setup has to outlive it;
    // the tests declare it first. Settings and failures meant for the creation must be in place
    // before this call.
    std::unique_ptr<TfmMain> Window()
    {
        return std::make_unique<TfmMain>(machine.system,
                                         std::make_unique<MemoryRegistry>(registry));
    }
    // Stores the value as text, the type the program expects for its settings, in UTF-8.
    void SetText(const std::string &name, const QString &text)
    {
        registry->Set(kKey, name, dunvari::kRegSz, text.toStdString());
    }
    // Takes any type and raw bytes, for values that the window is to refuse.
    void SetValue(const std::string &name, std::uint32_t type, const std::string &data)
    {
        registry->Set(kKey, name, type, data);
    }
    // What the settings store says of the value it cannot read, which the window must show.
    QString Refusal(const std::string &name) const
    {
        // Reads the value through a settings store of its own and hands back the error's text, so
        // the tests needn't repeat its wording.
        dunvari::SettingsStore store(std::make_unique<MemoryRegistry>(registry),
                                     dunvari::kSettingsKey);
        try {
            store.ReadString(name, "");
        } catch (const dunvari::RegistryError &error) {
            return QString::fromStdString(error.what());
        }
        // Reached if the value could be read after all. The text resembles no error, so a test
        // expecting a refusal then fails with a telling message.
        return QStringLiteral("(read)");
    }

    Machine machine;
    // Public to the tests, which also look into the stored bytes through it.
    std::shared_ptr<MemoryRegistry::Tree> registry;
};

} // namespace

// Most tests go the same way: fill a Setup, watch for boxes, create the window, show it, act by
// mouse or key, and compare the info bar. The expected times are size in bytes × 8 / speed,
// rounded to the nearest second and written as hours, minutes and seconds.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void firstStartWithNoSettings_data() { RulesColumnOnly("window"); }
    void firstStartWithNoSettings()
    {
        QFETCH(Rules, rules);
        Setup setup(rules);
        // Comes before the window, because a failure during creation shows its box at once.
        BoxWatcher watcher;
        const auto owned = setup.Window();
        TfmMain &window = *owned;
        QCOMPARE(window.windowTitle(), QStringLiteral("Dunvari"));
        QCOMPARE(window.pos(), QPoint(190, 152));
        QCOMPARE(window.size(), QSize(572, 173));
        // With nothing stored, the speed is 28800 and the unit kilobytes.
        QCOMPARE(window.cbSpeeds->currentText(), QStringLiteral("28800 бод"));
        QCOMPARE(window.cbDivisions->currentText(), QStringLiteral("Килобайты"));
        QCOMPARE(window.cbFilters->filter(), kInitialFilter);
        // The bar is already filled in before the window is shown; the dashes stand for size and
        // time as no file is selected.
        QCOMPARE(InfoBar(window), InfoBar("28800 бод,", " --- ", " --- "));

        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The drive chooser has the focus at first, which is also where the tab order begins.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(window.cbDrivers));
        QCOMPARE(InfoBar(window), InfoBar("28800 бод,", " --- ", " --- "));
        QVERIFY(watcher.boxes.isEmpty());
    }

    void browserShowsTheDrivesAndTheWorkingFolder_data()
    {
        QTest::addColumn<Rules>("rules");
        QTest::addColumn<QStringList>("drives");
        QTest::addColumn<QString>("drive");
        // The path from the root down to the working folder, then the folders inside it.
        QTest::addColumn<QStringList>("folders");
        RulesRow(Rules::Linux, "mount points")
            << QStringList({"/ [ROOTFS]", "/media/cdrom []", "/ram []"}) << "/ [ROOTFS]"
            << QStringList({"/", "home", "Подпапка"});
        // The doubled backslashes are C++ escapes: the network drive is shown as N:
        // \\SERVER\SHARE, with its share in place of a label in brackets. An empty label still
        // shows its brackets, as for D:.
        RulesRow(Rules::Windows, "drive letters")
            << QStringList({"A:", "C: [SYSTEM]", "D: []", "N: \\\\SERVER\\SHARE"}) << "C: [SYSTEM]"
            << QStringList({"C:\\", "Work", "Подпапка"});
    }

    void browserShowsTheDrivesAndTheWorkingFolder()
    {
        QFETCH(Rules, rules);
        QFETCH(QStringList, drives);
        QFETCH(QString, drive);
        QFETCH(QStringList, folders);
        Setup setup(rules);
        // Made before the window, so that the first listing already finds it. It becomes the last
        // row of the folder list.
        setup.machine.Folder("Подпапка");
        const auto owned = setup.Window();
        TfmMain &window = *owned;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(ComboTexts(*window.cbDrivers), drives);
        QCOMPARE(window.cbDrivers->currentText(), drive);
        QCOMPARE(Texts(window.lbFolders->model()), folders);
        // An empty name stands for the working folder itself, so both lists must have opened
        // there.
        QCOMPARE(window.lbFolders->directory(), setup.machine.Bytes(""));
        QCOMPARE(window.lbFiles->directory(), setup.machine.Bytes(""));
        QCOMPARE(Texts(window.lbFiles->model()), QStringList({"mebibyte.bin", "small.txt"}));
    }

    void choosingAFileSpeedAndUnitRecomputesTheBar_data() { RulesColumnOnly("window"); }
    void choosingAFileSpeedAndUnitRecomputesTheBar()
    {
        QFETCH(Rules, rules);
        Setup setup(rules);
        BoxWatcher watcher;
        const auto owned = setup.Window();
        TfmMain &window = *owned;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        ClickFile(window.lbFiles, QStringLiteral("mebibyte.bin"));
        // 1048576 / 1024 = 1024.00, with a blank between thousands. The time is 1048576 × 8 /
        // 28800 = 291.3 seconds, so 4 minutes and 51 seconds.
        QCOMPARE(InfoBar(window), InfoBar("28800 бод,", "1 024.00 Кб,", "00:04:51"));
        QCOMPARE(window.lbFiles->fileName(), setup.machine.Bytes("mebibyte.bin"));

        window.cbDivisions->setFocus();
        // Home goes to the first unit, the automatic one. It settles on kilobytes for this size,
        // so the text stays as it was.
        QTest::keyClick(window.cbDivisions, Qt::Key_Home);
        QCOMPARE(window.cbDivisions->currentText(), QStringLiteral("Авто"));
        QCOMPARE(InfoBar(window), InfoBar("28800 бод,", "1 024.00 Кб,", "00:04:51"));
        // End goes to gigabytes, where 1048576 bytes are 0.00098 and show as 0.00. The time stays,
        // because it is worked out from the bytes and not from the rounded text.
        QTest::keyClick(window.cbDivisions, Qt::Key_End);
        QCOMPARE(InfoBar(window), InfoBar("28800 бод,", "0.00 Гб,", "00:04:51"));

        window.cbSpeeds->setFocus();
        // The first speed is the slowest: 8388608 bits / 1200 = 6990.5 seconds, which rounds up to
        // 01:56:31.
        QTest::keyClick(window.cbSpeeds, Qt::Key_Home);
        QCOMPARE(InfoBar(window), InfoBar("1200 бод,", "0.00 Гб,", "01:56:31"));

        ClickFile(window.lbFiles, QStringLiteral("small.txt"));
        // 1536 × 8 / 1200 = 10.24 seconds, rounded down to 10.
        QCOMPARE(window.laTimeText->text(), QStringLiteral("00:00:10"));
        QVERIFY(watcher.boxes.isEmpty());
    }

    void selectingByKeyboardShowsTheEstimate_data() { RulesColumnOnly("window"); }
    void selectingByKeyboardShowsTheEstimate()
    {
        QFETCH(Rules, rules);
        Setup setup(rules);
        // The Cyrillic name sorts after the two Latin ones, so it is the last row.
        setup.machine.File("Отчёт.txt", 2048);
        BoxWatcher watcher;
        const auto owned = setup.Window();
        TfmMain &window = *owned;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        ClickFile(window.lbFiles, QStringLiteral("mebibyte.bin"));
        QCOMPARE(InfoBar(window), InfoBar("28800 бод,", "1 024.00 Кб,", "00:04:51"));
        // The next name by the keyboard, one in another script after it.
        window.lbFiles->setFocus();
        // Moves on to "small.txt": 1536 bytes are 1.50 KB, and 12288 bits / 28800 = 0.43 seconds
        // round down to zero.
        QTest::keyClick(window.lbFiles, Qt::Key_Down);
        QCOMPARE(InfoBar(window), InfoBar("28800 бод,", "1.50 Кб,", "00:00:00"));
        // The last row, with 2048 bytes: 0.57 seconds round up to 1, so the two files fall on
        // either side of the half second.
        QTest::keyClick(window.lbFiles, Qt::Key_End);
        QCOMPARE(window.lbFiles->fileName(), setup.machine.Bytes("Отчёт.txt"));
        QCOMPARE(InfoBar(window), InfoBar("28800 бод,", "2.00 Кб,", "00:00:01"));
        QVERIFY(watcher.boxes.isEmpty());
    }

    void storedSettingsChooseTheInitialEntries_data()
    {
        // "filters" is the text as stored, "trimmed" the text the chooser must show.
        QTest::addColumn<Rules>("rules");
        QTest::addColumn<QString>("filters");
        QTest::addColumn<QString>("trimmed");
        QTest::addColumn<QStringList>("descriptions");
        for (const Rules rules : kBothRules) {
            // Blanks at the two ends of the stored value are dropped. The chooser itself keeps
            // blanks, so this is done before the text reaches it.
            RulesRow(rules, "padded") << "  Текст|*.txt|Все|*.*  "
                                      << "Текст|*.txt|Все|*.*" << QStringList({"Текст", "Все"});
            RulesRow(rules, "Cyrillic descriptions")
                << "Тексты (*.txt)|*.txt|Все файлы (*.*)|*.*"
                << "Тексты (*.txt)|*.txt|Все файлы (*.*)|*.*"
                << QStringList({"Тексты (*.txt)", "Все файлы (*.*)"});
        }
    }

    void storedSettingsChooseTheInitialEntries()
    {
        QFETCH(Rules, rules);
        QFETCH(QString, filters);
        QFETCH(QString, trimmed);
        QFETCH(QStringList, descriptions);
        Setup setup(rules);
        setup.machine.File("Отчёт.txt", 2048);
        // The blank before the number is there on purpose: the speed must be recognised all the
        // same.
        setup.SetText("Speed", " 57600");
        // The stored number 0 selects the first unit, the automatic one.
        setup.SetText("Division", "0");
        // One digit after the decimal point, which shows as "1.5" below where other tests have
        // "1.50".
        setup.SetText("Accuracy", "1");
        setup.SetText("Filters", filters);
        const auto owned = setup.Window();
        TfmMain &window = *owned;
        QCOMPARE(window.cbSpeeds->currentText(), QStringLiteral("57600 бод"));
        QCOMPARE(window.cbDivisions->currentText(), QStringLiteral("Авто"));
        QCOMPARE(window.cbFilters->filter(), trimmed);
        // The chooser is handed the registry's own bytes, not a copy of them.
        const std::string &stored = setup.registry->keys.at(kKey).at("Filters").data.bytes();
        // The view must lie within the stored bytes but needn't begin with them: in the padded row
        // it starts two bytes in and ends two bytes early.
        const std::string_view shown = window.cbFilters->filterText();
        // std::less_equal<> orders any two pointers, whereas the built-in <= leaves the result
        // unspecified for pointers into different objects, which is just the case that would make
        // the test fail.
        QVERIFY(std::less_equal<>()(stored.data(), shown.data()));
        QVERIFY(std::less_equal<>()(shown.data() + shown.size(), stored.data() + stored.size()));
        QCOMPARE(ComboTexts(*window.cbFilters), descriptions);
        QCOMPARE(window.cbFilters->currentText(), descriptions.first());
        // The mask of the first entry has reached the file list before the window is shown.
        QCOMPARE(window.lbFiles->mask(), std::string("*.txt"));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // "mebibyte.bin" is missing because the stored filter's first mask lets through text files
        // alone.
        QCOMPARE(Texts(window.lbFiles->model()), QStringList({"small.txt", "Отчёт.txt"}));
        ClickFile(window.lbFiles, QStringLiteral("small.txt"));
        // 1536 / 1024 = 1.5, and 12288 bits / 57600 = 0.21 seconds round to zero.
        QCOMPARE(InfoBar(window), InfoBar("57600 бод,", "1.5 Кб,", "00:00:00"));
    }

    // "selected" is the entry the window must choose, empty for none; "refused" says whether a box
    // must report the value.
    void storedSpeed_data()
    {
        QTest::addColumn<Rules>("rules");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("refused");
        const std::uint32_t dword = 57600;
        // The four bytes of the number as they lie in memory, the way a number is kept in the
        // registry.
        const QByteArray dwordData(reinterpret_cast<const char *>(&dword), sizeof dword);
        for (const Rules rules : kBothRules) {
            RulesRow(rules, "decimal text")
                << int(dunvari::kRegSz) << QByteArray("57600") << "57600 бод" << false;
            // A dollar sign marks a hexadecimal number: E100 is 14 × 4096 + 256 = 57600, the same
            // entry as the decimal text.
            RulesRow(rules, "hexadecimal text")
                << int(dunvari::kRegSz) << QByteArray("$E100") << "57600 бод" << false;
            // A number is not the text the program keeps: it is refused, and nothing is chosen.
            RulesRow(rules, "dword") << int(dunvari::kRegDword) << dwordData << QString() << true;
        }
    }

    void storedSpeed()
    {
        QFETCH(Rules, rules);
        QFETCH(int, type);
        QFETCH(QByteArray, data);
        QFETCH(QString, selected);
        QFETCH(bool, refused);
        Setup setup(rules);
        setup.SetValue("Speed", static_cast<std::uint32_t>(type), data.toStdString());
        BoxWatcher watcher;
        const auto owned = setup.Window();
        TfmMain &window = *owned;
        // Checked before the window is shown, so these are the boxes of the creation alone. The
        // text must be the one the settings store gives for that value.
        QCOMPARE(watcher.texts(), refused ? QStringList{setup.Refusal("Speed")} : QStringList());
        if (selected.isEmpty())
            QCOMPARE(window.cbSpeeds->Selected(), -1);
        else
            QCOMPARE(window.cbSpeeds->currentText(), selected);
    }

    void aSpeedOffTheListIsReadAtEveryUpdate_data() { RulesColumnOnly("window"); }
    void aSpeedOffTheListIsReadAtEveryUpdate()
    {
        QFETCH(Rules, rules);
        Setup setup(rules);
        // This speed is not among the entries, so none is selected. As long as that is so, the
        // window takes the speed from the settings at each update.
        setup.SetText("Speed", "33600");
        const auto owned = setup.Window();
        TfmMain &window = *owned;
        QCOMPARE(window.cbSpeeds->Selected(), -1);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        ClickFile(window.lbFiles, QStringLiteral("mebibyte.bin"));
        QCOMPARE(window.laSpeedText->text(), QStringLiteral("33600 бод,"));
        // 8388608 bits / 33600 = 249.7 seconds, rounded to 250, which is 4 minutes and 10 seconds.
        QCOMPARE(window.laTimeText->text(), QStringLiteral("00:04:10"));

        // Changed behind the open window. The next estimate must show the new speed, which a value
        // remembered from the creation would not.
        setup.SetText("Speed", "56000");
        ClickFile(window.lbFiles, QStringLiteral("small.txt"));
        QCOMPARE(window.laSpeedText->text(), QStringLiteral("56000 бод,"));
    }

    void filtersOfAWrongTypeStopTheCreation_data() { RulesColumnOnly("window"); }
    void filtersOfAWrongTypeStopTheCreation()
    {
        QFETCH(Rules, rules);
        Setup setup(rules);
        // The length is given because the data contains zero bytes; without it the string would
        // end after "A".
        setup.SetValue("Filters", dunvari::kRegMultiSz, std::string("A\0\0\0", 4));
        BoxWatcher watcher;
        const auto owned = setup.Window();
        TfmMain &window = *owned;
        // One box, although speed and unit weren't chosen either: the failure ends this part of
        // the creation, and what follows it is left out.
        QCOMPARE(watcher.texts(), QStringList{setup.Refusal("Filters")});
        QCOMPARE(watcher.boxes.first().title, QStringLiteral("Dunvari"));
        // The ten speeds and five units are already filled in when the filters are read, but no
        // entry has been selected.
        QCOMPARE(window.cbSpeeds->count(), 10);
        QCOMPARE(window.cbDivisions->count(), 5);
        QCOMPARE(window.cbSpeeds->Selected(), -1);
        QCOMPARE(window.cbDivisions->Selected(), -1);
        QCOMPARE(window.cbFilters->filter(), kInitialFilter);
        // The label still has its own name as text, which shows that no estimate has been made
        // yet.
        QCOMPARE(window.laSpeedText->text(), QStringLiteral("laSpeedText"));

        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Showing the window makes the estimate after all. Speed and unit have no stored value and
        // nothing is selected, so the defaults count.
        QCOMPARE(InfoBar(window), InfoBar("28800 бод,", " --- ", " --- "));
        // The filters aren't read again when the window is shown, so the first box remains the
        // only one.
        QCOMPARE(watcher.boxes.size(), 1);
    }

    void aSpeedOfAWrongTypeFailsUntilTheUserPicksOne_data() { RulesColumnOnly("window"); }
    void aSpeedOfAWrongTypeFailsUntilTheUserPicksOne()
    {
        QFETCH(Rules, rules);
        Setup setup(rules);
        // Lowest byte first, these are E100 or 57600, a speed the list does have. It is refused
        // for its type and not for its value.
        setup.SetValue("Speed", dunvari::kRegDword, std::string("\x00\xe1\x00\x00", 4));
        BoxWatcher watcher;
        const auto owned = setup.Window();
        TfmMain &window = *owned;
        QCOMPARE(watcher.texts(), QStringList{setup.Refusal("Speed")});
        QCOMPARE(window.cbSpeeds->Selected(), -1);
        // The unit is chosen after the speed, so the failure leaves it without a selection too.
        QCOMPARE(window.cbDivisions->Selected(), -1);

        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Each update reads the stored speed as long as none is selected, so showing the window
        // fails a second time. The check waits because the box may come from a later event.
        QTRY_COMPARE(watcher.boxes.size(), 2);
        QCOMPARE(watcher.boxes.last().text, setup.Refusal("Speed"));
        // The failure leaves the update before anything is written, so all three labels keep the
        // names they began with.
        QCOMPARE(InfoBar(window), InfoBar("laSpeedText", "laSizeText", "laTimeText"));

        ClickFile(window.lbFiles, QStringLiteral("mebibyte.bin"));
        // Choosing a file asks for an update as well and gives the third box.
        QCOMPARE(watcher.boxes.size(), 3);
        QCOMPARE(window.laSpeedText->text(), QStringLiteral("laSpeedText"));

        window.cbSpeeds->setFocus();
        // Picking an entry ends the failures: a selected speed is used without reading the stored
        // one, so the count of boxes stays at three.
        QTest::keyClick(window.cbSpeeds, Qt::Key_End);
        QCOMPARE(watcher.boxes.size(), 3);
        QCOMPARE(window.laSpeedText->text(), QStringLiteral("115200 бод,"));
        // No unit is selected either, so the stored one counts: kilobytes by default.
        QCOMPARE(window.laSizeText->text(), QStringLiteral("1 024.00 Кб,"));
        // 8388608 bits / 115200 = 72.8 seconds, rounded to 73.
        QCOMPARE(window.laTimeText->text(), QStringLiteral("00:01:13"));
    }

    void anAccuracyOfAWrongTypeShowsTheFailureText_data() { RulesColumnOnly("window"); }
    void anAccuracyOfAWrongTypeShowsTheFailureText()
    {
        QFETCH(Rules, rules);
        Setup setup(rules);
        // The number 1 stored with the wrong type; as text it would be accepted.
        setup.SetValue("Accuracy", dunvari::kRegDword, std::string("\x01\x00\x00\x00", 4));
        BoxWatcher watcher;
        const auto owned = setup.Window();
        TfmMain &window = *owned;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        ClickFile(window.lbFiles, QStringLiteral("mebibyte.bin"));
        // Size and time show the same dashes as without a file, while the speed is still written.
        // Unlike a speed of the wrong type, this one raises no box.
        QCOMPARE(InfoBar(window), InfoBar("28800 бод,", " --- ", " --- "));
        QVERIFY(watcher.boxes.isEmpty());
    }

    // What the lists keep is the folder list's own; the window shows the failure box.
    void aFolderWithoutPermissionShowsTheFailure_data() { RulesColumnOnly("window"); }
    void aFolderWithoutPermissionShowsTheFailure()
    {
        QFETCH(Rules, rules);
        Setup setup(rules);
        setup.machine.Folder("locked");
        // The folder is still listed in its parent and fails when it is entered, so there is a row
        // to double-click.
        setup.machine.Deny("locked", FakeFolderSystem::At::Entering);
        BoxWatcher watcher;
        const auto owned = setup.Window();
        TfmMain &window = *owned;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Looked up by name, because the rows above it depend on the rules the machine follows. At
        // most one match is asked for.
        const QModelIndexList found = window.lbFolders->model()->match(
            window.lbFolders->model()->index(0, 0), Qt::DisplayRole, "locked", 1, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        DoubleClickRow(window.lbFolders, found.first().row());
        // The expected text comes from the machine's own refusal code, which differs between the
        // two systems. A single box is allowed for a single double-click.
        QCOMPARE(watcher.texts(),
                 QStringList{FailureText(setup.machine.RefusalText(setup.machine.DeniedCode()))});
    }

    // The design links the folder list to the file list: a folder opened there lists its files
    // here, and the estimate is of the file chosen among them. How often a folder is read is the
    // folder list's own.
    void openingAFolderShowsItsFilesAndTheirEstimate_data() { RulesColumnOnly("window"); }
    void openingAFolderShowsItsFilesAndTheirEstimate()
    {
        QFETCH(Rules, rules);
        Setup setup(rules);
        // Naming a file inside a folder makes the folder as well.
        setup.machine.File("inner/inside.txt", 2048);
        BoxWatcher watcher;
        const auto owned = setup.Window();
        TfmMain &window = *owned;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The working folder has no other subfolder, so "inner" is the last row.
        const int inner = window.lbFolders->model()->rowCount() - 1;
        DoubleClickRow(window.lbFolders, inner);
        QCOMPARE(window.lbFiles->directory(), setup.machine.Bytes("inner"));
        QCOMPARE(Texts(window.lbFiles->model()), QStringList({"inside.txt"}));
        ClickFile(window.lbFiles, QStringLiteral("inside.txt"));
        QCOMPARE(InfoBar(window), InfoBar("28800 бод,", "2.00 Кб,", "00:00:01"));

        // With "inner" open and no folders inside it, "inner" is again the last row and the
        // working folder the one before it.
        DoubleClickRow(window.lbFolders, window.lbFolders->model()->rowCount() - 2);
        QCOMPARE(window.lbFiles->directory(), setup.machine.Bytes(""));
        // The file list must have followed back too, or this name wouldn't be there to click.
        ClickFile(window.lbFiles, QStringLiteral("small.txt"));
        QCOMPARE(InfoBar(window), InfoBar("28800 бод,", "1.50 Кб,", "00:00:00"));
        QVERIFY(watcher.boxes.isEmpty());
    }

    // The codes are those of the system in question, so each kind of rules has rows of its own in
    // place of a loop over both.
    void failureAtStart_data()
    {
        QTest::addColumn<Rules>("rules");
        QTest::addColumn<int>("code");
        RulesRow(Rules::Linux, "missing") << 2;
        RulesRow(Rules::Linux, "denied") << 13;
        RulesRow(Rules::Linux, "no medium") << 123;
        RulesRow(Rules::Windows, "code 2") << 2;
        RulesRow(Rules::Windows, "code 5") << 5;
        RulesRow(Rules::Windows, "code 21") << 21;
    }

    // The working folder cannot be read: the failure box, with the error unit's text, before the
    // window shows, and the window opens with an empty file list. The failure left the first
    // update before it wrote anything. What the folder list shows then is its own.
    void failureAtStart()
    {
        QFETCH(Rules, rules);
        QFETCH(int, code);
        Setup setup(rules);
        // The expected text is made from the same code that the file system will report, in the
        // wording of the rules in force.
        const QString box = FailureText(setup.machine.RefusalText(code));
        // Must be set before the window is created, since the working folder is first read then.
        setup.machine.system.Fail(setup.machine.Bytes(""), code, FakeFolderSystem::At::Reading);
        BoxWatcher watcher;
        const auto owned = setup.Window();
        TfmMain &window = *owned;
        // One box by the end of the creation.
        QCOMPARE(watcher.texts(), QStringList{box});
        QCOMPARE(watcher.boxes.first().title, QStringLiteral("Dunvari"));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(!watcher.boxes.isEmpty());
        // Showing the window may try the folder again, so the number of boxes is left open.
        // Whatever comes must have the same text.
        for (const QString &text : watcher.texts())
            QCOMPARE(text, box);
        QCOMPARE(window.lbFiles->model()->rowCount(), 0);
        // No label was written, so each shows its own name and not the dashes of an estimate
        // without a file.
        QCOMPARE(InfoBar(window), InfoBar("laSpeedText", "laSizeText", "laTimeText"));
    }

    void failureOnADriveChange_data()
    {
        QTest::addColumn<Rules>("rules");
        // The drive next after the current one in the chooser, written as a path of the system in
        // question.
        QTest::addColumn<QString>("root");
        QTest::addColumn<int>("code");
        RulesRow(Rules::Linux, "missing") << "/media/cdrom" << 2;
        RulesRow(Rules::Linux, "denied") << "/media/cdrom" << 13;
        RulesRow(Rules::Linux, "no medium") << "/media/cdrom" << 123;
        RulesRow(Rules::Windows, "code 2") << "D:\\" << 2;
        RulesRow(Rules::Windows, "code 5") << "D:\\" << 5;
        RulesRow(Rules::Windows, "code 21") << "D:\\" << 21;
    }

    // The chooser shows the new drive, the lists stay, and the info bar is not touched.
    void failureOnADriveChange()
    {
        QFETCH(Rules, rules);
        QFETCH(QString, root);
        QFETCH(int, code);
        Setup setup(rules);
        // The root of the drive fails, not the working folder, so the window opens as usual.
        setup.machine.system.Fail(root.toStdString(), code);
        BoxWatcher watcher;
        const auto owned = setup.Window();
        TfmMain &window = *owned;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        ClickFile(window.lbFiles, QStringLiteral("mebibyte.bin"));
        // Kept so that the folder list can be compared row by row after the failure.
        const QStringList folders = Texts(window.lbFolders->model());
        window.cbDrivers->setFocus();
        // One step down from the current drive: from / to /media/cdrom, or from C: to D:.
        QTest::keyClick(window.cbDrivers, Qt::Key_Down);
        QTRY_COMPARE(watcher.texts(), QStringList{FailureText(setup.machine.RefusalText(code))});
        QCOMPARE(watcher.boxes.first().title, QStringLiteral("Dunvari"));
        // The last character is cut off because the chooser shows "D:" without the backslash. For
        // "/media/cdrom" the shortened text is still the beginning of what is shown.
        QVERIFY(window.cbDrivers->currentText().startsWith(root.left(root.size() - 1)));
        QCOMPARE(Texts(window.lbFolders->model()), folders);
        QCOMPARE(window.lbFiles->directory(), setup.machine.Bytes(""));
        // The estimate is still that of the file chosen before the drive was changed.
        QCOMPARE(InfoBar(window), InfoBar("28800 бод,", "1 024.00 Кб,", "00:04:51"));
    }

    // Selected, deleted and selected again: the name is no pattern for another file's size.
    void aVanishedFileIsNotMeasuredThroughItsNameAsAPattern()
    {
        // Linux's rules alone, as Windows allows no asterisk in a file name.
        Setup setup(Rules::Linux);
        setup.machine.File("star*", 2048);
        // "star*" read as a pattern matches this name as well. Its size is so different that a
        // mix-up would show at once as 1 024.00 KB.
        setup.machine.File("starX", 1048576);
        const auto owned = setup.Window();
        TfmMain &window = *owned;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        ClickFile(window.lbFiles, QStringLiteral("star*"));
        QCOMPARE(InfoBar(window), InfoBar("28800 бод,", "2.00 Кб,", "00:00:01"));
        // Gone from the file system, but the list isn't read again and still has the row.
        setup.machine.system.Remove(setup.machine.Bytes("star*"));
        // Another file in between, so that the next click changes the selection and asks for a new
        // estimate.
        ClickFile(window.lbFiles, QStringLiteral("small.txt"));
        ClickFile(window.lbFiles, QStringLiteral("star*"));
        // With the file gone there is nothing to measure; the size of "starX" would mean that the
        // name was used as a pattern.
        QCOMPARE(InfoBar(window), InfoBar("28800 бод,", " --- ", " --- "));
        // A path given as a pattern still measures what it matches.
        window.UpdateInfo({setup.machine.Bytes("mebi*"), dunvari::SelectedPath::Kind::Pattern});
        // The pattern matches "mebibyte.bin", and the result is the same as if that file had been
        // clicked.
        QCOMPARE(InfoBar(window), InfoBar("28800 бод,", "1 024.00 Кб,", "00:04:51"));
    }

    void tabWalksTheControlsInOrder()
    {
        Setup setup(Rules::Linux);
        const auto owned = setup.Window();
        TfmMain &window = *owned;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The first control stands at the end again, so the step from the last one back to the
        // start is checked too.
        const QList<QWidget *> order = {static_cast<QWidget *>(window.cbDrivers),
                                        window.lbFolders,
                                        window.cbSpeeds,
                                        window.cbFilters,
                                        window.cbDivisions,
                                        window.lbFiles,
                                        window.cbDrivers};
        // Starts at 1 because the focus is already on the first control. Each key goes to the
        // widget that has the focus at that moment.
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order[i]);
        }
        // The focus now rests on the last element, so the way back begins with the one before it
        // and ends where the first loop began.
        for (int i = order.size() - 2; i >= 0; --i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget(), order[i]);
        }
    }

    void controlsAreNamedAndSpeakable()
    {
        Setup setup(Rules::Linux);
        const auto owned = setup.Window();
        TfmMain &window = *owned;
        // Each control with the name of its member. The prefixes "cb" and "lb" mark those that
        // take the focus, and the checks below rely on that.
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
            // Panels, labels and the splitter must refuse the focus, so that Tab doesn't stop at
            // them.
            QCOMPARE(control->focusPolicy() != Qt::NoFocus,
                     name.startsWith("cb") || name.startsWith("lb"));
            // A label's accessible name would hide its text from a screen reader.
            QCOMPARE(control->accessibleName().isEmpty(),
                     !name.startsWith("cb") && !name.startsWith("lb"));
            // Each control a user reaches with Tab is read with a name.
            if (control->focusPolicy() != Qt::NoFocus) {
                QAccessibleInterface *read = QAccessible::queryAccessibleInterface(control);
                // The control's name goes into the message, as a failure inside the loop wouldn't
                // tell which one it was.
                QVERIFY2(!read->text(QAccessible::Name).isEmpty(), qPrintable(name));
            }
        }
    }

    // As a screen reader reads it: a window named as its title, the two browsing lists as lists
    // of their entries under the names of the design, and the info bar's six texts in the order
    // of the line.
    void aScreenReaderReadsTheWindowAsDesigned_data() { RulesColumnOnly("window"); }
    void aScreenReaderReadsTheWindowAsDesigned()
    {
        QFETCH(Rules, rules);
        Setup setup(rules);
        const auto owned = setup.Window();
        TfmMain &window = *owned;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Asked of Qt's accessibility layer, which is also what a screen reader's questions are
        // answered from.
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(&window);
        QCOMPARE(read->role(), QAccessible::Window);
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Dunvari"));

        const QList<QPair<QWidget *, QString>> lists = {{window.lbFolders, "Папки"},
                                                        {window.lbFiles, "Файлы"}};
        for (const auto &[list, name] : lists) {
            QAccessibleInterface *readList = QAccessible::queryAccessibleInterface(list);
            QCOMPARE(readList->role(), QAccessible::List);
            QCOMPARE(readList->text(QAccessible::Name), name);
            // As many children as rows: the list may not add headers or other parts to what is
            // read out.
            QCOMPARE(readList->childCount(),
                     static_cast<QAbstractItemView *>(list)->model()->rowCount());
        }
        // Children count from 0, so this is the second file, read by the name the list shows.
        QCOMPARE(QAccessible::queryAccessibleInterface(window.lbFiles)
                     ->child(1)
                     ->text(QAccessible::Name),
                 QStringLiteral("small.txt"));

        QStringList bar;
        QAccessibleInterface *readBar = QAccessible::queryAccessibleInterface(window.paInfo);
        // The children are taken in the order the bar gives them, so labels in a different order
        // would fail the comparison below.
        for (int i = 0; i < readBar->childCount(); ++i) {
            QCOMPARE(readBar->child(i)->role(), QAccessible::StaticText);
            bar.append(readBar->child(i)->text(QAccessible::Name));
        }
        QCOMPARE(bar, InfoBar("28800 бод,", " --- ", " --- "));
    }

    void theWindowKeepsItsLeastSize()
    {
        Setup setup(Rules::Linux);
        const auto owned = setup.Window();
        TfmMain &window = *owned;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Far less than the window allows; it must stop at its least size.
        window.resize(100, 50);
        QCOMPARE(window.size(), QSize(548, 165));
        QCOMPARE(window.paClient->width(), 400);
        QCOMPARE(window.paNavigator->width(), 145);

        // All the added room goes to the client: the navigator stays at 145, the bar takes 4, and
        // 800 - 149 = 651 remain.
        window.resize(800, 300);
        QCOMPARE(window.paNavigator->width(), 145);
        QCOMPARE(window.paClient->geometry(), QRect(149, 0, 651, 300));
        // QRect's right edge is the last pixel inside, so 650 means that the unit chooser ends
        // flush with a client 651 wide.
        QCOMPARE(window.cbDivisions->geometry().right(), 650);
        // The file list takes the height that is left after 22 pixels above it and 22 below.
        QCOMPARE(window.lbFiles->geometry(), QRect(0, 22, 651, 300 - 44));
    }

    void theWholeInfoBarLineFitsAtTheDesignedSize()
    {
#ifdef _WIN32
        // The designed size is measured against the reference desktop's fonts; the offscreen
        // platform under Wine draws with whatever fonts the prefix holds.
        QSKIP("font metrics of the reference desktop only");
#endif
        Setup setup(Rules::Linux);
        const auto owned = setup.Window();
        TfmMain &window = *owned;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Texts of the length a usual estimate has, written straight into the labels without
        // choosing a file.
        window.laSizeText->setText(QStringLiteral("1 024.00 Кб,"));
        window.laTimeText->setText(QStringLiteral("00:04:51"));
        // Places the labels at once; otherwise the layout would wait for the event loop and the
        // old positions would be measured.
        window.paInfo->layout()->activate();
        const QList<InfoLabel *> labels = {window.laSpeedTitle, window.laSpeedText,
                                           window.laSizeTitle,  window.laSizeText,
                                           window.laTimeTitle,  window.laTimeText};
        // Runs along the line as the place where the next label must begin.
        int right = window.paInfo->contentsRect().left();
        for (InfoLabel *label : labels) {
            // No gap and no overlap: each label starts exactly where the text of the one before it
            // ends.
            QCOMPARE(label->x(), right);
            right += label->fontMetrics().horizontalAdvance(label->text());
        }
        // The running value is one past the last pixel, while QRect's right edge is the last pixel
        // itself, hence the 1 added here and taken off below.
        QVERIFY2(right <= window.paInfo->contentsRect().right() + 1,
                 qPrintable(QStringLiteral("the line ends at %1").arg(right)));
        QVERIFY(window.laTimeText->geometry().right() >= right - 1);
        QVERIFY(window.laSpeedTitle->font().bold() && window.laTimeTitle->font().bold());
        QVERIFY(!window.laSpeedText->font().bold());
    }

    void theWholeInfoLineIsAtHandWhenTheBarCutsIt_data()
    {
        QTest::addColumn<Rules>("rules");
        QTest::addColumn<QString>("file");
        // Steps down from the first unit: 1 is bytes and 2 is kilobytes.
        QTest::addColumn<int>("unitRow");
        QTest::addColumn<QString>("line");
        for (const Rules rules : kBothRules) {
            RulesRow(rules, "short line")
                << "small.txt" << 2
                << "Скорость: 115200 бод, размер: 1.50 Кб, время загрузки: 00:00:00";
            // 5368709120 × 8 / 115200 = 372827 seconds, which is 103 hours, 33 minutes and 47
            // seconds. Hours run on past 24 and aren't turned into days.
            RulesRow(rules, "5 GiB in bytes at 115200 baud")
                << "huge.bin" << 1
                << "Скорость: 115200 бод, размер: 5 368 709 120 байт, время загрузки: 103:33:47";
        }
    }

    // At the designed size the bar ends the line at its edge; a line cut there is in the bar's
    // tooltip and its accessible description, and a line that fits leaves both empty.
    void theWholeInfoLineIsAtHandWhenTheBarCutsIt()
    {
        QFETCH(Rules, rules);
        QFETCH(QString, file);
        QFETCH(int, unitRow);
        QFETCH(QString, line);
        Setup setup(rules);
        // More than 32 bits can hold, so the size has to stay 64 bits wide all the way to the
        // label.
        setup.machine.File("huge.bin", 5368709120);
        const auto owned = setup.Window();
        TfmMain &window = *owned;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(window.size(), QSize(572, 173));
        window.cbSpeeds->setFocus();
        QTest::keyClick(window.cbSpeeds, Qt::Key_End);
        window.cbDivisions->setFocus();
        // Goes to the first unit, from where the loop counts its steps.
        QTest::keyClick(window.cbDivisions, Qt::Key_Home);
        for (int row = 0; row < unitRow; ++row)
            QTest::keyClick(window.cbDivisions, Qt::Key_Down);
        ClickFile(window.lbFiles, file);
        // The six labels joined give the line as it is read. Blanks between the parts belong to
        // the labels' texts, so only those at the two ends are trimmed.
        QCOMPARE(InfoBar(window).join(QString()).trimmed(), line);

        // The width the whole line needs in the fonts at hand, against which the bar's inner width
        // is held.
        int lineWidth = 0;
        for (const InfoLabel *label : {window.laSpeedTitle, window.laSpeedText, window.laSizeTitle,
                                       window.laSizeText, window.laTimeTitle, window.laTimeText})
            lineWidth += label->fontMetrics().horizontalAdvance(label->text());
        // Worked out anew on each machine, because it depends on the fonts whether a line fits.
        const bool cut = lineWidth > window.paInfo->contentsRect().width();
        // The two rows are there for the two outcomes. A long line that fits would leave the cut
        // untested and so fails; a short one that is cut is skipped.
        if (line.contains(QStringLiteral("5 368 709 120")))
            QVERIFY2(cut, "the long line fits: no case of a cut line");
        else if (cut)
            QSKIP("the short line is cut with these fonts");
        // A line that fits must leave both texts empty, so nothing is said twice.
        const QString whole = cut ? line : QString();
        QCOMPARE(window.paInfo->toolTip(), whole);
        QCOMPARE(window.paInfo->accessibleDescription(), whole);
        // Hovering over the cut part of the line shows it.
        if (cut) {
            // A point at the left of the last label, halfway down.
            const QPoint at(2, window.laTimeText->height() / 2);
            QHelpEvent hover(QEvent::ToolTip, at, window.laTimeText->mapToGlobal(at));
            // Sent to the label and not to the bar, as the pointer is over the label. Qt passes a
            // tooltip event that a widget doesn't take on to its parent, so the bar's text can
            // appear.
            QApplication::sendEvent(window.laTimeText, &hover);
            QTRY_VERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(), line);
            // Closed at once, so that the tooltip doesn't linger while the window is resized.
            QToolTip::hideText();
        }

        // A wider window fits the long line, and the tooltip goes.
        window.resize(1200, 173);
        // Waits, as the text may be brought up to date by an event after the resize.
        QTRY_COMPARE(window.paInfo->toolTip(), QString());
        QCOMPARE(window.paInfo->accessibleDescription(), QString());
        if (cut) {
            // Back at the designed size the line is cut again, so the tooltip must return as well
            // as go.
            window.resize(572, 173);
            QTRY_COMPARE(window.paInfo->toolTip(), line);
        }
    }

    // The platform may give item views a face of their own (Windows takes it from the user's
    // icon-title font); the lists, the drop-down lists and the labels still show the window's
    // face, family and size.
    void everyControlShowsTheWindowsFace_data()
    {
        RulesColumnOnly("window");
    }
    void everyControlShowsTheWindowsFace()
    {
        QFETCH(Rules, rules);
        // A family and a size the window doesn't use, so a control that took them over would be
        // noticed.
        const QFont platformFace(QStringLiteral("Dunvari Platform Face"), 12);
        // Given to the class before the window exists, as a platform would do it, so the lists
        // meet it while they are being created.
        QApplication::setFont(platformFace, "QAbstractItemView");
        // Setting the default face again forgets the faces given to classes.
        const auto forget =
            qScopeGuard([font = QApplication::font()] { QApplication::setFont(font); });
        // Created after the guard and so destroyed before it runs; the default face comes back
        // when no window is left.
        Setup setup(rules);
        const auto owned = setup.Window();
        TfmMain &window = *owned;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString family = window.font().family();
        // Were the two families the same, the comparisons below would prove nothing.
        QVERIFY(family != platformFace.family());
        QCOMPARE(window.font().pointSize(), 8);
        const QList<QWidget *> controls = {window.cbDrivers,  window.lbFolders,   window.cbSpeeds,
                                           window.cbFilters,  window.cbDivisions, window.lbFiles,
                                           window.laSpeedText};
        for (const QWidget *control : controls) {
            QCOMPARE(control->font().family(), family);
            QCOMPARE(control->font().pointSize(), 8);
        }
    }

    void theSplitterSizesTheNavigator()
    {
        Setup setup(Rules::Linux);
        const auto owned = setup.Window();
        TfmMain &window = *owned;
        // Wider than designed, so that the navigator has room to grow.
        window.resize(800, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Splitter *bar = window.spVertical;
        // A whole drag by dx pixels. The press lands at x = 2, in the middle of a bar 4 pixels
        // wide, and the move is made in two steps before the release.
        const auto drag = [bar](int dx) {
            QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(2, 50));
            QTest::mouseMove(bar, QPoint(2 + dx / 2, 50));
            QTest::mouseMove(bar, QPoint(2 + dx, 50));
            QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(2 + dx, 50));
        };

        drag(60);
        // 145 + 60 = 205. The client begins 4 pixels further at 209 and keeps the rest, 800 - 209
        // = 591.
        QCOMPARE(window.paNavigator->width(), 205);
        QCOMPARE(window.spVertical->x(), 205);
        QCOMPARE(window.paClient->geometry(), QRect(209, 0, 591, 300));

        // The bar's room is the window's, less the client's least width and the bar.
        drag(5000);
        // The drag asks for far more than there is room for and is held at the limit.
        QCOMPARE(window.paNavigator->width(), 800 - Splitter::kMinSize - 4);

        // The navigator closes completely but its width doesn't fall below zero, and the bar stays
        // at the window's left edge, where it can be pulled out again.
        drag(-5000);
        QCOMPARE(window.paNavigator->width(), 0);
        QCOMPARE(window.spVertical->x(), 0);
    }

    void onlyANavigatorWiderThanTheWindowScrollsSideways()
    {
        Setup setup(Rules::Linux);
        const auto owned = setup.Window();
        TfmMain &window = *owned;
        window.resize(800, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Direct children only, since the lists inside the window have scroll bars of their own.
        auto *scrollBar = window.findChild<QScrollBar *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(scrollBar);
        QVERIFY(!scrollBar->isVisible());

        QTest::mousePress(window.spVertical, Qt::LeftButton, {}, QPoint(2, 50));
        // From x = 2 to 457 are 455 pixels, so the navigator grows from 145 to 600 and the bar
        // ends at 604.
        QTest::mouseMove(window.spVertical, QPoint(457, 50));
        QTest::mouseRelease(window.spVertical, Qt::LeftButton, {}, QPoint(457, 50));
        QCOMPARE(window.paNavigator->width(), 600);

        // The client keeps its least width of 400 and so reaches 1004, past the window's edge.
        // That alone brings no scroll bar, because navigator and bar still fit in 700.
        window.resize(700, 300);
        QVERIFY(!scrollBar->isVisible());
        QCOMPARE(window.paClient->x(), 604);
        QCOMPARE(window.paClient->width(), 400);

        // Now navigator and bar, 604 pixels together, are wider than the window. The scroll bar
        // covers just what they lack, 24 pixels, and not the client's hidden part.
        window.resize(580, 300);
        QVERIFY(scrollBar->isVisible());
        QCOMPARE(scrollBar->maximum(), 604 - 580);
        // The scroll bar takes its height from the controls above it.
        QVERIFY(window.paNavigator->height() < 300);
        scrollBar->setValue(scrollBar->maximum());
        // Scrolled to the end, the bar's last pixel is the window's last, 579 of a width of 580.
        QCOMPARE(window.spVertical->geometry().right(), 579);
    }

    // Which separators a locale gives is the application's; the window shows the ones it is given
    // from the next estimate on.
    void aNewNumberFormatShowsAtTheNextUpdate()
    {
        Setup setup(Rules::Linux);
        const auto owned = setup.Window();
        TfmMain &window = *owned;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        ClickFile(window.lbFiles, QStringLiteral("mebibyte.bin"));
        QCOMPARE(window.laSizeText->text(), QStringLiteral("1 024.00 Кб,"));

        // A comma before the decimals and a point between thousands.
        window.setNumberFormat({",", "."});
        // Setting the format doesn't rewrite a label that is already filled in.
        QCOMPARE(window.laSizeText->text(), QStringLiteral("1 024.00 Кб,"));
        // Another file first, so that the click after it is a new selection and brings an update.
        ClickFile(window.lbFiles, QStringLiteral("small.txt"));
        ClickFile(window.lbFiles, QStringLiteral("mebibyte.bin"));
        QCOMPARE(window.laSizeText->text(), QStringLiteral("1.024,00 Кб,"));
    }
};

// The tests run under the program's Application class and not the plain QApplication of
// QTEST_MAIN. It has to exist before the first window is created.
int main(int argc, char *argv[])
{
    Application app(argc, argv);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "fmain_test.moc"
