/*
 * Turns record files into archive records. Each file is read once, and the same bytes are parsed
 * by RecordDetail, split into lines for the values taken by position, and hashed into the key. The
 * folder reader calls the single-file reader for each file it finds and collects failures as
 * messages.
 */
#include "archive/ArchiveRecord.h"

#include "core/Messages.h"
#include "records/GbkTextFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace quenth {
namespace {

// A record-file value without the CR of its line end and outer blanks.
QString Trimmed(QString v) {
    if (v.endsWith(QLatin1Char('\r'))) v.chop(1);
    return v.trimmed();
}

// lineNumber counts from 1; a line past the end of a short file gives an empty string.
QString Value(const QStringList& lines, int lineNumber) { return Trimmed(lines.value(lineNumber - 1)); }

}  // namespace

std::optional<ArchiveRecord> ReadArchiveRecord(const QString& path, RecordKind kind, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = messages::OpenFailed(path);
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    auto detail = std::make_unique<RecordDetail>();
    detail->LoadRecordBytes(bytes, kind);
    GbkTextFile text;
    text.OpenBytes(bytes);
    QStringList lines;
    QString line;
    while (text.ReadString(line)) lines << line;

    ArchiveRecord r;
    r.kind = kind;
    r.header = Value(lines, 1);
    r.time = Value(lines, 2);
    r.number = QFileInfo(path).completeBaseName();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // Kind and time go in ahead of the bytes, so equal bytes under another kind get another key.
    // Changing this input would make records already archived look new.
    hash.addData(QByteArray::number(int(kind)) + '|' + r.time.toUtf8() + '|');
    hash.addData(bytes);
    r.key = QString::fromLatin1(hash.result().toHex());
    r.slope = Trimmed(detail->slope);
    r.unit = Trimmed(detail->unitName);
    r.unitPrice = Trimmed(detail->unitPrice);
    r.perimeter = Trimmed(detail->perimeter);
    r.trackLength = Trimmed(detail->trackLength);
    r.straightDistance = kind == kAreaRecord ? Value(lines, 15) : kind == kLineRecord ? Value(lines, 7) : QString();
    r.longSide = Trimmed(detail->longSide);
    r.shortSide = Trimmed(detail->shortSide);
    r.areaSquareMetres = Trimmed(detail->areaSquareMetres);
    r.areaMu = Trimmed(detail->areaMu);
    r.totalPrice = Trimmed(detail->totalPrice);
    r.altitude = Trimmed(detail->altitude);
    r.lonOrY = Trimmed(detail->lonOrY);
    r.latOrX = Trimmed(detail->latOrX);
    r.planeCoordinates = kind == kPointRecord && !detail->IsWgs84Point();
    // A plane-coordinate point keeps no points, whatever the parser counted, because they are not
    // longitude and latitude.
    const int count = kind == kPointRecord && r.planeCoordinates ? 0 : detail->pointCount;
    r.points.assign(detail->points, detail->points + count);
    r.fileBytes = bytes;
    if (kind == kAreaRecord) r.geodesic = GeodesicArea(r.points);
    return r;
}

std::vector<ArchiveRecord> ReadWorkingFolderRecords(const QString& folder, QStringList* errors) {
    std::vector<ArchiveRecord> records;
    for (RecordKind kind : {kAreaRecord, kLineRecord, kPointRecord}) {
        // With A1, A2 and A4 present, A4 is not reached. A file that exists but cannot be opened
        // is only reported, and the count goes on.
        for (int n = 1; QFile::exists(RecordFilePath(folder, kind, n)); ++n) {
            QString error;
            if (auto r = ReadArchiveRecord(RecordFilePath(folder, kind, n), kind, &error))
                records.push_back(*r);
            else if (errors)
                *errors << error;
        }
    }
    return records;
}

}  // namespace quenth
