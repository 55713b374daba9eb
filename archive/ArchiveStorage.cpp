#include "archive/ArchiveStorage.h"

#include "archive/RecordValues.h"
#include "core/OutputFiles.h"
#include "geo/GeodesicCheck.h"
#include "geo/OgrSupport.h"
#include "records/AreaUnits.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <span>
#include <string_view>

#include <gdal_priv.h>
#include <ogr_feature.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <unistd.h>

namespace quenth {
namespace {

const char* KindName(RecordKind kind) { return kind == kAreaRecord ? "area" : kind == kLineRecord ? "line" : "point"; }

struct FieldSpec {
    const char* name;
    OGRFieldType type;
};
// The fields of every layer; from customer on, billing (archive/Billing.h,
// amounts in whole fen), which an archive of an earlier version lacks.
constexpr FieldSpec kFields[] = {
    {"record_key", OFTString},
    {"measure_time", OFTString},
    {"kind", OFTString},
    {"mode", OFTString},
    {"area_m2", OFTReal},
    {"area_mu", OFTReal},
    {"perimeter_m", OFTReal},
    {"track_length_m", OFTReal},
    {"straight_distance_m", OFTReal},
    {"long_side_m", OFTReal},
    {"short_side_m", OFTReal},
    {"slope", OFTString},
    {"unit", OFTString},
    {"unit_price", OFTReal},
    {"total_price", OFTReal},
    {"altitude_m", OFTReal},
    {"lon_or_y", OFTString},
    {"lat_or_x", OFTString},
    {"point_count", OFTInteger},
    {"record_file", OFTBinary},
    {"geo_area_m2", OFTReal},
    {"geo_diff_pct", OFTReal},
    {"customer", OFTString},
    {"phone", OFTString},
    {"field_name", OFTString},
    {"place", OFTString},
    {"work_type", OFTString},
    {"note", OFTString},
    {"price_per_mu_fen", OFTInteger64},
    {"paid_fen", OFTInteger64},
    {"due_fen", OFTInteger64},
    {"row_version", OFTInteger64},
};
constexpr std::size_t kBillingFieldsFrom = 22;
static_assert(std::string_view(kFields[kBillingFieldsFrom].name) == "customer");

OGRErr CreateOurField(OGRLayer& layer, const FieldSpec& f) {
    OGRFieldDefn field(f.name, f.type);
    // Nothing paid and no edit yet, whoever adds a row.
    if (EQUAL(f.name, "paid_fen") || EQUAL(f.name, "row_version")) field.SetDefault("0");
    return layer.CreateField(&field);
}

double Number(const QString& text) { return text.trimmed().toDouble(); }

// The first line without its line end and outer blanks.
QString HeaderText(const Record& r) {
    QString header = r.headerLine;
    if (header.endsWith(QLatin1Char('\r'))) header.chop(1);
    return header.trimmed();
}

// The points the archive keeps: a plane-coordinate point has none.
const std::vector<PointPair>& KeptPoints(const Record& r) {
    static const std::vector<PointPair> none;
    return r.IsPlanePoint() ? none : r.vertices;
}

// The record's geometry; none for a plane-coordinate point, nor, with a note
// saying so, for an outline with a vertex that cannot be measured: the
// values are kept, a broken geometry would not be.
std::unique_ptr<OGRGeometry> Geometry(const Record& r, QString* note) {
    if (r.IsPlanePoint()) return nullptr;
    if (const std::optional<UnmeasurableVertex> bad = FirstUnmeasurableVertex(r.vertices)) {
        *note = UnmeasurableVertexMessage(r.kind, r.Number(), r.MeasureTime(), *bad) +
                QCoreApplication::translate("quenth::Archive", "该记录的数值已存档，但没有几何图形。");
        return nullptr;
    }
    return OutlineGeometry(r.kind, r.vertices);
}

// The mark of an archive this program made: a dataset metadata item, which
// GDAL keeps in the GeoPackage's gpkg_metadata table.
constexpr const char* kArchiveMark = "QUENTH_PARCEL_ARCHIVE";
constexpr const char* kArchiveMarkVersion = "1";

bool IsOurField(const char* name) {
    for (const FieldSpec& f : kFields)
        if (EQUAL(f.name, name)) return true;
    // The ledger's own link to the customers' table (archive/ledger/LedgerSchema.h).
    // Where an imported feature came from (archive/FieldImport.h).
    return EQUAL(name, "customer_id") || EQUAL(name, "source");
}

// A layer of the archive's name that some other program made: a field of
// ours missing where it cannot be an older archive of ours (record_key and
// record_file always were there).  strict: a field that is not ours counts
// too, for a file without the mark; a marked archive keeps the columns
// other programs add.
std::optional<QString> ForeignLayer(OGRLayer& layer, bool strict = false) {
    OGRFeatureDefn* defn = layer.GetLayerDefn();
    const QString name = QString::fromUtf8(layer.GetName());
    for (const char* needed : {"record_key", "record_file"})
        if (defn->GetFieldIndex(needed) < 0)
            return QCoreApplication::translate("quenth::Archive", "表 %1 没有 %2 列")
                .arg(name, QString::fromLatin1(needed));
    for (int i = 0; strict && i < defn->GetFieldCount(); ++i)
        if (!IsOurField(defn->GetFieldDefn(i)->GetNameRef()))
            return QCoreApplication::translate("quenth::Archive", "表 %1 有本程序不认识的列 %2")
                .arg(name, QString::fromUtf8(defn->GetFieldDefn(i)->GetNameRef()));
    return std::nullopt;
}

int SystemLink(const char* from, const char* to) { return ::link(from, to); }
int (*g_hardLink)(const char*, const char*) = SystemLink;

// Puts the finished file fresh at target unless target exists by then (an
// archive another program made first counts as made).  A hard link does it
// in one step; where the file system has none (vfat, exFAT, some shares), a
// rename that refuses to replace; where even that is missing, the name is
// claimed exclusively first and the file renamed over the claim.
bool PlaceNewFile(const QByteArray& fresh, const QByteArray& target, QString* what) {
    if (g_hardLink(fresh.constData(), target.constData()) == 0 || errno == EEXIST) return true;
    if (errno == ENOENT || errno == EACCES || errno == EROFS || errno == ENOSPC) {
        *what = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (::renameat2(AT_FDCWD, fresh.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0 ||
        errno == EEXIST)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        *what = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const int claim = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (claim < 0) {
        if (errno == EEXIST) return true;
        *what = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    ::close(claim);
    if (::rename(fresh.constData(), target.constData()) != 0) {
        *what = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(target.constData());
        return false;
    }
    return true;
}

}  // namespace

bool IsHexKey(const QString& key) {
    if (key.isEmpty()) return false;
    for (QChar c : key)
        if (!c.isDigit() && (c < QLatin1Char('a') || c > QLatin1Char('f'))) return false;
    return true;
}

// A filter on one record identity; the key is hex digits only, so it cannot
// change the filter.
QByteArray KeyFilter(const QString& key) { return QStringLiteral("record_key = '%1'").arg(key).toLatin1(); }

bool IsArchiveSideTable(const char* name) {
    const QByteArray table(name ? name : "");
    return table.startsWith("ledger_") || table.startsWith("archive_") || table == "customers" || table == "payments" ||
           table == "payment_allocations";
}

namespace {

// The layers GDAL lists, the archive's own side tables left out.
int OurLayerCount(GDALDataset& dataset) {
    int count = 0;
    for (int i = 0; i < dataset.GetLayerCount(); ++i)
        if (OGRLayer* layer = dataset.GetLayer(i); layer && !IsArchiveSideTable(layer->GetName())) ++count;
    return count;
}

}  // namespace

namespace {

// How long an opening waits for another program's lock (QGIS saving, a
// backup, another copy of this program archiving) before it says so.
constexpr int kBusyMilliseconds = 5000;

QString HeldByAnother() { return QCoreApplication::translate("quenth::Archive", "档案正被其他程序使用，请稍后再试"); }

enum class MarkFound { Marked, Unmarked, NotSqlite, Held };

// One SQLite connection, closed when it goes.
struct Sqlite {
    sqlite3* db = nullptr;
    Sqlite() = default;
    Sqlite(const Sqlite&) = delete;
    Sqlite& operator=(const Sqlite&) = delete;
    ~Sqlite() { sqlite3_close_v2(db); }
    int Open(const QByteArray& name, int flags) {
        const int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
        if (rc == SQLITE_OK) sqlite3_extended_result_codes(db, 1);
        return rc;
    }
    // Runs sql, calling row with the first column of each row; the result code.
    template <typename Row>
    int Each(const char* sql, Row row) {
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
                row(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        sqlite3_finalize(statement);
        return rc;
    }
    QString Error() const { return QString::fromUtf8(sqlite3_errmsg(db)); }
};

// The mark as GDAL keeps a dataset's metadata: an item of the XML in
// gpkg_metadata that the whole GeoPackage refers to.
int ReadMark(Sqlite& file, bool* marked) {
    *marked = false;
    const QByteArray item = QByteArrayLiteral("<MDI key=\"") + kArchiveMark + "\">";
    const int rc = file.Each(
        "SELECT m.metadata FROM gpkg_metadata m JOIN gpkg_metadata_reference r ON r.md_file_id = m.id "
        "WHERE r.reference_scope = 'geopackage' AND m.mime_type = 'text/xml'",
        [&](const char* text) {
            const QByteArray xml(text ? text : "");
            const qsizetype at = xml.indexOf(item);
            if (at >= 0 && xml.mid(at + item.size(), 1) != "<") *marked = true;
        });
    return (rc & 0xff) == SQLITE_ERROR && !*marked ? SQLITE_OK : rc;  // no metadata tables: no mark
}

// The mark of a file whose last write was left half done, read from a copy
// of the file and its journal in a folder of the reader's own, where
// SQLite rolls the copy back: the file itself is not written until it is
// known to be ours.
bool MarkedOnceRolledBack(const QString& path) {
    const QString file = QFileInfo(path).canonicalFilePath();
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("archive.gpkg"));
    if (!scratch.isValid() || !QFile::copy(file, copy) ||
        !QFile::copy(file + QStringLiteral("-journal"), copy + QStringLiteral("-journal")))
        return false;
    Sqlite rolledBack;
    bool marked = false;
    return rolledBack.Open(QFile::encodeName(copy), SQLITE_OPEN_READWRITE) == SQLITE_OK &&
           ReadMark(rolledBack, &marked) == SQLITE_OK && marked;
}

// The mark read plainly: a read-only connection, and where that cannot read
// (another program holds the file, or a write of its was left half done)
// the file's bytes as they stand, which SQLite then reads without locking
// or looking at the journal, or else a copy rolled back.
MarkFound FindMark(const QString& path) {
    QFile header(path);
    if (!header.open(QIODevice::ReadOnly) || header.read(16) != QByteArray("SQLite format 3\0", 16))
        return MarkFound::NotSqlite;
    const QByteArray name = QFile::encodeName(path);
    bool marked = false;
    int rc = SQLITE_CANTOPEN;
    {
        Sqlite file;
        if (file.Open(name, SQLITE_OPEN_READONLY) == SQLITE_OK) {
            // Another writer's commit holds the file for a moment: wait for
            // it, as the opening proper does, rather than read its bytes
            // in the middle of the commit.
            sqlite3_busy_timeout(file.db, kBusyMilliseconds);
            rc = ReadMark(file, &marked);
        }
    }
    if (rc == SQLITE_OK) return marked ? MarkFound::Marked : MarkFound::Unmarked;
    const bool held = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
    // Held past the wait: another program's, whoever made the file.
    if (held) return MarkFound::Held;
    Sqlite asItStands;
    const QByteArray uri = "file:" + name.toPercentEncoding("/") + "?immutable=1";
    if (asItStands.Open(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI) == SQLITE_OK &&
        ReadMark(asItStands, &marked) == SQLITE_OK && marked)
        return MarkFound::Marked;
    if (rc == SQLITE_READONLY_ROLLBACK && MarkedOnceRolledBack(path)) return MarkFound::Marked;
    return held ? MarkFound::Held : MarkFound::Unmarked;
}

// Why the file cannot be written, when it cannot: SQLite needs the file and,
// for its journal, the folder it is in.
std::optional<QString> WhyNotWritable(const QString& path) {
    const QFileInfo file(path);
    const QString target = file.canonicalFilePath().isEmpty() ? file.absoluteFilePath() : file.canonicalFilePath();
    const auto why = [](const char* what) -> std::optional<QString> {
        if (errno == EROFS) return QCoreApplication::translate("quenth::Archive", "所在的文件系统是只读的");
        if (errno == EACCES || errno == EPERM) return QCoreApplication::translate("quenth::Archive", what);
        return QString::fromLocal8Bit(std::strerror(errno));
    };
    if (::access(QFile::encodeName(target).constData(), W_OK) != 0)
        return why(QT_TRANSLATE_NOOP("quenth::Archive", "文件权限为只读"));
    if (::access(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), W_OK) != 0)
        return why(QT_TRANSLATE_NOOP("quenth::Archive", "所在的文件夹不允许写入"));
    return std::nullopt;
}

// Opens our archive once as it will be used and reads it, so that SQLite
// rolls back a write left half done; waits a while for another program's
// lock.  Why it cannot be used, if so.
std::optional<QString> Recover(const QString& path, bool writable) {
    Sqlite file;
    if (file.Open(QFile::encodeName(path), writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) != SQLITE_OK)
        return file.Error();
    sqlite3_busy_timeout(file.db, kBusyMilliseconds);
    const int rc = file.Each("SELECT count(*) FROM sqlite_master", [](const char*) {});
    if (rc == SQLITE_OK) return std::nullopt;
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) return HeldByAnother();
    if (rc == SQLITE_READONLY_ROLLBACK)
        return QCoreApplication::translate("quenth::Archive",
                                           "档案上次写入时中断，只读时无法恢复；请在可写的位置打开一次");
    return file.Error();
}

// An archive of an earlier version, made before the mark, is known by its
// three layers of our fields and nothing else.
std::optional<QString> NotOurUnmarkedFile(GDALDataset& dataset) {
    const char* driver = dataset.GetDriverName();
    if (!driver || !EQUAL(driver, "GPKG"))
        return QCoreApplication::translate("quenth::Archive", "这是 %1 文件")
            .arg(QString::fromUtf8(driver ? driver : "?"));
    if (const char* mark = dataset.GetMetadataItem(kArchiveMark); mark && *mark) return std::nullopt;
    if (OurLayerCount(dataset) != int(std::size(kKindLayers)))
        return QCoreApplication::translate("quenth::Archive", "这是另一个程序的 GeoPackage");
    for (const KindLayer& spec : kKindLayers) {
        OGRLayer* layer = dataset.GetLayerByName(spec.name);
        if (!layer || ForeignLayer(*layer, true))
            return QCoreApplication::translate("quenth::Archive", "这是另一个程序的 GeoPackage");
    }
    return std::nullopt;
}

}  // namespace

ExistingArchive CheckExistingArchive(const QString& path) {
    ExistingArchive found;
    if (QFileInfo(path).isDir()) {
        found.notOurs = QCoreApplication::translate("quenth::Archive", "这是一个文件夹");
        return found;
    }
    const MarkFound mark = FindMark(path);
    if (mark == MarkFound::Held) {
        found.unusable = HeldByAnother();
        return found;
    }
    found.marked = mark == MarkFound::Marked;
    if (found.marked) {
        found.readOnly = WhyNotWritable(path);
        if ((found.unusable = Recover(path, !found.readOnly))) return found;
    }
    CPLErrorReset();
    GDALDataset* dataset = GDALDataset::Open(QFile::encodeName(path).constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY,
                                             nullptr, nullptr, nullptr);
    if (!dataset) {
        if (found.marked)
            found.unusable = LastGdalError();
        else
            found.notOurs = QCoreApplication::translate("quenth::Archive", "无法识别的文件");
        return found;
    }
    if (!found.marked) found.notOurs = NotOurUnmarkedFile(*dataset);
    if (!found.notOurs) found.lacksBilling = LacksBillingColumns(*dataset);
    if (!found.marked && !found.notOurs) found.readOnly = WhyNotWritable(path);
    GDALClose(dataset);
    return found;
}

bool LacksBillingColumns(GDALDataset& dataset) {
    bool lacks = false;
    for (const KindLayer& spec : kKindLayers) {
        OGRLayer* layer = dataset.GetLayerByName(spec.name);
        if (!layer) continue;
        if (ForeignLayer(*layer)) return false;  // refused as it is
        for (const FieldSpec& f : std::span(kFields).subspan(kBillingFieldsFrom))
            lacks |= layer->GetLayerDefn()->GetFieldIndex(f.name) < 0;
    }
    return lacks;
}

// Makes the three layers with their fields and unique keys where missing,
// and the fields a layer of an older archive lacks.  A layer of our name
// that another program made is left as it is, and nothing is changed.
bool SetUpLayers(GDALDataset& dataset, QString* what, bool* layersMade) {
    if (layersMade) *layersMade = false;
    for (const KindLayer& spec : kKindLayers) {
        if (OGRLayer* layer = dataset.GetLayerByName(spec.name)) {
            if (std::optional<QString> foreign = ForeignLayer(*layer)) {
                *what = QCoreApplication::translate("quenth::Archive", "不是本程序的作业档案（%1），未作任何改动")
                            .arg(*foreign);
                return false;
            }
        }
    }
    OGRSpatialReference wgs84;
    wgs84.importFromEPSG(4326);
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    for (const KindLayer& spec : kKindLayers) {
        OGRLayer* layer = dataset.GetLayerByName(spec.name);
        const bool made = layer == nullptr;
        if (made) layer = dataset.CreateLayer(spec.name, &wgs84, spec.geometry, nullptr);
        if (made && layersMade) *layersMade = true;
        if (!layer) {
            *what = LastGdalError();
            return false;
        }
        for (const FieldSpec& f : kFields) {
            if (layer->GetLayerDefn()->GetFieldIndex(f.name) >= 0) continue;
            if (CreateOurField(*layer, f) != OGRERR_NONE) {
                *what = LastGdalError();
                return false;
            }
        }
        if (made) {
            // One row per record identity, whoever imports it.
            const QByteArray index = QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1_record_key ON %1(record_key)")
                                         .arg(QString::fromLatin1(spec.name))
                                         .toLatin1();
            if (OGRLayer* r = dataset.ExecuteSQL(index.constData(), nullptr, nullptr)) dataset.ReleaseResultSet(r);
        }
    }
    return true;
}

// A new GeoPackage at path, made complete in a folder of its own beside it
// and then put into place, so that a program starting at the same moment
// finds either no archive or a whole one.  False only when it could not be
// made.
bool CreateArchiveGeoPackage(const QString& path, QString* what) {
    GDALDriver* gpkg = GetGDALDriverManager()->GetDriverByName("GPKG");
    if (!gpkg) {
        *what = QCoreApplication::translate("quenth::Archive", "GDAL 没有 GeoPackage 驱动");
        return false;
    }
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath())) {
        *what = QCoreApplication::translate("quenth::Archive", "无法建立文件夹 %1").arg(target.absolutePath());
        return false;
    }
    StagingFolder staging(target.absolutePath());
    if (!staging.isValid()) {
        *what = staging.errorString();
        return false;
    }
    const QByteArray freshPath = QFile::encodeName(staging.FilePath(QStringLiteral("archive.gpkg")));
    GDALDataset* dataset = gpkg->Create(freshPath.constData(), 0, 0, 0, GDT_Unknown, nullptr);
    bool made = dataset != nullptr && SetUpLayers(*dataset, what);
    if (!dataset) *what = LastGdalError();
    if (made) made = dataset->SetMetadataItem(kArchiveMark, kArchiveMarkVersion) == CE_None;
    if (dataset) GDALClose(dataset);
    return made && PlaceNewFile(freshPath, QFile::encodeName(target.absoluteFilePath()), what);
}

void SetArchiveHardLinkForTesting(int (*link)(const char* from, const char* to)) {
    g_hardLink = link ? link : SystemLink;
}

std::optional<ParcelArchive::ImportResult> ImportRecordsOnce(GDALDataset& dataset, const std::vector<Record>& records,
                                                             const std::vector<QString>& keys, QString* what) {
    const auto fail = [&](const QString& message) -> std::optional<ParcelArchive::ImportResult> {
        dataset.RollbackTransaction();
        *what = message;
        return std::nullopt;
    };
    CPLErrorReset();
    if (dataset.StartTransaction() != OGRERR_NONE) return fail(LastGdalError());
    ParcelArchive::ImportResult result;
    // The keys already in the archive, a few hundred per query.
    std::set<QString> known;
    for (const KindLayer& spec : kKindLayers) {
        OGRLayer* layer = dataset.GetLayerByName(spec.name);
        if (!layer)
            return fail(
                QCoreApplication::translate("quenth::Archive", "缺少图层 %1").arg(QString::fromLatin1(spec.name)));
        QStringList quoted;
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (records[i].kind != spec.kind) continue;
            if (!IsHexKey(keys[i])) return fail(QCoreApplication::translate("quenth::Archive", "记录标识无效"));
            quoted << QLatin1Char('\'') + keys[i] + QLatin1Char('\'');
        }
        constexpr qsizetype kKeysPerQuery = 300;
        for (qsizetype at = 0; at < quoted.size(); at += kKeysPerQuery) {
            // Hex digits only: the keys cannot change the filter.
            const QByteArray filter = QStringLiteral("record_key IN (%1)")
                                          .arg(quoted.mid(at, kKeysPerQuery).join(QLatin1Char(',')))
                                          .toLatin1();
            layer->SetAttributeFilter(filter.constData());
            layer->ResetReading();
            for (auto& feature : *layer) known.insert(QString::fromLatin1(feature->GetFieldAsString("record_key")));
        }
        layer->SetAttributeFilter(nullptr);
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        OGRLayer* layer = dataset.GetLayerByName(kKindLayers[r.kind - 1].name);
        if (!known.insert(keys[i]).second) {
            ++result.known;
            continue;
        }
        auto feature = std::unique_ptr<OGRFeature>(OGRFeature::CreateFeature(layer->GetLayerDefn()));
        const auto text = [&](const char* field, const QString& value) {
            feature->SetField(field, value.toUtf8().constData());
        };
        // Not a finite number: no value, for no file or sum can hold inf or nan.
        const auto number = [&](const char* field, RecordField value) {
            if (const std::optional<double> v = ArchivedNumber(r, value)) feature->SetField(field, *v);
        };
        using F = RecordField;
        text("record_key", keys[i]);
        text("measure_time", r.MeasureTime());
        text("kind", QString::fromLatin1(KindName(r.kind)));
        text("mode", HeaderText(r));
        number("area_m2", F::AreaSquareMetres);
        number("area_mu", F::AreaMu);
        number("perimeter_m", F::Perimeter);
        number("track_length_m", F::TrackLength);
        number("straight_distance_m", F::StraightDistance);
        number("long_side_m", F::LongSide);
        number("short_side_m", F::ShortSide);
        text("slope", r.Value(F::Slope));
        text("unit", r.Value(F::UnitName));
        number("unit_price", F::UnitPrice);
        number("total_price", F::TotalPrice);
        number("altitude_m", F::Altitude);
        text("lon_or_y", r.Value(F::LongitudeOrY));
        text("lat_or_x", r.Value(F::LatitudeOrX));
        feature->SetField("point_count", static_cast<int>(KeptPoints(r).size()));
        // Billed at the instrument's total until a price per mu is set; a
        // record of values no ledger can sum is kept, marked, and due nothing
        // any total counts (due_fen empty).
        const QStringList anomalous = AnomalousValues(r);
        if (anomalous.isEmpty()) {
            feature->SetField(
                "due_fen", static_cast<GIntBig>(
                               DueFen(BilledMuCents(ArchivedNumber(r, F::AreaMu), Number(r.Value(F::AreaSquareMetres))),
                                      Number(r.Value(F::TotalPrice)), std::nullopt)));
        } else {
            text("note", AnomalyNote(anomalous));
            result.notes << AnomalyMessage(r);
        }
        feature->SetField("paid_fen", static_cast<GIntBig>(0));
        feature->SetField("row_version", static_cast<GIntBig>(0));
        // The ellipsoid's figures of an area's outline.
        if (const std::optional<GeodesicFigures> geodesic =
                r.kind == kAreaRecord ? GeodesicArea(r.vertices) : std::nullopt;
            geodesic && !geodesic->selfCrossing) {
            feature->SetField("geo_area_m2", geodesic->areaSquareMetres);
            if (auto d = anomalous.isEmpty()
                             ? PercentDifference(Number(r.Value(F::AreaSquareMetres)), geodesic->areaSquareMetres)
                             : std::nullopt)
                feature->SetField("geo_diff_pct", *d);
        }
        const QByteArray fileBytes = RecordFileBytes(r);
        feature->SetField(feature->GetFieldIndex("record_file"), static_cast<int>(fileBytes.size()),
                          reinterpret_cast<const GByte*>(fileBytes.constData()));
        QString note;
        if (std::unique_ptr<OGRGeometry> g = Geometry(r, &note)) feature->SetGeometryDirectly(g.release());
        if (!note.isEmpty()) result.notes << note;
        if (layer->CreateFeature(feature.get()) != OGRERR_NONE) return fail(LastGdalError());
        ++result.added;
    }
    if (dataset.CommitTransaction() != OGRERR_NONE) return fail(LastGdalError());
    return result;
}

std::optional<int> RemoveRecords(GDALDataset& dataset, const std::vector<std::pair<RecordKind, QString>>& records,
                                 QString* what) {
    const auto fail = [&](const QString& message) -> std::optional<int> {
        dataset.RollbackTransaction();
        *what = message;
        return std::nullopt;
    };
    CPLErrorReset();
    if (dataset.StartTransaction() != OGRERR_NONE) return fail(LastGdalError());
    int removed = 0;
    for (const auto& [kind, key] : records) {
        OGRLayer* layer = dataset.GetLayerByName(kKindLayers[kind - 1].name);
        if (!layer || !IsHexKey(key)) continue;
        layer->SetAttributeFilter(KeyFilter(key).constData());
        layer->ResetReading();
        std::vector<GIntBig> ids;
        for (auto& feature : *layer) ids.push_back(feature->GetFID());
        layer->SetAttributeFilter(nullptr);
        for (GIntBig id : ids) {
            if (layer->DeleteFeature(id) != OGRERR_NONE) return fail(LastGdalError());
            ++removed;
        }
    }
    if (dataset.CommitTransaction() != OGRERR_NONE) return fail(LastGdalError());
    return removed;
}

void MarkArchive(GDALDataset& dataset) { dataset.SetMetadataItem(kArchiveMark, kArchiveMarkVersion); }

namespace {

// A key for a feature another program added: hex SHA-1, like a record's,
// of its kind and a random identity, so that it never meets a record's own.
QString NewKeyOfAddedFeature(RecordKind kind) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArray("added by another program|") + QByteArray::number(int(kind)) + '|' +
                 QUuid::createUuid().toRfc4122());
    return QString::fromLatin1(hash.result().toHex());
}

// The points of a polygon's outer ring (without its closing point) or of a line.
std::vector<PointPair> GeometryPoints(const OGRGeometry* geometry) {
    std::vector<PointPair> points;
    if (!geometry) return points;
    const OGRwkbGeometryType type = wkbFlatten(geometry->getGeometryType());
    const OGRSimpleCurve* curve = type == wkbPolygon      ? geometry->toPolygon()->getExteriorRing()
                                  : type == wkbLineString ? geometry->toLineString()
                                                          : nullptr;
    if (!curve) return points;
    for (int i = 0; i < curve->getNumPoints(); ++i) points.push_back({curve->getY(i), curve->getX(i)});
    if (type == wkbPolygon && !points.empty() && curve->get_IsClosed()) points.pop_back();
    return points;
}

// A whole number from a one-row query; nullopt when it fails.
std::optional<GIntBig> Count(GDALDataset& dataset, const char* sql) {
    OGRLayer* result = dataset.ExecuteSQL(sql, nullptr, nullptr);
    if (!result) return std::nullopt;
    std::optional<GIntBig> count;
    if (auto row = std::unique_ptr<OGRFeature>(result->GetNextFeature())) count = row->GetFieldAsInteger64(0);
    dataset.ReleaseResultSet(result);
    return count;
}

}  // namespace

std::optional<int> AssignMissingKeys(GDALDataset& dataset, QString* what) {
    // What each keyless feature is given, read first: the unique index on
    // record_key finds them without reading every row.
    QStringList updates;
    CPLErrorReset();
    for (const KindLayer& spec : kKindLayers) {
        OGRLayer* layer = dataset.GetLayerByName(spec.name);
        if (!layer) continue;
        const QString fid = QString::fromUtf8(layer->GetFIDColumn());
        if (fid.isEmpty() || layer->SetAttributeFilter("record_key IS NULL OR record_key = ''") != OGRERR_NONE) {
            *what = LastGdalError();
            return std::nullopt;
        }
        layer->ResetReading();
        for (auto& feature : *layer) {
            QStringList set;
            const auto unset = [&](const char* field) {
                return !feature->IsFieldSetAndNotNull(feature->GetFieldIndex(field));
            };
            const auto number = [&](const char* field, double value) {
                if (unset(field))
                    set << QStringLiteral("%1 = %2").arg(QString::fromLatin1(field)).arg(value, 0, 'g', 17);
            };
            set << QStringLiteral("record_key = '%1'").arg(NewKeyOfAddedFeature(spec.kind));
            if (unset("kind")) set << QStringLiteral("kind = '%1'").arg(QString::fromLatin1(KindName(spec.kind)));
            const std::vector<PointPair> points = GeometryPoints(feature->GetGeometryRef());
            double area = feature->GetFieldAsDouble("area_m2");
            if (const std::optional<GeodesicFigures> figures = GeodesicFiguresOf(spec.kind, points)) {
                if (spec.kind == kAreaRecord && !figures->selfCrossing) {
                    if (unset("area_m2")) area = figures->areaSquareMetres;
                    number("area_m2", area);
                    number("area_mu", SquareMetresToMu(area));
                    number("geo_area_m2", figures->areaSquareMetres);
                    number("perimeter_m", figures->lengthMetres);
                } else if (spec.kind == kLineRecord) {
                    number("track_length_m", figures->lengthMetres);
                }
            }
            if (unset("point_count")) set << QStringLiteral("point_count = %1").arg(points.size());
            const int priceField = feature->GetFieldIndex("price_per_mu_fen");
            const std::optional<Fen> price = feature->IsFieldSetAndNotNull(priceField)
                                                 ? std::optional<Fen>(feature->GetFieldAsInteger64(priceField))
                                                 : std::nullopt;
            if (unset("due_fen"))
                set << QStringLiteral("due_fen = %1")
                           .arg(DueFen(BilledMuCents(unset("area_mu") ? SquareMetresToMu(area)
                                                                      : feature->GetFieldAsDouble("area_mu"),
                                                     area),
                                       feature->GetFieldAsDouble("total_price"), price));
            for (const char* field : {"paid_fen", "row_version"})
                if (unset(field)) set << QStringLiteral("%1 = 0").arg(QString::fromLatin1(field));
            // Only while it has no key: another program opening it at the same moment gives one key, not two.
            updates << QStringLiteral("UPDATE %1 SET %2 WHERE \"%3\" = %4 AND (record_key IS NULL OR record_key = '')")
                           .arg(QString::fromLatin1(spec.name), set.join(QStringLiteral(", ")), fid)
                           .arg(feature->GetFID());
        }
        layer->SetAttributeFilter(nullptr);
    }
    if (updates.isEmpty()) return 0;
    if (dataset.StartTransaction() != OGRERR_NONE) {
        *what = LastGdalError();
        return std::nullopt;
    }
    for (const QString& update : updates) {
        CPLErrorReset();
        if (OGRLayer* r = dataset.ExecuteSQL(update.toUtf8().constData(), nullptr, nullptr))
            dataset.ReleaseResultSet(r);
        if (CPLGetLastErrorType() >= CE_Failure) {
            *what = LastGdalError();
            dataset.RollbackTransaction();
            return std::nullopt;
        }
    }
    if (dataset.CommitTransaction() != OGRERR_NONE) {
        *what = LastGdalError();
        return std::nullopt;
    }
    return int(updates.size());
}

void KeepSideTablesOutOfLayerLists(GDALDataset& dataset) {
    const char* driver = dataset.GetDriverName();
    if (!driver || !EQUAL(driver, "GPKG")) return;
    // Looked up first: an opening that finds it in place writes nothing.
    const char* const has = "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'gpkg_extensions'";
    const char* const marked =
        "SELECT count(*) FROM gpkg_extensions WHERE extension_name = 'gdal_aspatial' AND table_name IS NULL";
    const std::optional<GIntBig> table = Count(dataset, has);
    if (!table || (*table > 0 && Count(dataset, marked).value_or(1) > 0)) return;
    for (const char* sql :
         {"CREATE TABLE IF NOT EXISTS gpkg_extensions (table_name TEXT, column_name TEXT, extension_name TEXT NOT "
          "NULL, definition TEXT NOT NULL, scope TEXT NOT NULL, CONSTRAINT ge_tce UNIQUE (table_name, column_name, "
          "extension_name))",
          "INSERT INTO gpkg_extensions (table_name, column_name, extension_name, definition, scope) VALUES (NULL, "
          "NULL, 'gdal_aspatial', 'http://gdal.org/geopackage_aspatial.html', 'read-write')"})
        if (OGRLayer* r = dataset.ExecuteSQL(sql, nullptr, nullptr)) dataset.ReleaseResultSet(r);
}

bool CopyArchiveFeatures(GDALDataset& archive, const std::set<QString>& keys, GDALDataset& out) {
    for (const KindLayer& spec : kKindLayers) {
        OGRLayer* source = archive.GetLayerByName(spec.name);
        if (!source) continue;
        OGRLayer* layer = out.CreateLayer(spec.name, source->GetSpatialRef(), spec.geometry, nullptr);
        if (!layer) return false;
        bool written = true;
        for (const FieldSpec& f : kFields) {
            written = written && CreateOurField(*layer, f) == OGRERR_NONE;
        }
        written = written && out.StartTransaction() == OGRERR_NONE;
        source->ResetReading();
        for (auto& feature : *source) {
            if (!written) break;
            if (!keys.count(QString::fromLatin1(feature->GetFieldAsString("record_key")))) continue;
            auto copy = std::unique_ptr<OGRFeature>(OGRFeature::CreateFeature(layer->GetLayerDefn()));
            copy->SetFrom(feature.get());
            written = layer->CreateFeature(copy.get()) == OGRERR_NONE;
        }
        written = written && out.CommitTransaction() == OGRERR_NONE;
        if (!written) return false;
    }
    return true;
}

}  // namespace quenth
