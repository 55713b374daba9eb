// The pages as the browser gets them, put together from the files in the
// resources: every file a page names is in it, and the data a page is given
// comes back out of it as it went in.
#include "map/MapMessage.h"
#include "map/MapPage.h"
#include "map/OfflineMapPage.h"
#include "map/OverviewPage.h"
#include "map/PageFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quenth {
namespace {

TEST(PageFiles, EveryPageHasItsFilesAndNoMarkLeft) {
    const struct {
        QString page;
        QStringList parts;  // a line of each file the page is made of
    } cases[] = {
        {MapPageText(QStringLiteral("example.org"), QStringLiteral("k")), {QStringLiteral("function RuvoMap_Rst()")}},
        {MapMessagePage(MapScriptFailure::Refused, 0, QStringLiteral("example.org"), QStringLiteral("k")),
         {QStringLiteral("<div id=\"MapMessage\">"), QStringLiteral(".note {margin: 0;")}},
        {OfflineMapPage(BaseMapSource(), kAreaRecord, {}, QStringLiteral("n")),
         {QStringLiteral("<div id=\"OfflineMark\">离线地图</div>"), QStringLiteral("#OfflineNote {"),
          QStringLiteral("OfflineMap = {map: map, shape: shape};")}},
        {OverviewPageHtml({}),
         {QStringLiteral("<title>总览地图</title>"), QStringLiteral(".ov-legend {"),
          QStringLiteral("Q.ready = true;")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parts.first().toStdString());
        EXPECT_FALSE(c.page.contains(QStringLiteral("{{")));
        for (const QString& part : c.parts) EXPECT_TRUE(c.page.contains(part)) << part.toStdString();
    }
}

TEST(PageFiles, DataComesBackOutOfThePageAsItWentIn) {
    const QJsonObject data{
        {QStringLiteral("text"), QString::fromUtf16(u"\"x\" 'y' <b>&amp;</b> </script><!-- \u2028 面")},
        {QStringLiteral("number"), 116.290123},
        {QStringLiteral("list"), QJsonArray{1, QStringLiteral("{{page-data}}"), QJsonValue()}},
    };
    const QRegularExpression meta(QStringLiteral("<meta name=\"quenth-page-data\" content=\"([^\"<>]*)\">"));
    for (const char* name : {"offline.html", "overview.html"}) {
        SCOPED_TRACE(name);
        const QString page = PageWithData(QString::fromLatin1(name), data);
        const QRegularExpressionMatch found = meta.match(page);
        ASSERT_TRUE(found.hasMatch());
        // What the browser reads out of the attribute.
        QString content = found.captured(1);
        content.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        EXPECT_EQ(QJsonDocument::fromJson(content.toUtf8()).object(), data);
        EXPECT_EQ(page.count(QStringLiteral("</script>")), 2);
    }
}

// A batch of the overview is JSON whatever the areas hold: an inf or nan
// area would make the page refuse the whole batch.
TEST(PageFiles, AnOverviewBatchIsJsonWhateverTheAreas) {
    std::vector<OverviewFeature> features;
    for (const double mu :
         {1.5, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), std::nan(""), 1e20})
        features.push_back({kAreaRecord,
                            QStringLiteral("ab"),
                            {114.0, 22.5, 114.001, 22.5, 114.0, 22.501},
                            {0},
                            QStringLiteral("甲"),
                            QString(),
                            QString(),
                            QStringLiteral("t"),
                            mu,
                            100,
                            0});
    const QString script = OverviewAddScript(features, 0);
    QJsonParseError error;
    const QJsonDocument batch = QJsonDocument::fromJson(script.section(QLatin1Char('\''), 1, 1).toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << script.left(300).toStdString();
    EXPECT_EQ(batch.object().value(QStringLiteral("mu")).toArray(), (QJsonArray{1.5, 0, 0, 0, 1e20}));
}

}  // namespace
}  // namespace quenth
