// The map page text and the script text of the bridge: both are built
// without a browser and compared exactly.
#include "core/Settings.h"
#include "map/MapPage.h"
#include "map/ScriptText.h"

#include <QFile>

#include <gtest/gtest.h>

namespace quenth {
namespace {

// A file that cannot be opened gives the same empty array as an empty one, so a caller has to rule
// out emptiness before comparing contents.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString kShippedKey = QStringLiteral("7f3a9c0e5d8b2f4a6c1e9d7b3a5f0c8e");

TEST(MapPage, ShippedSettingsGiveTheGoldenPageByteForByte) {
    const QByteArray golden = ReadFile(QStringLiteral(QUENTH_TEST_MAP_DIR "/golden/map_page.html"));
    ASSERT_FALSE(golden.isEmpty());
    const Settings shipped = Settings::Load(QStringLiteral(QUENTH_TEST_RES_DIR "/settings.ini"));
    const QByteArray page = MapPageText(shipped.MapHost(), shipped.MapKey()).toUtf8();

    // Line by line first, so a difference names its line.
    const QList<QByteArray> want = golden.split('\n');
    const QList<QByteArray> got = page.split('\n');
    ASSERT_EQ(want.size(), 103);  // 102 lines and the empty rest after the last LF
    // The loop below indexes both lists with the same i, so a page with fewer lines has to stop
    // the test here instead of being read past its end.
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
    EXPECT_EQ(page, golden);
}

TEST(MapPage, EveryLineEndsInCrLfAndNothingElseSeparatesThem) {
    const QString page = MapPageText(QStringLiteral("example.org"), kShippedKey);
    EXPECT_TRUE(page.endsWith(QStringLiteral("</script>\r\n")));
    // The three counts work together: 102 LFs and 102 CRLF pairs mean that no LF lacks its CR, and
    // 102 CRs mean that no CR stands alone. A single bare LF would make the first count 103 and
    // leave the others at 102.
    EXPECT_EQ(page.count(QLatin1Char('\n')), 102);
    EXPECT_EQ(page.count(QStringLiteral("\r\n")), 102);
    EXPECT_EQ(page.count(QLatin1Char('\r')), 102);
}

QString Line10(const QString& host, const QString& key) {
    // Index 9 is the tenth line. value() gives an empty string when the page is shorter, so the
    // comparison fails instead of the access.
    return MapPageText(host, key).split(QStringLiteral("\r\n")).value(9);
}

TEST(MapPage, Line10CarriesHostAndKey) {
    struct Case {
        QString host, key, expectedSrc;
    };
    // A host holding a quote or a path, or an empty one, is replaced as a whole by the default
    // host. A key is kept but percent-encoded: a raw & would begin another query parameter, so it
    // has to arrive as %26.
    const Case cases[] = {
        {QStringLiteral("127.0.0.1:8123"), kShippedKey,
         QStringLiteral("http://127.0.0.1:8123/api?v=3.0&tk=7f3a9c0e5d8b2f4a6c1e9d7b3a5f0c8e")},
        {QStringLiteral("maps.example.org"), QStringLiteral("abc"),
         QStringLiteral("http://maps.example.org/api?v=3.0&tk=abc")},
        // Neither setting may leave the attribute or the address's query.
        {QStringLiteral("evil.org\"></script><script>alert(1)//"), QStringLiteral("k"),
         QStringLiteral("http://api.tianditu.gov.cn/api?v=3.0&tk=k")},
        {QStringLiteral("evil.org/x?"), QStringLiteral("k"),
         QStringLiteral("http://api.tianditu.gov.cn/api?v=3.0&tk=k")},
        {QString(), QStringLiteral("k"), QStringLiteral("http://api.tianditu.gov.cn/api?v=3.0&tk=k")},
        {QStringLiteral("example.org"), QStringLiteral("a\"b<c>&d e"),
         QStringLiteral("http://example.org/api?v=3.0&tk=a%22b%3Cc%3E%26d%20e")},
    };
    for (const Case& c : cases) {
        // The address goes in through a single arg call, which does not scan the inserted text
        // again, so the %22 and %3C inside it stay as they are.
        EXPECT_EQ(Line10(c.host, c.key),
                  QStringLiteral("    <script type=\"text/javascript\" src=\"%1\"></script>").arg(c.expectedSrc))
            << c.host.toStdString();
    }
}

TEST(ScriptText, ArgumentsAreEscapedToAsciiAndCannotEndTheirLiteral) {
    struct Case {
        QString text, json;  // json: the text as it stands between its quotes in the JSON
    };
    const Case cases[] = {
        {QStringLiteral("22.540691"), QStringLiteral("22.540691")},
        {QString(), QString()},
        {QStringLiteral("a\"b'c\\d"), QStringLiteral("a\\u0022b\\u0027c\\u005cd")},
        {QStringLiteral("</script>&"), QStringLiteral("\\u003c/script\\u003e\\u0026")},
        {QStringLiteral("\n\r\t"), QStringLiteral("\\u000a\\u000d\\u0009")},
        {QString(QChar(0x2028)) + QChar(0x2029), QStringLiteral("\\u2028\\u2029")},
        {QStringLiteral("面"), QStringLiteral("\\u9762")},
        {QString::fromUtf16(u"\U0001F600"), QStringLiteral("\\ud83d\\ude00")},
    };
    for (const Case& c : cases) {
        // Inside the outer single-quoted literal each escape's backslash is doubled.
        QString inLiteral = c.json;
        inLiteral.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        EXPECT_TRUE(BatchedCallScript({{QStringLiteral("f"), {c.text}}})
                        .endsWith(QStringLiteral("[[\"f\"],[0,1,\"%1\"]]'))").arg(inLiteral)))
            << c.text.toStdString();
    }
}

TEST(ScriptText, BatchCarriesEachNameOnceAndTheArgumentsInOrder) {
    const QString script = BatchedCallScript(
        {{QStringLiteral("RuvoMap_Rst"), {}},
         {QStringLiteral("RuvoMap_PopPoints"), {QStringLiteral("22.540691"), QStringLiteral("113.980986")}},
         {QStringLiteral("RuvoMap_PopPoints"), {QStringLiteral("a'\\b")}}});
    // The second array is flat: name index, argument count, then the arguments, call after call.
    // Here 0,0 is the reset without arguments, 1,2 introduces the two coordinates, and 1,1 reuses
    // the name at index 1 for the last call.
    EXPECT_TRUE(
        script.endsWith(QStringLiteral("(JSON.parse('[[\"RuvoMap_Rst\",\"RuvoMap_PopPoints\"],"
                                       "[0,0,1,2,\"22.540691\",\"113.980986\",1,1,\"a\\\\u0027\\\\u005cb\"]]'))")))
        << script.toStdString();
}

}  // namespace
}  // namespace quenth
