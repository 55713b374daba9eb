/*
 * Turns a record path into a finished converter run. The point file's name is derived from the
 * record path, the argument list is chosen by record kind, and the program is picked from the
 * bundled copy or the settings. The run then blocks the calling thread until the process ends.
 */
#include "export/ConverterCommand.h"

#include "core/Settings.h"
#include "records/RecordPaths.h"

#include <QFileInfo>
#include <QProcess>

#include <cstdio>

namespace quenth {

QString PointFileOf(const QString& recordPath) {
    QString p = recordPath;
    // Matching is case-sensitive and covers folder names too: "a.tmp/b.tmp" gives "a.poi/b.poi",
    // while "b.TMP" comes back unchanged.
    return p.replace(QStringLiteral(".tmp"), QStringLiteral(".poi"), Qt::CaseSensitive);
}

QStringList ConverterArguments(RecordKind kind, const QString& pointFile, const QString& gpxFile) {
    // -p "" keeps any preferences file of the user out of the conversion.
    if (kind == kPointRecord) {
        return {QStringLiteral("-p"),
                QString(),
                QStringLiteral("-w"),
                QStringLiteral("-i"),
                QStringLiteral("garmin_poi"),
                QStringLiteral("-f"),
                pointFile,
                QStringLiteral("-o"),
                QStringLiteral("gpx"),
                QStringLiteral("-F"),
                gpxFile};
    }
    // The input holds waypoints, so the transform filter builds a track from them, and del=y drops
    // the waypoints afterwards.
    return {QStringLiteral("-p"),
            QString(),
            QStringLiteral("-t"),
            QStringLiteral("-i"),
            QStringLiteral("garmin_poi"),
            QStringLiteral("-f"),
            pointFile,
            QStringLiteral("-x"),
            QStringLiteral("transform,trk=wpt,del=y"),
            QStringLiteral("-o"),
            QStringLiteral("gpx"),
            QStringLiteral("-F"),
            gpxFile};
}

QString ConverterProgram(const QString& programFolder, const Settings& settings) {
    const QString bundled = programFolder + QStringLiteral("/res/zh");
    // With an empty folder the path would become "/res/zh" at the filesystem root, hence the
    // emptiness test.
    if (!programFolder.isEmpty() && QFileInfo(bundled).isFile()) return bundled;
    return settings.ConverterProgram();
}

int RunConverter(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    // -1 means no time limit, here and in the wait for the end.
    if (!process.waitForStarted(-1)) {
        std::fprintf(stderr, "quenth: cannot start the GPX converter '%s': %s\n", program.toLocal8Bit().constData(),
                     process.errorString().toLocal8Bit().constData());
        return -1;
    }
    process.waitForFinished(-1);
    // After a crash exitCode() is not meaningful, so the status is checked first.
    if (process.exitStatus() != QProcess::NormalExit) return -1;
    return process.exitCode();
}

}  // namespace quenth
