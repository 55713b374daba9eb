/*
 * Streams the source in blocks into WriteFileAtomically, whose callback passes a read or write
 * failure on as false. The all-points export is two such copies, the second target's name derived
 * from the first.
 */
#include "export/ExportFiles.h"

#include "core/OutputFiles.h"
#include "records/RecordPaths.h"

#include <QFile>
#include <QFileInfo>

namespace quenth {

bool CopyFileReplacing(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return false;
    // Truncating the target first would wipe the source when both name one file.
    const QString canonicalSource = QFileInfo(source).canonicalFilePath();
    // A file that does not exist yet has an empty canonical path, so an empty one never counts as
    // a match.
    if (!canonicalSource.isEmpty() && canonicalSource == QFileInfo(target).canonicalFilePath()) return true;
    // The copy replaces the target only once it is whole.
    return WriteFileAtomically(
        target,
        [&in](QFile& out) {
            char buffer[64 * 1024];
            for (;;) {
                const qint64 n = in.read(buffer, sizeof buffer);
                if (n < 0) return false;
                if (n == 0) return true;
                if (out.write(buffer, n) != n) return false;
            }
        },
        nullptr);
}

QString AllPointsTextTarget(const QString& gpxTarget) {
    QString t = gpxTarget;
    return t.replace(QStringLiteral(".gpx"), QStringLiteral(".txt"), Qt::CaseSensitive);
}

bool CopyAllPointsFiles(const QString& workingFolder, const QString& gpxTarget) {
    // Both copies are tried before the results are joined, so a failed GPX copy does not hold back
    // the text copy.
    const bool gpx = CopyFileReplacing(AllPointsGpxPath(workingFolder), gpxTarget);
    const bool txt = CopyFileReplacing(AllPointsTxtPath(workingFolder), AllPointsTextTarget(gpxTarget));
    return gpx && txt;
}

}  // namespace quenth
