// main() of GUI test programs: a QApplication (offscreen unless told
// otherwise) around GoogleTest.
#include "core/Translation.h"
#include "gui/maps/TileSchemeHandler.h"
#include "gui/shell/QtPrompts.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    quenth::RegisterTileScheme();
    QApplication app(argc, argv);
    if (!quenth::InstallTranslations(app)) quenth::InstallQtChineseTranslations();
    const int result = RUN_ALL_TESTS();
    // What the tests closed goes before the application does, the web
    // engine's pages and their renderer processes with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    // The results are in: the web engine's own teardown at exit (its
    // profile and renderer threads after the application) is left out, as
    // it now and then crashes under load after every test has passed.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(result);
}
