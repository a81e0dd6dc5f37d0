#include "afterfirstpaint.h"
#include "application.h"
#include "browserpictures.h"
#include "fmain.h"
#include "foldersystem.h"
#include "fontwarmup.h"
#include "registry.h"
#include "sessionbus.h"

int main(int argc, char *argv[])
{
    // The command line is not read: Qt sees the program's name alone.
    int qtArgc = argc > 0 ? 1 : 0;
    // Before the toolkit looks for the bus, which it does as it starts.
    dunvari::SettleSessionBus();
    FontWarmUp fonts;
    Application app(qtArgc, argv);
    // Before the window measures its first text, so that the configuration is not read twice.
    fonts.Wait();
    const std::unique_ptr<dunvari::FolderSystem> system = dunvari::RunningFolderSystem();
    TfmMain fmMain(*system, dunvari::UserRegistry());
    // The window keeps a point and a space until the user's regional settings change.
    QObject::connect(&app, &Application::numberFormatChanged, &fmMain, &TfmMain::setNumberFormat);
    new AfterFirstPaint(&fmMain, [] {
        QStringList icons;
        for (const int size : {16, 32, 48, 64})
            icons.append(QStringLiteral(":/icons/dunvari-%1.png").arg(size));
        Application::setWindowIcon(dunvari::IconFromPngFiles(icons));
    });
    fmMain.show();
    return Application::exec();
}
