// The second yardstick of the start-up benchmark: the program's window design, its controls of
// the Qt classes they extend, with no settings, no listing and no estimate. Shown at the
// program's place; it closes when the benchmark closes it at its first paint.

#include "ui_plaindesign.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    Ui::TfmMain design;
    design.setupUi(&window);
    window.move(190, 152);
    window.show();
    return app.exec();
}
