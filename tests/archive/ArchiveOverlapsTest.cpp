// Areas of the archive measured twice: hand-made outlines whose shared part
// is known, in a GeoPackage and (under with_postgis.sh, which sets
// QUENTH_TEST_PG) in PostGIS.
#include "archive/ParcelArchive.h"
#include "geo/GeodesicCheck.h"

#include <QTemporaryDir>

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quenth {
namespace {

// Outlines in thousandths of a degree east and north of (30° N, 114° E):
// one unit is about 96 m east-west and 111 m north-south.
constexpr double kLat = 30.0, kLon = 114.0, kUnit = 0.001;

struct Xy {
    double x, y;
};

// Latitude comes from y and longitude from x, so outlines are written east first although
// PointPair takes latitude first. {1, 0} becomes latitude 30.0, longitude 114.001.
std::vector<PointPair> Points(const std::vector<Xy>& outline) {
    std::vector<PointPair> points;
    for (const Xy& p : outline) points.push_back({kLat + p.y * kUnit, kLon + p.x * kUnit});
    return points;
}

// Four corners, counter-clockwise from the south-west, with the first not repeated at the end.
std::vector<Xy> Box(double west, double south, double east, double north) {
    return {{west, south}, {east, south}, {east, north}, {west, north}};
}

// The result is dereferenced unchecked, so the outline must be one that GeodesicArea can measure.
// Expected areas are computed this way because a degree has no fixed size in metres.
double Measured(const std::vector<Xy>& outline) { return GeodesicArea(Points(outline))->areaSquareMetres; }

// n becomes the minute of the measuring time (1 gives 10:01:00) and must stay below 60. Records in
// one archive need different n: where a case uses the same outline twice, the time is all that
// tells the two records apart.
Record Made(RecordKind kind, const std::vector<Xy>& outline, int n) {
    Record r;
    r.kind = kind;
    if (kind == kPointRecord) r.modeCode = int(kWgs84);
    r.timeLine = QStringLiteral("2024-05-01,10:%1:00\r").arg(n, 2, 10, QLatin1Char('0'));
    r.vertices = Points(outline);
    return r;
}

// PostGIS when the test runs under with_postgis.sh, else a GeoPackage.
class ArchiveOverlapsTest : public ::testing::TestWithParam<bool> {
protected:
    // A skip or a failed assertion here keeps the test body from running, so FreshArchive can rely
    // on the folder and, for PostGIS, on a server being named.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        if (GetParam() && qEnvironmentVariable("QUENTH_TEST_PG").isEmpty())
            GTEST_SKIP() << "QUENTH_TEST_PG is not set (tests/archive/with_postgis.sh sets it)";
    }

    // A new empty archive for each call: a file of its own, or the database
    // without the three layers.
    QString FreshArchive() {
        // The counter gives a1.gpkg, a2.gpkg and so on, because one test may ask for many archives
        // and each must start without the records of the one before.
        if (!GetParam()) return dir_.filePath(QStringLiteral("a%1.gpkg").arg(++archives_));
        const QString server = qEnvironmentVariable("QUENTH_TEST_PG");
        GDALAllRegister();
        GDALDataset* db =
            GDALDataset::Open(server.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr);
        EXPECT_TRUE(db) << "no connection to " << server.toStdString();
        // EXPECT_TRUE does not stop the test. Returning here avoids the null connection and leaves
        // it to the caller's Open to report its own failure.
        if (!db) return server;
        // The overlap tables go too, or pairs kept by an earlier test would outlive their areas.
        // IF EXISTS lets the first run pass on an empty database. ExecuteSQL may hand back a
        // result layer, which has to be released through the same dataset.
        if (OGRLayer* r = db->ExecuteSQL(
                "DROP TABLE IF EXISTS areas, lines, points, archive_overlaps, archive_overlaps_state CASCADE", nullptr,
                nullptr))
            db->ReleaseResultSet(r);
        // Closed before the archive opens a connection of its own, so this one holds nothing open
        // on the tables.
        GDALClose(db);
        return server;
    }

    // The overlaps of an archive of these records, each key replaced by the
    // record's place in records.
    struct Found {
        int a, b;
        AreaOverlap figures;
    };
    // Archives the records, asks for the overlaps and translates keys back through ArchiveKey, so
    // that tests can speak of record 0 or 1. The order of the list is kept. Without a threshold
    // argument the defaults of OverlapThreshold apply.
    std::vector<Found> Overlaps(const std::vector<Record>& records, const OverlapThreshold& threshold = {}) {
        ParcelArchive archive;
        QString error;
        EXPECT_TRUE(archive.Open(FreshArchive(), &error)) << error.toStdString();
        EXPECT_TRUE(archive.Import(records, &error)) << error.toStdString();
        std::map<QString, int> place;
        for (int i = 0; i < int(records.size()); ++i) place[ArchiveKey(records[std::size_t(i)])] = i;
        const std::optional<std::vector<AreaOverlap>> overlaps = archive.Overlaps(threshold, &error);
        EXPECT_TRUE(overlaps) << error.toStdString();
        std::vector<Found> found;
        for (const AreaOverlap& o : overlaps.value_or(std::vector<AreaOverlap>{})) {
            // Within a pair the smaller key comes first, whatever the order of import. A test
            // therefore has to look up which side is its first record.
            EXPECT_LT(o.keyA, o.keyB) << o.keyA.toStdString() << " " << o.keyB.toStdString();
            // A key that belongs to none of the records makes at() throw, which fails the test.
            found.push_back({place.at(o.keyA), place.at(o.keyB), o});
        }
        return found;
    }

    QTemporaryDir dir_;
    int archives_ = 0;
};

TEST_P(ArchiveOverlapsTest, SharedPartsOfTwoOutlines) {
    const std::vector<Xy> square = Box(0, 0, 1, 1);
    // Crosses itself at (0.5, 0.5): two triangles, half the square.
    const std::vector<Xy> bowTie = {{0, 0}, {1, 1}, {1, 0}, {0, 1}};
    // The left and the right triangle, each a quarter of the square. They are measured one by one
    // because the crossing point is not a vertex of the bow tie.
    const double halfSquare = Measured({{0, 0}, {0.5, 0.5}, {0, 1}}) + Measured({{1, 0}, {1, 1}, {0.5, 0.5}});
    // Even with both limits at 0, outlines that merely touch must not be listed, which the edge
    // and corner cases check.
    const OverlapThreshold none{0, 0};
    struct Case {
        const char* name;
        std::vector<Xy> first, second;
        OverlapThreshold threshold;
        double overlap;  // 0: not listed
        double firstArea;
    };
    const double squareArea = Measured(square);
    // An empty threshold {} means the defaults. The unit square is about 10,700 m², so the strip
    // of a tenth is some 1,070 m² and passes easily. Where overlap is 0 the last figure is not
    // read.
    const Case cases[] = {
        {"strip of a tenth", square, Box(0.9, 0, 1.9, 1), {}, Measured(Box(0.9, 0, 1, 1)), squareArea},
        {"along an edge", square, Box(1, 0, 2, 1), none, 0, 0},
        {"at a corner", square, Box(1, 1, 2, 2), none, 0, 0},
        {"part of an edge", square, Box(1, 0.5, 2, 2), none, 0, 0},
        {"the same outline twice", square, square, {}, squareArea, squareArea},
        {"the same outline drawn the other way", square, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {}, squareArea, squareArea},
        {"self-crossing outline", bowTie, square, {}, halfSquare, halfSquare},
        {"self-crossing outline twice", bowTie, bowTie, {}, halfSquare, halfSquare},
        // About 8.5 m², 0.08 %: under both figures, unless both are 0.
        {"sliver under both figures", square, Box(0.9992, 0, 2, 1), {}, 0, 0},
        {"sliver, no threshold", square, Box(0.9992, 0, 2, 1), none, Measured(Box(0.9992, 0, 1, 1)), squareArea},
        // About 10.7 m² but 0.1 %: more than the square metres is enough.
        {"sliver over the square metres", square, Box(0.999, 0, 2, 1), {}, Measured(Box(0.999, 0, 1, 1)), squareArea},
        // About 4.3 m² inside: under the square metres, all of the smaller one.
        {"small field inside", square, Box(0.5, 0.5, 0.52, 0.52), {}, Measured(Box(0.5, 0.5, 0.52, 0.52)), squareArea},
        {"apart", square, Box(1.5, 0, 2, 1), none, 0, 0},
        // Two points across the square: no area to share.
        {"outline of two points", square, {{0, 0}, {1, 1}}, none, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Found> found =
            Overlaps({Made(kAreaRecord, c.first, 1), Made(kAreaRecord, c.second, 2)}, c.threshold);
        if (c.overlap == 0) {
            // The message is evaluated only when the expectation fails, so front() is reached only
            // with a pair in the list.
            EXPECT_TRUE(found.empty()) << found.front().figures.overlapSquareMetres;
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        // Sides A and B follow the keys, so the figures are swapped back here to match the case's
        // first and second outline.
        const bool inOrder = found[0].a == 0;
        const AreaOverlap& o = found[0].figures;
        const double first = inOrder ? o.areaA : o.areaB, second = inOrder ? o.areaB : o.areaA;
        // One part in a million, plus a millionth of a square metre so that very small overlaps
        // keep some room for rounding.
        EXPECT_NEAR(o.overlapSquareMetres, c.overlap, 1e-6 * c.overlap + 1e-6);
        EXPECT_NEAR(first, c.firstArea, 1e-6 * c.firstArea);
        // Divides by the area the archive reported, so this checks that percentage and areas agree
        // with each other. The area of the first outline is checked on its own just above.
        EXPECT_NEAR(inOrder ? o.percentOfA : o.percentOfB, c.overlap / first * 100, 1e-9);
        EXPECT_NEAR(inOrder ? o.percentOfB : o.percentOfA, c.overlap / second * 100, 1e-9);
    }
}

TEST_P(ArchiveOverlapsTest, EachPairOnceLargestFirstAreasOnly) {
    // A overlaps B by a tenth and C by a fifth; the line crosses all three
    // and the point lies in A: neither is an area.
    const std::vector<Record> records = {
        Made(kAreaRecord, Box(0, 0, 1, 1), 1),        Made(kAreaRecord, Box(0.9, 0, 1.9, 1), 2),
        Made(kAreaRecord, Box(0, 0.8, 0.85, 1.8), 3), Made(kLineRecord, {{-1, 0.5}, {3, 0.5}, {0.5, 3}}, 4),
        Made(kPointRecord, {{0.5, 0.5}}, 5),
    };
    // Two pairs only: the second box starts at x = 0.9 and the third ends at 0.85, so those two
    // never meet.
    const std::vector<Found> found = Overlaps(records);
    ASSERT_EQ(found.size(), 2u);
    // Puts the smaller place first, since the order inside a pair depends on the keys.
    const auto places = [](const Found& f) { return std::pair(std::min(f.a, f.b), std::max(f.a, f.b)); };
    // The third box shares 0.85 × 0.2 = 0.17 of the first, more than the 0.1 of the second, so its
    // pair leads.
    EXPECT_EQ(places(found[0]), std::pair(0, 2));
    EXPECT_EQ(places(found[1]), std::pair(0, 1));
    EXPECT_GT(found[0].figures.overlapSquareMetres, found[1].figures.overlapSquareMetres);

    std::vector<AreaOverlap> figures;
    for (const Found& f : found) figures.push_back(f.figures);
    // Each pair is entered under both keys. Partners keep the order of the figures, which is why c
    // stands before b for a.
    const QHash<QString, QStringList> partners = OverlappingKeys(figures);
    const QString a = ArchiveKey(records[0]), b = ArchiveKey(records[1]), c = ArchiveKey(records[2]);
    EXPECT_EQ(partners.value(a), (QStringList{c, b}));
    EXPECT_EQ(partners.value(b), QStringList{a});
    EXPECT_EQ(partners.value(c), QStringList{a});
    EXPECT_FALSE(partners.contains(ArchiveKey(records[3])));
}

// A check keeps its pairs: the ledger names the other area of each and
// filters on them, until an import or a removal makes them stale.
TEST_P(ArchiveOverlapsTest, TheLedgerShowsThePairsLastChecked) {
    // The first two areas share half of each other, the third lies apart, and the line crosses the
    // first two without counting as an area.
    std::vector<Record> records = {
        Made(kAreaRecord, Box(0, 0, 1, 1), 1),
        Made(kAreaRecord, Box(0.5, 0, 1.5, 1), 2),
        Made(kAreaRecord, Box(3, 3, 4, 4), 3),
        Made(kLineRecord, {{-1, 0.5}, {3, 0.5}}, 4),
    };
    ParcelArchive archive;
    QString error;
    ASSERT_TRUE(archive.Open(FreshArchive(), &error)) << error.toStdString();
    ASSERT_TRUE(archive.Import(records, &error)) << error.toStdString();
    const QString a = ArchiveKey(records[0]), b = ArchiveKey(records[1]);
    // Only b gets a field name, so that the ledger text can be checked below for a named and for
    // an unnamed partner.
    BillingEdit name{kAreaRecord, b, {{BillingField::FieldName, QString(), QStringLiteral("东地")}}};
    ASSERT_EQ(archive.EditBilling(name).outcome, BillingEditResult::Outcome::Saved);

    const OverlapThreshold threshold;
    // Before any check the pairs are not current, and the overlap filter finds nothing instead of
    // failing.
    EXPECT_EQ(archive.OverlapsCurrent(threshold, &error), std::optional(false)) << error.toStdString();
    LedgerFilter overlapping;
    overlapping.overlappingOnly = true;
    EXPECT_EQ(archive.LedgerCount(overlapping, &error), std::optional(0)) << error.toStdString();

    ASSERT_TRUE(archive.CheckOverlaps(threshold, &error)) << error.toStdString();
    EXPECT_EQ(archive.OverlapsCurrent(threshold, &error), std::optional(true));
    // The kept pairs belong to the threshold they were checked with. Asking with another one
    // reports them as not current although no record has changed.
    OverlapThreshold stricter = threshold;
    stricter.minPercent = 60;
    EXPECT_EQ(archive.OverlapsCurrent(stricter, &error), std::optional(false));

    const std::optional<LedgerPage> page = archive.LedgerRows(overlapping, {}, 0, 100, &error);
    ASSERT_TRUE(page) << error.toStdString();
    ASSERT_EQ(page->rows.size(), 2u);
    for (const ArchiveRow& row : page->rows) {
        ASSERT_EQ(row.overlaps.size(), 1u);
        const OverlapNote& note = row.overlaps.front();
        // Both areas of the pair get a row, and each row's note points at the other one.
        EXPECT_EQ(note.otherKey, row.key == a ? b : a);
        EXPECT_NEAR(note.percentOfThis, 50.0, 0.5);
        EXPECT_GT(note.squareMetres, 0.0);
    }
    // Named by its field name, else by its time.
    const auto text = [&](const QString& key) {
        // The page holds exactly two rows, as asserted above, so a key that is not in the first
        // must be in the second.
        const ArchiveRow& row = page->rows[page->rows[0].key == key ? 0 : 1];
        for (const LedgerColumn& column : LedgerColumns())
            if (QString::fromUtf8(column.title) == QStringLiteral("重叠")) return LedgerCellText(column, row);
        return QString();
    };
    // The cell of a names its partner b by field name, while the cell of b falls back to the
    // measuring time of a.
    EXPECT_TRUE(text(a).startsWith(QStringLiteral("东地 5"))) << text(a).toStdString();
    EXPECT_TRUE(text(b).startsWith(QStringLiteral("2024-05-01"))) << text(b).toStdString();

    // An import makes the pairs stale until the next check.
    records.push_back(Made(kAreaRecord, Box(3.5, 3, 4.5, 4), 5));
    ASSERT_TRUE(archive.Import({records.back()}, &error)) << error.toStdString();
    EXPECT_EQ(archive.OverlapsCurrent(threshold, &error), std::optional(false));
    ASSERT_TRUE(archive.CheckOverlaps(threshold, &error)) << error.toStdString();
    // The filter counts areas, not pairs: a with b, and the third area with the new one that
    // covers half of it.
    EXPECT_EQ(archive.LedgerCount(overlapping, &error), std::optional(4));
    // A removal drops the removed area's pairs at once.
    ASSERT_EQ(archive.Remove({{kAreaRecord, b}}, &error), std::optional(1)) << error.toStdString();
    // Dropping the pairs of b does not make the rest count as checked. The third area and the new
    // one are still listed, while a has lost its only partner.
    EXPECT_EQ(archive.OverlapsCurrent(threshold, &error), std::optional(false));
    EXPECT_EQ(archive.LedgerCount(overlapping, &error), std::optional(2));
}

// An area removed and another of the same size imported that does overlap:
// the count and the sum of the areas are as they were, the pairs are not.
TEST_P(ArchiveOverlapsTest, AnAreaSwappedForOneOfTheSameSizeMakesThePairsStale) {
    const std::vector<Record> records = {
        Made(kAreaRecord, Box(0, 0, 1, 1), 1),
        Made(kAreaRecord, Box(6, 0, 7, 1), 2),
        Made(kAreaRecord, Box(0.5, 0, 1.5, 1), 3),
    };
    ParcelArchive archive;
    QString error;
    ASSERT_TRUE(archive.Open(FreshArchive(), &error)) << error.toStdString();
    ASSERT_TRUE(archive.Import({records[0], records[1]}, &error)) << error.toStdString();
    const OverlapThreshold threshold;
    ASSERT_TRUE(archive.CheckOverlaps(threshold, &error)) << error.toStdString();
    ASSERT_EQ(archive.OverlapsCurrent(threshold, &error), std::optional(true)) << error.toStdString();
    const std::optional<LedgerTotals> before = archive.LedgerSum({}, &error);

    ASSERT_EQ(archive.Remove({{kAreaRecord, ArchiveKey(records[1])}}, &error), std::optional(1)) << error.toStdString();
    ASSERT_TRUE(archive.Import({records[2]}, &error)) << error.toStdString();
    const std::optional<LedgerTotals> after = archive.LedgerSum({}, &error);
    ASSERT_TRUE(before && after);
    ASSERT_EQ(after->records, before->records);
    ASSERT_EQ(after->areaSquareMetres, before->areaSquareMetres);
    EXPECT_EQ(archive.OverlapsCurrent(threshold, &error), std::optional(false)) << error.toStdString();
    // A billing edit moves no outline: a new check stays current through it.
    ASSERT_EQ(archive.CheckOverlaps(threshold, &error)->size(), 1u) << error.toStdString();
    BillingEdit name{
        kAreaRecord, ArchiveKey(records[2]), {{BillingField::FieldName, QString(), QStringLiteral("西地")}}};
    ASSERT_EQ(archive.EditBilling(name).outcome, BillingEditResult::Outcome::Saved);
    EXPECT_EQ(archive.OverlapsCurrent(threshold, &error), std::optional(true)) << error.toStdString();
}

// Outlines where longitude and latitude break: across the 180° meridian,
// and round the north pole.  Expected areas are the ellipsoid's area of the
// shared outline, worked out here.
TEST_P(ArchiveOverlapsTest, AcrossTheAntimeridianAndRoundAPole) {
    const auto area = [](const std::vector<PointPair>& outline) {
        GeographicLib::PolygonArea polygon(GeographicLib::Geodesic::WGS84());
        for (const PointPair& p : outline) polygon.AddPoint(p.lat, p.lon);
        double perimeter = 0, squareMetres = 0;
        polygon.Compute(false, true, perimeter, squareMetres);
        return std::abs(squareMetres);
    };
    const auto box = [](double south, double west, double north, double east) {
        return std::vector<PointPair>{{south, west}, {south, east}, {north, east}, {north, west}};
    };
    // A cap of the pole: a ring at one latitude, a vertex every 30°.
    const auto cap = [](double lat) {
        std::vector<PointPair> ring;
        for (int lon = 0; lon < 360; lon += 30) ring.push_back({lat, lon > 180 ? lon - 360.0 : double(lon)});
        return ring;
    };
    // About 190 m east-west across the meridian, 110 m north-south.
    const std::vector<PointPair> across = box(30.0, 179.999, 30.001, -179.999);
    const std::vector<PointPair> alsoAcross = box(30.0005, 179.9995, 30.0015, -179.998);
    const std::vector<PointPair> justWest = box(30.0002, -179.9995, 30.0008, -179.9985);
    const std::vector<PointPair> at113 = box(30.0, 113.0, 30.001, 113.002);
    struct Case {
        const char* name;
        std::vector<PointPair> first, second;
        double overlap;  // 0: not listed
    };
    const Case cases[] = {
        {"across the meridian and at 113° E", across, at113, 0},
        {"both across the meridian", across, alsoAcross, area(box(30.0005, 179.9995, 30.001, -179.999))},
        {"across, and beside it west of the meridian", across, justWest,
         area(box(30.0002, -179.9995, 30.0008, -179.999))},
        {"across the meridian twice", across, across, area(across)},
        {"round the pole and at 113° E", cap(89.999), at113, 0},
        {"round the pole twice", cap(89.999), cap(89.999), area(cap(89.999))},
        {"a smaller cap inside", cap(89.999), cap(89.9995), area(cap(89.9995))},
        {"a field near the pole inside the cap", cap(89.999), box(89.9992, 10, 89.9998, 20),
         area(box(89.9992, 10, 89.9998, 20))},
        {"round the pole and across the meridian far south", cap(89.999), across, 0},
    };
    const auto made = [](const std::vector<PointPair>& outline, int n) {
        Record r;
        r.kind = kAreaRecord;
        r.timeLine = QStringLiteral("2024-05-01,11:%1:00\r").arg(n, 2, 10, QLatin1Char('0'));
        r.vertices = outline;
        return r;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Found> found = Overlaps({made(c.first, 1), made(c.second, 2)}, OverlapThreshold{0, 0});
        if (c.overlap == 0) {
            EXPECT_TRUE(found.empty()) << found.front().figures.overlapSquareMetres << " m², "
                                       << found.front().figures.percentOfA << " %";
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        const AreaOverlap& o = found[0].figures;
        const double first = found[0].a == 0 ? o.areaA : o.areaB;
        EXPECT_NEAR(o.overlapSquareMetres, c.overlap, 1e-6 * c.overlap);
        EXPECT_NEAR(first, area(c.first), 1e-6 * first);
    }
}

INSTANTIATE_TEST_SUITE_P(Archive, ArchiveOverlapsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // The suffix lets a test filter pick one kind of archive. GoogleTest
                             // accepts only letters, digits and underscores here.
                             return std::string(info.param ? "PostGis" : "GeoPackage");
                         });

TEST(OverlapThresholdTest, SettingsOrDefaultsWithTheProblem) {
    struct Case {
        const char* text;
        double percent, squareMetres;
        bool problem;
    };
    // A bad value falls back to its own default and leaves the other figure alone: "abc" gives 1 %
    // but keeps the 50 m². Zero is accepted, negative and infinite values are not, and a missing
    // entry is no problem.
    const Case cases[] = {
        {"", 1, 10, false},
        {"[overlaps]\nmin_percent=2.5\nmin_m2=0\n", 2.5, 0, false},
        {"[overlaps]\nmin_percent=abc\nmin_m2=50\n", 1, 50, true},
        {"[overlaps]\nmin_percent=5\nmin_m2=-1\n", 5, 10, true},
        {"[overlaps]\nmin_m2=inf\n", 1, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString problem;
        const OverlapThreshold t = OverlapThresholdOf(Settings::Parse(c.text, "settings.ini"), &problem);
        EXPECT_EQ(t.minPercent, c.percent);
        EXPECT_EQ(t.minSquareMetres, c.squareMetres);
        // Checks only whether a problem was told, not its wording.
        EXPECT_EQ(!problem.isEmpty(), c.problem) << problem.toStdString();
    }
}

// A per cent of the smaller area above 100 could never be reached: it
// keeps the default, as the dialog refuses it, and the problem says why.
TEST(OverlapThresholdTest, APercentAboveAHundredKeepsTheDefault) {
    const struct {
        const char* text;
        double percent;
        const char* problem;
    } cases[] = {
        {"[overlaps]\nmin_percent=100\n", 100, ""},
        {"[overlaps]\nmin_percent=150\n", 1,
         "[overlaps] min_percent = 150：最小重叠比例应为 0 到 100 之间的数，使用默认值 1"},
        {"[overlaps]\nmin_percent=-5\n", 1, "[overlaps] min_percent = -5 不是不小于 0 的数，使用默认值 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QString problem;
        const OverlapThreshold t = OverlapThresholdOf(Settings::Parse(c.text, "settings.ini"), &problem);
        EXPECT_EQ(t.minPercent, c.percent);
        EXPECT_EQ(t.minSquareMetres, 10);
        EXPECT_EQ(problem, QString::fromUtf8(c.problem));
    }
}

}  // namespace
}  // namespace quenth
