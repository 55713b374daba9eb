#include "archive/ArchiveRecord.h"

#include "core/Messages.h"
#include "records/GbkTextFile.h"

#include <QCryptographicHash>
#include <QFile>

#include <memory>

namespace quenth {
namespace {

QString Value(const QStringList& lines, int lineNumber) {
    QString v = lines.value(lineNumber - 1);
    if (v.endsWith(QLatin1Char('\r'))) v.chop(1);
    return v.trimmed();
}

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
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArray::number(int(kind)) + '|' + r.time.toUtf8() + '|');
    hash.addData(bytes);
    r.key = QString::fromLatin1(hash.result().toHex());
    const auto trimmed = [](QString s) {
        if (s.endsWith(QLatin1Char('\r'))) s.chop(1);
        return s.trimmed();
    };
    r.slope = trimmed(detail->slope);
    r.unit = trimmed(detail->unitName);
    r.unitPrice = trimmed(detail->unitPrice);
    r.perimeter = trimmed(detail->perimeter);
    r.trackLength = trimmed(detail->trackLength);
    r.straightDistance = kind == kAreaRecord ? Value(lines, 15) : kind == kLineRecord ? Value(lines, 7) : QString();
    r.longSide = trimmed(detail->longSide);
    r.shortSide = trimmed(detail->shortSide);
    r.areaSquareMetres = trimmed(detail->areaSquareMetres);
    r.areaMu = trimmed(detail->areaMu);
    r.totalPrice = trimmed(detail->totalPrice);
    r.altitude = trimmed(detail->altitude);
    r.lonOrY = trimmed(detail->lonOrY);
    r.latOrX = trimmed(detail->latOrX);
    r.planeCoordinates = kind == kPointRecord && detail->mode != 1;
    const int count = kind == kPointRecord && r.planeCoordinates ? 0 : detail->pointCount;
    r.points.assign(detail->points, detail->points + count);
    return r;
}

std::vector<ArchiveRecord> ReadWorkingFolderRecords(const QString& folder, QStringList* errors) {
    std::vector<ArchiveRecord> records;
    for (RecordKind kind : {kAreaRecord, kLineRecord, kPointRecord}) {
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
