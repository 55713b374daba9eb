#include "archive/ParcelArchive.h"

#include "archive/ArchiveLocation.h"
#include "core/OutputFiles.h"
#include "geo/OgrSupport.h"
#include "records/AreaUnits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <gdal_priv.h>
#include <ogr_feature.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <chrono>
#include <cmath>
#include <set>
#include <thread>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace quenth {
namespace {

const char* KindName(RecordKind kind) { return kind == kAreaRecord ? "area" : kind == kLineRecord ? "line" : "point"; }

struct FieldSpec {
    const char* name;
    OGRFieldType type;
};
constexpr FieldSpec kFields[] = {
    {"record_key", OFTString},   {"measure_time", OFTString}, {"kind", OFTString},
    {"mode", OFTString},         {"area_m2", OFTReal},        {"area_mu", OFTReal},
    {"perimeter_m", OFTReal},    {"track_length_m", OFTReal}, {"straight_distance_m", OFTReal},
    {"long_side_m", OFTReal},    {"short_side_m", OFTReal},   {"slope", OFTString},
    {"unit", OFTString},         {"unit_price", OFTReal},     {"total_price", OFTReal},
    {"altitude_m", OFTReal},     {"lon_or_y", OFTString},     {"lat_or_x", OFTString},
    {"point_count", OFTInteger}, {"record_file", OFTBinary},  {"geo_area_m2", OFTReal},
    {"geo_diff_pct", OFTReal},
};

// "2024-05-01,10:15:30" as "2024-05-01 10:15:30", sortable as text.
QString MeasureTime(const QString& recordTime) {
    QString t = recordTime;
    t.replace(QLatin1Char(','), QLatin1Char(' '));
    return t;
}

double Number(const QString& text) { return text.trimmed().toDouble(); }

bool IsHexKey(const QString& key) {
    if (key.isEmpty()) return false;
    for (QChar c : key)
        if (!c.isDigit() && (c < QLatin1Char('a') || c > QLatin1Char('f'))) return false;
    return true;
}

// A filter on one record identity; the key is hex digits only, so it cannot
// change the filter.
QByteArray KeyFilter(const QString& key) { return QStringLiteral("record_key = '%1'").arg(key).toLatin1(); }

// The record's geometry; none for a plane-coordinate point, nor, with a note
// saying so, for an outline with a vertex that cannot be measured: the
// values are kept, a broken geometry would not be.
std::unique_ptr<OGRGeometry> Geometry(const ArchiveRecord& r, QString* note) {
    if (r.planeCoordinates) return nullptr;
    if (const std::optional<UnmeasurableVertex> bad = FirstUnmeasurableVertex(r.points)) {
        *note = UnmeasurableVertexMessage(r.kind, r.number, r.time, *bad) +
                QStringLiteral("该记录的数值已存档，但没有几何图形。");
        return nullptr;
    }
    return OutlineGeometry(r.kind, r.points);
}

}  // namespace

ParcelArchive::ParcelArchive() = default;

ParcelArchive::~ParcelArchive() {
    if (dataset_) GDALClose(dataset_);
}

QString ParcelArchive::DefaultLocation() {
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty()) data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/quenth/archive.gpkg");
}

namespace {

// The mark of an archive this program made: a dataset metadata item, which
// GDAL keeps in the GeoPackage's gpkg_metadata table.
constexpr const char* kArchiveMark = "QUENTH_PARCEL_ARCHIVE";
constexpr const char* kArchiveMarkVersion = "1";

bool IsOurField(const char* name) {
    for (const FieldSpec& f : kFields)
        if (EQUAL(f.name, name)) return true;
    return false;
}

// A layer of the archive's name that some other program made: a field of
// ours missing where it cannot be an older archive of ours (record_key and
// record_file always were there), or a field that is not ours.
std::optional<QString> ForeignLayer(OGRLayer& layer) {
    OGRFeatureDefn* defn = layer.GetLayerDefn();
    const QString name = QString::fromUtf8(layer.GetName());
    for (const char* needed : {"record_key", "record_file"})
        if (defn->GetFieldIndex(needed) < 0)
            return QStringLiteral("表 %1 没有 %2 列").arg(name, QString::fromLatin1(needed));
    for (int i = 0; i < defn->GetFieldCount(); ++i)
        if (!IsOurField(defn->GetFieldDefn(i)->GetNameRef()))
            return QStringLiteral("表 %1 有本程序不认识的列 %2")
                .arg(name, QString::fromUtf8(defn->GetFieldDefn(i)->GetNameRef()));
    return std::nullopt;
}

// Why the existing file at path is not an archive this program made, read
// without writing anything to it; nullopt when it is ours.  An archive of
// an earlier version, made before the mark, is known by its three layers
// of our fields.
std::optional<QString> NotOurArchive(const QString& path, bool* marked) {
    *marked = false;
    const QFileInfo info(path);
    if (info.isDir()) return QStringLiteral("这是一个文件夹");
    CPLErrorReset();
    GDALDataset* dataset = GDALDataset::Open(QFile::encodeName(path).constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY,
                                             nullptr, nullptr, nullptr);
    if (!dataset) return QStringLiteral("无法识别的文件");
    std::optional<QString> why;
    const char* driver = dataset->GetDriverName();
    if (!driver || !EQUAL(driver, "GPKG")) {
        why = QStringLiteral("这是 %1 文件").arg(QString::fromUtf8(driver ? driver : "?"));
    } else if (const char* mark = dataset->GetMetadataItem(kArchiveMark); mark && *mark) {
        *marked = true;
    } else if (dataset->GetLayerCount() != int(std::size(kKindLayers))) {
        why = QStringLiteral("这是另一个程序的 GeoPackage");
    } else {
        for (const KindLayer& spec : kKindLayers) {
            OGRLayer* layer = dataset->GetLayerByName(spec.name);
            if (!layer || ForeignLayer(*layer)) {
                why = QStringLiteral("这是另一个程序的 GeoPackage");
                break;
            }
        }
    }
    GDALClose(dataset);
    return why;
}

// Makes the three layers with their fields and unique keys where missing,
// and the fields a layer of an older archive lacks.  A layer of our name
// that another program made is left as it is, and nothing is changed.
bool SetUpLayers(GDALDataset& dataset, QString* what) {
    for (const KindLayer& spec : kKindLayers) {
        if (OGRLayer* layer = dataset.GetLayerByName(spec.name)) {
            if (std::optional<QString> foreign = ForeignLayer(*layer)) {
                *what = QStringLiteral("不是本程序的作业档案（%1），未作任何改动").arg(*foreign);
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
        if (!layer) {
            *what = LastGdalError();
            return false;
        }
        for (const FieldSpec& f : kFields) {
            if (layer->GetLayerDefn()->GetFieldIndex(f.name) >= 0) continue;
            OGRFieldDefn field(f.name, f.type);
            if (layer->CreateField(&field) != OGRERR_NONE) {
                *what = LastGdalError();
                return false;
            }
        }
        if (!made) continue;
        // One row per record identity, whoever imports it.
        const QByteArray index = QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1_record_key ON %1(record_key)")
                                     .arg(QString::fromLatin1(spec.name))
                                     .toLatin1();
        if (OGRLayer* r = dataset.ExecuteSQL(index.constData(), nullptr, nullptr)) dataset.ReleaseResultSet(r);
    }
    return true;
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

// A new GeoPackage at path, made complete in a folder of its own beside it
// and then put into place, so that a program starting at the same moment
// finds either no archive or a whole one.  False only when it could not be
// made.
bool CreateGeoPackage(const QString& path, QString* what) {
    GDALDriver* gpkg = GetGDALDriverManager()->GetDriverByName("GPKG");
    if (!gpkg) {
        *what = QStringLiteral("GDAL 没有 GeoPackage 驱动");
        return false;
    }
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath())) {
        *what = QStringLiteral("无法建立文件夹 %1").arg(target.absolutePath());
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

}  // namespace

void SetArchiveHardLinkForTesting(int (*link)(const char* from, const char* to)) {
    g_hardLink = link ? link : SystemLink;
}

bool ParcelArchive::Open(const QString& location, QString* error, const Settings& settings) {
    const std::lock_guard lock(mutex_);
    RegisterGdalDriversOnce();
    location_ = location;
    const bool postgres = IsDatabaseLocation(location);
    const QString connection = ArchiveConnectionString(location, settings);
    secret_ = settings.Value(QStringLiteral("archive/password"));
    const auto fail = [&](const QString& what) {
        if (dataset_) GDALClose(dataset_);
        dataset_ = nullptr;
        if (error)
            *error = QStringLiteral("档案无法使用（%1）：%2")
                         .arg(ArchiveDisplayName(location), MaskPasswords(what, secret_));
        return false;
    };
    QString what;
    CPLErrorReset();
    if (!postgres) {
        // No output of this run may replace the archive.
        ProtectFromOutput(location, QStringLiteral("作业档案"));
        if (QFileInfo::exists(location) || QFileInfo(location).isSymLink()) {
            bool marked = false;
            if (std::optional<QString> why = NotOurArchive(location, &marked))
                return fail(QStringLiteral("不是本程序的作业档案（%1），未作任何改动").arg(*why));
            markMissing_ = !marked;
        } else if (!CreateGeoPackage(location, &what)) {
            return fail(what);
        } else {
            markMissing_ = false;
        }
    }
    const QByteArray path = postgres ? connection.toUtf8() : QFile::encodeName(location);
    // A server's first use by two programs at once: one of them makes the
    // tables, the other finds them on its second look.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        if (dataset_) GDALClose(dataset_);
        CPLErrorReset();
        const char* const fileDriver[] = {"GPKG", nullptr};
        dataset_ = GDALDataset::Open(path.constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, postgres ? nullptr : fileDriver,
                                     nullptr, nullptr);
        if (!dataset_)
            return fail(postgres ? QStringLiteral("无法连接档案数据库（%1）").arg(LastGdalError()) : LastGdalError());
        if (!postgres) {
            // Another program archiving at the same time holds the file for
            // a moment: wait for it rather than fail.
            if (OGRLayer* r = dataset_->ExecuteSQL("PRAGMA busy_timeout = 2000", nullptr, nullptr))
                dataset_->ReleaseResultSet(r);
        }
        if (!SetUpLayers(*dataset_, &what)) continue;
        // An archive of an earlier version gets its mark.
        if (!postgres && markMissing_) dataset_->SetMetadataItem(kArchiveMark, kArchiveMarkVersion);
        return true;
    }
    return fail(what);
}

std::optional<ParcelArchive::ImportResult> ParcelArchive::Import(const std::vector<ArchiveRecord>& records,
                                                                 QString* error) {
    const std::lock_guard lock(mutex_);
    QString what;
    if (!dataset_) {
        what = QStringLiteral("档案未打开");
    } else {
        // A concurrent writer can make a transaction fail (SQLite gives up
        // at once where waiting could deadlock; PostgreSQL refuses a key that
        // the other committed first): start again, seeing its rows.
        // The first failure says what went wrong; later ones may only say
        // that the connection is gone.
        constexpr int kAttempts = 4;
        QString first;
        for (int attempt = 1; attempt <= kAttempts; ++attempt) {
            if (auto result = ImportOnce(records, &what)) return result;
            if (first.isEmpty()) first = what;
            if (attempt < kAttempts) std::this_thread::sleep_for(std::chrono::milliseconds(50 * attempt));
        }
        what = first;
    }
    if (error)
        *error =
            QStringLiteral("档案写入失败（%1）：%2").arg(ArchiveDisplayName(location_), MaskPasswords(what, secret_));
    return std::nullopt;
}

std::optional<ParcelArchive::ImportResult> ParcelArchive::ImportOnce(const std::vector<ArchiveRecord>& records,
                                                                     QString* what) {
    const auto fail = [&](const QString& message) -> std::optional<ImportResult> {
        dataset_->RollbackTransaction();
        *what = message;
        return std::nullopt;
    };
    CPLErrorReset();
    if (dataset_->StartTransaction() != OGRERR_NONE) return fail(LastGdalError());
    ImportResult result;
    // The keys already in the archive, a few hundred per query.
    std::set<QString> known;
    for (const KindLayer& spec : kKindLayers) {
        OGRLayer* layer = dataset_->GetLayerByName(spec.name);
        if (!layer) return fail(QStringLiteral("缺少图层 %1").arg(QString::fromLatin1(spec.name)));
        QStringList keys;
        for (const ArchiveRecord& r : records) {
            if (r.kind != spec.kind) continue;
            if (!IsHexKey(r.key)) return fail(QStringLiteral("记录标识无效"));
            keys << QLatin1Char('\'') + r.key + QLatin1Char('\'');
        }
        constexpr qsizetype kKeysPerQuery = 300;
        for (qsizetype at = 0; at < keys.size(); at += kKeysPerQuery) {
            // Hex digits only: the keys cannot change the filter.
            const QByteArray filter =
                QStringLiteral("record_key IN (%1)").arg(keys.mid(at, kKeysPerQuery).join(QLatin1Char(','))).toLatin1();
            layer->SetAttributeFilter(filter.constData());
            layer->ResetReading();
            for (auto& feature : *layer) known.insert(QString::fromLatin1(feature->GetFieldAsString("record_key")));
        }
        layer->SetAttributeFilter(nullptr);
    }
    for (const ArchiveRecord& r : records) {
        OGRLayer* layer = dataset_->GetLayerByName(kKindLayers[r.kind - 1].name);
        if (!known.insert(r.key).second) {
            ++result.known;
            continue;
        }
        auto feature = std::unique_ptr<OGRFeature>(OGRFeature::CreateFeature(layer->GetLayerDefn()));
        const auto text = [&](const char* field, const QString& value) {
            feature->SetField(field, value.toUtf8().constData());
        };
        const auto number = [&](const char* field, const QString& value) {
            if (!value.trimmed().isEmpty()) feature->SetField(field, Number(value));
        };
        text("record_key", r.key);
        text("measure_time", MeasureTime(r.time));
        text("kind", QString::fromLatin1(KindName(r.kind)));
        text("mode", r.header);
        number("area_m2", r.areaSquareMetres);
        number("area_mu", r.areaMu);
        number("perimeter_m", r.perimeter);
        number("track_length_m", r.trackLength);
        number("straight_distance_m", r.straightDistance);
        number("long_side_m", r.longSide);
        number("short_side_m", r.shortSide);
        text("slope", r.slope);
        text("unit", r.unit);
        number("unit_price", r.unitPrice);
        number("total_price", r.totalPrice);
        number("altitude_m", r.altitude);
        text("lon_or_y", r.lonOrY);
        text("lat_or_x", r.latOrX);
        feature->SetField("point_count", static_cast<int>(r.points.size()));
        if (r.geodesic && !r.geodesic->selfCrossing) {
            feature->SetField("geo_area_m2", r.geodesic->areaSquareMetres);
            if (auto d = PercentDifference(Number(r.areaSquareMetres), r.geodesic->areaSquareMetres))
                feature->SetField("geo_diff_pct", *d);
        }
        feature->SetField(feature->GetFieldIndex("record_file"), static_cast<int>(r.fileBytes.size()),
                          reinterpret_cast<const GByte*>(r.fileBytes.constData()));
        QString note;
        if (std::unique_ptr<OGRGeometry> g = Geometry(r, &note)) feature->SetGeometryDirectly(g.release());
        if (!note.isEmpty()) result.notes << note;
        if (layer->CreateFeature(feature.get()) != OGRERR_NONE) return fail(LastGdalError());
        ++result.added;
    }
    if (dataset_->CommitTransaction() != OGRERR_NONE) return fail(LastGdalError());
    return result;
}

std::vector<ArchiveRow> ParcelArchive::List(const ArchiveFilter& filter) const {
    const std::lock_guard lock(mutex_);
    std::vector<ArchiveRow> rows;
    if (!dataset_) return rows;
    for (const KindLayer& spec : kKindLayers) {
        if (filter.kind && *filter.kind != spec.kind) continue;
        OGRLayer* layer = dataset_->GetLayerByName(spec.name);
        if (!layer) continue;
        // The ledger needs neither the outline nor the file.
        const char* ignored[] = {"record_file", "OGR_GEOMETRY", nullptr};
        layer->SetIgnoredFields(ignored);
        layer->ResetReading();
        for (auto& feature : *layer) {
            ArchiveRow row;
            row.kind = spec.kind;
            row.key = QString::fromLatin1(feature->GetFieldAsString("record_key"));
            row.time = QString::fromUtf8(feature->GetFieldAsString("measure_time"));
            const QDate date = QDate::fromString(row.time.left(10), Qt::ISODate);
            if (filter.from && (!date.isValid() || date < *filter.from)) continue;
            if (filter.to && (!date.isValid() || date > *filter.to)) continue;
            row.mode = QString::fromUtf8(feature->GetFieldAsString("mode"));
            row.unit = QString::fromUtf8(feature->GetFieldAsString("unit"));
            row.areaSquareMetres = feature->GetFieldAsDouble("area_m2");
            row.areaMu = feature->GetFieldAsDouble("area_mu");
            row.perimeter = feature->GetFieldAsDouble("perimeter_m");
            row.trackLength = feature->GetFieldAsDouble("track_length_m");
            row.unitPrice = feature->GetFieldAsDouble("unit_price");
            row.totalPrice = feature->GetFieldAsDouble("total_price");
            row.pointCount = feature->GetFieldAsInteger("point_count");
            for (const auto& [field, target] :
                 {std::pair{"geo_area_m2", &row.geodesicArea}, std::pair{"geo_diff_pct", &row.geodesicDifference}}) {
                const int index = feature->GetFieldIndex(field);
                if (index >= 0 && feature->IsFieldSetAndNotNull(index)) *target = feature->GetFieldAsDouble(index);
            }
            rows.push_back(row);
        }
        layer->SetIgnoredFields(nullptr);
    }
    std::sort(rows.begin(), rows.end(), [](const ArchiveRow& a, const ArchiveRow& b) { return a.time < b.time; });
    return rows;
}

QString ArchiveDisplayName(const QString& location) { return MaskPasswords(location); }

QString ParcelArchive::ConfiguredLocation(const Settings& settings, QString* whyOff) {
    return ConfiguredArchiveLocation(settings, whyOff);
}

QByteArray ParcelArchive::RecordFile(RecordKind kind, const QString& key) const {
    const std::lock_guard lock(mutex_);
    if (!dataset_ || !IsHexKey(key)) return {};
    OGRLayer* layer = dataset_->GetLayerByName(kKindLayers[kind - 1].name);
    if (!layer) return {};
    layer->SetAttributeFilter(KeyFilter(key).constData());
    layer->ResetReading();
    QByteArray bytes;
    if (auto feature = std::unique_ptr<OGRFeature>(layer->GetNextFeature())) {
        int size = 0;
        const GByte* data = feature->GetFieldAsBinary(feature->GetFieldIndex("record_file"), &size);
        if (data && size > 0) bytes = QByteArray(reinterpret_cast<const char*>(data), size);
    }
    layer->SetAttributeFilter(nullptr);
    return bytes;
}

std::optional<int> ParcelArchive::Remove(const std::vector<std::pair<RecordKind, QString>>& records, QString* error) {
    const std::lock_guard lock(mutex_);
    const auto fail = [&](const QString& what) -> std::optional<int> {
        if (dataset_) dataset_->RollbackTransaction();
        if (error)
            *error = QStringLiteral("档案删除失败（%1）：%2")
                         .arg(ArchiveDisplayName(location_), MaskPasswords(what, secret_));
        return std::nullopt;
    };
    if (!dataset_) return fail(QStringLiteral("档案未打开"));
    CPLErrorReset();
    if (dataset_->StartTransaction() != OGRERR_NONE) return fail(LastGdalError());
    int removed = 0;
    for (const auto& [kind, key] : records) {
        OGRLayer* layer = dataset_->GetLayerByName(kKindLayers[kind - 1].name);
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
    if (dataset_->CommitTransaction() != OGRERR_NONE) return fail(LastGdalError());
    return removed;
}

bool ParcelArchive::Export(const std::vector<ArchiveRow>& rows, ExportFormat format, const QString& requestedPath,
                           QString* error, QString* writtenPath) const {
    const std::lock_guard lock(mutex_);
    RegisterGdalDriversOnce();
    const OutputFormatSpec& output = SpecOf(format);
    const QString path = WithExtension(requestedPath, OutputExtension(format));
    if (const std::optional<QString> refused = OutputRefusal(path)) {
        if (error) *error = *refused;
        return false;
    }
    const auto fail = [&](const QString& what) {
        if (error) *error = QStringLiteral("无法导出到 %1：%2").arg(path, what);
        return false;
    };
    if (!output.archive) return fail(QStringLiteral("档案不能导出为 %1").arg(OutputName(format)));
    if (!dataset_) return fail(QStringLiteral("档案未打开"));
    const char* driverName = output.driver;
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(driverName);
    if (!driver) return fail(QStringLiteral("GDAL 没有 %1 驱动").arg(QString::fromLatin1(driverName)));

    // Written in a new folder of its own beside the target, renamed over it when complete.
    const QFileInfo target(path);
    if (target.isDir()) return fail(QStringLiteral("这是一个文件夹"));
    StagingFolder staging(target.absolutePath());
    if (!staging.isValid()) return fail(staging.errorString());
    const QString partial = staging.FilePath(target.fileName());
    CPLErrorReset();
    GDALDataset* out = driver->Create(QFile::encodeName(partial).constData(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!out) return fail(LastGdalError());
    bool written = true;
    if (!output.ledgerTable) {
        std::set<QString> keys;
        for (const ArchiveRow& r : rows) keys.insert(r.key);
        for (const KindLayer& spec : kKindLayers) {
            OGRLayer* source = dataset_->GetLayerByName(spec.name);
            if (!source) continue;
            OGRLayer* layer = out->CreateLayer(spec.name, source->GetSpatialRef(), spec.geometry, nullptr);
            if (!layer) {
                written = false;
                break;
            }
            for (const FieldSpec& f : kFields) {
                OGRFieldDefn field(f.name, f.type);
                written = written && layer->CreateField(&field) == OGRERR_NONE;
            }
            written = written && out->StartTransaction() == OGRERR_NONE;
            source->ResetReading();
            for (auto& feature : *source) {
                if (!written) break;
                if (!keys.count(QString::fromLatin1(feature->GetFieldAsString("record_key")))) continue;
                auto copy = std::unique_ptr<OGRFeature>(OGRFeature::CreateFeature(layer->GetLayerDefn()));
                copy->SetFrom(feature.get());
                written = layer->CreateFeature(copy.get()) == OGRERR_NONE;
            }
            written = written && out->CommitTransaction() == OGRERR_NONE;
            if (!written) break;
        }
    } else {
        char** options = nullptr;
        if (format == ExportFormat::Csv) options = CSLSetNameValue(options, "WRITE_BOM", "YES");
        OGRLayer* layer = out->CreateLayer("ledger", nullptr, wkbNone, options);
        CSLDestroy(options);
        const QStringList titles = LedgerColumnTitles();
        const OGRFieldType types[] = {OFTString, OFTString, OFTReal, OFTReal, OFTReal,
                                      OFTString, OFTReal,   OFTReal, OFTReal, OFTReal};
        written = layer != nullptr;
        for (int i = 0; written && i < titles.size(); ++i) {
            OGRFieldDefn field(titles[i].toUtf8().constData(), types[i]);
            written = layer->CreateField(&field) == OGRERR_NONE;
        }
        for (const ArchiveRow& r : rows) {
            if (!written) break;
            auto feature = std::unique_ptr<OGRFeature>(OGRFeature::CreateFeature(layer->GetLayerDefn()));
            feature->SetField(0, r.time.toUtf8().constData());
            feature->SetField(1, LedgerKindText(r.kind).toUtf8().constData());
            if (r.kind == kAreaRecord) {
                feature->SetField(2, RoundedTo(r.areaSquareMetres, kLedgerAreaDecimals.squareMetres));
                feature->SetField(3, RoundedTo(r.areaMu, kLedgerAreaDecimals.mu));
                feature->SetField(4, RoundedTo(r.perimeter, 1));
                feature->SetField(5, r.unit.toUtf8().constData());
                feature->SetField(6, r.unitPrice);
                feature->SetField(7, RoundedTo(r.totalPrice, 2));
                if (r.geodesicArea) feature->SetField(8, RoundedTo(*r.geodesicArea, kLedgerAreaDecimals.squareMetres));
                if (r.geodesicDifference) feature->SetField(9, RoundedTo(*r.geodesicDifference, 3));
            } else if (r.kind == kLineRecord) {
                feature->SetField(4, RoundedTo(r.trackLength, 1));
            }
            written = layer->CreateFeature(feature.get()) == OGRERR_NONE;
        }
    }
    const QString what = LastGdalError();
    CPLErrorReset();
    GDALClose(out);  // writes what is still buffered
    if (CPLGetLastErrorType() >= CE_Failure) written = false;
    if (!written) return fail(what.isEmpty() ? LastGdalError() : what);
    QStringList files;
    QString moveError;
    if (!staging.Publish(&files, &moveError)) {
        if (error) *error = moveError;
        return false;
    }
    if (writtenPath) *writtenPath = path;
    return true;
}

ArchiveTotals ParcelArchive::Totals(const std::vector<ArchiveRow>& rows) {
    ArchiveTotals t;
    for (const ArchiveRow& r : rows) {
        ++t.records;
        if (r.kind != kAreaRecord) continue;
        t.areaSquareMetres += r.areaSquareMetres;
        t.totalPrice += r.totalPrice;
    }
    t.areaMu = SquareMetresToMu(t.areaSquareMetres);
    t.areaHectares = SquareMetresToHectares(t.areaSquareMetres);
    return t;
}

std::optional<ParcelArchive::ImportResult> ArchiveRecords(const std::vector<ArchiveRecord>& records,
                                                          const QString& location, QString* error,
                                                          const Settings& settings) {
    ParcelArchive archive;
    if (!archive.Open(location, error, settings)) return std::nullopt;
    return archive.Import(records, error);
}

std::optional<std::vector<ArchiveRecord>> ReadOutRecords(const QString& folder, const QString& location,
                                                         QString* error) {
    QStringList problems;
    std::vector<ArchiveRecord> records = ReadWorkingFolderRecords(folder, &problems);
    if (problems.isEmpty()) return records;
    // A read-out is archived whole or not at all.
    if (error)
        *error =
            QStringLiteral("档案未写入（%1）：%2").arg(ArchiveDisplayName(location), problems.join(QLatin1Char(' ')));
    return std::nullopt;
}

std::optional<ParcelArchive::ImportResult> ArchiveReadOut(const QString& folder, const QString& location,
                                                          QString* error, const Settings& settings) {
    const std::optional<std::vector<ArchiveRecord>> records = ReadOutRecords(folder, location, error);
    if (!records) return std::nullopt;
    return ArchiveRecords(*records, location, error, settings);
}

QStringList LedgerColumnTitles() {
    return {QStringLiteral("时间"),     QStringLiteral("类型"),          QStringLiteral("面积(平方米)"),
            QStringLiteral("面积(亩)"), QStringLiteral("周长/长度(米)"), QStringLiteral("单位"),
            QStringLiteral("单价"),     QStringLiteral("总价"),          QStringLiteral("椭球面积(平方米)"),
            QStringLiteral("面积差(%)")};
}

QString LedgerKindText(RecordKind kind) {
    return kind == kAreaRecord   ? QStringLiteral("面记录")
           : kind == kLineRecord ? QStringLiteral("线记录")
                                 : QStringLiteral("点记录");
}

}  // namespace quenth
