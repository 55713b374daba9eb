#include "archive/ArchiveStorage.h"

#include "archive/RecordValues.h"
#include "core/OutputFiles.h"
#include "geo/GeodesicCheck.h"
#include "geo/OgrSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
                QStringLiteral("该记录的数值已存档，但没有几何图形。");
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
    return table.startsWith("ledger_") || table.startsWith("archive_");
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

// Why the existing file at path is not an archive this program made, read
// without writing anything to it; nullopt when it is ours.  An archive of
// an earlier version, made before the mark, is known by its three layers
// of our fields.
std::optional<QString> NotOurArchive(const QString& path, bool* marked, bool* lacksBilling) {
    *marked = false;
    *lacksBilling = false;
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
    } else if (OurLayerCount(*dataset) != int(std::size(kKindLayers))) {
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
    if (!why) *lacksBilling = LacksBillingColumns(*dataset);
    GDALClose(dataset);
    return why;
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
        if (!layer) return fail(QStringLiteral("缺少图层 %1").arg(QString::fromLatin1(spec.name)));
        QStringList quoted;
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (records[i].kind != spec.kind) continue;
            if (!IsHexKey(keys[i])) return fail(QStringLiteral("记录标识无效"));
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
            feature->SetField("due_fen", static_cast<GIntBig>(DueFen(Number(r.Value(F::AreaSquareMetres)),
                                                                     Number(r.Value(F::TotalPrice)), std::nullopt)));
        } else {
            text("note", AnomalyNote(anomalous));
            result.notes << AnomalyMessage(r, anomalous);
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
