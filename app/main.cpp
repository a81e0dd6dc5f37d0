#include "application.h"
#include "fmain.h"

#include <QIcon>

int main(int argc, char *argv[])
{
    // The command line is not read: Qt sees the program's name alone.
    int qtArgc = argc > 0 ? 1 : 0;
    Application app(qtArgc, argv);
    Application::setWindowIcon(QIcon(QStringLiteral(":/icons/dunvari.svg")));
    TfmMain fmMain;
    fmMain.show();
    return Application::exec();
}
