// The filter chooser: its entries from a filter text, and the masks it sends the file list, on a
// machine in memory under Linux's and Windows' rules.
#include "browsertest.h"
#include "literals.h"

#include <QSignalSpy>

using namespace dunvari;

namespace {

// Built from pointer and length, so the conversion from UTF-8 needs no closing zero byte. The rows
// below use it both as an input and as the text a refused change must leave in place.
const QString kInitialFilter =
    QString::fromUtf8(kDefaultFilters.data(), static_cast<qsizetype>(kDefaultFilters.size()));

} // namespace

// Qt Test runs each slot named like a test once for every row its partner ending in _data adds, or
// once if there is no partner. The first tests use a bare chooser; those with a Machine and a
// Browser also check what reaches the file list.
class FilterComboBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void filterText_data();
    void filterText();
    void utf8Entries_data();
    void utf8Entries();
    void sameFilterIgnoringCase_data();
    void sameFilterIgnoringCase();
    void handedBytesKeptUntilReplaced();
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

// The column "masks" holds the mask of each entry and "mask" the one in force after the text is
// set. The two differ when there are no entries: "masks" is then empty, but "mask" is "*.*".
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
    // Bars cut the text into pieces that are paired as description and mask. Here are three
    // pieces, so "Lonely" has no partner and gives no entry.
    QTest::newRow("description at the end dropped")
        << "Text|*.txt|Lonely" << QStringList({"Text"}) << QStringList({"*.txt"}) << "*.txt";
    // The closing bar makes the difference to the row before: it adds a fourth, empty piece, so
    // "Nothing" is an entry whose mask is the empty text.
    QTest::newRow("description with empty mask")
        << "Text|*.txt|Nothing|" << QStringList({"Text", "Nothing"}) << QStringList({"*.txt", ""})
        << "*.txt";
    // Blanks survive in the description, at the ends of the mask and around its semicolon; the
    // chooser trims nothing itself.
    QTest::newRow("blanks kept") << " A | *.a ;*.b" << QStringList({" A "})
                                 << QStringList({" *.a ;*.b"}) << " *.a ;*.b";
    // Two bars give three empty pieces: the first two make an entry without description or mask,
    // the third is dropped. As there is an entry, the mask in force is its empty one and not
    // "*.*".
    QTest::newRow("bars only") << "||" << QStringList({""}) << QStringList({""}) << "";
    // QString's const char * constructor drops a leading mark too, hence the literals.
    QTest::newRow("byte order marks after bars kept")
        << QStringLiteral("A|*.a|\uFEFFB|\uFEFF*.b")
        << QStringList({QStringLiteral("A"), QStringLiteral("\uFEFFB")})
        << QStringList({QStringLiteral("*.a"), QStringLiteral("\uFEFF*.b")}) << "*.a";
}

void FilterComboBoxTest::filterText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, descriptions);
    QFETCH(QStringList, masks);
    QFETCH(QString, mask);
    FilterComboBox filters;
    // A different filter goes in first, so each row is a real change, and the rows without entries
    // show that the old entry "x|y" is removed.
    filters.setFilter(QStringLiteral("x|y"));
    filters.setFilter(text);
    QCOMPARE(filters.filter(), text);
    QCOMPARE(ComboTexts(filters), descriptions);
    std::vector<std::string> maskBytes;
    // The chooser hands out masks as UTF-8 bytes, so the expected texts are converted before they
    // are compared.
    for (const QString &each : masks)
        maskBytes.push_back(each.toStdString());
    QCOMPARE(filters.masks(), maskBytes);
    // The first entry is selected after a change; with no entries the index is -1, as in any empty
    // combo box.
    QCOMPARE(filters.currentIndex(), descriptions.isEmpty() ? -1 : 0);
    QCOMPARE(filters.mask(), mask.toStdString());
}

// Entries read from UTF-8 bytes as from the whole text made UTF-16 at once.
void FilterComboBoxTest::utf8Entries_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("descriptions");
    QTest::addColumn<QByteArray>("mask");
    // The literal is broken after the mark because "A" is a hexadecimal digit: written in one
    // piece, \xBFA would be read as a single escape.
    QTest::newRow("byte order mark at the start dropped")
        << QByteArray("\xEF\xBB\xBF"
                      "A|*.a")
        << QStringList({"A"}) << QByteArray("*.a");
    // \xD0 starts a character that the bar cuts off and becomes one U+FFFD. The cut four-byte
    // start \xF0\x90 becomes two, hence EF BF BD twice in the mask. Neither swallows the bar after
    // it, so "B" is still an entry of its own.
    QTest::newRow("invalid bytes before a bar")
        << QByteArray("\xD0|\xF0\x90|B|*.b") << QStringList({"\uFFFD", "B"})
        << QByteArray("\xEF\xBF\xBD\xEF\xBF\xBD");
}

void FilterComboBoxTest::utf8Entries()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, descriptions);
    QFETCH(QByteArray, mask);
    FilterComboBox filters;
    // Handed over as bytes and not as a QString, so that the decoding under test is the chooser's
    // own.
    filters.setFilter(text.toStdString());
    QCOMPARE(ComboTexts(filters), descriptions);
    QCOMPARE(QByteArray::fromStdString(filters.mask()), mask);
}

// The same-filter check is QString's comparison without regard to letter case, over texts
// longer than the pieces the chooser converts them in.
void FilterComboBoxTest::sameFilterIgnoringCase_data()
{
    // "current" is set first and "stored" after it; "same" says whether the second counts as the
    // first and is therefore ignored.
    QTest::addColumn<QByteArray>("current");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("same");
    // The Kelvin sign equals "k" when letter case is ignored, but takes three bytes in UTF-8
    // against one. The same 70000 characters are thus 210000 bytes here and 70000 in the two texts
    // below, so equal texts can't be told by their byte lengths.
    const QByteArray kelvins = QByteArray("\u212A").repeated(70000);
    const QByteArray small = QByteArray("k").repeated(70000);
    const QByteArray capitals = QByteArray("K").repeated(70000);
    QTest::newRow("same") << QByteArray("A|*.a") << QByteArray("A|*.a") << true;
    QTest::newRow("Cyrillic capitals") << QByteArray("Все|*.*") << QByteArray("ВСЕ|*.*") << true;
    // Both letters are surrogate pairs in UTF-16, D801 DC00 and D801 DC28. Looked at one unit at a
    // time, the second halves have no letter case, so the pair must be folded as a whole.
    QTest::newRow("beyond the Basic Plane")
        << QByteArray("\U00010400|*.*") << QByteArray("\U00010428|*.*") << true;
    // One text is the beginning of the other, here and in the next row the other way round: a
    // comparison that stops at the end of the shorter one would call them the same.
    QTest::newRow("a character more") << QByteArray("a|*.a") << QByteArray("a|*.ab") << false;
    QTest::newRow("a character less") << QByteArray("a|*.ab") << QByteArray("a|*.a") << false;
    // As the characters differ in width, pieces of equal byte length end at different characters
    // in the two texts. The comparison has to keep its place in each text separately.
    QTest::newRow("long, capitals longer in UTF-8")
        << small + "|*.\U00010400" << kelvins + "|*.\U00010428" << true;
    QTest::newRow("long, capitals shorter in UTF-8")
        << kelvins + "|*.я" << capitals + "|*.Я" << true;
    // The difference comes after more than 70000 equal characters, so the comparison must run to
    // the very end.
    QTest::newRow("long, the last character differs")
        << small + "|*.a" << kelvins + "|*.b" << false;
    QTest::newRow("long, a character more") << small << kelvins + "k" << false;
    QTest::newRow("long, a character less") << small + "k" << kelvins << false;
}

void FilterComboBoxTest::sameFilterIgnoringCase()
{
    QFETCH(QByteArray, current);
    QFETCH(QByteArray, stored);
    QFETCH(bool, same);
    FilterComboBox filters;
    filters.setFilter(current.toStdString());
    filters.setFilter(stored.toStdString());
    // The comparison isn't called directly. Its answer shows in which text is left: the first one
    // byte for byte if the two are the same, otherwise the second.
    QCOMPARE(std::string(filters.filterText()), (same ? current : stored).toStdString());
}

// The chooser shows the bytes it is handed, not a copy, and holds them while it shows them.
void FilterComboBoxTest::handedBytesKeptUntilReplaced()
{
    FilterComboBox filters;
    // Two blanks on either side make the shown text a part of the owned string, so the view and
    // its owner have different starts.
    auto bytes = std::make_shared<const std::string>("  Zip|*.zip|Text|*.txt  ");
    // A weak pointer sees whether the string is still alive without keeping it alive itself.
    const std::weak_ptr<const std::string> watch = bytes;
    // Taken before the move below, after which "bytes" is empty and can't be read. The string has
    // 24 bytes, so the view is the 20 from offset 2.
    const std::string_view text = std::string_view(*bytes).substr(2, bytes->size() - 4);
    filters.setFilter(text, std::move(bytes));
    QVERIFY(!watch.expired());
    // The addresses are compared, since a copy would have equal text. QCOMPARE would compare the
    // characters of two const char pointers and so miss the difference.
    QVERIFY(filters.filterText().data() == text.data());
    QCOMPARE(ComboTexts(filters), QStringList({"Zip", "Text"}));
    QCOMPARE(filters.mask(), std::string("*.zip"));
    filters.setFilter(QStringLiteral("All|*.*"));
    // Once another filter is shown, nothing may hold the old string any longer.
    QVERIFY(watch.expired());
}

void FilterComboBoxTest::onlyAnotherMaskListsAnew_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<QString>("filter");
    // How many times the file list must report a change when the second entry is chosen.
    QTest::addColumn<int>("listings");
    QTest::addColumn<QString>("mask");
    for (const Rules rules : kBothRules) {
        // The entry changes but the text of the mask doesn't, so no listing is expected.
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
    // Asking for the file name makes the file list read the folder if it hasn't yet. Without this,
    // that first listing would be counted by the spy below.
    QCOMPARE(files.fileName(), std::string());
    QSignalSpy changes(&files, &FileListBox::changed);
    filters.show();
    QVERIFY(QTest::qWaitForWindowExposed(&filters));
    QTest::keyClick(&filters, Qt::Key_Down);
    QCOMPARE(filters.currentIndex(), 1);
    // Counted before the file list is asked for anything, so a listing must come from the key
    // press itself.
    QCOMPARE(changes.count(), listings);
    QCOMPARE(files.mask(), mask.toStdString());
    // The file is found in every row; "*.ZIP" matches "a.zip" under Linux's rules too.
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
    // The second entry ends in a bar, so it exists and has an empty mask.
    filters.setFilter(QStringLiteral("All|*.*|Nothing|"));
    // Brings about the first listing, so that the list really holds one row before it is emptied.
    QCOMPARE(files.fileName(), std::string());
    QCOMPARE(files.model()->rowCount(), 1);
    filters.show();
    QVERIFY(QTest::qWaitForWindowExposed(&filters));
    QSignalSpy changes(&files, &FileListBox::changed);
    QTest::keyClick(&filters, Qt::Key_Down);
    QCOMPARE(changes.count(), 1);
    // An empty mask matches no name. This is not the case of a filter without entries, which falls
    // back to "*.*".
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
    // Set up before the filter changes, so that a listing made too early would be counted.
    QSignalSpy changes(&files, &FileListBox::changed);
    filters.setFilter(QStringLiteral("Text|*.txt|Zip|*.zip"));
    QCOMPARE(changes.count(), 0);
    // A filter set before the file list has been asked for its files must cost no reading of the
    // folder.
    QCOMPARE(machine.system.reads, 0);
    QCOMPARE(filters.currentIndex(), 0);
    QCOMPARE(filters.currentText(), QStringLiteral("Text"));
    // The mask has already reached the file list although nothing has been read.
    QCOMPARE(files.mask(), std::string("*.txt"));
    // This question brings the first reading, which already uses the new mask: one change in all,
    // and "b.txt" alone in the list.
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
        // Differs from the initial text in letter case alone, Cyrillic letters included.
        RulesRow(rules, "other letter case") << kInitialFilter.toUpper();
    }
}

void FilterComboBoxTest::storedFiltersEqualToInitialChangeNothing()
{
    QFETCH(Rules, rules);
    QFETCH(QString, stored);
    Machine machine(rules);
    Browser browser(machine);
    // Leaves the first entry, because a filter that is really set selects entry 0 again. Index 1
    // afterwards shows that the entries weren't rebuilt.
    browser.filters.setCurrentIndex(1);
    browser.filters.setFilter(stored);
    QCOMPARE(browser.filters.filter(), kInitialFilter);
    QCOMPARE(browser.filters.currentIndex(), 1);
    // Entry 1 has another mask, but an index set by the program isn't passed on to the file list
    // as one chosen by key is.
    QCOMPARE(browser.files.mask(), std::string("*.*"));
}

void FilterComboBoxTest::filterWithoutEntriesGivesEveryName()
{
    QFETCH(Rules, rules);
    Machine machine(rules);
    machine.File("a.zip");
    Browser browser(machine);
    // Another mask first, so that "*.*" below is a result of the empty filter and not what was
    // there from the start.
    browser.filters.setFilter(QStringLiteral("Zip|*.zip"));
    QCOMPARE(browser.files.mask(), std::string("*.zip"));
    browser.filters.setFilter(QString());
    QCOMPARE(browser.filters.count(), 0);
    QCOMPARE(browser.files.mask(), std::string("*.*"));
}

// Makes a main function with the application object that widgets need. The moc output is included
// below because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(FilterComboBoxTest)
#include "filtercombobox_test.moc"
