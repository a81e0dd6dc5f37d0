#pragma once

// The application object: failures shown, never thrown across the event loop; the number format.
#include "numberformat.h"

#include <QApplication>

class QFont;
class QLocale;

// The application object: no failure ever crosses the event loop, and the user's separators are
// announced once the system reports a change of their locale.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The decimal and thousands separators of locale, as a size text takes them.
    static dunvari::NumberFormat NumberFormatOf(const QLocale &locale);

    // The program's one face, for the window, its controls and the failure box.
    static QFont Face();

signals:
    // The user's regional settings changed; format holds their separators.
    void numberFormatChanged(const dunvari::NumberFormat &format);

protected:
    bool event(QEvent *event) override;
};
