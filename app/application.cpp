#include "application.h"

#include "failurebox.h"
#include "regionalsettings.h"

#include <QFont>
#include <QFontDatabase>
#include <QLocale>
#include <exception>

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Dunvari"));
    setApplicationVersion(QStringLiteral(DUNVARI_VERSION));
    ReportRegionalSettingsChanges(*this);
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

dunvari::NumberFormat Application::NumberFormatOf(const QLocale &locale)
{
    return {locale.decimalPoint().toStdString(), locale.groupSeparator().toStdString()};
}

QFont Application::Face()
{
    // No "MS Sans Serif" here: the desktop's own sans-serif face at the designed 8 points. The
    // family is set explicitly: the platform gives item views and message boxes faces of their
    // own (Windows the user's icon-title and message fonts), and a widget takes from its parent
    // only what was set.
    QFont face = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    face.setFamilies(face.families().isEmpty() ? QStringList{face.family()} : face.families());
    face.setPointSize(8);
    return face;
}

bool Application::event(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange)
        emit numberFormatChanged(NumberFormatOf(QLocale::system()));
    return QApplication::event(event);
}
