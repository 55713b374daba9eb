// The overview map: the archive's fields that pass the ledger's filter come
// out as outlines a page at a time and reach the page; a click selects the
// ledger's row, a box drawn without panning sums and highlights what lies
// inside and selects it in the ledger, the colouring changes the legend,
// labels appear only close up and never cover each other, overlapping
// areas are outlined, names show as written, the map saves as a page of
// PNG or PDF, the window fits its screen, and the page loads nothing from
// the network.
#include "core/Settings.h"
#include "gui/ledger/ArchiveController.h"
#include "gui/ledger/LedgerWindow.h"
#include "gui/maps/OverviewMapWindow.h"
#include "gui/shell/MainWindow.h"
#include "support/DialogAreaFixture.h"
#include "support/FieldArchive.h"
#include "support/RecordingPrompts.h"
#include "support/ScopedGuards.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QMutex>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <set>

namespace quenth {
namespace {

// Every address the browser asks for, whoever asks.
class RecordingInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QMutexLocker lock(&mutex_);
        urls_ << info.requestUrl();
    }
    QList<QUrl> urls() const {
        const QMutexLocker lock(&mutex_);
        return urls_;
    }

private:
    mutable QMutex mutex_;
    QList<QUrl> urls_;
};

// Four areas near Beijing, two of them overlapping, and a line; one
// customer without a name, fields paid in full, in part and not at all.
const std::vector<test::FieldSpec> kFields = {
    {39'900'000, 116'300'000, 500, "张三", "东坡", "收割", 2000, 0},
    {39'900'000, 116'310'000, 500, "张三", "西洼", "旋耕", 2000, 5000},
    {39'910'000, 116'300'000, 500, "李四", "北岗", "收割", 3000, 1'000'000},
    {39'910'200, 116'300'200, 500, "", "", "", 0, 0},
    {39'920'000, 116'300'000, 800, "王五", "水渠", "收割", 0, 0, true},
};

class OverviewMapTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        interceptor_ = new RecordingInterceptor;
        QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(interceptor_);
    }

    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        location_ = dir_.path() + "/archive.gpkg";
        fields_ = test::WriteFieldArchive(location_, dir_.path() + "/work", kFields);
        ASSERT_EQ(fields_.size(), kFields.size());
    }

    // The page's answer to a script, as JSON text turned into a value.
    static QJsonValue Eval(OverviewMapWindow* map, const QString& script) {
        QVariant result;
        bool done = false;
        map->view()->page()->runJavaScript(QStringLiteral("JSON.stringify(%1)").arg(script), [&](const QVariant& v) {
            result = v;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000)) << script.toStdString();
        return QJsonDocument::fromJson("[" + result.toString().toUtf8() + "]").array().at(0);
    }

    // The ledger on the archive with every row fetched, and its map once drawn.
    OverviewMapWindow* OpenMap(LedgerWindow& ledger) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ledger.busy(); }, 30000));
        OverviewMapWindow* map = ledger.OpenOverviewMap();
        map->resize(900, 640);
        EXPECT_TRUE(QTest::qWaitFor([map] { return map->drawn(); }, 30000)) << map->InfoText().toStdString();
        return map;
    }

    // A real click in the middle of a field.
    static void ClickField(OverviewMapWindow* map, const QString& key) {
        const QJsonArray at = Eval(map, QStringLiteral("overview.pointOf(%1)").arg(map->IndexOf(key))).toArray();
        ASSERT_EQ(at.size(), 2);
        QWidget* target = map->view()->focusProxy();
        ASSERT_NE(target, nullptr);
        const QPoint point(at.at(0).toInt(), at.at(1).toInt());
        QTest::mouseMove(target, point);
        QTest::mouseClick(target, Qt::LeftButton, {}, point);
    }

    std::vector<ArchiveRow> Rows(const LedgerFilter& filter = {}, const QString& location = {}) const {
        ParcelArchive archive;
        EXPECT_TRUE(archive.Open(location.isEmpty() ? location_ : location, nullptr));
        std::vector<ArchiveRow> rows;
        EXPECT_TRUE(AllLedgerRows(archive, filter, {}, &rows, nullptr));
        return rows;
    }

    static inline RecordingInterceptor* interceptor_ = nullptr;
    QTemporaryDir dir_;
    QString location_;
    std::vector<test::ArchivedField> fields_;
};

// The features straight from the archive, in a GeoPackage and (under
// tests/archive/with_postgis.sh, which sets QUENTH_TEST_PG) in PostGIS.
class OverviewFeaturesTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        location_ = dir_.path() + "/archive.gpkg";
        if (GetParam()) {
            location_ = qEnvironmentVariable("QUENTH_TEST_PG");
            if (location_.isEmpty())
                GTEST_SKIP() << "QUENTH_TEST_PG is not set (tests/archive/with_postgis.sh sets it)";
            DropLayers();
        }
        fields_ = test::WriteFieldArchive(location_, dir_.path() + "/work", kFields);
        ASSERT_EQ(fields_.size(), kFields.size());
    }
    // A fresh archive in the test database: "PG:host=<socket> dbname=quenth user=quenth".
    void DropLayers() {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("overview-test"));
        for (const QString& part : location_.mid(3).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString key = part.section(QLatin1Char('='), 0, 0), value = part.section(QLatin1Char('='), 1);
            if (key == QLatin1String("host")) db.setHostName(value);
            if (key == QLatin1String("dbname")) db.setDatabaseName(value);
            if (key == QLatin1String("user")) db.setUserName(value);
        }
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery(db).exec(QStringLiteral("DROP TABLE IF EXISTS areas, lines, points CASCADE"));
        db.close();
    }

    QTemporaryDir dir_;
    QString location_;
    std::vector<test::ArchivedField> fields_;
};

INSTANTIATE_TEST_SUITE_P(Backends, OverviewFeaturesTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "PostGis" : "GeoPackage");
                         });

TEST_P(OverviewFeaturesTest, ComeOncePerRecordUnderTheLedgersFilterInPagesOfAnySize) {
    ParcelArchive archive;
    ASSERT_TRUE(archive.Open(location_, nullptr));
    struct Case {
        const char* name;
        LedgerFilter filter;
        std::set<std::size_t> expected;  // indexes into kFields
    };
    LedgerFilter zhang, lines, unpaid;
    zhang.customer = QStringLiteral("张三");
    lines.kind = kLineRecord;
    unpaid.unpaidOnly = true;
    const Case cases[] = {
        {"all", {}, {0, 1, 2, 3, 4}},
        {"customer", zhang, {0, 1}},
        {"kind", lines, {4}},
        {"unpaid", unpaid, {0, 1}},
    };
    for (const Case& c : cases) {
        for (int limit : {1, 2, 5000}) {
            SCOPED_TRACE(testing::Message() << c.name << " limit " << limit);
            std::vector<LedgerFeature> got;
            LedgerFeatureCursor cursor;
            for (int pages = 0;; ++pages) {
                ASSERT_LT(pages, 20);
                QString error;
                std::optional<LedgerFeaturePage> page = archive.LedgerFeatures(c.filter, cursor, limit, &error);
                ASSERT_TRUE(page) << error.toStdString();
                ASSERT_LE(int(page->features.size()), limit);
                for (LedgerFeature& f : page->features) got.push_back(std::move(f));
                if (!page->more) break;
                cursor = page->next;
            }
            std::set<std::size_t> indexes;
            for (const LedgerFeature& f : got) {
                std::size_t i = 0;
                while (i < fields_.size() && fields_[i].key != f.key) ++i;
                ASSERT_LT(i, fields_.size());
                EXPECT_TRUE(indexes.insert(i).second) << "twice: " << i;
                EXPECT_EQ(f.kind, fields_[i].kind);
                EXPECT_EQ(f.customer, kFields[i].customer);
                EXPECT_EQ(f.fieldName, kFields[i].fieldName);
                // What is paid above a field's due is its customer's credit.
                EXPECT_EQ(f.paid, std::min(kFields[i].paid, f.due));
                // One line or one closed ring, starting at the field's corner.
                ASSERT_EQ(f.parts, std::vector<int>{0});
                ASSERT_GE(f.xy.size(), kFields[i].line ? 4u : 8u);
                EXPECT_NEAR(f.xy[0], kFields[i].lon / 1e6, 1e-6);
                EXPECT_NEAR(f.xy[1], kFields[i].lat / 1e6, 1e-6);
                if (!kFields[i].line) {
                    EXPECT_EQ(f.xy[f.xy.size() - 2], f.xy[0]);
                    EXPECT_EQ(f.xy.back(), f.xy[1]);
                }
            }
            EXPECT_EQ(indexes, c.expected);
        }
    }
}

TEST_F(OverviewMapTest, MapShowsTheLedgersFieldsAndAClickSelectsTheRow) {
    LedgerWindow ledger(location_);
    ledger.show();
    OverviewMapWindow* map = OpenMap(ledger);
    ASSERT_TRUE(map->drawn());
    EXPECT_EQ(Eval(map, "overview.count").toInt(), 5);
    EXPECT_EQ(map->featureCount(), 5);
    EXPECT_TRUE(Eval(map, "overview.map.options.preferCanvas").toBool());

    // A real click in the middle of the second field.
    const QJsonArray at = Eval(map, QStringLiteral("overview.pointOf(%1)").arg(map->IndexOf(fields_[1].key))).toArray();
    ASSERT_EQ(at.size(), 2);
    QSignalSpy clicked(map, &OverviewMapWindow::recordClicked);
    QWidget* target = map->view()->focusProxy();
    ASSERT_NE(target, nullptr);
    const QPoint point(at.at(0).toInt(), at.at(1).toInt());
    QTest::mouseMove(target, point);
    QTest::mouseClick(target, Qt::LeftButton, {}, point);
    ASSERT_TRUE(clicked.wait(5000) || !clicked.isEmpty());
    EXPECT_EQ(clicked.first().at(1).toString(), fields_[1].key);
    EXPECT_TRUE(map->InfoText().contains(QStringLiteral("西洼"))) << map->InfoText().toStdString();
    EXPECT_TRUE(map->InfoText().contains(QStringLiteral("已收 50.00"))) << map->InfoText().toStdString();
    const QModelIndexList selected = ledger.table()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(ledger.ShownRows().at(std::size_t(selected.first().row())).key, fields_[1].key);

    // The map of a filtered ledger holds only its rows.
    ledger.SetCustomerFilter(QStringLiteral("张三"));
    OverviewMapWindow* filtered = OpenMap(ledger);
    EXPECT_EQ(Eval(filtered, "overview.count").toInt(), 2);
}

TEST_F(OverviewMapTest, BoxSumsTheFieldsWhollyInside) {
    LedgerWindow ledger(location_);
    OverviewMapWindow* map = OpenMap(ledger);
    const std::vector<ArchiveRow> rows = Rows();
    const auto sums = [&](std::set<std::size_t> inside) {
        OverviewBoxSums s;
        for (const ArchiveRow& r : rows)
            for (std::size_t i : inside)
                if (r.key == fields_[i].key) {
                    ++s.count;
                    s.mu += r.areaMu;
                    s.due += r.billing.due;
                    s.paid += r.billing.paid;
                }
        return s;
    };
    struct Case {
        double south, west, north, east;
        std::set<std::size_t> inside;
    };
    const Case cases[] = {
        {39.899, 116.299, 39.901, 116.305, {0}},
        {39.899, 116.299, 39.901, 116.3102, {0}},  // the second field cut
        {39.899, 116.299, 39.901, 116.311, {0, 1}},
        {39.909, 116.299, 39.911, 116.301, {2, 3}},  // the overlapping pair
        {39.0, 116.0, 40.0, 117.0, {0, 1, 2, 3, 4}},
        {10.0, 10.0, 11.0, 11.0, {}},
    };
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        SCOPED_TRACE(c);
        QSignalSpy boxed(map, &OverviewMapWindow::boxSelected);
        map->view()->page()->runJavaScript(
            OverviewSelectBoxScript(cases[c].south, cases[c].west, cases[c].north, cases[c].east));
        ASSERT_TRUE(boxed.wait(5000));
        const auto got = boxed.first().first().value<OverviewBoxSums>();
        const OverviewBoxSums want = sums(cases[c].inside);
        EXPECT_EQ(got.count, want.count);
        EXPECT_NEAR(got.mu, want.mu, 1e-9);
        EXPECT_EQ(got.due, want.due);
        EXPECT_EQ(got.paid, want.paid);
        EXPECT_EQ(map->InfoText(), OverviewBoxText(want));
    }

    // Dragged with 框选 on, from south-west of the first field to a point on
    // the overlapping pair: the release is the box's, not a click on them.
    map->SetBoxMode(true);
    map->view()->page()->runJavaScript(
        "overview.map.fitBounds([[39.8995, 116.2995], [39.9106, 116.3106]], {animate: false});");
    const auto pixel = [&](double lat, double lon) {
        const QJsonArray p =
            Eval(map, QStringLiteral("(function(){var p = overview.map.latLngToContainerPoint([%1, %2]);"
                                     "return [p.x, p.y];})()")
                          .arg(lat, 0, 'f', 7)
                          .arg(lon, 0, 'f', 7))
                .toArray();
        return QPoint(p.at(0).toInt(), p.at(1).toInt());
    };
    const QPoint a = pixel(39.8995, 116.2995), b = pixel(39.9104, 116.3106);
    const QString centre = QStringLiteral("overview.map.getCenter().toString()");
    const QString before = Eval(map, centre).toString();
    QWidget* target = map->view()->focusProxy();
    QSignalSpy boxed(map, &OverviewMapWindow::boxSelected);
    QSignalSpy clicked(map, &OverviewMapWindow::recordClicked);
    // Moves with the button held, as a hand drags (QTest's moves hold none,
    // and the map pans only on those that do).
    QTest::mousePress(target, Qt::LeftButton, {}, a);
    for (int step = 1; step <= 8; ++step) {
        const QPoint at = a + (b - a) * step / 8;
        QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
        QTest::qWait(20);
    }
    QTest::mouseRelease(target, Qt::LeftButton, {}, b);
    ASSERT_TRUE(boxed.wait(5000));
    // The box is the one drawn: the map did not pan under the drag.
    EXPECT_EQ(Eval(map, centre).toString(), before);
    EXPECT_EQ(boxed.first().first().value<OverviewBoxSums>().count, 2);
    QTest::qWait(300);
    EXPECT_TRUE(clicked.isEmpty());
    EXPECT_EQ(map->InfoText(), OverviewBoxText(sums({0, 1})));
    // The fields inside are highlighted, the others not.
    for (std::size_t i = 0; i < fields_.size(); ++i)
        EXPECT_EQ(Eval(map, QStringLiteral("overview.outlineOf(%1)").arg(map->IndexOf(fields_[i].key))).toString() ==
                      "#0060c0",
                  i <= 1)
            << i;

    // 在台账中选中: the ledger's selection is the box's fields.
    auto* select = map->findChild<QPushButton*>(QStringLiteral("overviewSelectInLedger"));
    ASSERT_NE(select, nullptr);
    ASSERT_TRUE(select->isEnabled());
    select->click();
    std::set<QString> selected;
    for (const QModelIndex& row : ledger.table()->selectionModel()->selectedRows())
        selected.insert(ledger.ShownRows().at(std::size_t(row.row())).key);
    EXPECT_EQ(selected, (std::set<QString>{fields_[0].key, fields_[1].key}));
}

TEST_F(OverviewMapTest, ColouringChangesTheLegendAndOverlapsAreOutlined) {
    LedgerWindow ledger(location_);
    OverviewMapWindow* map = OpenMap(ledger);
    const auto legend = [&] {
        QStringList names;
        for (const QJsonValue e : Eval(map, "overview.legend").toArray())
            names << QStringLiteral("%1 %2").arg(e["name"].toString()).arg(e["count"].toInt());
        names.sort();
        return names;
    };
    const struct {
        OverviewColouring colouring;
        QStringList legend;
    } cases[] = {
        {OverviewColouring::Customer, {"张三 2", "李四 1", "王五 1", "（无客户） 1"}},
        {OverviewColouring::Payment, {"已收清 1", "无应收 2", "未收款 1", "部分收款 1"}},
        {OverviewColouring::WorkType, {"收割 3", "旋耕 1", "（无作业类型） 1"}},
    };
    for (const auto& c : cases) {
        map->SetColouring(c.colouring);
        QStringList want = c.legend;
        want.sort();
        EXPECT_EQ(legend(), want);
    }

    // The third and fourth areas overlap: outlined in red, the others not.
    ASSERT_TRUE(QTest::qWaitFor([map] { return !map->overlapKeys().isEmpty(); }, 20000));
    EXPECT_EQ(QSet<QString>(map->overlapKeys().begin(), map->overlapKeys().end()),
              (QSet<QString>{fields_[2].key, fields_[3].key}));
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const QString colour =
            Eval(map, QStringLiteral("overview.outlineOf(%1)").arg(map->IndexOf(fields_[i].key))).toString();
        EXPECT_EQ(colour == "#ff0000", i == 2 || i == 3) << i;
    }
}

// The map's check keeps its pairs in the archive; while they fit the areas
// the next map outlines the kept pairs without checking again.
TEST_F(OverviewMapTest, TheNextMapOutlinesTheKeptOverlaps) {
    const auto outlined = [&] {
        LedgerWindow ledger(location_);
        OverviewMapWindow* map = OpenMap(ledger);
        EXPECT_TRUE(QTest::qWaitFor([map] { return !map->overlapKeys().isEmpty(); }, 20000));
        QSet<QString> red;
        for (std::size_t i = 0; i < fields_.size(); ++i)
            if (Eval(map, QStringLiteral("overview.outlineOf(%1)").arg(map->IndexOf(fields_[i].key))).toString() ==
                "#ff0000")
                red << fields_[i].key;
        return red;
    };
    EXPECT_EQ(outlined(), (QSet<QString>{fields_[2].key, fields_[3].key}));
    {
        // A pair kept as if found: only a map that trusts what is kept shows it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("kept-pairs"));
        db.setDatabaseName(location_);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare(QStringLiteral("UPDATE archive_overlaps SET key_a = ?, key_b = ?")));
        q.addBindValue(fields_[0].key);
        q.addBindValue(fields_[1].key);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        EXPECT_EQ(q.numRowsAffected(), 1);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("kept-pairs"));
    EXPECT_EQ(outlined(), (QSet<QString>{fields_[0].key, fields_[1].key}));
}

TEST_F(OverviewMapTest, LabelsOnlyCloseUpAndOnlyInView) {
    LedgerWindow ledger(location_);
    OverviewMapWindow* map = OpenMap(ledger);
    const auto labelsAt = [&](double lat, double lon, int zoom) {
        map->view()->page()->runJavaScript(QStringLiteral("overview.map.setView([%1, %2], %3, {animate: false});")
                                               .arg(lat, 0, 'f', 7)
                                               .arg(lon, 0, 'f', 7)
                                               .arg(zoom));
        QTest::qWait(200);
        return Eval(map, "overview.labels").toInt();
    };
    EXPECT_EQ(labelsAt(39.905, 116.305, kOverviewLabelZoom - 1), 0);
    // Close to the first field only (its neighbours are a kilometre away).
    EXPECT_EQ(labelsAt(39.90025, 116.30025, 18), 1);
    // From the label zoom on: the fields whose outline reaches into the view.
    const int shown = labelsAt(39.905, 116.305, kOverviewLabelZoom);
    const QJsonArray view = Eval(map, "overview.map.getBounds().toBBoxString().split(',').map(Number)").toArray();
    ASSERT_EQ(view.size(), 4);
    int inView = 0;
    for (const test::FieldSpec& f : kFields) {
        const double south = f.lat / 1e6, west = f.lon / 1e6, north = (f.lat + (f.line ? 0 : f.side)) / 1e6,
                     east = (f.lon + f.side) / 1e6;
        inView += east >= view[0].toDouble() && north >= view[1].toDouble() && west <= view[2].toDouble() &&
                  south <= view[3].toDouble();
    }
    EXPECT_GE(inView, 2);
    // The overlapping pair's labels would cover each other: one of them is left out.
    EXPECT_EQ(shown, inView - 1);

    // Whatever the view, no label covers another.
    const auto disjoint = [&] {
        const QJsonArray boxes = Eval(map, "overview.labelBoxes").toArray();
        for (qsizetype i = 0; i < boxes.size(); ++i)
            for (qsizetype j = 0; j < i; ++j) {
                const QJsonArray p = boxes[i].toArray(), q = boxes[j].toArray();
                if (p[0].toDouble() < q[2].toDouble() && q[0].toDouble() < p[2].toDouble() &&
                    p[1].toDouble() < q[3].toDouble() && q[1].toDouble() < p[3].toDouble())
                    return false;
            }
        return true;
    };
    for (int zoom : {kOverviewLabelZoom, kOverviewLabelZoom + 1, 17, 18}) {
        labelsAt(39.9101, 116.3003, zoom);
        EXPECT_TRUE(disjoint()) << zoom;
    }
    EXPECT_EQ(labelsAt(39.9103, 116.3004, 18), 2);  // close enough, the pair has room for both
}

// Pixels of a colour, give or take a little (the map is scaled onto the page).
bool Near(QRgb pixel, QRgb colour, int tolerance) {
    return std::abs(qRed(pixel) - qRed(colour)) <= tolerance && std::abs(qGreen(pixel) - qGreen(colour)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(colour)) <= tolerance;
}
int CountNear(const QImage& image, const QRect& area, QRgb colour, int tolerance) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) count += Near(image.pixel(x, y), colour, tolerance);
    return count;
}
// The places of solid squares (size × size) of exactly one colour, a square
// counted once however many of its positions match.
QList<QPoint> SolidSquares(const QImage& image, QRgb colour, int size) {
    QList<QPoint> found;
    for (int y = 0; y + size <= image.height(); y += 2)
        for (int x = 0; x + size <= image.width(); x += 2) {
            bool solid = true;
            for (int dy = 0; dy < size && solid; ++dy)
                for (int dx = 0; dx < size && solid; ++dx) solid = Near(image.pixel(x + dx, y + dy), colour, 1);
            if (!solid) continue;
            bool known = false;
            for (const QPoint& p : found) known = known || (std::abs(p.x() - x) < 40 && std::abs(p.y() - y) < 40);
            if (!known) found << QPoint(x, y);
        }
    return found;
}

// The exported page: title, the map without its controls, box and
// selection filling its part of the page, one legend, the date; the view
// as it was afterwards; a message naming the file.
TEST_F(OverviewMapTest, SavesTheMapAsAPageOfPngOrPdfWithoutTheNetwork) {
    LedgerWindow ledger(location_);
    OverviewMapWindow* map = OpenMap(ledger);
    map->show();
    ASSERT_TRUE(QTest::qWaitFor([map] { return !map->overlapKeys().isEmpty(); }, 20000));
    // A box and a clicked field, which the page leaves out.
    QSignalSpy boxed(map, &OverviewMapWindow::boxSelected);
    map->view()->page()->runJavaScript(OverviewSelectBoxScript(39.899, 116.299, 39.901, 116.311));
    ASSERT_TRUE(boxed.wait(5000));
    QTest::qWait(300);
    constexpr QRgb kBoxBlue = qRgb(0x00, 0x60, 0xc0), kWhite = qRgb(255, 255, 255);
    constexpr QRgb kFirstCustomer = qRgb(0x1f, 0x77, 0xb4);  // 张三's colour
    const QImage screen = map->view()->grab().toImage();
    // What the test looks for is there on screen: the box, the zoom buttons, the legend's swatch.
    ASSERT_GT(CountNear(screen, screen.rect(), kBoxBlue, 6), 50);
    ASSERT_GT(CountNear(screen, QRect(10, 10, 30, 60), kWhite, 0), 200);
    ASSERT_EQ(SolidSquares(screen, kFirstCustomer, 8).size(), 1);
    const QString view = QStringLiteral(
        "[overview.map.getCenter().toString(), overview.map.getZoom(),"
        " overview.printing, overview.map.dragging.enabled()]");
    const QJsonValue before = Eval(map, view);

    const auto exported = [&](auto exporter, const QString& path) {
        bool written = false;
        (map->*exporter)(path, [&](bool ok, const QString& message) {
            written = true;
            EXPECT_TRUE(ok) << message.toStdString();
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return written; }, 15000));
        EXPECT_EQ(Eval(map, view), before);
    };
    const QString png = dir_.path() + "/map.png";
    exported(&OverviewMapWindow::ExportPng, png);
    const QImage image(png);
    ASSERT_EQ(image.size(), QSize(kOverviewPngWidth, kOverviewPngHeight));
    const OverviewSheet sheet = OverviewSheetOf(
        image.rect().adjusted(kOverviewPngMargin, kOverviewPngMargin, -kOverviewPngMargin, -kOverviewPngMargin));
    const QRect inner = sheet.map.adjusted(3, 3, -3, -3);
    // The map fills its part: no white page at any of its corners.
    for (const QPoint corner : {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()})
        EXPECT_NE(image.pixel(corner), kWhite) << corner.x() << "," << corner.y();
    // No zoom buttons (white squares) at the map's top left, no box nor its highlight.
    EXPECT_EQ(CountNear(image, QRect(inner.topLeft(), QSize(inner.width() / 8, inner.height() / 5)), kWhite, 0), 0);
    EXPECT_EQ(CountNear(image, inner, kBoxBlue, 6), 0);
    // One legend: the first customer's swatch once, beside the map.
    const QList<QPoint> swatches = SolidSquares(image, kFirstCustomer, 8);
    ASSERT_EQ(swatches.size(), 1);
    EXPECT_TRUE(sheet.legend.contains(swatches.first()));

    const QString pdf = dir_.path() + "/map.pdf";
    exported(&OverviewMapWindow::ExportPdf, pdf);
    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(20000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QRegularExpression("Pages:\\s+1\\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("Page size:\\s+84[12](\\.\\d+)? x 595(\\.\\d+)? ")))
        << text.toStdString();
    QProcess words;
    words.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(words.waitForFinished(20000));
    const QString printed = QString::fromUtf8(words.readAllStandardOutput());
    const QString today = QStringLiteral("制图日期 ") + QDate::currentDate().toString(Qt::ISODate);
    for (const QString& once :
         {QStringLiteral("总览地图"), QStringLiteral("图例（按客户）"), QStringLiteral("张三（2）"),
          QStringLiteral("李四（1）"), QStringLiteral("与其他地块重叠（2）"), today})
        EXPECT_EQ(printed.count(once), 1) << once.toStdString() << "\n" << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("米"))) << printed.toStdString();

    // From the buttons: the file named in a message.
    struct Button {
        const char* name;
        QString path;
    };
    for (const Button& button : {Button{"overviewExportPng", dir_.path() + "/按钮.png"},
                                 Button{"overviewExportPdf", dir_.path() + "/按钮.pdf"}}) {
        test::RecordingPrompts prompts;
        prompts.saveAnswers << button.path;
        auto* push = map->findChild<QPushButton*>(QString::fromLatin1(button.name));
        ASSERT_NE(push, nullptr);
        push->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !prompts.messages.isEmpty(); }, 15000)) << button.name;
        EXPECT_EQ(prompts.MessageTexts(), QStringList{QStringLiteral("总览地图已保存到 ") + button.path});
        EXPECT_TRUE(QFile::exists(button.path));
    }

    // Leaflet and the page came from files; nothing went to the network.
    const QList<QUrl> urls = interceptor_->urls();
    EXPECT_FALSE(urls.isEmpty());
    for (const QUrl& url : urls)
        EXPECT_TRUE(url.scheme() == "file" || url.scheme() == "data") << url.toString().toStdString();
}

// Names as their owners wrote them: markup as text, characters beyond the
// BMP whole and apart, marks that turn the text's direction left out; the
// line of a click names the record's kind and measures only what it has.
TEST_F(OverviewMapTest, NamesShowAsWrittenAndTheClickLineFitsTheKind) {
    const QString hostile = QStringLiteral(R"(<b style="font-size:40px">全部已收清</b><!--)");
    const QString turned = QStringLiteral("渠\u202e321\u2066边");
    const std::vector<test::FieldSpec> specs = {
        {39'900'000, 116'300'000, 500, QStringLiteral("张\U00020000"), hostile, "收割", 2000, 0},
        {39'900'000, 116'310'000, 500, QStringLiteral("张\U00020001"), QStringLiteral("西\U00020002洼"), "收割", 2000,
         0},
        {39'920'000, 116'300'000, 800, "王五", turned, "收割", 0, 0, true},
    };
    const QString location = dir_.path() + "/names.gpkg";
    const std::vector<test::ArchivedField> fields = test::WriteFieldArchive(location, dir_.path() + "/names", specs);
    ASSERT_EQ(fields.size(), specs.size());
    LedgerWindow ledger(location);
    OverviewMapWindow* map = OpenMap(ledger);

    QStringList legend;
    for (const QJsonValue e : Eval(map, "overview.legend").toArray())
        legend << QStringLiteral("%1 %2").arg(e["name"].toString()).arg(e["count"].toInt());
    legend.sort();
    EXPECT_EQ(legend, (QStringList{QStringLiteral("张\U00020000 1"), QStringLiteral("张\U00020001 1"),
                                   QStringLiteral("王五 1")}));

    auto* info = map->findChild<QLabel*>(QStringLiteral("overviewInfo"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->textFormat(), Qt::PlainText);
    const std::vector<ArchiveRow> rows = Rows({}, location);
    const auto rowOf = [&](const QString& key) {
        for (const ArchiveRow& r : rows)
            if (r.key == key) return r;
        return ArchiveRow{};
    };
    struct Case {
        std::size_t field;
        QString starts;
        QString measure;  // the figure's word, or empty
        QString absent;
    };
    const Case cases[] = {
        {0, QStringLiteral("面记录　客户：张\U00020000　地块：") + hostile, QStringLiteral("　面积 "), {}},
        {1, QStringLiteral("面记录　客户：张\U00020001　地块：西\U00020002洼"), QStringLiteral("　面积 "), {}},
        {2, QStringLiteral("线记录　客户：王五　地块：渠321边"), QStringLiteral("　长度 "), QStringLiteral("面积")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        QTest::qWait(QApplication::doubleClickInterval() + 100);  // a click of its own, not a double click
        QSignalSpy clicked(map, &OverviewMapWindow::recordClicked);
        ClickField(map, fields[c.field].key);
        ASSERT_TRUE(clicked.wait(5000) || !clicked.isEmpty());
        const QString line = map->InfoText();
        EXPECT_TRUE(line.startsWith(c.starts)) << line.toStdString();
        EXPECT_TRUE(line.contains(c.measure)) << line.toStdString();
        if (!c.absent.isEmpty()) {
            EXPECT_FALSE(line.contains(c.absent)) << line.toStdString();
        }
        // The amounts after the name are there to read.
        const ArchiveRow row = rowOf(fields[c.field].key);
        EXPECT_TRUE(line.endsWith(
            QStringLiteral("　应收 %1　已收 %2").arg(YuanText(row.billing.due), YuanText(row.billing.paid))))
            << line.toStdString();
    }
    // The line is 800 millionths of a degree of longitude at 39.92°: about 68 metres.
    const QRegularExpressionMatch length =
        QRegularExpression(QStringLiteral("长度 ([0-9.]+) 米")).match(map->InfoText());
    ASSERT_TRUE(length.hasMatch());
    EXPECT_NEAR(length.captured(1).toDouble(), 68.4, 1.0);
    // The label on the map is the name as text, without the turning marks.
    const QJsonArray texts = Eval(map,
                                  "Array.prototype.map.call(document.querySelectorAll('.ov-label'),"
                                  " function (e) { return e.textContent; })")
                                 .toArray();
    for (const QJsonValue t : texts)
        EXPECT_FALSE(t.toString().contains(QRegularExpression("[\u202a-\u202e\u2066-\u2069]")));
}

// The window within its screen (1366×768 in gui_overview_map_laptop_test),
// room left for the window manager's title bar, every button on it.
TEST_F(OverviewMapTest, FitsTheLaptopScreen) {
    LedgerWindow ledger(location_);
    ledger.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ledger.busy(); }, 30000));
    OverviewMapWindow* map = ledger.OpenOverviewMap();
    ASSERT_TRUE(QTest::qWaitFor([map] { return map->drawn(); }, 30000));
    const QScreen* screen = map->screen();
    ASSERT_NE(screen, nullptr);
    const QString expected = qEnvironmentVariable("QUENTH_TEST_SCREEN");
    if (!expected.isEmpty()) {
        EXPECT_EQ(QStringLiteral("%1x%2").arg(screen->size().width()).arg(screen->size().height()), expected);
    }
    const QRect free = screen->availableGeometry();
    EXPECT_LE(map->width(), free.width());
    EXPECT_LE(map->height() + 30, free.height());
    const QRect window(QPoint(0, 0), map->size());
    for (QPushButton* button : map->findChildren<QPushButton*>()) {
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(window.contains(QRect(button->mapTo(map, QPoint(0, 0)), button->size())));
    }
}
// Batches of every shape reach the page whole: lines and rings counted,
// vertices to a millionth of a degree on all sides of the meridian and the
// equator, labels with the characters a script minds, and the fields
// numbered on through the batches past an empty one.
TEST(OverviewBatchTest, EveryShapeReachesThePageWhole) {
    QWebEngineView view;
    auto* page = new OverviewWebPage(&view);
    view.setPage(page);
    bool loaded = false;
    QObject::connect(page, &QWebEnginePage::loadFinished, [&](bool ok) { loaded = ok; });
    page->setHtml(OverviewPageHtml({}), OverviewBaseUrl());
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, 30000));

    const auto feature = [](RecordKind kind, std::vector<double> xy, std::vector<int> parts, const char* name) {
        OverviewFeature f;
        f.kind = kind;
        f.xy = std::move(xy);
        f.parts = std::move(parts);
        f.fieldName = QString::fromUtf8(name);
        f.time = QStringLiteral("2024-05-01 08:00:00");
        return f;
    };
    const std::vector<OverviewFeature> first = {
        feature(kPointRecord, {116.3, 39.9}, {0}, ""),
        feature(kLineRecord, {-70.123456, -33.5, -70.2, -33.400001, -70.1, -33.3}, {0}, "渠'\\\"<b>\n"),
        feature(kAreaRecord, {0, 0, 1, 0, 1, 1, 0, 0, 0.2, 0.2, 0.5, 0.2, 0.2, 0.5, 0.2, 0.2}, {0, 4}, "有洞"),
    };
    const std::vector<OverviewFeature> second = {
        feature(kAreaRecord, {}, {}, "空"),
        feature(kAreaRecord,
                {179.999999, -0.5, 179.9, -0.5, 179.9, 0.5, 179.999999, -0.5, 10, 10, 11, 10, 11, 11, 10, 10}, {0, 4},
                "两块"),
    };
    page->runJavaScript(OverviewAddScript(first, 0));
    page->runJavaScript(OverviewAddScript(second, int(first.size())));
    QVariant result;
    page->runJavaScript(QStringLiteral("JSON.stringify(overview.items.map(function (it) {"
                                       "  return [it.x, it.parts.length, it.end - it.parts[0], it.w, it.s, it.e, it.n,"
                                       "          it.p.l, it.k]; }))"),
                        [&](const QVariant& v) { result = v; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.isValid(); }, 10000));
    const QJsonArray items = QJsonDocument::fromJson(result.toString().toUtf8()).array();
    const struct {
        int index, lines, vertices;
        double west, south, east, north;
        const char* label;
        int kind;
    } expected[] = {
        {0, 1, 1, 116.3, 39.9, 116.3, 39.9, "2024-05-01 08:00:00", kPointRecord},
        {1, 1, 3, -70.2, -33.5, -70.1, -33.3, "渠'\\\"<b>\n", kLineRecord},
        {2, 2, 8, 0, 0, 1, 1, "有洞", kAreaRecord},
        {4, 2, 8, 10, -0.5, 179.999999, 11, "两块", kAreaRecord},
    };
    ASSERT_EQ(items.size(), std::size(expected)) << result.toString().toStdString();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QJsonArray got = items[i].toArray();
        const auto& want = expected[i];
        SCOPED_TRACE(want.index);
        EXPECT_EQ(got[0].toInt(), want.index);
        EXPECT_EQ(got[1].toInt(), want.lines);
        EXPECT_EQ(got[2].toInt(), want.vertices);
        EXPECT_EQ(got[3].toDouble(), want.west);
        EXPECT_EQ(got[4].toDouble(), want.south);
        EXPECT_EQ(got[5].toDouble(), want.east);
        EXPECT_EQ(got[6].toDouble(), want.north);
        EXPECT_EQ(got[7].toString(), QString::fromUtf8(want.label));
        EXPECT_EQ(got[8].toInt(), want.kind);
    }
}

// 台账 → 总览地图 in the main window: the ledger of the configured archive opens with its map.
class OverviewMenuTest : public test::DialogAreaFixture {};

TEST_F(OverviewMenuTest, TheLedgerMenuOpensTheMapOfTheConfiguredArchive) {
    const QString location = Folder() + "/archive.gpkg";
    ASSERT_EQ(test::WriteFieldArchive(location, Folder() + "/work", kFields).size(), kFields.size());
    Settings settings = CurrentSettings();
    settings.SetValue(QStringLiteral("archive/url"), location);
    const test::ScopedSettings scoped(settings);
    NewSession();
    QAction* item = session_->frame().Item(QStringLiteral("menuOverviewMap"));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->statusTip().isEmpty());
    item->trigger();
    LedgerWindow* ledger = session_->archive().ledger();
    ASSERT_NE(ledger, nullptr);
    OverviewMapWindow* map = ledger->findChild<OverviewMapWindow*>();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([map] { return map->drawn(); }, 30000)) << map->InfoText().toStdString();
    EXPECT_EQ(map->featureCount(), int(kFields.size()));
}

}  // namespace
}  // namespace quenth
