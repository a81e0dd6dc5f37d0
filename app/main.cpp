#include "afterfirstpaint.h"
#include "application.h"
#include "browserpictures.h"
#include "fmain.h"
#include "startupwarmup.h"

#include <QFontDatabase>

int main(int argc, char *argv[])
{
    StartupWarmUp warmUp;
    // The command line is not read: Qt sees the program's name alone.
    int qtArgc = argc > 0 ? 1 : 0;
    Application app(qtArgc, argv);
    // Qt's font database is thread-safe: the window's first measure finds it filled, or waits
    // under Qt's own lock for the filling to end.
    warmUp.AfterLoading([] { QFontDatabase::families(); });
    TfmMain fmMain;
    new AfterFirstPaint(&fmMain, [] {
        QStringList icons;
        for (const int size : {16, 32, 48, 64})
            icons.append(QStringLiteral(":/icons/dunvari-%1.png").arg(size));
        Application::setWindowIcon(IconFromPngFiles(icons));
    });
    fmMain.show();
    const int code = Application::exec();
    warmUp.Finish();
    return code;
}
