#pragma once

// How the system's report of a change of the user's regional settings reaches the program.
class QCoreApplication;

// Posts a QEvent::LocaleChange to app whenever the system reports that the user changed their
// regional settings. Windows reports it to every top-level window, and Qt 6.4 passes it on to no
// one; Linux reports nothing, a program's locale being its environment, fixed at its start.
void ReportRegionalSettingsChanges(QCoreApplication &app);
