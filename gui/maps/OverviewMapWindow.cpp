/*
 * Shows the ledger's filtered fields on one web map in a dialog and exports that map as a sheet in
 * PNG or PDF. Archive jobs read the fields page by page and turn them into scripts, which wait in
 * a queue until the web page has loaded. The page answers with JSON lines on its console, and
 * OnMessage turns these into status text, signals and the next step. A field is known to both
 * sides by its index in fields_, so pages must arrive in order and without gaps. Once the map is
 * drawn, overlaps are looked up by a separate job and exports become possible. An export switches
 * the page to its print frame, grabs the view, and paints title, map and legend with the layout
 * that set the frame's shape.
 */
#include "gui/maps/OverviewMapWindow.h"

#include "core/OutputFiles.h"
#include "core/Prompts.h"
#include "geo/GeodesicCheck.h"
#include "gui/maps/TileSchemeHandler.h"
#include "map/BaseMap.h"
#include "map/Leaflet.h"

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <cmath>

namespace quenth {
namespace {

// One page of fields, read and turned into the page's script on the archive's thread.
struct FetchedPage {
    // Empty when the page holds no fields; the window then sends nothing for it.
    QString script;
    std::vector<OverviewFeature> fields;  // without their vertices
    std::vector<double> lengths;          // of the lines, metres; 0 for the rest
    int count = 0;
    bool more = false;
    // Where the following page begins; used only while more is true.
    LedgerFeatureCursor next;
    // Not empty when the read failed; the window tests this before it uses the other members.
    QString error;
};

// Runs on the archive's thread, so it works on its arguments alone and hands back values.
// firstIndex is the count of fields sent before: after 500 fields this page goes on at index 500,
// the place its first field will get in fields_.
FetchedPage FetchFeatures(const ParcelArchive& archive, const LedgerFilter& filter, const LedgerFeatureCursor& after,
                          int firstIndex) {
    FetchedPage fetched;
    QString error;
    std::optional<LedgerFeaturePage> page = archive.LedgerFeatures(filter, after, kOverviewBatch, &error);
    if (!page) {
        fetched.error = error;
        return fetched;
    }
    // Names and vertices are moved out of the page, not copied; after this loop only more and next
    // are still read from it.
    std::vector<OverviewFeature> features;
    features.reserve(page->features.size());
    for (LedgerFeature& f : page->features)
        features.push_back({f.kind, std::move(f.key), std::move(f.xy), std::move(f.parts), std::move(f.customer),
                            std::move(f.workType), std::move(f.fieldName), std::move(f.time), f.areaMu, f.due, f.paid});
    fetched.count = int(features.size());
    // Must come before the loop below, which empties the vertices that the script is built from.
    if (!features.empty()) fetched.script = OverviewAddScript(features, firstIndex);
    for (OverviewFeature& f : features) {
        double length = 0;
        if (f.kind == kLineRecord)
            for (std::size_t r = 0; r < f.parts.size(); ++r) {
                // parts holds the number of the first vertex of each part, and xy two numbers for
                // each vertex. With 10 numbers in xy and parts {0, 3}, the first part is vertices
                // 0 to 2 and the last runs to the end, 3 and 4.
                const std::size_t from = std::size_t(f.parts[r]);
                const std::size_t to = r + 1 < f.parts.size() ? std::size_t(f.parts[r + 1]) : f.xy.size() / 2;
                std::vector<PointPair> track;
                // The pair takes the second coordinate first, the reverse of the order in xy.
                for (std::size_t v = from; v < to; ++v) track.push_back({f.xy[2 * v + 1], f.xy[2 * v]});
                // Parts are measured one by one, so the gap between two of them is not counted. A
                // part that yields no length adds 0.
                length += GeodesicLength(track).value_or(0);
            }
        // Pushed for areas and points too, which keeps lengths at the same indexes as the fields.
        fetched.lengths.push_back(length);
        // From here on the vertices live in the script alone; the window needs just the names and
        // amounts for its texts.
        f.xy = {};
        f.parts = {};
    }
    fetched.fields = std::move(features);
    fetched.more = page->more;
    fetched.next = page->next;
    return fetched;
}

// Whatever is neither an area nor a line is named a point.
QString KindName(RecordKind kind) {
    return kind == kAreaRecord   ? QCoreApplication::translate("quenth::OverviewMapWindow", "面记录")
           : kind == kLineRecord ? QCoreApplication::translate("quenth::OverviewMapWindow", "线记录")
                                 : QCoreApplication::translate("quenth::OverviewMapWindow", "点记录");
}

// A name as one line of plain text: without the marks that turn the
// direction of what follows (a name could make the amounts after it read
// backwards) and with control characters as spaces.
QString Shown(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The first range holds the embeddings and overrides with their closing mark, the second
        // the isolates. They are dropped rather than replaced, as they have no width of their own.
        if ((u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069)) continue;
        // Tabs and line breaks fall under this as well, so a name cannot add lines to the status
        // text or the legend.
        out += u < 0x20 || u == 0x7f ? QChar(u' ') : c;
    }
    return out;
}

QString OrNone(const QString& text) {
    return text.isEmpty() ? QCoreApplication::translate("quenth::OverviewMapWindow", "（空）") : Shown(text);
}

// 1, 2 or 5 times a power of ten, at most limit metres.
double RoundLength(double limit) {
    // Zero and negative limits have no logarithm.
    if (limit <= 0) return 0;
    // For a limit of 730 the logarithm is about 2.86, so power is 100 and the result 500; for 130
    // the steps 5 and 2 are too long and the result is 100.
    const double power = std::pow(10.0, std::floor(std::log10(limit)));
    for (double step : {5.0, 2.0, 1.0})
        if (step * power <= limit) return step * power;
    // One times power normally fits, so this is reached only when rounding in the logarithm puts
    // power just above limit.
    return power;
}

// RoundLength yields 1, 2 or 5 times a power of ten, so from 1000 metres on the kilometres are
// whole: 500 stays in metres, 2000 becomes 2 kilometres.
QString LengthText(double metres) {
    return metres >= 1000 ? QCoreApplication::translate("quenth::OverviewMapWindow", "%1 千米").arg(metres / 1000)
                          : QCoreApplication::translate("quenth::OverviewMapWindow", "%1 米").arg(metres);
}

// The north arrow in a white disc of the given size, its tip up: the map is
// drawn north up.
void PaintNorthArrow(QPainter& p, const QRect& box) {
    // Pen and brush are changed below; the restore at the end keeps that from the caller's
    // drawing.
    p.save();
    p.setPen(QPen(Qt::black, box.width() / 40.0));
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawEllipse(box);
    const QPointF c = QRectF(box).center();
    const double r = box.width() * 0.36;
    // Two mirrored halves share the edge from the tip down to the notch. One is filled black and
    // the other white, and the pen's outline keeps the white half visible on the white disc.
    QPainterPath left, right;
    left.moveTo(c.x(), c.y() - r);
    left.lineTo(c.x() - r * 0.45, c.y() + r * 0.55);
    left.lineTo(c.x(), c.y() + r * 0.25);
    left.closeSubpath();
    right.moveTo(c.x(), c.y() - r);
    right.lineTo(c.x() + r * 0.45, c.y() + r * 0.55);
    right.lineTo(c.x(), c.y() + r * 0.25);
    right.closeSubpath();
    p.setBrush(Qt::black);
    p.drawPath(left);
    p.setBrush(Qt::white);
    p.drawPath(right);
    p.restore();
}

}  // namespace

// Both Print and PaintOverviewPage take the layout from here, which makes the grabbed map fit its
// box. For a page 2770 wide unit is 10: the title is 100 high, the legend 560 wide, the gap beside
// it 40, and the map gets the remaining 2170. The page must be at least 277 wide, or unit becomes
// 0 and the boxes lose their size.
OverviewSheet OverviewSheetOf(const QRect& page) {
    const int unit = page.width() / 277;  // about a millimetre
    OverviewSheet sheet;
    sheet.title = QRect(page.left(), page.top(), page.width(), unit * 10);
    // QRect's bottom() and right() name the last pixel inside, hence the 1 added here and below to
    // reach the edge.
    const int top = sheet.title.bottom() + 1 + unit * 2;
    const int legendWidth = unit * 56;
    sheet.legend = QRect(page.right() + 1 - legendWidth, top, legendWidth, page.bottom() + 1 - top);
    sheet.map = QRect(page.left(), top, sheet.legend.left() - unit * 4 - page.left(), page.bottom() + 1 - top);
    return sheet;
}

namespace {

// The sheet: the title and the date above, the map (grabbed in the sheet's
// shape, so it fills its box) with its scale bar and north arrow, the legend beside it.
void PaintOverviewPage(QPainter& p, const QRect& page, const QImage& map, const QString& title,
                       const QString& colouringTitle, const QJsonObject& state) {
    const OverviewSheet sheet = OverviewSheetOf(page);
    // Sizes below are multiples of unit, so the sheet keeps its proportions whatever the
    // resolution of the device.
    const int unit = page.width() / 277;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font = p.font();
    // Set in pixels, not points, so that the text grows with unit instead of following the
    // device's resolution.
    font.setPixelSize(unit * 6);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(sheet.title, Qt::AlignLeft | Qt::AlignVCenter, title);
    font.setBold(false);
    font.setPixelSize(unit * 4);
    p.setFont(font);
    p.drawText(sheet.title, Qt::AlignRight | Qt::AlignVCenter,
               QCoreApplication::translate("quenth::OverviewMapWindow", "制图日期 %1")
                   .arg(QDate::currentDate().toString(Qt::ISODate)));

    // A map of another shape is shrunk to fit without distortion, centred across the box and flush
    // with its top. What follows is placed by mapRect, so frame, arrow and scale bar stay on the
    // image itself.
    const QSize drawnSize = map.size().scaled(sheet.map.size(), Qt::KeepAspectRatio);
    const QRect mapRect(sheet.map.left() + (sheet.map.width() - drawnSize.width()) / 2, sheet.map.top(),
                        drawnSize.width(), drawnSize.height());
    p.drawImage(mapRect, map);
    p.setPen(QPen(Qt::black, unit / 4.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(mapRect);
    PaintNorthArrow(p, QRect(mapRect.right() - unit * 16, mapRect.top() + unit * 4, unit * 12, unit * 12));

    // Scale bar, bottom left on the map: the map's metres per screen pixel at the page's size.
    const double metresPerPixel = state.value(QStringLiteral("metresPerPixel")).toDouble();
    // A state without metresPerPixel reads as 0, and the sheet then has no scale bar rather than a
    // wrong one.
    if (metresPerPixel > 0 && !map.isNull()) {
        // The third entry of crop is the width of the map frame in the page's own pixels, the same
        // pixels metresPerPixel refers to. Without it the image's width stands in.
        const double cropWidth = state.value(QStringLiteral("crop")).toArray().at(2).toDouble(map.width());
        // Metres for one pixel of the drawn map, not for one unit. With 2 metres per pixel, a crop
        // 1000 wide and a drawn width of 2000, it is 1; with unit 10 the bar may then stand for at
        // most 400 metres, is rounded to 200, and is 200 pixels long.
        const double metresPerUnit = metresPerPixel * cropWidth / double(drawnSize.width());
        // Rounding down takes away at most three fifths, so the bar comes out between about 16 and
        // 40 units long.
        const double length = RoundLength(metresPerUnit * unit * 40);
        const int bar = int(std::lround(length / metresPerUnit));
        // The 26 units beside the bar are the left margin of 2, a gap of 2 before the text and 22
        // for the text; changing one of them below means changing this sum.
        const QRect back(mapRect.left() + unit * 3, mapRect.bottom() - unit * 13, bar + unit * 26, unit * 10);
        p.fillRect(back, QColor(255, 255, 255, 230));
        const int x = back.left() + unit * 2, y = back.top() + unit * 4;
        p.setPen(QPen(Qt::black, unit / 4.0));
        // The filled left half lets half the length be read off too.
        p.fillRect(QRect(x, y, bar / 2, unit * 2), Qt::black);
        p.drawRect(QRect(x, y, bar, unit * 2));
        p.drawText(QRect(x + bar + unit * 2, y - unit * 2, unit * 22, unit * 6), Qt::AlignLeft | Qt::AlignVCenter,
                   LengthText(length));
    }

    // Legend: each category with its colour and count, then the overlap outline.
    const QJsonArray legend = state.value(QStringLiteral("legend")).toArray();
    const int overlaps = state.value(QStringLiteral("overlaps")).toInt();
    const QString attribution = state.value(QStringLiteral("attribution")).toString();
    const QRect column = sheet.legend;
    const int row = unit * 6;
    int y = column.top();
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(column.left(), y, column.width(), row), Qt::AlignLeft | Qt::AlignVCenter,
               QCoreApplication::translate("quenth::OverviewMapWindow", "图例（%1）").arg(colouringTitle));
    font.setBold(false);
    p.setFont(font);
    y += unit * 8;
    // Rows kept free for what follows the categories: one for overlaps, two for the attribution,
    // and one for the line that counts the categories left out. If 30 rows fit and both are
    // present, 26 remain; of 40 categories 26 are drawn and the line says 14 more.
    const int reserved = (overlaps > 0 ? 1 : 0) + (attribution.isEmpty() ? 0 : 2) + 1;
    const int room = (column.bottom() - y) / row - reserved;
    // On a very low column room can be negative; no category is drawn then.
    const int rows = std::max(0, std::min<int>(int(legend.size()), room));
    // Writes the text beside a swatch and moves y to the next row, so the swatch itself has to be
    // drawn first. It also sets the pen back to black after the swatch's border, and shortens a
    // long name at its end to stay inside the column.
    const auto swatchText = [&](const QString& text) {
        p.setPen(Qt::black);
        p.drawText(QRect(column.left() + unit * 7, y, column.width() - unit * 7, row), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(text, Qt::ElideRight, column.width() - unit * 7));
        y += row;
    };
    for (int i = 0; i < rows; ++i) {
        const QJsonObject e = legend.at(i).toObject();
        const QRect swatch(column.left(), y + unit, unit * 4, unit * 4);
        p.fillRect(swatch, QColor(e.value(QStringLiteral("colour")).toString()));
        p.setPen(QPen(QColor(0, 0, 0, 90), unit / 4.0));
        p.drawRect(swatch);
        swatchText(QCoreApplication::translate("quenth::OverviewMapWindow", "%1（%2）")
                       .arg(Shown(e.value(QStringLiteral("name")).toString()))
                       .arg(e.value(QStringLiteral("count")).toInt()));
    }
    if (rows < legend.size()) {
        p.drawText(QRect(column.left(), y, column.width(), row), Qt::AlignLeft | Qt::AlignVCenter,
                   QCoreApplication::translate("quenth::OverviewMapWindow", "…另 %1 项").arg(legend.size() - rows));
        y += row;
    }
    if (overlaps > 0) {
        QPen dashed(QColor(0xff, 0, 0), unit * 0.6, Qt::DashLine);
        p.setPen(dashed);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(column.left(), y + unit, unit * 4, unit * 4));
        swatchText(QCoreApplication::translate("quenth::OverviewMapWindow", "与其他地块重叠（%1）").arg(overlaps));
    }
    // Anchored to the bottom of the column, not to y: it fills the two rows reserved above,
    // however short the legend is.
    if (!attribution.isEmpty()) {
        font.setPixelSize(unit * 3);
        p.setFont(font);
        p.setPen(Qt::darkGray);
        p.drawText(QRect(column.left(), column.bottom() - row * 2, column.width(), row * 2),
                   Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap,
                   QCoreApplication::translate("quenth::OverviewMapWindow", "底图：%1").arg(Shown(attribution)));
    }
}

// The configured base map under the fields, or the grid when there is none.
OverviewBase OverviewBaseOf(const BaseMapSource& source) {
    // For a source of kind None the tile template stays unset and only the caption is filled in.
    OverviewBase base;
    if (source.kind == BaseMapSource::Kind::None) {
        base.attribution = QCoreApplication::translate("quenth::OverviewMapWindow", "经纬网格");
        return base;
    }
    base.tileUrlTemplate = source.tileUrlTemplate;
    base.attribution = source.attribution;
    base.minZoom = source.minZoom;
    base.maxZoom = source.maxZoom;
    // Bounds are passed on as left, top, right, bottom; a source without them leaves them unset.
    if (source.bounds)
        base.bounds =
            std::array{source.bounds->left(), source.bounds->top(), source.bounds->right(), source.bounds->bottom()};
    return base;
}

}  // namespace

// The console is the page's way to talk to the window. A line counts as a message when it starts
// with the prefix and the rest is a JSON object; other output, such as a library's warnings, is
// dropped silently.
void OverviewWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& text, int,
                                               const QString&) {
    const QLatin1String prefix(kOverviewMessagePrefix);
    if (!text.startsWith(prefix)) return;
    const QJsonDocument json = QJsonDocument::fromJson(text.mid(prefix.size()).toUtf8());
    if (json.isObject()) emit message(json.object());
}

QString OverviewBoxText(const OverviewBoxSums& sums) {
    return QCoreApplication::translate("quenth::OverviewMapWindow", "框选 %1 块　%2 亩　应收 %3　已收 %4")
        .arg(sums.count)
        .arg(sums.mu, 0, 'f', 2)
        .arg(YuanText(sums.due), YuanText(sums.paid));
}

// Builds the controls, then starts two things that run side by side: the page's loading and the
// reading of the archive. Either may be ready first, since Send holds scripts back until the page
// has loaded.
OverviewMapWindow::OverviewMapWindow(const QString& location, const Settings& settings, const LedgerFilter& filter,
                                     QWidget* parent)
    : QDialog(parent),
      filter_(filter),
      location_(location),
      settings_(settings),
      threshold_(OverlapThresholdOf(settings, nullptr)),
      title_(tr("总览地图")) {
    setWindowTitle(title_);
    setObjectName(QStringLiteral("overviewMap"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    // As large as it always opened where the screen has the room; on a
    // smaller screen within its free area, the window manager's frame and
    // title bar left round it, so that the buttons stay on screen.
    const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 1100, 760);
    // On a free area of 1024 by 768 the window becomes 1000 by 704.
    resize(std::min(1100, free.width() - 24), std::min(760, free.height() - 64));

    auto* tools = new QHBoxLayout;
    auto* colouringLabel = new QLabel(tr("着色(&C)："), this);
    colouring_ = new QComboBox(this);
    // The order must match the values of OverviewColouring, because the index is cast to it and
    // back.
    colouring_->addItems({tr("按客户"), tr("按收款"), tr("按作业类型")});
    colouringLabel->setBuddy(colouring_);
    auto* fit = new QPushButton(tr("适合窗口(&F)"), this);
    boxButton_ = new QPushButton(tr("框选(&B)"), this);
    boxButton_->setCheckable(true);
    boxButton_->setToolTip(tr("拖出一个矩形，汇总其中地块的块数、亩数、应收和已收（也可按住 Shift 拖动）"));
    selectButton_ = new QPushButton(tr("在台账中选中(&S)"), this);
    selectButton_->setObjectName(QStringLiteral("overviewSelectInLedger"));
    selectButton_->setToolTip(tr("在台账中选中框内的地块"));
    // Stays off until a box has caught at least one field.
    selectButton_->setEnabled(false);
    auto* png = new QPushButton(tr("导出图片(&I)…"), this);
    png->setObjectName(QStringLiteral("overviewExportPng"));
    auto* pdf = new QPushButton(tr("导出 PDF(&P)…"), this);
    pdf->setObjectName(QStringLiteral("overviewExportPdf"));
    auto* close = new QPushButton(tr("关闭"), this);
    tools->addWidget(colouringLabel);
    tools->addWidget(colouring_);
    tools->addWidget(fit);
    tools->addWidget(boxButton_);
    tools->addWidget(selectButton_);
    tools->addStretch(1);
    tools->addWidget(png);
    tools->addWidget(pdf);
    tools->addWidget(close);

    view_ = new QWebEngineView(this);
    const BaseMapSource source = ConfiguredBaseMap(settings);
    if (source.kind == BaseMapSource::Kind::None) {
        page_ = new OverviewWebPage(view_);
    } else {
        // Tiles through a profile of the map's own, so that the main window's
        // map keeps its tile handler.  Made after the view: the page, a child
        // of the view, goes before its profile.
        auto* profile = new QWebEngineProfile(this);
        InstallTileScheme(profile, settings);
        page_ = new OverviewWebPage(profile, view_);
    }
    view_->setPage(page_);

    auto* bottom = new QHBoxLayout;
    info_ = new QLabel(tr("正在读取档案…"), this);
    info_->setObjectName(QStringLiteral("overviewInfo"));
    // Names come from the instrument's user: never markup.
    info_->setTextFormat(Qt::PlainText);
    info_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    progress_ = new QProgressBar(this);
    progress_->setMaximumWidth(240);
    // An empty range shows a busy bar; the real range is set once the fields are counted.
    progress_->setRange(0, 0);
    bottom->addWidget(info_, 1);
    bottom->addWidget(progress_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(view_, 1);
    layout->addLayout(bottom);

    connect(colouring_, &QComboBox::currentIndexChanged, this,
            [this](int index) { SetColouring(static_cast<OverviewColouring>(index)); });
    connect(fit, &QPushButton::clicked, this, &OverviewMapWindow::FitAll);
    connect(boxButton_, &QPushButton::toggled, this, &OverviewMapWindow::SetBoxMode);
    connect(selectButton_, &QPushButton::clicked, this, [this] { emit selectInLedger(boxed_); });
    connect(png, &QPushButton::clicked, this, &OverviewMapWindow::AskExportPng);
    connect(pdf, &QPushButton::clicked, this, &OverviewMapWindow::AskExportPdf);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(page_, &OverviewWebPage::message, this, &OverviewMapWindow::OnMessage);
    connect(page_, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (!ok) return Fail(tr("总览地图页面加载失败"));
        // Set before the queue is emptied, so that later scripts go straight to the page. The
        // queued ones run in the order they were sent, as fields must be there before the script
        // that finishes them.
        loaded_ = true;
        for (const QString& script : std::exchange(waiting_, {})) page_->runJavaScript(script);
    });

    QString why;
    if (!LeafletInstalled(&why)) {
        // The archive is not opened in this case: the window stays with the reason in its status
        // line.
        Fail(why);
        return;
    }
    page_->setHtml(OverviewPageHtml(OverviewBaseOf(source)), OverviewBaseUrl());

    // The archive opens first and counts the fields for the progress; the pages follow one after another.
    jobs_.Run(
        this,
        [location, settings, filter](ParcelArchive& archive) {
            QString error;
            // The archive stays open after this job; the later page jobs use it without opening it
            // again.
            if (!archive.Open(location, &error, settings, ParcelArchive::Purpose::Reading)) return std::pair{-1, error};
            const std::optional<int> count = archive.LedgerCount(filter, &error);
            return count ? std::pair{*count, QString()} : std::pair{-1, error};
        },
        [this](const std::pair<int, QString>& counted) {
            // The error text marks the failure, not the -1 beside it.
            if (!counted.second.isEmpty()) return Fail(counted.second);
            total_ = counted.first;
            // At least 1, because a range of 0 to 0 would turn the bar back into a busy one when
            // the filter matches nothing.
            progress_->setRange(0, std::max(total_, 1));
            progress_->setValue(0);
            // An empty cursor starts at the first field.
            FetchPage({});
        });
}

OverviewMapWindow::~OverviewMapWindow() = default;

// Reads one page and, from its reply, asks for the next, so a single page is under way at a time.
// That is what makes sent_ usable as the first index of the page being read: it moves on only when
// that page has arrived.
void OverviewMapWindow::FetchPage(const LedgerFeatureCursor& after) {
    // The count was taken earlier and the archive may have grown since; the larger number keeps
    // the text from saying 120 / 100.
    info_->setText(tr("正在读取地块… %1 / %2").arg(sent_).arg(std::max(total_, sent_)));
    jobs_.Run(
        this,
        [filter = filter_, after, firstIndex = sent_](ParcelArchive& archive) {
            return FetchFeatures(archive, filter, after, firstIndex);
        },
        [this](const FetchedPage& fetched) {
            // Ends the chain: no further page is asked for and the finish script is not sent.
            if (!fetched.error.isEmpty()) return Fail(fetched.error);
            for (const OverviewFeature& f : fetched.fields) {
                // Taken before the push, so it is the position the field is about to get, the same
                // index the page's script uses.
                indexOfKey_.insert(f.key, int(fields_.size()));
                fields_.push_back(f);
            }
            lengths_.insert(lengths_.end(), fetched.lengths.begin(), fetched.lengths.end());
            if (!fetched.script.isEmpty()) Send(fetched.script);
            sent_ += fetched.count;
            progress_->setValue(std::min(sent_, progress_->maximum()));
            // The finish script below must follow the last page, hence the return here.
            if (fetched.more) return FetchPage(fetched.next);
            info_->setText(tr("正在绘制 %1 块地…").arg(sent_));
            Send(OverviewFinishScript(true));
        });
}

// Started from the page's drawn message, so outlines are added to a map that is already complete
// and usable. The job works on copies of the location, settings and threshold and does not touch
// the window; its reply does.
void OverviewMapWindow::OutlineOverlaps() {
    // On a connection of its own, not the window's archive thread: a first
    // check of a large archive takes seconds, and closing the map must not
    // wait for it.
    StartDetachedJob(
        this, QString(),
        [location = location_, settings = settings_, threshold = threshold_](BackgroundJob&) {
            ParcelArchive archive;
            QString error;
            if (!archive.Open(location, &error, settings, ParcelArchive::Purpose::Reading)) return QStringList();
            // The pairs the archive keeps while they fit it; otherwise checked
            // afresh, which keeps them for the ledger as well.
            if (archive.OverlapsCurrent(threshold, &error).value_or(false))
                if (std::optional<QStringList> keys = archive.KeptOverlapKeys(&error)) return *keys;
            // An archive that cannot keep them (read-only) still shows them.
            std::optional<std::vector<AreaOverlap>> overlaps = archive.CheckOverlaps(threshold, &error);
            // Tried when CheckOverlaps gives no result; if this gives none either, the list stays
            // empty.
            if (!overlaps) overlaps = archive.Overlaps(threshold, &error);
            QStringList keys;
            if (overlaps)
                for (const AreaOverlap& pair : *overlaps) keys << pair.keyA << pair.keyB;
            // A field can be in several pairs: A with B and B with C gives A, B, B, C, of which A,
            // B, C remain.
            keys.removeDuplicates();
            return keys;
        },
        [this](const QStringList& keys) {
            // Nothing to outline when the check fails: the map itself is complete.
            if (!keys.isEmpty()) SetOverlappingKeys(keys);
            // These are the keys found in the whole archive, including fields the filter left off
            // the map, so the number in the signal can exceed the outlines drawn. The signal is
            // sent for an empty result too.
            overlapKeys_ = keys;
            emit overlapsOutlined(int(keys.size()));
        });
}

// Before the page has loaded its functions do not exist yet, so scripts are queued and run by the
// loadFinished handler.
void OverviewMapWindow::Send(const QString& script) {
    if (loaded_)
        page_->runJavaScript(script);
    else
        waiting_ << script;
}

// Puts the reason where the progress was and leaves the window open; ending the work under way is
// up to the caller, which returns after this.
void OverviewMapWindow::Fail(const QString& message) {
    progress_->hide();
    info_->setText(message);
    emit failed(message);
}

// Handles one message of the page by its type; unknown types are ignored. Indexes in messages are
// checked against fields_ before use.
void OverviewMapWindow::OnMessage(const QJsonObject& message) {
    const QString type = message.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("drawn")) {
        // Print refuses to work until this is set, so a half drawn map cannot be exported.
        drawn_ = true;
        progress_->hide();
        const int count = message.value(QStringLiteral("count")).toInt();
        info_->setText(count ? tr("共 %1 块地。点击地块查看，按住 Shift 拖动框选汇总。").arg(count)
                             : tr("台账的筛选条件下没有带图形的记录。"));
        emit allDrawn(count);
        if (count > 0) OutlineOverlaps();
    } else if (type == QLatin1String("click")) {
        // An absent index, or one that is no whole number, becomes -1 and is turned away below.
        const qint64 index = message.value(QStringLiteral("index")).toInteger(-1);
        if (index < 0 || index >= qint64(fields_.size())) return;
        const OverviewFeature& f = fields_[std::size_t(index)];
        // The five texts go in through a single arg call, which replaces the places in one pass.
        // With chained calls a customer named "%2" would be taken for the next place. The parts
        // below are appended for the same reason.
        QString text = tr("%1　客户：%2　地块：%3　作业：%4　时间：%5")
                           .arg(KindName(f.kind), OrNone(f.customer), OrNone(f.fieldName), OrNone(f.workType), f.time);
        if (f.kind == kAreaRecord) text += tr("　面积 %1 亩").arg(f.areaMu, 0, 'f', 2);
        if (f.kind == kLineRecord && std::size_t(index) < lengths_.size())
            text += tr("　长度 %1 米").arg(lengths_[std::size_t(index)], 0, 'f', 1);
        text += tr("　应收 %1　已收 %2").arg(YuanText(f.due), YuanText(f.paid));
        info_->setText(text);
        emit recordClicked(f.kind, f.key);
    } else if (type == QLatin1String("box")) {
        // The sums are taken as the page reports them; only the indexes are looked up here, to
        // learn which records were caught.
        OverviewBoxSums sums;
        sums.count = message.value(QStringLiteral("count")).toInt();
        sums.mu = message.value(QStringLiteral("mu")).toDouble();
        sums.due = message.value(QStringLiteral("due")).toInteger();
        sums.paid = message.value(QStringLiteral("paid")).toInteger();
        // A new box replaces the earlier selection, and an empty one disables the button again.
        boxed_.clear();
        for (const QJsonValue index : message.value(QStringLiteral("indexes")).toArray())
            if (const qint64 i = index.toInteger(-1); i >= 0 && i < qint64(fields_.size()))
                boxed_.push_back({fields_[std::size_t(i)].kind, fields_[std::size_t(i)].key});
        selectButton_->setEnabled(!boxed_.empty());
        info_->setText(OverviewBoxText(sums));
        emit boxSelected(sums);
    } else if (type == QLatin1String("print")) {
        Grab(message.value(QStringLiteral("state")).toObject());
    }
}

QString OverviewMapWindow::InfoText() const { return info_->text(); }

void OverviewMapWindow::SetColouring(OverviewColouring colouring) {
    // When called from code the combo box is moved first; its signal comes back here with the
    // indexes equal, which ends the round.
    if (colouring_->currentIndex() != int(colouring)) colouring_->setCurrentIndex(int(colouring));
    Send(OverviewColouringScript(colouring));
}

void OverviewMapWindow::FitAll() { Send(OverviewFitScript()); }

void OverviewMapWindow::SetBoxMode(bool on) {
    // The button's toggled signal leads back here; the comparison stops it from going round again.
    if (boxButton_->isChecked() != on) boxButton_->setChecked(on);
    Send(OverviewBoxModeScript(on));
}

void OverviewMapWindow::SetOverlappingKeys(const QStringList& keys) {
    // Only the fields on the map: the filter may leave out one of a pair.
    std::vector<int> indexes;
    for (const QString& key : keys)
        if (const int index = IndexOf(key); index >= 0) indexes.push_back(index);
    Send(OverviewOverlapScript(indexes));
}

// Gives -1 for a key that is not on the map.
int OverviewMapWindow::IndexOf(const QString& key) const { return indexOfKey_.value(key, -1); }

// Starts an export: the page is asked for its print frame, answers with a print message, and Grab
// passes the image to then. A filled printing_ marks an export under way; a second request, or one
// before the map is drawn, gets a null image at once.
void OverviewMapWindow::Print(Printed then) {
    if (!drawn_ || printing_) return then(QImage(), {});
    printing_ = std::move(then);
    // The PNG's layout sets the frame's shape for the PDF as well; there PaintOverviewPage evens
    // out a slight difference by fitting the map into its box.
    const OverviewSheet sheet = OverviewSheetOf(
        QRect(0, 0, kOverviewPngWidth, kOverviewPngHeight)
            .adjusted(kOverviewPngMargin, kOverviewPngMargin, -kOverviewPngMargin, -kOverviewPngMargin));
    page_->runJavaScript(QStringLiteral("overview.printMode(true, %1);")
                             .arg(double(sheet.map.width()) / sheet.map.height(), 0, 'g', 10));
    // A page that never answers fails the export rather than leaving it waiting.
    QTimer::singleShot(10000, this, [this] {
        // Already empty when the export was answered in time.
        if (!printing_) return;
        page_->runJavaScript(QStringLiteral("overview.printMode(false);"));
        // Emptied before the call, so the callback runs once and may itself start another export.
        std::exchange(printing_, {})(QImage(), {});
    });
}

void OverviewMapWindow::Grab(const QJsonObject& state) {
    // An answer that comes after the time limit finds nothing to serve.
    if (!printing_) return;
    // The page has drawn the frame; give the view a moment to show it.
    QTimer::singleShot(150, this, [this, state] {
        // Checked again, because the time limit may have ended the export during the short wait.
        if (!printing_) return;
        // The image must be taken before the page is told to leave its print frame.
        const QImage shot = view_->grab().toImage();
        page_->runJavaScript(QStringLiteral("overview.printMode(false);"));
        const QJsonArray crop = state.value(QStringLiteral("crop")).toArray();
        // The image is in device pixels, the crop in the page's pixels. A view 1200 wide on a
        // screen scaled to 150 percent gives an image 1800 wide, so the ratio is 1.5 and a crop
        // starting at 100 is cut from 150.
        const double ratio = view_->width() > 0 ? double(shot.width()) / view_->width() : 1.0;
        const QRect part(
            int(std::lround(crop.at(0).toDouble() * ratio)), int(std::lround(crop.at(1).toDouble() * ratio)),
            int(std::lround(crop.at(2).toDouble() * ratio)), int(std::lround(crop.at(3).toDouble() * ratio)));
        // Without a usable crop the whole view is taken. The intersection keeps rounding from
        // reaching past the image, where copy would add blank pixels.
        const QImage map = part.isEmpty() ? shot : shot.copy(part.intersected(shot.rect()));
        std::exchange(printing_, {})(map, state);
    });
}

void OverviewMapWindow::Paint(QPainter& painter, const QRect& page, const QImage& map, const QJsonObject& state) const {
    PaintOverviewPage(painter, page, map, title_, colouring_->currentText(), state);
}

// Reports through done, with an error text on failure. The result comes later through the event
// loop, or at once when Print refuses.
void OverviewMapWindow::ExportPng(const QString& path, std::function<void(bool, const QString&)> done) {
    Print([this, path, done = std::move(done)](const QImage& map, const QJsonObject& state) {
        if (map.isNull()) return done(false, tr("无法生成地图图片"));
        QImage sheet(kOverviewPngWidth, kOverviewPngHeight, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        sheet.setDotsPerMeterX(5906);  // 150 dots per inch
        sheet.setDotsPerMeterY(5906);
        {
            // The inner block ends the painter before the image is encoded.
            QPainter painter(&sheet);
            Paint(
                painter,
                sheet.rect().adjusted(kOverviewPngMargin, kOverviewPngMargin, -kOverviewPngMargin, -kOverviewPngMargin),
                map, state);
        }
        // Encoded in memory first, so a failed encoding never reaches the file at path.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!sheet.save(&buffer, "PNG")) return done(false, tr("无法生成地图图片"));
        QString error;
        const bool ok = WriteFileAtomically(path, bytes, &error);
        done(ok, error);
    });
}

void OverviewMapWindow::ExportPdf(const QString& path, std::function<void(bool, const QString&)> done) {
    Print([this, path, done = std::move(done)](const QImage& map, const QJsonObject& state) {
        if (map.isNull()) return done(false, tr("无法生成地图图片"));
        QByteArray bytes;
        {
            // Leaving this block destroys painter, writer and buffer in that order, which
            // completes the document in bytes before it is written out.
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter pdf(&buffer);
            pdf.setTitle(title_);
            pdf.setCreator(QStringLiteral("Quenth"));
            // A4 across is 297 millimetres, less two margins of 10 leaves 277, the number
            // OverviewSheetOf divides by. At 300 dots per inch that is about 3271 pixels, so unit
            // is 11.
            pdf.setResolution(300);
            pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                          QPageLayout::Millimeter));
            QPainter painter(&pdf);
            Paint(painter, painter.viewport(), map, state);
        }
        QString error;
        const bool ok = WriteFileAtomically(path, bytes, &error);
        done(ok, error);
    });
}

void OverviewMapWindow::AskExportPng() {
    const std::optional<QString> path =
        Prompts().SaveFile({QStringLiteral("png"), QStringLiteral("总览地图.png"), tr("PNG 图片(*.png)|*.png||")});
    // No path means the user cancelled, and nothing is exported or shown.
    if (!path) return;
    // The name with its extension is used for writing and in the message, so the user reads where
    // the file really is.
    const QString file = WithExtension(*path, QStringLiteral("png"));
    ExportPng(file, [file](bool ok, const QString& error) {
        ShowMessage(ok ? tr("总览地图已保存到 %1").arg(QDir::toNativeSeparators(file)) : error);
    });
}

void OverviewMapWindow::AskExportPdf() {
    const std::optional<QString> path =
        Prompts().SaveFile({QStringLiteral("pdf"), QStringLiteral("总览地图.pdf"), tr("PDF 文件(*.pdf)|*.pdf||")});
    if (!path) return;
    const QString file = WithExtension(*path, QStringLiteral("pdf"));
    // The callback keeps its own copy of the name, as it usually runs after this method has
    // returned.
    ExportPdf(file, [file](bool ok, const QString& error) {
        ShowMessage(ok ? tr("总览地图已保存到 %1").arg(QDir::toNativeSeparators(file)) : error);
    });
}

}  // namespace quenth
