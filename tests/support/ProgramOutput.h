#pragma once
// What an outside program (pdftotext, ogrinfo, ...) prints on standard output.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace quenth::test {

inline QString ProgramOutput(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace quenth::test
