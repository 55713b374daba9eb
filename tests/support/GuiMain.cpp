// main() of GUI test programs: a QApplication (offscreen unless told
// otherwise) around GoogleTest.
#include "core/Translation.h"
#include "gui/maps/TileSchemeHandler.h"
#include "gui/shell/QtPrompts.h"

#include <QApplication>

#include <gtest/gtest.h>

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
    return result;
}
