#include "export/ExportFiles.h"

#include "records/RecordPaths.h"

#include <QFile>
#include <QFileInfo>

namespace quenth {

bool CopyFileReplacing(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return false;
    // Truncating the target first would wipe the source when both name one file.
    const QString canonicalSource = QFileInfo(source).canonicalFilePath();
    if (!canonicalSource.isEmpty() && canonicalSource == QFileInfo(target).canonicalFilePath()) return true;
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) return false;
        if (n == 0) break;
        if (out.write(buffer, n) != n) return false;
    }
    return out.flush();
}

QString AllPointsTextTarget(const QString& gpxTarget) {
    QString t = gpxTarget;
    return t.replace(QStringLiteral(".gpx"), QStringLiteral(".txt"), Qt::CaseSensitive);
}

bool CopyAllPointsFiles(const QString& workingFolder, const QString& gpxTarget) {
    const bool gpx = CopyFileReplacing(AllPointsGpxPath(workingFolder), gpxTarget);
    const bool txt = CopyFileReplacing(AllPointsTxtPath(workingFolder), AllPointsTextTarget(gpxTarget));
    return gpx && txt;
}

}  // namespace quenth
