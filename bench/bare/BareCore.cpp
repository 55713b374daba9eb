// The floor of a command-line program of this toolkit: a QtCore program
// that starts and ends, built with the project's flags.
#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return 0;
}
