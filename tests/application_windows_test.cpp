// The application on Windows (Wine's in the project's runs): Windows' report that the user
// changed their regional settings announces their separators as they are then.
#include "application.h"

#include <QAbstractEventDispatcher>
#include <QTest>

#include <string>
#include <vector>
#include <windows.h>

namespace {

// One of the user's regional settings given another value, the old one put back at the end.
class UserSetting
{
public:
    UserSetting(LCTYPE type, const wchar_t *value) : m_type(type)
    {
        wchar_t old[16] = {};
        if (GetLocaleInfoW(LOCALE_USER_DEFAULT, type, old, 16) > 0)
            m_old = old;
        m_set = SetLocaleInfoW(LOCALE_USER_DEFAULT, type, value);
    }
    ~UserSetting() { SetLocaleInfoW(LOCALE_USER_DEFAULT, m_type, m_old.c_str()); }
    UserSetting(const UserSetting &) = delete;
    UserSetting &operator=(const UserSetting &) = delete;

    bool isSet() const { return m_set; }

private:
    LCTYPE m_type;
    std::wstring m_old;
    bool m_set = false;
};

QStringList Separators(const dunvari::NumberFormat &format)
{
    return {QString::fromStdString(format.decimalSeparator),
            QString::fromStdString(format.thousandsSeparator)};
}

} // namespace

class ApplicationWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void aChangeOfTheRegionalSettingsIsAnnounced_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<bool>("announced");
        QTest::newRow("the regional settings") << QStringLiteral("intl") << true;
        QTest::newRow("another section") << QStringLiteral("Environment") << false;
        QTest::newRow("no section named") << QString() << false;
    }

    // WM_SETTINGCHANGE names the section that changed; Windows' platform hands every message a
    // window of the program receives to the event dispatcher's filters, as done here.
    void aChangeOfTheRegionalSettingsIsAnnounced()
    {
        QFETCH(QString, section);
        QFETCH(bool, announced);
        const UserSetting decimal(LOCALE_SDECIMAL, L",");
        const UserSetting thousands(LOCALE_STHOUSAND, L".");
        QVERIFY(decimal.isSet() && thousands.isSet());
        QCoreApplication::processEvents();

        auto *app = static_cast<Application *>(QCoreApplication::instance());
        std::vector<dunvari::NumberFormat> announcements;
        const QMetaObject::Connection connection =
            connect(app, &Application::numberFormatChanged, this,
                    [&](const dunvari::NumberFormat &format) { announcements.push_back(format); });
        const std::wstring name = section.toStdWString();
        MSG message = {};
        message.message = WM_SETTINGCHANGE;
        message.lParam = section.isNull() ? 0 : reinterpret_cast<LPARAM>(name.c_str());
        qintptr result = 0;
        QAbstractEventDispatcher::instance()->filterNativeEvent("windows_generic_MSG", &message,
                                                                &result);
        QCoreApplication::processEvents();
        disconnect(connection);

        QCOMPARE(announcements.size(), std::size_t(announced ? 1 : 0));
        if (announced)
            QCOMPARE(Separators(announcements.front()), QStringList({",", "."}));
    }
};

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    ApplicationWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "application_windows_test.moc"
