// The floor of a window of this toolkit: a Qt Widgets program that shows a
// main window of the size given (the program's own, by default) and quits
// once it is shown, saying so as the program does with --quit-when-shown.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const int width = args.size() > 2 ? args[1].toInt() : 800;
    const int height = args.size() > 2 ? args[2].toInt() : 600;
    QMainWindow window;
    window.resize(width, height);
    window.show();
    QTimer::singleShot(0, &window, [&window] {
        std::printf("window shown, %dx%d\n", window.width(), window.height());
        std::fflush(stdout);
        QApplication::quit();
    });
    return QApplication::exec();
}
