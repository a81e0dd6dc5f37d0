// The application object: its name and version, the number format it takes from a locale, and
// its announcement of the user's when the system reports a change of their locale.
#include "application.h"

#include <QLocale>
#include <QTest>

#include <vector>

namespace {

QStringList Separators(const dunvari::NumberFormat &format)
{
    return {QString::fromStdString(format.decimalSeparator),
            QString::fromStdString(format.thousandsSeparator)};
}

} // namespace

class ApplicationTest : public QObject
{
    Q_OBJECT

private slots:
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
        QCOMPARE(Separators(Application::NumberFormatOf(locale)), separators);
    }

    // The system's report of a change is announced once, with the user's own separators.
    void aLocaleChangeAnnouncesTheUsersSeparators()
    {
        auto *app = static_cast<Application *>(QCoreApplication::instance());
        std::vector<dunvari::NumberFormat> announced;
        const QMetaObject::Connection connection =
            connect(app, &Application::numberFormatChanged, this,
                    [&](const dunvari::NumberFormat &format) { announced.push_back(format); });
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(app, &change);
        disconnect(connection);
        QCOMPARE(announced.size(), std::size_t(1));
        const QLocale user = QLocale::system();
        QCOMPARE(Separators(announced.front()),
                 QStringList({user.decimalPoint(), user.groupSeparator()}));
    }
};

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "application_test.moc"
