// The yardstick of the start-up bench: a Qt program that shows one window,
// titled by its argument, and nothing else.

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Minimal"));
    window.resize(400, 300);
    window.show();
    return app.exec();
}
