// The yardstick of the start-up benchmark: the least a Qt Widgets program does
// to put a window of the main window's size on the screen.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal window"));
    window.resize(1127, 740);
    window.show();
    return app.exec();
}
