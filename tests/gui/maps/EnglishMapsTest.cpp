// Under the English locale: the overview map's window, its page's legend,
// title and labels' words and the line under the map, and the offline
// map's page hold no Chinese.  The fields' own names are record data:
// written in Latin letters here.
#include "gui/ledger/LedgerWindow.h"
#include "gui/maps/OverviewMapWindow.h"
#include "map/OfflineMapPage.h"
#include "map/OverviewPage.h"
#include "support/CjkText.h"
#include "support/FieldArchive.h"
#include "support/RecordingPrompts.h"
#include "support/WidgetTexts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace quenth {
namespace {

// The page's answer to a script, as JSON text turned into a value.
QJsonValue Eval(OverviewMapWindow* map, const QString& script) {
    // runJavaScript returns at once and hands its answer to the callback later, so the event loop
    // has to run until done turns true. The flag is separate from result because a script may
    // answer with nothing.
    QVariant result;
    bool done = false;
    // The script is pasted in as the argument of JSON.stringify, so it has to be a single
    // expression; a run of statements would not parse.
    map->view()->page()->runJavaScript(QStringLiteral("JSON.stringify(%1)").arg(script), [&](const QVariant& v) {
        result = v;
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000)) << script.toStdString();
    // QJsonDocument takes only an array or an object at the top, so a bare value is wrapped first:
    // "Overview map" is parsed as ["Overview map"] and taken out again with at(0). An empty answer
    // becomes [], and at(0) then gives an undefined value.
    return QJsonDocument::fromJson("[" + result.toString().toUtf8() + "]").array().at(0);
}

// The data a page is given (its <meta name="quenth-page-data">), as JSON.
QJsonObject PageData(const QString& page) {
    // The match ends at the next double quote, which works because quotes inside the JSON are
    // written as &quot; in the attribute.
    static const QRegularExpression meta(QStringLiteral("<meta name=\"quenth-page-data\" content=\"([^\"]*)\">"));
    const QRegularExpressionMatch m = meta.match(page);
    EXPECT_TRUE(m.hasMatch());
    QString json = m.captured(1);
    json.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&lt;"), QLatin1String("<"));
    // &amp; is undone last. Done first, a text holding &amp;lt; would become &lt; and then a bare
    // <, one step too far.
    json.replace(QLatin1String("&gt;"), QLatin1String(">")).replace(QLatin1String("&amp;"), QLatin1String("&"));
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

TEST(EnglishMapsTest, ThePagesAreGivenEnglishWords) {
    const QJsonObject overview = PageData(OverviewPageHtml({}));
    const QJsonObject texts = overview[QStringLiteral("texts")].toObject();
    // A page without the meta element gives an empty object here, and the loop below would then
    // pass without having looked at a single word.
    ASSERT_FALSE(texts.isEmpty());
    for (auto it = texts.begin(); it != texts.end(); ++it)
        EXPECT_FALSE(test::HasCjk(it.value().toString())) << it.key().toStdString();
    // The area text is a template, with the number's place still open as %1.
    EXPECT_EQ(texts[QStringLiteral("mu")].toString(), QStringLiteral("%1 mu"));
    const QJsonObject offline = PageData(OfflineMapPage(BaseMapSource(), kAreaRecord, {}, QStringLiteral("n")));
    EXPECT_EQ(offline[QStringLiteral("mark")].toString(), QStringLiteral("Offline map"));
}

TEST(EnglishMapsTest, TheOverviewMapIsEnglish) {
    // Locals go in reverse order, so the ledger window declared further down is gone before this
    // directory is removed from under its archive.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString location = dir.path() + "/archive.gpkg";
    // Paid in full, in part and not at all, nothing due; one without a customer or work type.
    ASSERT_EQ(test::WriteFieldArchive(location, dir.path() + "/work",
                                      {{39'900'000, 116'300'000, 500, "Zhang", "East", "harvest", 2000, 0},
                                       {39'900'000, 116'310'000, 500, "Zhang", "West", "tilling", 2000, 5000},
                                       {39'910'000, 116'300'000, 500, "Li", "North", "harvest", 3000, 1'000'000},
                                       {39'930'000, 116'300'000, 500, "", "", "", 0, 0}})
                  .size(),
              4u);
    test::RecordingPrompts prompts;
    LedgerWindow ledger(location);
    // The window is still at work after its constructor returns, so the map is opened only once
    // busy() is false.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ledger.busy(); }, 30000));
    OverviewMapWindow* map = ledger.OpenOverviewMap();
    map->resize(900, 640);
    // The scripts below read the page's own objects, so they must not run before the map is drawn.
    ASSERT_TRUE(QTest::qWaitFor([map] { return map->drawn(); }, 30000)) << map->InfoText().toStdString();
    // Comparing the joined texts with an empty string makes a failure print the very words that
    // are still Chinese.
    EXPECT_EQ(test::ChineseTexts(map).join('\n').toStdString(), "");
    EXPECT_FALSE(test::HasCjk(map->InfoText())) << map->InfoText().toStdString();
    EXPECT_EQ(Eval(map, "document.title").toString(), QStringLiteral("Overview map"));

    // Each legend is written in sorted order as "name count", with the bracketed entry first
    // because '(' sorts before letters. The counts add up to the four fields each time, as in 1 +
    // 1 + 2 for the customers.
    const struct {
        OverviewColouring colouring;
        QStringList legend;
    } cases[] = {
        {OverviewColouring::Customer, {"(no customer) 1", "Li 1", "Zhang 2"}},
        {OverviewColouring::Payment, {"Nothing due 1", "Paid in full 1", "Partly paid 1", "Unpaid 1"}},
        {OverviewColouring::WorkType, {"(no work type) 1", "harvest 2", "tilling 1"}},
    };
    for (const auto& c : cases) {
        // No wait follows, so the legend read next must already be the one for the new colouring.
        map->SetColouring(c.colouring);
        QStringList legend;
        for (const QJsonValue e : Eval(map, "overview.legend").toArray())
            legend << QStringLiteral("%1 %2").arg(e["name"].toString()).arg(e["count"].toInt());
        // Sorting sets the page's own order aside: only names and counts are checked.
        legend.sort();
        EXPECT_EQ(legend, c.legend);
        // The data above and the words on screen are checked separately. The text must not be
        // empty, since an empty legend holds no Chinese either.
        const QString shown = Eval(map, "document.querySelector('.ov-legend').innerText").toString();
        EXPECT_FALSE(shown.isEmpty());
        EXPECT_FALSE(test::HasCjk(shown)) << shown.toStdString();
        EXPECT_EQ(test::ChineseTexts(map).join(QLatin1Char('\n')).toStdString(), "");
    }

    // The sums of a box, on the line under the map.
    Eval(map, "overview.selectBox(39, 116, 41, 117)");
    // The box runs from 39 to 41 and from 116 to 117, so it takes in all four fields, whose places
    // are stored in millionths of a degree (39'900'000 is 39.9). The line changes some time after
    // the script has run, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([map] { return map->InfoText().startsWith(QStringLiteral("Box: 4 fields")); }, 10000))
        << map->InfoText().toStdString();
    EXPECT_FALSE(test::HasCjk(map->InfoText())) << map->InfoText().toStdString();
    // Close up, the labels' areas in mu.
    Eval(map, "(overview.map.setView([39.9025, 116.3025], 17, {animate: false}), 0)");
    // The view's script ends in ", 0" so that Eval gets a plain number instead of whatever setView
    // returns. Labels need not be there at once, so their count is polled.
    ASSERT_TRUE(QTest::qWaitFor([map] { return Eval(map, "overview.labels").toInt() > 0; }, 10000));
    const QString labels = Eval(map,
                                "Array.from(document.querySelectorAll('.ov-label')).map(function (l) { "
                                "return l.innerText; }).join('|')")
                               .toString();
    EXPECT_TRUE(labels.contains(QStringLiteral(" mu"))) << labels.toStdString();
    EXPECT_FALSE(test::HasCjk(labels)) << labels.toStdString();
}

}  // namespace
}  // namespace quenth
