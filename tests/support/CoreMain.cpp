// main() of core test programs: a QCoreApplication around GoogleTest.
#include "core/Translation.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    quenth::InstallTranslations(app);
    return RUN_ALL_TESTS();
}
