/*
 * Turns the bytes of a record file into a Record and a Record back into such bytes. Reading runs
 * from a folder or path down to ReadRecordBytes, which walks the head lines of the kind in order,
 * hands the values to SetText and then reads the vertices. SetText keeps each text next to the
 * number, unit or plane coordinate drawn from it, so these stay in step. RecordFileBytes goes the
 * other way, but only for a record that keeps no file bytes. Lines read back may still end in a
 * CR, so the accessors and the writer strip it.
 */
#include "records/Record.h"

#include "core/Messages.h"
#include "records/GbkTextFile.h"
#include "records/RecordLines.h"
#include "records/RecordText.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <locale.h>

#include <climits>
#include <cmath>
#include <cstdlib>

namespace quenth {
namespace {

// Numbers are read in the "C" locale whatever the user's locale says.
locale_t CLocale() {
    // Made once and kept for the life of the program; under a locale with a decimal comma, plain
    // strtod would stop at the point of "12.5".
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

// The ASCII prefix of text as bytes; a wider character would end any
// number anyway, so it ends the copy.
template <std::size_t N>
const char* AsciiPrefix(const QString& text, qsizetype from, qsizetype to, char (&buf)[N], std::string& big) {
    // Up to N - 1 characters fit in buf with the terminator: with N = 64, 63 use buf and 64 go to
    // big. The result points into one of the two, so both must outlive its use.
    const qsizetype n = to - from;
    char* out = buf;
    if (std::size_t(n) >= N) {
        big.resize(std::size_t(n) + 1);
        out = big.data();
    }
    qsizetype i = 0;
    for (; i < n; ++i) {
        const char16_t c = text.at(from + i).unicode();
        if (c == 0 || c >= 0x80) break;
        out[i] = char(c);
    }
    out[i] = '\0';
    return out;
}

// Reads the half-open range [from, to). Text after the number is ignored and a range without a
// number gives 0.
double ToDouble(const QString& text, qsizetype from, qsizetype to) {
    char buf[64];
    std::string big;
    return strtod_l(AsciiPrefix(text, from, to, buf, big), nullptr, CLocale());
}

void AppendDegreesOf(std::string& s, double degrees) {
    // Vertices come from millionths of a degree; any other value is written
    // to the nearest millionth, as "%.6f" would.
    const double millionths = std::round(degrees * 1e6);
    // Keeps the cast below defined: negative, too large and NaN values fail this test and are
    // printed directly. 113.123456 passes as 113123456.
    if (millionths >= 0 && millionths <= double(UINT32_MAX)) {
        AppendDegrees(s, std::uint32_t(millionths));
        return;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", degrees);
    s.append(buf);
}

// Drops one trailing CR at most. The first non-ASCII character discards the bytes gathered so far
// and converts the whole line.
std::string WithoutReadBackCr(const QString& text) {
    const QStringView line = QStringView(text).chopped(text.endsWith(QLatin1Char('\r')) ? 1 : 0);
    std::string bytes;
    bytes.reserve(std::size_t(line.size()));
    for (const QChar c : line) {
        if (c.unicode() >= 0x80) return ToGbk(line.toString());  // a unit name or a first line
        bytes.push_back(char(c.unicode()));
    }
    return bytes;
}

}  // namespace

// Clamps to the range of int, so "3000000000" gives INT_MAX where long is wider; text without a
// leading number gives 0.
int TextToInt(const QString& text) {
    char buf[64];
    std::string big;
    const long v = strtol_l(AsciiPrefix(text, 0, text.size(), buf, big), nullptr, 10, CLocale());
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
}

double TextToDouble(const QString& text) { return ToDouble(text, 0, text.size()); }

// The text is stored as it came, CR included. Its number is taken first, because the move empties
// the parameter.
void Record::SetText(RecordField field, QString text) {
    const auto i = std::size_t(field);
    numbers_[i] = TextToDouble(text);
    texts_[i] = std::move(text);
    if (field == RecordField::UnitName) {
        const QString name = Value(field);
        unit_ = name == QStringLiteral("平方米") ? PriceUnit::SquareMetres
                : name == QStringLiteral("亩")   ? PriceUnit::Mu
                : name == QStringLiteral("大亩") ? PriceUnit::BigMu
                : name == QStringLiteral("公顷") ? PriceUnit::Hectares
                                                 : PriceUnit::Unknown;
    } else if (field == RecordField::LongitudeOrY || field == RecordField::LatitudeOrX) {
        // A plane point is placed only from a text that is a number as a whole.
        bool ok = false;
        // Stricter than numbers_: "12abc" gives the number 12 there but no plane coordinate here.
        const double v = texts_[i].trimmed().toDouble(&ok);
        (field == RecordField::LongitudeOrY ? planeY_ : planeX_) = ok ? std::optional<double>(v) : std::nullopt;
    }
}

void Record::SetBlankTexts() {
    // What SetText would make of " " in every line.
    texts_.fill(QStringLiteral(" "));
    // Must match what SetText derives from a blank, or a field never set would differ from one set
    // to " ".
    numbers_.fill(0.0);
    unit_ = PriceUnit::Unknown;
    planeY_.reset();
    planeX_.reset();
}

QString Record::Value(RecordField field) const {
    QString v = Text(field);
    if (v.endsWith(QLatin1Char('\r'))) v.chop(1);
    return v.trimmed();
}

// Without a positive number the file name stands in, less its last suffix: "field.old.tmp" gives
// "field.old".
QString Record::Number() const {
    if (number > 0) return QString(RecordLetter(kind)) + QString::number(number);
    return QFileInfo(fileName).completeBaseName();
}

QString Record::MeasureTime() const {
    QString t = timeLine;
    if (t.endsWith(QLatin1Char('\r'))) t.chop(1);
    return t.trimmed().replace(QLatin1Char(','), QLatin1Char(' '));
}

// Kept file bytes are returned untouched, so a change to the record's fields shows here only once
// fileBytes is empty.
QByteArray RecordFileBytes(const Record& record) {
    if (!record.fileBytes.isEmpty()) return record.fileBytes;
    RecordHeadValues head;
    head.kind = record.kind;
    head.planePoint = record.IsPlanePoint();
    head.header = WithoutReadBackCr(record.headerLine);
    head.time = WithoutReadBackCr(record.timeLine);
    for (int f = 0; f < kRecordFieldCount; ++f)
        head.values[std::size_t(f)] = WithoutReadBackCr(record.Text(RecordField(f)));
    head.pointCount = record.kind == kPointRecord ? 1 : std::int64_t(record.vertices.size());
    std::string text = RecordHeadText(head);
    if (!record.IsPlanePoint()) {
        // Longitude comes before latitude, the order in which ReadRecordBytes splits a line at its
        // comma.
        for (const PointPair& p : record.vertices) {
            AppendDegreesOf(text, p.lon);
            text.push_back(',');
            AppendDegreesOf(text, p.lat);
            text.append(kRecordEol);
        }
    }
    // Stored in text mode: every LF becomes CR LF.
    QByteArray bytes;
    bytes.reserve(qsizetype(text.size() + text.size() / 16));
    for (const char c : text) {
        if (c == '\n') bytes.append('\r');
        bytes.append(c);
    }
    return bytes;
}

// Has no failure result: a line past the end reads as empty, and fields the kind's head lacks keep
// the blanks set first.
Record ReadRecordBytes(const QByteArray& bytes, RecordKind kind, const QString& fileName) {
    Record r;
    r.kind = kind;
    r.fileName = fileName;
    r.fileBytes = bytes;
    r.SetBlankTexts();
    // At most nine digits, so toInt cannot overflow. A leading zero, as in "A012.tmp", does not
    // match and leaves the number unset.
    static const QRegularExpression numbered(QStringLiteral("^[ALP]([1-9][0-9]{0,8})\\.tmp$"));
    if (const auto m = numbered.match(QFileInfo(fileName).fileName()); m.hasMatch()) r.number = m.captured(1).toInt();

    GbkTextFile file;
    file.OpenBytes(bytes);
    QString line;
    int count = 0;
    // Labels are read too, though not kept, since each head line must be consumed for the next to
    // land in its own field.
    for (const HeadLine& head : RecordHeadLines(kind)) {
        file.ReadString(line);
        switch (head.role) {
        case HeadLineRole::Header: r.headerLine = line; break;
        case HeadLineRole::Time: r.timeLine = line; break;
        case HeadLineRole::Value: r.SetText(head.field, line); break;
        case HeadLineRole::PointCount: count = TextToInt(line); break;
        case HeadLineRole::Label: break;
        }
    }
    r.modeCode = ModeOfHeaderLine(kind, r.headerLine);
    // The line after the count (the rule under it) is part of the head
    // above; a point has its one position, an outline at most the reader's
    // room of points.
    if (kind == kPointRecord)
        count = 1;
    else if (count > kMaxRecordPoints)
        count = kMaxRecordPoints;
    if (count <= 0) return r;

    r.vertices.resize(std::size_t(count));
    // A line without a comma holds a latitude only and takes the longitude before it: "113.5,34.7"
    // then "34.8" gives 113.5, 34.8 for the second.
    double lastLon = 0.0;
    for (PointPair& p : r.vertices) {
        file.ReadString(line);
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        if (comma >= 0) {
            p.lon = ToDouble(line, 0, comma);
            p.lat = ToDouble(line, comma + 1, line.size());
        } else {
            p.lat = TextToDouble(line);
            p.lon = lastLon;
        }
        lastLon = p.lon;
    }
    return r;
}

// Only a failure to open is reported; error may be null and is left alone on success.
std::optional<Record> ReadRecordFile(const QString& path, RecordKind kind, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = messages::OpenFailed(path);
        return std::nullopt;
    }
    return ReadRecordBytes(file.readAll(), kind, QFileInfo(path).fileName());
}

// Goes by the first letter of the file name alone, capitals only.
std::optional<RecordKind> KindOfRecordFile(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    if (name.startsWith(QLatin1Char('A'))) return kAreaRecord;
    if (name.startsWith(QLatin1Char('L'))) return kLineRecord;
    if (name.startsWith(QLatin1Char('P'))) return kPointRecord;
    return std::nullopt;
}

// Each kind is numbered from 1 and ends at the first gap: with files 1, 2 and 4, the last is not
// reached. A file that exists but cannot be opened adds an error and the walk goes on.
std::vector<Record> ReadWorkingFolderRecords(const QString& folder, QStringList* errors) {
    std::vector<Record> records;
    for (RecordKind kind : {kAreaRecord, kLineRecord, kPointRecord}) {
        for (int n = 1; QFile::exists(RecordFilePath(folder, kind, n)); ++n) {
            QString error;
            if (auto r = ReadRecordFile(RecordFilePath(folder, kind, n), kind, &error))
                records.push_back(std::move(*r));
            else if (errors)
                *errors << error;
        }
    }
    return records;
}

}  // namespace quenth
