// A screenshot of the overview map for the docs: a village's fields of one
// season, coloured by customer, over a base map in an MBTiles file this
// program paints (roads and a river; no tiles from anywhere else), with a
// box selection summed in the line under the map; with --grid, over the
// grid the map shows without a base map.  Run under Xvfb:
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/gui_overview_map_screenshot docs/screenshots/overview-map.png
#include "ScreenshotMain.h"
#include "core/Settings.h"
#include "core/SettingsTable.h"
#include "gui/ledger/LedgerWindow.h"
#include "gui/maps/OverviewMapWindow.h"
#include "gui/shell/QtPrompts.h"
#include "map/MbTiles.h"
#include "support/FieldArchive.h"
#include "support/MbTilesFixture.h"
#include "support/ScreenshotSupport.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string_view>

namespace {

using namespace quenth;

constexpr double kWest = 116.290, kSouth = 39.893, kEast = 116.340, kNorth = 39.925;

// Web Mercator pixels of the world at zoom z.
QPointF WorldPixel(double lon, double lat, int z) {
    const double size = 256.0 * double(1 << z);
    const double phi = lat * std::numbers::pi / 180;
    return {(lon + 180) / 360 * size, (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / std::numbers::pi) / 2 * size};
}

// One tile: fields' ground, two roads and a river, drawn in world pixels so
// that the tiles join.
QByteArray PaintTile(int z, int x, int y) {
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(QColor(0xe9, 0xee, 0xdc));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(-256.0 * x, -256.0 * y);
    const auto line = [&](std::initializer_list<std::pair<double, double>> points, const QPen& pen) {
        QPainterPath path;
        bool first = true;
        for (const auto& [lon, lat] : points) {
            const QPointF at = WorldPixel(lon, lat, z);
            first ? path.moveTo(at) : path.lineTo(at);
            first = false;
        }
        p.strokePath(path, pen);
    };
    const double scale = std::pow(2.0, z - 15);
    QPainterPath river;
    for (int i = 0; i <= 60; ++i) {
        const double lon = kWest + (kEast - kWest) * i / 60.0;
        const QPointF at = WorldPixel(lon, 39.8975 + 0.0015 * std::sin(i / 6.0), z);
        i == 0 ? river.moveTo(at) : river.lineTo(at);
    }
    p.strokePath(river, QPen(QColor(0x9c, 0xc3, 0xe6), 7 * scale, Qt::SolidLine, Qt::RoundCap));
    const QPen road(QColor(0xff, 0xff, 0xff), 5 * scale, Qt::SolidLine, Qt::RoundCap);
    const QPen edge(QColor(0xc8, 0xc2, 0xb0), 7 * scale, Qt::SolidLine, Qt::RoundCap);
    for (const QPen& pen : {edge, road}) {
        line({{kWest, 39.9095}, {kEast, 39.9095}}, pen);
        line({{116.3165, kSouth}, {116.3165, kNorth}}, pen);
    }
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

bool WriteBaseMap(const QString& path) {
    QList<test::StoredTile> tiles;
    for (int z = 11; z <= 16; ++z) {
        const TileAddress nw = TileOfPoint(kWest, kNorth, z), se = TileOfPoint(kEast, kSouth, z);
        for (int x = nw.x; x <= se.x; ++x)
            for (int y = nw.y; y <= se.y; ++y) tiles.push_back({z, x, TmsRow(z, y), PaintTile(z, x, y)});
    }
    return test::WriteMbTiles(path, tiles,
                              {{"name", "示例底图"},
                               {"format", "png"},
                               {"bounds", QStringLiteral("%1,%2,%3,%4").arg(kWest).arg(kSouth).arg(kEast).arg(kNorth)},
                               {"minzoom", "11"},
                               {"maxzoom", "16"},
                               {"attribution", "示例底图（程序绘制）"}});
}

// Strips of fields on both sides of the roads, worked for four customers.
std::vector<test::FieldSpec> Fields() {
    const char* customers[] = {"张三", "李四", "王家庄合作社", "赵六"};
    const char* names[] = {"东坡", "西河滩", "北洼地", "南岗", "大渠边", "老坟地", "枣树行", "井台"};
    const char* works[] = {"收割", "旋耕", "植保"};
    std::vector<test::FieldSpec> fields;
    int n = 0;
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 8; ++col, ++n) {
            test::FieldSpec f;
            f.lat = 39'900'800 + row * 1'750 + (row >= 3 ? 800 : 0);
            f.lon = 116'296'000 + col * 2'600 + (col >= 4 ? 800 : 0);
            f.side = 2'350 - (n * 37) % 500;
            f.height = 1'500 - (n * 53) % 300;
            const int who = (row * 3 + col / 2) % 4;
            f.customer = QString::fromUtf8(customers[who]);
            f.fieldName = QString::fromUtf8(names[(n * 5) % 8]);
            f.workType = QString::fromUtf8(works[n % 3]);
            f.pricePerMu = 2500 + 500 * (n % 3);
            // Not paid, paid in full, paid a part.
            const Fen due = DueFen(
                BilledMuCents(std::nullopt, double(std::uint32_t(f.height * 0.111 * f.side * 0.085))), 0, f.pricePerMu);
            f.paid = n % 3 == 0 ? 0 : n % 3 == 1 ? due : due / 2;
            fields.push_back(f);
        }
    }
    // Measured twice: the second outline over the first's corner.
    test::FieldSpec twice = fields[10];
    twice.lat += 400;
    twice.lon += 500;
    twice.fieldName = QStringLiteral("北洼地（复测）");
    fields.push_back(twice);
    return fields;
}

bool WithGrid(int argc, char** argv) { return argc == 3 && std::string_view(argv[2]) == "--grid"; }

bool ArgumentsFit(int argc, char** argv) { return argc == 2 || WithGrid(argc, argv); }

int Run(int argc, char** argv) {
    const bool grid = WithGrid(argc, argv);
    InstallQtChineseTranslations();
    test::PrintedPrompts prompts;
    SetPrompts(&prompts);
    QTemporaryDir dir;
    const QString mbtiles = dir.path() + "/base.mbtiles";
    const QString location = dir.path() + "/archive.gpkg";
    if (!WriteBaseMap(mbtiles) || test::WriteFieldArchive(location, dir.path() + "/work", Fields()).empty()) return 1;

    Settings settings;
    if (!grid) settings.SetValue(setting::kBaseMapMbTiles.Key(), mbtiles);
    LedgerWindow ledger(location, settings);
    if (!QTest::qWaitFor([&] { return !ledger.busy(); }, 30000)) return 1;
    OverviewMapWindow* map = ledger.OpenOverviewMap();
    map->resize(1100, 760);
    if (!QTest::qWaitFor([map] { return map->drawn(); }, 30000)) return 1;
    if (!QTest::qWaitFor([map] { return !map->overlapKeys().isEmpty(); }, 20000)) return 1;
    map->FitAll();
    map->view()->page()->runJavaScript(OverviewSelectBoxScript(39.9005, 116.2955, 39.9045, 116.3065));
    test::Settle(2500);
    if (!map->grab().save(QString::fromLocal8Bit(argv[1]))) return 1;
    std::printf("%s; %s\n", grid ? "over the grid" : "over the MBTiles base map", qPrintable(map->InfoText()));
    return 0;
}

}  // namespace

const quenth::screenshots::Program quenth::screenshots::kProgram = {quenth::screenshots::Program::Start::TileScheme,
                                                                    "usage: %s out.png [--grid]\n", ArgumentsFit, Run};
