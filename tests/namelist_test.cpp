// The names of the lists and their order.
#include "casefold.h"
#include "namelist.h"

#include <QTest>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace dunvari;

namespace {

// The order of the lists: names by their fold keys, names with equal keys by their bytes.
bool ListedBefore(const std::string &a, const std::string &b)
{
    // Making both keys anew for each comparison is slow but plain, and gives the tests an order
    // worked out apart from NameList's own sorting.
    const std::string keyA = dunvari::FoldCase(a);
    const std::string keyB = dunvari::FoldCase(b);
    // std::string compares bytes as unsigned, so letters beyond ASCII come after z. README and
    // readme have equal keys, and the byte comparison puts README first.
    return keyA != keyB ? keyA < keyB : a < b;
}

// Copies each row by its length as bytes and not as text, because a name need not be valid UTF-8.
// The copies outlive the list, which Sorted relies on.
QList<QByteArray> Shown(const NameList &list)
{
    QList<QByteArray> shown;
    for (std::size_t row = 0; row < list.size(); ++row)
        shown.append(QByteArray(list.at(row).data(), static_cast<qsizetype>(list.at(row).size())));
    return shown;
}

// Takes the names as they come and leaves them untouched, so a caller can still sort the same
// vector by ListedBefore.
QList<QByteArray> Sorted(const std::vector<std::string> &names)
{
    NameList list;
    for (const std::string &name : names)
        list.append(name);
    list.sort();
    return Shown(list);
}

} // namespace

// Qt Test feeds each test the rows of the slot with the same name ending in _data.
class NameListTest : public QObject
{
    Q_OBJECT

private slots:
    void sortsWithoutRegardToCase();
    void sortsInTheShownOrder_data();
    void sortsInTheShownOrder();
    void sortAgreesWithFoldKeysOnManyNames();
    void repeatedNamesSideBySide_data();
    void repeatedNamesSideBySide();
};

void NameListTest::sortsWithoutRegardToCase()
{
    NameList names;
    for (const char *name : {"b.txt", "A.txt", "a.txt", "C.TXT", "Ärger", "ä", "Б", "а", "10", "9"})
        names.append(name);
    names.sort();
    QStringList sorted;
    for (std::size_t i = 0; i < names.size(); ++i)
        sorted.append(
            QString::fromUtf8(names.at(i).data(), static_cast<qsizetype>(names.at(i).size())));
    // Digits compare as characters, so 10 comes before 9. The accented Latin letters start with a
    // lower byte than the Cyrillic ones and come before them.
    QCOMPARE(sorted,
             QStringList({"10", "9", "A.txt", "a.txt", "b.txt", "C.TXT", "ä", "Ärger", "а", "Б"}));
}

void NameListTest::sortsInTheShownOrder_data()
{
    // Each row in the order the list shows it.
    QTest::addColumn<QList<QByteArray>>("names");
    // The order is that of the code points and not of the alphabet: ё lies after я, so both names
    // with it come last.
    QTest::newRow("Cyrillic") << QList<QByteArray>{"а", "Б", "в.txt", "Я", "ё2", "Ёлка"};
    // The underscore lies between the upper and the lower case letters in ASCII. It comes before
    // A.txt only because keys are in lower case; keys in upper case would put it after Z.
    QTest::newRow("upper case") << QList<QByteArray>{"10",    "9",     "_under", "A.txt",
                                                     "b.TXT", "C.txt", "Z",      "ä"};
    // Names with equal keys go by their bytes, upper case first, and the longer readme.md follows
    // all three forms of readme.
    QTest::newRow("differing only in case") << QList<QByteArray>{
        "README", "ReadMe", "readme", "readme.md", "ПРИВЕТ", "Привет", "привет"};
    // Stray bytes are ordered by their values: \xd0 alone comes first, then \xd0 with an A, then
    // the whole letters \xd0\x90 and \xd0\xb0, which are two cases of one letter.
    QTest::newRow("not UTF-8") << QList<QByteArray>{"A\xfe",
                                                    "a\xff",
                                                    "\xc0\x80",
                                                    "\xd0",
                                                    "\xd0"
                                                    "A",
                                                    "\xd0\x90",
                                                    "\xd0\xb0",
                                                    "\xff"};
    // The names agree in their first 22 characters apart from case, so what decides comes late:
    // the A of Alps against the b of beach, then case, then the number in brackets.
    QTest::newRow("longer than the sort prefix, sharing it")
        << QList<QByteArray>{"HOLIDAY PHOTOS 2024",
                             "holiday photos 2024 - Alps.jpg",
                             "holiday photos 2024 - alps.jpg",
                             "Holiday Photos 2024 - beach.JPG",
                             "holiday photos 2024 - Beach.jpg",
                             "Holiday Photos 2024 - Beach.jpg (10)",
                             "holiday photos 2024 - beach.jpg (2)"};
    // Names of exactly 8 and 16 letters stand beside names one character longer, and the shorter
    // has to come first. The last name differs in its eighth letter and so follows all the longer
    // ones.
    QTest::newRow("ending where a sort piece ends") << QList<QByteArray>{
        "ABCDEFGH",         "abcdefgh",          "abcdefgh0", "ABCDEFGHIJKLMNOP",
        "abcdefghijklmnop", "abcdefghijklmnopq", "abcdefgi"};
    // The letter's two bytes are the eighth and ninth of the name, or the sixteenth and
    // seventeenth, so they have to be folded together although they fall into different pieces.
    QTest::newRow("two-byte letter across a sort piece's end")
        << QList<QByteArray>{"ABCDEFGHIJKLMNOж",
                             "abcdefghijklmnoЖ",
                             "abcdefghЖ",
                             "abcdefg\xd0",
                             "abcdefg\xd0"
                             "A",
                             "ABCDEFGЖ",
                             "abcdefgж",
                             "abcdefgЖz",
                             "ABCDEFGЯ"};
    // Ѐ is D0 80 and folds to ѐ, D1 90, so the fold changes the first byte as well. That puts
    // abcdefghijkЀ after я, D1 8F, although its own first byte is that of Д.
    QTest::newRow("two-byte letter across the sort prefix")
        << QList<QByteArray>{"ABCDEFGHIJKLMNOPQRSTUVWѐ",
                             "abcdefghijklmnopqrstuvwЀx",
                             "abcdefghijk\xd0"
                             "A",
                             "ABCDEFGHIJKД",
                             "abcdefghijkя",
                             "abcdefghijkЀ",
                             "abcdefghijkѐ"};
    // Letters that fold together under Unicode's simple folding, written as escapes where they
    // look alike.
    QTest::newRow("other forms of one letter") << QList<QByteArray>{
        "K",      "k",      "\u212A", "S",      "s",      "\u017F", "\u017Fa", "Sb",
        "\u00DF", "\u1E9E", "\u03B8", "\u03D1", "\u03F4", "\u00B5", "\u039C",  "\u03BC",
        "\u03C9", "\u2126", "\u03D8", "\u03D9", "\u023A", "\u2C65"};
    // The key shorter or longer than the name before a sort piece, or within one.
    QTest::newRow("folds of another length before a sort piece")
        << QList<QByteArray>{"abcdefgh\u212Ax",
                             "ABCDEFGHKy",
                             "abcdefgh\u2126",
                             "abcdefg\u00DFa",
                             "ABCDEFG\u1E9Ez",
                             "sABCDEFGHIJKLMNOPk",
                             "\u017Fabcdefghijklmnop\u212A",
                             "SSSSSSSSX",
                             "\u017F\u017F\u017F\u017F\u017F\u017F\u017F\u017Fx",
                             "ssssssssy",
                             "\u2C65\u2C65\u2C65\u2C65\u2C65\u2C65\u2C65\u2C650",
                             "\u023A\u023A\u023A\u023A\u023A\u023A\u023A\u023A1"};
}

// Names made in an order unlike the shown one, so that the list has something to sort.
void NameListTest::sortsInTheShownOrder()
{
    QFETCH(QList<QByteArray>, names);
    std::vector<std::string> made;
    // Takes every second name from the end, then the ones between: A B C D E is made as E C A D B.
    // Each name is used once, whether their number is odd or even.
    for (qsizetype i = names.size() - 1; i >= 0; i -= 2)
        made.push_back(names[i].toStdString());
    for (qsizetype i = names.size() - 2; i >= 0; i -= 2)
        made.push_back(names[i].toStdString());
    QCOMPARE(Sorted(made), names);
    // The same names sorted by the plain rule, which checks the rows themselves: a row written in
    // a wrong order fails here even if the list agreed with it.
    std::sort(made.begin(), made.end(), ListedBefore);
    QList<QByteArray> byKeys;
    for (const std::string &name : made)
        byKeys.append(QByteArray::fromStdString(name));
    QCOMPARE(byKeys, names);
}

void NameListTest::sortAgreesWithFoldKeysOnManyNames()
{
    // Pieces that make names share long prefixes, differ only in case, hold letters of two
    // bytes at every offset, letters whose fold is longer or shorter, and bytes that are not
    // UTF-8.
    const std::vector<std::string> pieces{
        "a", "A", "я", "Я", "Ѐ", "ѐ", "Ж", "ж", "\xd0", "\x90", "\xff", "0", "9", " ", "_", "file",
        "FILE_", "holiday photos ",
        // Folds that change the length, and letters they fold to.
        "\u017F", "s", "S", "\u212A", "k", "\u2126", "\u03C9", "\u1E9E", "\u00DF", "\u023A",
        "\u2C65", "\u2C62", "\u026B", "\U00010400", "\U00010428"};
    // The seed is fixed, and the standard lays down this generator's output, so each run makes the
    // same names. The remainders below keep that, where the library's distributions may differ
    // between implementations.
    std::mt19937 random(11);
    std::vector<std::string> names;
    for (int i = 0; i < 20000; ++i) {
        std::string name;
        // One to nine pieces. About a ninth of the names are a single piece out of 33, so many
        // names occur more than once.
        const int count = 1 + static_cast<int>(random() % 9);
        // Pieces can join into a new letter: \xd0 followed by \x90 is the Cyrillic А.
        for (int piece = 0; piece < count; ++piece)
            name += pieces[random() % pieces.size()];
        names.push_back(name);
    }
    QList<QByteArray> sorted = Sorted(names);
    // Sorted has already made its own copy in the order of creation. Equal neighbours here are the
    // same bytes, so an unstable sort gives one possible result.
    std::sort(names.begin(), names.end(), ListedBefore);
    QList<QByteArray> expected;
    for (const std::string &name : names)
        expected.append(QByteArray::fromStdString(name));
    QCOMPARE(sorted, expected);
}

void NameListTest::repeatedNamesSideBySide_data()
{
    // Names appended with their numbers of rows, in this order, and the rows shown.
    QTest::addColumn<QList<QByteArray>>("names");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<QByteArray>>("shown");
    // The rows of b come first in the order of appending but end up behind B, all three together.
    QTest::newRow("among names of one row")
        << QList<QByteArray>{"b", "A", "a", "B", "c"} << QList<int>{3, 1, 2, 1, 1}
        << QList<QByteArray>{"A", "a", "a", "B", "b", "b", "b", "c"};
    // A count of zero leaves the name out of the list altogether.
    QTest::newRow("none") << QList<QByteArray>{"x", "y", "z"} << QList<int>{0, 1, 0}
                          << QList<QByteArray>{"y"};
    QTest::newRow("only repeated")
        << QList<QByteArray>{"Ж", "ж"} << QList<int>{2, 2} << QList<QByteArray>{"Ж", "Ж", "ж", "ж"};
    // The first and the last name are the same, appended with 2 rows and with 1, and have to come
    // out as three rows in one run.
    QTest::newRow("longer than the sort prefix, sharing it")
        << QList<QByteArray>{"holiday photos 2024 - beach.jpg", "Holiday Photos 2024 - Beach.jpg",
                             "HOLIDAY PHOTOS 2024", "holiday photos 2024 - beach.jpg"}
        << QList<int>{2, 3, 1, 1}
        << QList<QByteArray>{"HOLIDAY PHOTOS 2024",
                             "Holiday Photos 2024 - Beach.jpg",
                             "Holiday Photos 2024 - Beach.jpg",
                             "Holiday Photos 2024 - Beach.jpg",
                             "holiday photos 2024 - beach.jpg",
                             "holiday photos 2024 - beach.jpg",
                             "holiday photos 2024 - beach.jpg"};
}

void NameListTest::repeatedNamesSideBySide()
{
    QFETCH(QList<QByteArray>, names);
    QFETCH(QList<int>, rows);
    QFETCH(QList<QByteArray>, shown);
    NameList list;
    for (qsizetype i = 0; i < names.size(); ++i)
        list.append(names[i].toStdString(), static_cast<std::size_t>(rows[i]));
    list.sort();
    // Shown goes by the list's size, so this also checks that the size counts rows and not the
    // different names.
    QCOMPARE(Shown(list), shown);
}

QTEST_MAIN(NameListTest)
#include "namelist_test.moc"
