/*
 * Turns the Windows message about changed regional settings into a LocaleChange event for the
 * application, whose event method then announces the new separators.
 */
#include "regionalsettings.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>

#include <cwchar>
#include <windows.h>

namespace {

// Owned by the application, which it tells; WM_SETTINGCHANGE names the changed section, "intl"
// for the regional settings.
class RegionalSettingsFilter : public QObject, public QAbstractNativeEventFilter
{
public:
    explicit RegionalSettingsFilter(QCoreApplication &app) : QObject(&app) {}

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG &msg = *static_cast<const MSG *>(message);
        // The section name is optional in this message, so lParam is tested before wcscmp reads
        // through it.
        if (msg.message == WM_SETTINGCHANGE && msg.lParam != 0 &&
            std::wcscmp(reinterpret_cast<const wchar_t *>(msg.lParam), L"intl") == 0)
            QCoreApplication::postEvent(parent(), new QEvent(QEvent::LocaleChange));
        // False even after a match, so that Qt still handles the message itself.
        return false;
    }
};

} // namespace

void ReportRegionalSettingsChanges(QCoreApplication &app)
{
    app.installNativeEventFilter(new RegionalSettingsFilter(app));
}
