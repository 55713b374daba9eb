#include "gui/maps/OverviewMapWindow.h"

#include "core/OutputFiles.h"
#include "core/Prompts.h"
#include "gui/maps/TileSchemeHandler.h"
#include "map/BaseMap.h"
#include "map/Leaflet.h"

#include <QBuffer>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <cmath>

namespace quenth {
namespace {

// One page of fields, read and turned into the page's script on the archive's thread.
struct FetchedPage {
    QString script;
    std::vector<OverviewFeature> fields;  // without their vertices
    int count = 0;
    bool more = false;
    LedgerFeatureCursor next;
    QString error;
};

FetchedPage FetchFeatures(const ParcelArchive& archive, const LedgerFilter& filter, const LedgerFeatureCursor& after,
                          int firstIndex) {
    FetchedPage fetched;
    QString error;
    std::optional<LedgerFeaturePage> page = archive.LedgerFeatures(filter, after, kOverviewBatch, &error);
    if (!page) {
        fetched.error = error;
        return fetched;
    }
    std::vector<OverviewFeature> features;
    features.reserve(page->features.size());
    for (LedgerFeature& f : page->features)
        features.push_back({f.kind, std::move(f.key), std::move(f.xy), std::move(f.parts), std::move(f.customer),
                            std::move(f.workType), std::move(f.fieldName), std::move(f.time), f.areaMu, f.due, f.paid});
    fetched.count = int(features.size());
    if (!features.empty()) fetched.script = OverviewAddScript(features, firstIndex);
    for (OverviewFeature& f : features) {
        f.xy = {};
        f.parts = {};
    }
    fetched.fields = std::move(features);
    fetched.more = page->more;
    fetched.next = page->next;
    return fetched;
}

QString KindName(RecordKind kind) {
    return kind == kAreaRecord   ? QStringLiteral("面积")
           : kind == kLineRecord ? QStringLiteral("线")
                                 : QStringLiteral("点");
}

QString OrNone(const QString& text) { return text.isEmpty() ? QStringLiteral("（空）") : text; }

// 1, 2 or 5 times a power of ten, at most limit metres.
double RoundLength(double limit) {
    if (limit <= 0) return 0;
    const double power = std::pow(10.0, std::floor(std::log10(limit)));
    for (double step : {5.0, 2.0, 1.0})
        if (step * power <= limit) return step * power;
    return power;
}

QString LengthText(double metres) {
    return metres >= 1000 ? QStringLiteral("%1 千米").arg(metres / 1000) : QStringLiteral("%1 米").arg(metres);
}

// The page of the PDF: title and date, the map image, the legend beside it
// and a scale bar under it.
void PaintOverviewPage(QPainter& p, const QRect& page, const QImage& map, const QString& title,
                       const QString& colouringTitle, const QJsonArray& legend, double metresPerPixel) {
    const int unit = page.width() / 280;  // about a millimetre
    QFont font = p.font();
    font.setPixelSize(unit * 6);
    font.setBold(true);
    p.setFont(font);
    const QRect titleBox(page.left(), page.top(), page.width(), unit * 9);
    p.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter, title);
    font.setBold(false);
    font.setPixelSize(unit * 4);
    p.setFont(font);
    p.drawText(titleBox, Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("制图日期 %1").arg(QDate::currentDate().toString(Qt::ISODate)));

    const int legendWidth = unit * 58;
    const QRect mapBox(page.left(), titleBox.bottom() + unit * 3, page.width() - legendWidth - unit * 4,
                       page.height() - titleBox.height() - unit * 16);
    const QSize drawnSize = map.size().scaled(mapBox.size(), Qt::KeepAspectRatio);
    const QRect mapRect(mapBox.topLeft(), drawnSize);
    p.drawImage(mapRect, map);
    p.setPen(QPen(Qt::black, unit / 4.0));
    p.drawRect(mapRect);

    // Scale bar: the map's metres per screen pixel at the page's size.
    if (metresPerPixel > 0 && !map.isNull()) {
        const double metresPerUnit = metresPerPixel * map.width() / double(drawnSize.width());
        const double length = RoundLength(metresPerUnit * unit * 50);
        const int bar = int(std::lround(length / metresPerUnit));
        const int y = mapRect.bottom() + unit * 6;
        const int x = mapRect.left();
        p.fillRect(QRect(x, y, bar / 2, unit * 2), Qt::black);
        p.drawRect(QRect(x, y, bar, unit * 2));
        p.drawText(QRect(x + bar + unit * 2, y - unit * 2, unit * 40, unit * 6), Qt::AlignLeft | Qt::AlignVCenter,
                   LengthText(length));
    }

    // Legend.
    int y = mapBox.top();
    const int x = page.right() - legendWidth;
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(x, y, legendWidth, unit * 6), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("图例（%1）").arg(colouringTitle));
    font.setBold(false);
    p.setFont(font);
    y += unit * 8;
    const int rows = std::min<int>(int(legend.size()), (mapBox.bottom() - y) / (unit * 6) - 1);
    for (int i = 0; i < rows; ++i) {
        const QJsonObject e = legend.at(i).toObject();
        p.fillRect(QRect(x, y + unit, unit * 4, unit * 4), QColor(e.value(QStringLiteral("colour")).toString()));
        p.drawRect(QRect(x, y + unit, unit * 4, unit * 4));
        p.drawText(QRect(x + unit * 6, y, legendWidth - unit * 6, unit * 6), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("%1（%2）")
                       .arg(e.value(QStringLiteral("name")).toString())
                       .arg(e.value(QStringLiteral("count")).toInt()));
        y += unit * 6;
    }
    if (rows < legend.size())
        p.drawText(QRect(x, y, legendWidth, unit * 6), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("…另 %1 项").arg(legend.size() - rows));
}

// The configured base map under the fields, or the grid when there is none.
OverviewBase OverviewBaseOf(const BaseMapSource& source) {
    OverviewBase base;
    if (source.kind == BaseMapSource::Kind::None) {
        base.attribution = QStringLiteral("经纬网格");
        return base;
    }
    base.tileUrlTemplate = source.tileUrlTemplate;
    base.attribution = source.attribution;
    base.minZoom = source.minZoom;
    base.maxZoom = source.maxZoom;
    if (source.bounds)
        base.bounds =
            std::array{source.bounds->left(), source.bounds->top(), source.bounds->right(), source.bounds->bottom()};
    return base;
}

}  // namespace

void OverviewWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& text, int,
                                               const QString&) {
    const QLatin1String prefix(kOverviewMessagePrefix);
    if (!text.startsWith(prefix)) return;
    const QJsonDocument json = QJsonDocument::fromJson(text.mid(prefix.size()).toUtf8());
    if (json.isObject()) emit message(json.object());
}

QString OverviewBoxText(const OverviewBoxSums& sums) {
    return QStringLiteral("框选 %1 块　%2 亩　应收 %3　已收 %4")
        .arg(sums.count)
        .arg(sums.mu, 0, 'f', 2)
        .arg(YuanText(sums.due), YuanText(sums.paid));
}

OverviewMapWindow::OverviewMapWindow(const QString& location, const Settings& settings, const LedgerFilter& filter,
                                     QWidget* parent)
    : QDialog(parent),
      filter_(filter),
      location_(location),
      settings_(settings),
      threshold_(OverlapThresholdOf(settings, nullptr)),
      title_(QStringLiteral("总览地图")) {
    setWindowTitle(title_);
    setObjectName(QStringLiteral("overviewMap"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    resize(1100, 760);

    auto* tools = new QHBoxLayout;
    auto* colouringLabel = new QLabel(QStringLiteral("着色(&C)："), this);
    colouring_ = new QComboBox(this);
    colouring_->addItems({QStringLiteral("按客户"), QStringLiteral("按收款"), QStringLiteral("按作业类型")});
    colouringLabel->setBuddy(colouring_);
    auto* fit = new QPushButton(QStringLiteral("适合窗口(&F)"), this);
    boxButton_ = new QPushButton(QStringLiteral("框选(&B)"), this);
    boxButton_->setCheckable(true);
    boxButton_->setToolTip(QStringLiteral("拖出一个矩形，汇总其中地块的块数、亩数、应收和已收（也可按住 Shift 拖动）"));
    auto* png = new QPushButton(QStringLiteral("导出图片(&I)…"), this);
    auto* pdf = new QPushButton(QStringLiteral("导出 PDF(&P)…"), this);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    tools->addWidget(colouringLabel);
    tools->addWidget(colouring_);
    tools->addWidget(fit);
    tools->addWidget(boxButton_);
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
    info_ = new QLabel(QStringLiteral("正在读取档案…"), this);
    info_->setObjectName(QStringLiteral("overviewInfo"));
    info_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    progress_ = new QProgressBar(this);
    progress_->setMaximumWidth(240);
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
    connect(png, &QPushButton::clicked, this, &OverviewMapWindow::AskExportPng);
    connect(pdf, &QPushButton::clicked, this, &OverviewMapWindow::AskExportPdf);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(page_, &OverviewWebPage::message, this, &OverviewMapWindow::OnMessage);
    connect(page_, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (!ok) return Fail(QStringLiteral("总览地图页面加载失败"));
        loaded_ = true;
        for (const QString& script : std::exchange(waiting_, {})) page_->runJavaScript(script);
    });

    QString why;
    if (!LeafletInstalled(&why)) {
        Fail(why);
        return;
    }
    page_->setHtml(OverviewPageHtml(OverviewBaseOf(source)), OverviewBaseUrl());

    // The archive opens first and counts the fields for the progress; the pages follow one after another.
    jobs_.Run(
        this,
        [location, settings, filter](ParcelArchive& archive) {
            QString error;
            if (!archive.Open(location, &error, settings, ParcelArchive::Purpose::Reading)) return std::pair{-1, error};
            const std::optional<int> count = archive.LedgerCount(filter, &error);
            return count ? std::pair{*count, QString()} : std::pair{-1, error};
        },
        [this](const std::pair<int, QString>& counted) {
            if (!counted.second.isEmpty()) return Fail(counted.second);
            total_ = counted.first;
            progress_->setRange(0, std::max(total_, 1));
            progress_->setValue(0);
            FetchPage({});
        });
}

OverviewMapWindow::~OverviewMapWindow() = default;

void OverviewMapWindow::FetchPage(const LedgerFeatureCursor& after) {
    info_->setText(QStringLiteral("正在读取地块… %1 / %2").arg(sent_).arg(std::max(total_, sent_)));
    jobs_.Run(
        this,
        [filter = filter_, after, firstIndex = sent_](ParcelArchive& archive) {
            return FetchFeatures(archive, filter, after, firstIndex);
        },
        [this](const FetchedPage& fetched) {
            if (!fetched.error.isEmpty()) return Fail(fetched.error);
            for (const OverviewFeature& f : fetched.fields) {
                indexOfKey_.insert(f.key, int(fields_.size()));
                fields_.push_back(f);
            }
            if (!fetched.script.isEmpty()) Send(fetched.script);
            sent_ += fetched.count;
            progress_->setValue(std::min(sent_, progress_->maximum()));
            if (fetched.more) return FetchPage(fetched.next);
            info_->setText(QStringLiteral("正在绘制 %1 块地…").arg(sent_));
            Send(OverviewFinishScript(true));
        });
}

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
            if (!overlaps) overlaps = archive.Overlaps(threshold, &error);
            QStringList keys;
            if (overlaps)
                for (const AreaOverlap& pair : *overlaps) keys << pair.keyA << pair.keyB;
            keys.removeDuplicates();
            return keys;
        },
        [this](const QStringList& keys) {
            // Nothing to outline when the check fails: the map itself is complete.
            if (!keys.isEmpty()) SetOverlappingKeys(keys);
            overlapKeys_ = keys;
            emit overlapsOutlined(int(keys.size()));
        });
}

void OverviewMapWindow::Send(const QString& script) {
    if (loaded_)
        page_->runJavaScript(script);
    else
        waiting_ << script;
}

void OverviewMapWindow::Fail(const QString& message) {
    progress_->hide();
    info_->setText(message);
    emit failed(message);
}

void OverviewMapWindow::OnMessage(const QJsonObject& message) {
    const QString type = message.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("drawn")) {
        drawn_ = true;
        progress_->hide();
        const int count = message.value(QStringLiteral("count")).toInt();
        info_->setText(count ? QStringLiteral("共 %1 块地。点击地块查看，按住 Shift 拖动框选汇总。").arg(count)
                             : QStringLiteral("台账的筛选条件下没有带图形的记录。"));
        emit allDrawn(count);
        if (count > 0) OutlineOverlaps();
    } else if (type == QLatin1String("click")) {
        const qint64 index = message.value(QStringLiteral("index")).toInteger(-1);
        if (index < 0 || index >= qint64(fields_.size())) return;
        const OverviewFeature& f = fields_[std::size_t(index)];
        QString text = QStringLiteral("%1　客户：%2　地块：%3　作业：%4　时间：%5")
                           .arg(KindName(f.kind), OrNone(f.customer), OrNone(f.fieldName), OrNone(f.workType), f.time);
        if (f.kind == kAreaRecord) text += QStringLiteral("　%1 亩").arg(f.areaMu, 0, 'f', 2);
        text += QStringLiteral("　应收 %1　已收 %2").arg(YuanText(f.due), YuanText(f.paid));
        info_->setText(text);
        emit recordClicked(f.kind, f.key);
    } else if (type == QLatin1String("box")) {
        OverviewBoxSums sums;
        sums.count = message.value(QStringLiteral("count")).toInt();
        sums.mu = message.value(QStringLiteral("mu")).toDouble();
        sums.due = message.value(QStringLiteral("due")).toInteger();
        sums.paid = message.value(QStringLiteral("paid")).toInteger();
        info_->setText(OverviewBoxText(sums));
        emit boxSelected(sums);
    }
}

QString OverviewMapWindow::InfoText() const { return info_->text(); }

void OverviewMapWindow::SetColouring(OverviewColouring colouring) {
    if (colouring_->currentIndex() != int(colouring)) colouring_->setCurrentIndex(int(colouring));
    Send(OverviewColouringScript(colouring));
}

void OverviewMapWindow::FitAll() { Send(OverviewFitScript()); }

void OverviewMapWindow::SetBoxMode(bool on) {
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

int OverviewMapWindow::IndexOf(const QString& key) const { return indexOfKey_.value(key, -1); }

bool OverviewMapWindow::ExportPng(const QString& path, QString* error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!view_->grab().toImage().save(&buffer, "PNG")) {
        if (error) *error = QStringLiteral("无法生成地图图片");
        return false;
    }
    return WriteFileAtomically(path, bytes, error);
}

void OverviewMapWindow::ExportPdf(const QString& path, std::function<void(bool, const QString&)> done) {
    const QImage map = view_->grab().toImage();
    const QString ask = QStringLiteral(
        "JSON.stringify({legend: overview.legend, metresPerPixel: overview.metresPerPixel(), colouring: "
        "overview.colouring})");
    page_->runJavaScript(ask, [this, map, path, done = std::move(done)](const QVariant& result) {
        const QJsonObject state = QJsonDocument::fromJson(result.toString().toUtf8()).object();
        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter pdf(&buffer);
            pdf.setTitle(title_);
            pdf.setCreator(QStringLiteral("Quenth"));
            pdf.setResolution(300);
            pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                          QPageLayout::Millimeter));
            QPainter painter(&pdf);
            PaintOverviewPage(painter, painter.viewport(), map, title_, colouring_->currentText(),
                              state.value(QStringLiteral("legend")).toArray(),
                              state.value(QStringLiteral("metresPerPixel")).toDouble());
        }
        QString error;
        const bool ok = WriteFileAtomically(path, bytes, &error);
        done(ok, error);
    });
}

void OverviewMapWindow::AskExportPng() {
    const std::optional<QString> path = Prompts().SaveFile(
        {QStringLiteral("png"), QStringLiteral("总览地图.png"), QStringLiteral("PNG 图片(*.png)|*.png||")});
    if (!path) return;
    QString error;
    if (!ExportPng(WithExtension(*path, QStringLiteral("png")), &error)) ShowMessage(error);
}

void OverviewMapWindow::AskExportPdf() {
    const std::optional<QString> path = Prompts().SaveFile(
        {QStringLiteral("pdf"), QStringLiteral("总览地图.pdf"), QStringLiteral("PDF 文件(*.pdf)|*.pdf||")});
    if (!path) return;
    ExportPdf(WithExtension(*path, QStringLiteral("pdf")), [](bool ok, const QString& error) {
        if (!ok) ShowMessage(error);
    });
}

}  // namespace quenth
