#pragma once

// The application object: failures shown, never thrown across the event loop; the number format.
#include <QApplication>

class QFont;
class QLocale;

// The application object: no failure ever crosses the event loop, and the number format follows
// the user's locale once the system reports a change of it.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Takes the decimal and thousands separators of locale for every later size text.
    static void ApplyNumberFormat(const QLocale &locale);

    // The program's one face, for the window, its controls and the failure box.
    static QFont Face();

protected:
    bool event(QEvent *event) override;
};
