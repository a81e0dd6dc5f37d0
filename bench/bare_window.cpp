// The yardstick of the start-up benchmark: a Qt program that shows one empty window of the
// program's size and place, and quits at its first paint.

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {

class BareWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        // Quit once this paint has reached the screen, not in the middle of it.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    BareWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setGeometry(190, 152, 572, 173);
    window.show();
    return app.exec();
}
