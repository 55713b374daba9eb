// Not a test: saves two settings, one after the other, until killed.  The
// settings test kills it at random moments and reads what is left.
#include "core/Settings.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    quenth::Settings a, b;
    for (int i = 0; i < 2000; ++i) {
        a.SetValue(QStringLiteral("group%1/key").arg(i), QStringLiteral("old value %1").arg(i));
        b.SetValue(QStringLiteral("group%1/key").arg(i), QStringLiteral("新的值 '%1' \"x\"").arg(i));
    }
    for (;;) {
        if (!a.Save(path) || !b.Save(path)) return 1;
    }
}
