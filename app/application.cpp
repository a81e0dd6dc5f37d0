#include "application.h"

#include "failurebox.h"
#include "numberformat.h"

#include <QLocale>
#include <exception>

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Dunvari"));
    setApplicationVersion(QStringLiteral(DUNVARI_VERSION));
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &failure) {
        ShowFailureBox(QString::fromUtf8(failure.what()));
    } catch (...) {
        ShowFailureBox(QString());
    }
    return false;
}

void Application::ApplyNumberFormat(const QLocale &locale)
{
    dunvari::SetDecimalSeparator(locale.decimalPoint().toStdString());
    dunvari::SetThousandsSeparator(locale.groupSeparator().toStdString());
}

bool Application::event(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange)
        ApplyNumberFormat(QLocale::system());
    return QApplication::event(event);
}
