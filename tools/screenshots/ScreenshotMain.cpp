/*
 * Starts whichever program supplies kProgram: does the set-up its browser needs, makes the
 * QApplication, and exits with what its run function returns, or 2 when the arguments do not fit.
 */
#include "ScreenshotMain.h"

#include "gui/maps/TileSchemeHandler.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

using quenth::screenshots::kProgram;
using Start = quenth::screenshots::Program::Start;

bool ArgumentsFit(int argc, char** argv) {
    return kProgram.argumentsFit ? kProgram.argumentsFit(argc, argv) : argc >= 2;
}

int Usage(char** argv) {
    std::fprintf(stderr, kProgram.usage, argv[0]);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (kProgram.start == Start::TileScheme) {
        // The scheme must be known before the application is made, and the
        // arguments are looked at before it.
        if (!ArgumentsFit(argc, argv)) return Usage(argv);
        quenth::RegisterTileScheme();
    } else if (kProgram.start == Start::WebEngine) {
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
        // Qt heeds this attribute only if it is set before the application object is made.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    }
    QApplication app(argc, argv);
    // QApplication has by now taken its own options, such as -platform, out of argc and argv.
    if (kProgram.start != Start::TileScheme && !ArgumentsFit(argc, argv)) return Usage(argv);
    return kProgram.run(argc, argv);
}
