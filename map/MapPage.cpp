/*
 * Builds the HTML page of the online map as one string, from a fixed table of lines plus a script
 * element whose address comes from the host and key. MapPageText walks the table and asks
 * MapScriptUrl for the address, which in turn asks IsPlainMapHost whether the host may be used. In
 * the finished page RuvoMap_Rst has to run first, since it creates the map and the route line on
 * first use; RuvoMap_PopPoints then adds the points, latitude first, and RuvoMap_Stack2PolyLine
 * draws them.
 */
#include "map/MapPage.h"

#include "core/Settings.h"

#include <QRegularExpression>
#include <QUrl>

namespace quenth {

namespace {

// The indent is held as a number, apart from the text, so that the table shows how deep a line
// stands and trailing spaces within a text stay visible.
struct PageLine {
    int spaces;
    const char* text;  // UTF-8; nullptr marks line 10, the script element
};

// The page, line by line.  The quirks are kept on purpose: the page is
// compared byte for byte (two spaces in line 57, a trailing space in lines
// 86 and 98, no semicolon in line 97, the script block after </html>).
constexpr PageLine kPageLines[] = {
    {0, "<!DOCTYPE html>"},
    {0, "<html>"},
    {0, "<head>"},
    {4, "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />"},
    {4, "<style type=\"text/css\">"},
    {0, "body, html,#RuvoMap {width: 100%;height: 100%;overflow: hidden;margin:0;}"},
    {0, "#l-map{height:100%;width:78%;float:left;border-right:2px solid #bcbcbc;}"},
    {0, "#r-result{height:100%;width:20%;float:left;}"},
    {4, "</style>"},
    {4, nullptr},
    {0, "</head>"},
    {0, "<body>"},
    {0, "<div id=\"RuvoMap\">"},
    {8,
     "<div style='width:100%; height:100%; background-color:#f0f0f0; display:flex; align-items:center; "
     "justify-content:center; color:#666666; font-size:16px;'>"},
    {12, "选中记录可在线浏览"},
    {8, "</div>"},
    {0, "</div>"},
    {0, "</body>"},
    {0, "</html>"},
    {0, "<script type=\"text/javascript\">"},
    {4, "var FilePonits = new Array();"},
    {4, "var GPSPointCnt = 0;"},
    {4, "var RoutePolyline;"},
    {4, "var RuvoMap;"},
    {4, "var SIcon;"},
    {4, "var EIcon;"},
    {4, "var SMarker;"},
    {4, "var EMarker;"},
    {4, "var FrstUse = 1;"},
    {4, "var PointCnt = 0;"},
    {4, "var TransMore_DONE = 0;"},
    {4, ""},
    {4, "var Point0 = new TLngLat(114.088813, 22.564161);"},
    {4, ""},
    {4, "function add_control(){"},
    {4, "}"},
    {4, ""},
    {4, "function RuvoMap_Init()"},
    {4, "{"},
    {8, "var gpsPoint = new TLngLat(114.088813, 22.564161);"},
    {8, "RuvoMap = new TMap(\"RuvoMap\");"},
    {8, "window.RuvoMap = RuvoMap;"},
    {8, ""},
    {8, "RuvoMap.centerAndZoom(gpsPoint,18);"},
    {8, ""},
    {8, "RuvoMap.enableDrag();"},
    {8, "RuvoMap.enableHandleMouseScroll();"},
    {8, "RuvoMap.enableDoubleClickZoom();"},
    {8, "RuvoMap.enableHandleKeyboard();"},
    {8, ""},
    {8,
     "var ctrl_nav = new "
     "TNavigationControl({anchor:\"TMAP_ANCHOR_TOP_LEFT\",type:\"TMAP_NAVIGATION_CONTROL_LARGE\"});"},
    {8, "RuvoMap.addControl(ctrl_nav);"},
    {8, ""},
    {8, "var ctrl_sca = new TScaleControl();"},
    {8, "RuvoMap.addControl(ctrl_sca);"},
    {8, ""},
    {8, "RoutePolyline = new TPolyline({strokeColor:\"red\",  strokeWeight:4, strokeOpacity:0.5});"},
    {8, ""},
    {8, "GPSPointCnt = 0;"},
    {8, "FrstUse = 0;"},
    {8, "PointCnt = 0;"},
    {4, "}"},
    {4, "function RuvoMap_Rst()"},
    {4, "{"},
    {8, "if(FrstUse)"},
    {12, "RuvoMap_Init();"},
    {8, "if(SMarker)"},
    {12, "RuvoMap.removeOverLay(SMarker);"},
    {8, "if(EMarker)"},
    {12, "RuvoMap.removeOverLay(EMarker);"},
    {8, "if(RoutePolyline)"},
    {12, "RuvoMap.removeOverLay(RoutePolyline);"},
    {8, "GPSPointCnt = 0;"},
    {8, "if(FilePonits)"},
    {12, "FilePonits = [];"},
    {8, "PointCnt = 0;"},
    {8, "TransMore_DONE = 0;"},
    {4, "}"},
    {4, "function translateCallback(point)"},
    {4, "{"},
    {12, "FilePonits[PointCnt] = point;"},
    {12, "PointCnt++;"},
    {4, "}"},
    {4, "function RuvoMap_PopPoints(m_latitude, m_longitude)"},
    {4, "{"},
    {8, "var NewGPSPoint = new TLngLat(m_longitude, m_latitude); "},
    {8, "FilePonits[GPSPointCnt] = NewGPSPoint;"},
    {8, "GPSPointCnt++;"},
    {4, "}"},
    {4, "function RuvoMap_Stack2PolyLine(){"},
    {8, "if(!GPSPointCnt)"},
    {8, "{"},
    {12, "alert(\"当前轨迹点无效\");"},
    {12, "return;"},
    {8, "}"},
    {8, "RoutePolyline.setLngLats(FilePonits);"},
    {8, "RoutePolyline.setStrokeColor(\"red\")"},
    {8, "RuvoMap.addOverLay(RoutePolyline); "},
    {8, ""},
    {8, "RuvoMap.setCenter(FilePonits[0]);"},
    {4, "}"},
    {0, "</script>"},
};
static_assert(std::size(kPageLines) == 102);

}  // namespace

bool IsPlainMapHost(const QString& host) {
    // The name has to begin and end with a letter or digit, so "-map.example" and "map." are
    // refused, and so is an empty host. The port is judged by its number of digits, not by its
    // value. The expression is static so that it is compiled once.
    static const QRegularExpression plain(
        QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?(?::[0-9]{1,5})?$"));
    return plain.match(host).hasMatch();
}

QString MapScriptUrl(const QString& host, const QString& key) {
    const QString safeHost = IsPlainMapHost(host) ? host : QString::fromLatin1(kDefaultMapHost);
    // Percent-encoding turns a "&" in the key into %26 and a double quote into %22, so the key
    // stays one query value inside the src attribute. The encoded key is plain ASCII, so
    // fromLatin1 loses nothing.
    return QStringLiteral("http://%1/api?v=3.0&tk=%2").arg(safeHost, QString::fromLatin1(QUrl::toPercentEncoding(key)));
}

QString MapPageText(const QString& host, const QString& key) {
    const QString crlf = QStringLiteral("\r\n");
    QString page;
    page.reserve(4096);
    for (const PageLine& line : kPageLines) {
        page += QString(line.spaces, QLatin1Char(' '));
        // nullptr marks the script element; an empty text is a different case and gives a line of
        // its indent alone. The entry {4, ""} therefore becomes four spaces and a line end.
        if (line.text)
            page += QString::fromUtf8(line.text);
        else
            page +=
                QStringLiteral("<script type=\"text/javascript\" src=\"%1\"></script>").arg(MapScriptUrl(host, key));
        // The last line gets its line end too, so the page closes with CR LF after the final
        // script tag.
        page += crlf;
    }
    return page;
}

QString MapPageText(const Settings& settings) { return MapPageText(settings.MapHost(), settings.MapKey()); }

}  // namespace quenth
