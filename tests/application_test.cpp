// The application object: its name and version, and the number format it takes from a locale
// and from the system's announcement of a change of it.
#include "application.h"
#include "numberformat.h"

#include <QLocale>
#include <QTest>

namespace {

QStringList Separators()
{
    const dunvari::NumberFormat format = dunvari::CurrentNumberFormat();
    return {QString::fromStdString(format.decimalSeparator),
            QString::fromStdString(format.thousandsSeparator)};
}

} // namespace

class ApplicationTest : public QObject
{
    Q_OBJECT

private slots:
    // Every later test finds the format a size text starts with.
    void cleanup()
    {
        dunvari::SetDecimalSeparator(".");
        dunvari::SetThousandsSeparator(" ");
    }

    void isNamedWithItsVersion()
    {
        QCOMPARE(QApplication::applicationName(), QStringLiteral("Dunvari"));
        QCOMPARE(QApplication::applicationVersion(), QStringLiteral("1.0.0.21"));
    }

    void theNumberFormatIsTheLocales_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QStringList>("separators");
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany)
                                << QStringList({",", "."});
        QTest::newRow("Russian: a no-break space groups")
            << QLocale(QLocale::Russian, QLocale::Russia) << QStringList({",", "\u00a0"});
    }

    void theNumberFormatIsTheLocales()
    {
        QFETCH(QLocale, locale);
        QFETCH(QStringList, separators);
        Application::ApplyNumberFormat(locale);
        QCOMPARE(Separators(), separators);
    }

    // The system's announcement of a change reloads the user's own separators.
    void aLocaleChangeTakesTheUsersSeparators()
    {
        Application::ApplyNumberFormat(QLocale(QLocale::German, QLocale::Germany));
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(qApp, &change);
        const QLocale user = QLocale::system();
        QCOMPARE(Separators(), QStringList({user.decimalPoint(), user.groupSeparator()}));
    }
};

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "application_test.moc"
