// The yardstick of the start-up benchmark: a Qt program that shows one window of the program's
// size and place holding one label with the texts the program shows at start, and quits at its
// first paint. Drawing text is the least a window that answers anything must do: the fonts are
// found and loaded and the text is shaped, which an empty window never asks for.

#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace {

class OneLabelWindow : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        // Quit once this paint has reached the screen, not in the middle of it.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    OneLabelWindow window(
        QStringLiteral("Все файлы (*.*)   Килобайты   28800 бод\n"
                       " Скорость: 28800 бод, размер:  ---  время загрузки:  --- "));
    window.setWindowTitle(QStringLiteral("One label"));
    window.setGeometry(190, 152, 572, 173);
    window.show();
    return app.exec();
}
