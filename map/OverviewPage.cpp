#include "map/OverviewPage.h"

#include "map/Leaflet.h"
#include "map/PageFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace quenth {
namespace {

// text as a JSON string, safe inside a script.  A character beyond the
// BMP (张𠀀) is a pair of UTF-16 units and goes to UTF-8 as one; a unit
// without its partner goes as its escape, so it stays apart from others.
void AppendJsonString(QByteArray& out, const QString& text) {
    out += '"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u == '"' || u == '\\') {
            out += '\\';
            out += char(u);
        } else if (u < 0x20 || u == 0x2028 || u == 0x2029 || u == '<') {
            out += QByteArray("\\u") + QByteArray::number(int(u), 16).rightJustified(4, '0');
        } else if (u < 0x80) {
            out += char(u);
        } else if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += QStringView(text).mid(i, 2).toUtf8();
            ++i;
        } else if (QChar::isSurrogate(u)) {
            out += QByteArray("\\u") + QByteArray::number(int(u), 16);
        } else {
            out += QString(text.at(i)).toUtf8();
        }
    }
    out += '"';
}

// The base map for the page's data.  The bounds go at ten digits, as the
// page has always had them.
QJsonObject BaseJson(const OverviewBase& base) {
    QJsonValue bounds;  // null: everywhere
    if (base.bounds) {
        QJsonArray degrees;
        for (const double d : *base.bounds) degrees.append(QString::number(d, 'g', 10).toDouble());
        bounds = degrees;
    }
    return {{QStringLiteral("url"), base.tileUrlTemplate},
            {QStringLiteral("attribution"), base.attribution},
            {QStringLiteral("minZoom"), base.minZoom},
            {QStringLiteral("maxZoom"), base.maxZoom},
            {QStringLiteral("bounds"), bounds}};
}

// The page's own words (its title, the legend's and the labels'), in the
// user's language; the page's script holds none.
QJsonObject PageTexts() {
    return {
        {QStringLiteral("title"), QCoreApplication::translate("quenth::OverviewPage", "总览地图")},
        {QStringLiteral("byCustomer"), QCoreApplication::translate("quenth::OverviewPage", "按客户")},
        {QStringLiteral("byPayment"), QCoreApplication::translate("quenth::OverviewPage", "按收款")},
        {QStringLiteral("byWork"), QCoreApplication::translate("quenth::OverviewPage", "按作业类型")},
        {QStringLiteral("paid"), QCoreApplication::translate("quenth::OverviewPage", "已收清")},
        {QStringLiteral("partlyPaid"), QCoreApplication::translate("quenth::OverviewPage", "部分收款")},
        {QStringLiteral("unpaid"), QCoreApplication::translate("quenth::OverviewPage", "未收款")},
        {QStringLiteral("noDue"), QCoreApplication::translate("quenth::OverviewPage", "无应收")},
        {QStringLiteral("noWork"), QCoreApplication::translate("quenth::OverviewPage", "（无作业类型）")},
        {QStringLiteral("noCustomer"), QCoreApplication::translate("quenth::OverviewPage", "（无客户）")},
        {QStringLiteral("more"), QCoreApplication::translate("quenth::OverviewPage", "…另 %1 项")},
        {QStringLiteral("overlaps"), QCoreApplication::translate("quenth::OverviewPage", "与其他地块重叠")},
        {QStringLiteral("boxed"), QCoreApplication::translate("quenth::OverviewPage", "框选中")},
        {QStringLiteral("mu"), QCoreApplication::translate("quenth::OverviewPage", "%1 亩")},
    };
}

}  // namespace

// The closing slash makes the address that of a folder; without it, relative addresses would be
// resolved against the folder above. The path is made absolute first because a file address has to
// name the full path.
QUrl OverviewBaseUrl() { return QUrl::fromLocalFile(QDir(LeafletFolder()).absolutePath() + QLatin1Char('/')); }

QString OverviewPageHtml(const OverviewBase& base) {
    return PageWithData(QStringLiteral("overview.html"),
                        {{QStringLiteral("base"), BaseJson(base)},
                         {QStringLiteral("messagePrefix"), QString::fromLatin1(kOverviewMessagePrefix)},
                         {QStringLiteral("labelZoom"), kOverviewLabelZoom},
                         {QStringLiteral("texts"), PageTexts()}});
}

QString OverviewAddScript(std::span<const OverviewFeature> features, int firstIndex) {
    // The values by column; customers and work types as indexes into tables of their own.
    QByteArray kinds, customers, works, labels, mus, dues, paids, customerTable, workTable;
    QHash<QString, int> customerIndex, workIndex;
    const auto indexOf = [](QHash<QString, int>& index, QByteArray& table, const QString& text) {
        auto it = index.constFind(text);
        if (it != index.constEnd()) return *it;
        if (!table.isEmpty()) table += ',';
        AppendJsonString(table, text);
        return *index.insert(text, int(index.size()));
    };
    const auto comma = [](QByteArray& column) -> QByteArray& {
        if (!column.isEmpty()) column += ',';
        return column;
    };
    // The vertices as zigzag variable-length integers: for each feature its
    // number of lines, for each line its number of vertices, then each
    // vertex as the step from the one before (across the batch, from 0 0),
    // in millionths of a degree (a decimetre: closer than fields are measured).
    QByteArray packed;
    packed.reserve(qsizetype(features.size()) * 48);
    const auto append = [&packed](qint64 value) {
        auto z = (quint64(value) << 1) ^ quint64(value >> 63);
        while (z >= 0x80) {
            packed += char((z & 0x7f) | 0x80);
            z >>= 7;
        }
        packed += char(z);
    };
    qint64 x = 0, y = 0, vertices = 0;
    for (const OverviewFeature& f : features) {
        const int count = int(f.xy.size() / 2);
        comma(kinds) += QByteArray::number(int(f.kind));
        comma(customers) += QByteArray::number(indexOf(customerIndex, customerTable, f.customer));
        comma(works) += QByteArray::number(indexOf(workIndex, workTable, f.workType));
        AppendJsonString(comma(labels), f.fieldName.isEmpty() ? f.time : f.fieldName);
        // JSON has no inf or nan: one such area would lose the page the whole batch.
        comma(mus) += QByteArray::number(std::isfinite(f.areaMu) ? f.areaMu : 0.0, 'g', 12);
        comma(dues) += QByteArray::number(f.due);
        comma(paids) += QByteArray::number(f.paid);
        // An empty feature as one of no lines, so that the page numbers the fields alike.
        const std::size_t lines = count ? f.parts.size() : 0;
        append(qint64(lines));
        for (std::size_t r = 0; r < lines; ++r) {
            const int from = f.parts[r], to = r + 1 < f.parts.size() ? f.parts[r + 1] : count;
            append(to - from);
            for (int v = from; v < to; ++v) {
                const qint64 vx = std::llround(f.xy[std::size_t(2 * v)] * 1e6);
                const qint64 vy = std::llround(f.xy[std::size_t(2 * v + 1)] * 1e6);
                append(vx - x);
                append(vy - y);
                x = vx;
                y = vy;
            }
            vertices += to - from;
        }
    }
    QByteArray values;
    values.reserve(labels.size() + mus.size() * 4 + 256);
    values += "{\"from\":" + QByteArray::number(firstIndex) + ",\"vertices\":" + QByteArray::number(vertices) +
              ",\"k\":[" + kinds + "],\"c\":[" + customers + "],\"ct\":[" + customerTable + "],\"w\":[" + works +
              "],\"wt\":[" + workTable + "],\"l\":[" + labels + "],\"mu\":[" + mus + "],\"due\":[" + dues +
              "],\"paid\":[" + paids + "]}";
    // The JSON inside a script's single-quoted string: its own strings escape
    // everything else a script minds.
    QByteArray out;
    out.reserve(values.size() + packed.size() * 4 / 3 + 64);
    out += "overview.add('";
    for (const char c : values) {
        if (c == '\\' || c == '\'') out += '\\';
        out += c;
    }
    out += "', '";
    out += packed.toBase64();
    out += "');";
    return QString::fromUtf8(out);
}

// To be run once the last batch has been added. It fills the legend, drops the delayed redraw that
// the batches set up, fits the view if asked, draws and labels the fields, and two animation
// frames later sends the drawn message with the count. Fields added afterwards are still drawn,
// but they are missing from the legend until something restyles the fields.
QString OverviewFinishScript(bool fit) {
    return QStringLiteral("overview.finish(%1);").arg(fit ? QStringLiteral("true") : QStringLiteral("false"));
}

// Recolours the fields already on the page and rebuilds the legend. Customers and work types take
// colours in the order they first appear and keep them when the colouring is switched back; there
// are 12, so the thirteenth name shares the first one's colour. Payment has fixed colours: a due
// of 100 with 40 paid counts as partly paid, and a due of 0 or less as nothing owed.
QString OverviewColouringScript(OverviewColouring colouring) {
    // The names are keys in the page's script, which finds titles and colours by them. A value
    // that is neither Payment nor WorkType gives the customer colouring, which is also what the
    // page starts with.
    const char* name = colouring == OverviewColouring::Payment    ? "payment"
                       : colouring == OverviewColouring::WorkType ? "work"
                                                                  : "customer";
    return QStringLiteral("overview.setColouring('%1');").arg(QString::fromLatin1(name));
}

// Shows all fields with a margin, no closer than zoom 18. With no fields the page leaves the view
// alone, as its extent is still infinite. The move is not animated, because finish checks right
// after the same fit whether it has drawn the map.
QString OverviewFitScript() { return QStringLiteral("overview.fit();"); }

// While the mode is on, a plain drag with the left button draws a box instead of moving the map.
// Dragging with Shift does so in either mode.
QString OverviewBoxModeScript(bool on) {
    return QStringLiteral("overview.setBoxMode(%1);").arg(on ? QStringLiteral("true") : QStringLiteral("false"));
}

// The list replaces the earlier one, so an empty list clears the marks. The indexes are those
// given by firstIndex and the place in the batch; one that belongs to no field has no effect.
// Marked fields get a thick red outline and are drawn after the thinner ones, so that a neighbour
// does not cover it; the selected field stays black even when it is marked.
QString OverviewOverlapScript(std::span<const int> indexes) {
    QByteArray list;
    for (const int index : indexes) {
        if (!list.isEmpty()) list += ',';
        list += QByteArray::number(index);
    }
    return QStringLiteral("overview.setOverlapping([%1]);").arg(QString::fromLatin1(list));
}

// The order is south, west, north, east, unlike the west-first order of the bounds in the base
// map's values. A field counts when its whole extent lies in the box, edges included: one from
// 114.00 to 114.02 is left out of a box that ends at 114.01. The page draws the box and sends the
// count with the sums of area, due and paid, the same as after a drag by hand.
QString OverviewSelectBoxScript(double south, double west, double north, double east) {
    // Twelve significant digits leave nine decimals for a longitude such as 114.088813, finer than
    // the millionths in which the outlines are sent, so a box set to a field's own edges keeps
    // those edges.
    return QStringLiteral("overview.selectBox(%1, %2, %3, %4);")
        .arg(south, 0, 'g', 12)
        .arg(west, 0, 'g', 12)
        .arg(north, 0, 'g', 12)
        .arg(east, 0, 'g', 12);
}

}  // namespace quenth
