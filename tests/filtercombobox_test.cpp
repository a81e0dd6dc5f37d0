// The filter chooser: its entries from a filter text, and the masks it sends the file list, on a
// machine in memory under Linux's and Windows' rules.
#include "browsertest.h"
#include "literals.h"

#include <QSignalSpy>

using namespace dunvari;

namespace {

const QString kInitialFilter =
    QString::fromUtf8(kDefaultFilters.data(), static_cast<qsizetype>(kDefaultFilters.size()));

} // namespace

class FilterComboBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void filterText_data();
    void filterText();
    void onlyAnotherMaskListsAnew_data();
    void onlyAnotherMaskListsAnew();
    void emptyMaskEmptiesTheList_data() { RulesColumnOnly("filters"); }
    void emptyMaskEmptiesTheList();
    void storedFiltersAppliedAtStart_data() { RulesColumnOnly("filters"); }
    void storedFiltersAppliedAtStart();
    void storedFiltersEqualToInitialChangeNothing_data();
    void storedFiltersEqualToInitialChangeNothing();
    void filterWithoutEntriesGivesEveryName_data() { RulesColumnOnly("filters"); }
    void filterWithoutEntriesGivesEveryName();
};

void FilterComboBoxTest::filterText_data()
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
    QTest::newRow("no bar") << "Text files *.txt" << QStringList() << QStringList() << "*.*";
    QTest::newRow("description at the end dropped")
        << "Text|*.txt|Lonely" << QStringList({"Text"}) << QStringList({"*.txt"}) << "*.txt";
    QTest::newRow("description with empty mask")
        << "Text|*.txt|Nothing|" << QStringList({"Text", "Nothing"}) << QStringList({"*.txt", ""})
        << "*.txt";
    QTest::newRow("blanks kept") << " A | *.a ;*.b" << QStringList({" A "})
                                 << QStringList({" *.a ;*.b"}) << " *.a ;*.b";
    QTest::newRow("bars only") << "||" << QStringList({""}) << QStringList({""}) << "";
}

void FilterComboBoxTest::filterText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, descriptions);
    QFETCH(QStringList, masks);
    QFETCH(QString, mask);
    FilterComboBox filters;
    filters.setFilter(QStringLiteral("x|y"));
    filters.setFilter(text);
    QCOMPARE(filters.filter(), text);
    QCOMPARE(ComboTexts(filters), descriptions);
    std::vector<std::string> maskBytes;
    for (const QString &each : masks)
        maskBytes.push_back(each.toStdString());
    QCOMPARE(filters.masks(), maskBytes);
    QCOMPARE(filters.currentIndex(), descriptions.isEmpty() ? -1 : 0);
    QCOMPARE(filters.mask(), mask.toStdString());
}

void FilterComboBoxTest::onlyAnotherMaskListsAnew_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("listings");
    QTest::addColumn<QString>("mask");
    for (const Rules rules : kBothRules) {
        RulesRow(rules, "the same mask") << "Zip|*.zip|Also zip|*.zip" << 0 << "*.zip";
        RulesRow(rules, "another mask") << "Zip|*.zip|All|*.*" << 1 << "*.*";
        // The letter case of a mask counts, although the names it matches do not.
        RulesRow(rules, "the mask in other letter case") << "Zip|*.zip|ZIP|*.ZIP" << 1 << "*.ZIP";
    }
}

// The next entry by the keyboard: the file list lists anew only for a mask of another text.
void FilterComboBoxTest::onlyAnotherMaskListsAnew()
{
    QFETCH(Rules, rules);
    QFETCH(QString, filter);
    QFETCH(int, listings);
    QFETCH(QString, mask);
    Machine machine(rules);
    machine.File("a.zip");
    Browser browser(machine);
    FilterComboBox &filters = browser.filters;
    FileListBox &files = browser.files;
    filters.setFilter(filter);
    QCOMPARE(files.fileName(), std::string());
    QSignalSpy changes(&files, &FileListBox::changed);
    filters.show();
    QVERIFY(QTest::qWaitForWindowExposed(&filters));
    QTest::keyClick(&filters, Qt::Key_Down);
    QCOMPARE(filters.currentIndex(), 1);
    QCOMPARE(changes.count(), listings);
    QCOMPARE(files.mask(), mask.toStdString());
    QCOMPARE(Texts(files.model()), QStringList({"a.zip"}));
}

void FilterComboBoxTest::emptyMaskEmptiesTheList()
{
    QFETCH(Rules, rules);
    Machine machine(rules);
    machine.File("a.zip");
    Browser browser(machine);
    FilterComboBox &filters = browser.filters;
    FileListBox &files = browser.files;
    filters.setFilter(QStringLiteral("All|*.*|Nothing|"));
    QCOMPARE(files.fileName(), std::string());
    QCOMPARE(files.model()->rowCount(), 1);
    filters.show();
    QVERIFY(QTest::qWaitForWindowExposed(&filters));
    QSignalSpy changes(&files, &FileListBox::changed);
    QTest::keyClick(&filters, Qt::Key_Down);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(files.model()->rowCount(), 0);
}

void FilterComboBoxTest::storedFiltersAppliedAtStart()
{
    QFETCH(Rules, rules);
    Machine machine(rules);
    machine.File("a.zip");
    machine.File("b.txt");
    Browser browser(machine);
    FilterComboBox &filters = browser.filters;
    FileListBox &files = browser.files;
    QSignalSpy changes(&files, &FileListBox::changed);
    filters.setFilter(QStringLiteral("Text|*.txt|Zip|*.zip"));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(machine.system.reads, 0);
    QCOMPARE(filters.currentIndex(), 0);
    QCOMPARE(filters.currentText(), QStringLiteral("Text"));
    QCOMPARE(files.mask(), std::string("*.txt"));
    QCOMPARE(files.fileName(), std::string());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(Texts(files.model()), QStringList({"b.txt"}));
}

void FilterComboBoxTest::storedFiltersEqualToInitialChangeNothing_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<QString>("stored");
    for (const Rules rules : kBothRules) {
        RulesRow(rules, "same") << kInitialFilter;
        RulesRow(rules, "other letter case") << kInitialFilter.toUpper();
    }
}

void FilterComboBoxTest::storedFiltersEqualToInitialChangeNothing()
{
    QFETCH(Rules, rules);
    QFETCH(QString, stored);
    Machine machine(rules);
    Browser browser(machine);
    browser.filters.setCurrentIndex(1);
    browser.filters.setFilter(stored);
    QCOMPARE(browser.filters.filter(), kInitialFilter);
    QCOMPARE(browser.filters.currentIndex(), 1);
    QCOMPARE(browser.files.mask(), std::string("*.*"));
}

void FilterComboBoxTest::filterWithoutEntriesGivesEveryName()
{
    QFETCH(Rules, rules);
    Machine machine(rules);
    machine.File("a.zip");
    Browser browser(machine);
    browser.filters.setFilter(QStringLiteral("Zip|*.zip"));
    QCOMPARE(browser.files.mask(), std::string("*.zip"));
    browser.filters.setFilter(QString());
    QCOMPARE(browser.filters.count(), 0);
    QCOMPARE(browser.files.mask(), std::string("*.*"));
}

QTEST_MAIN(FilterComboBoxTest)
#include "filtercombobox_test.moc"
