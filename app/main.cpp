#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dunvari"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Dunvari"));
    window.resize(572, 173);
    window.show();
    return app.exec();
}
