#pragma once
// 总览地图: every archived field that passes the ledger's filter on one map
// (map/OverviewPage.h), coloured by customer, payment or work type, with a
// legend; a click tells the field's values and selects its ledger row, a
// box dragged with Shift (or with 框选 on) sums and highlights the fields
// inside, which 在台账中选中 selects in the ledger; areas that overlap
// another are outlined in red dashes; the map as shown saves as one page
// (title, map, legend, scale bar, north arrow, date) to a PNG image or a
// PDF.  The fields are read on
// a thread of the window's own (ArchiveJobs) a page at a time and sent to
// the page as they come, with the progress shown.
#include "archive/ParcelArchive.h"
#include "core/Money.h"
#include "gui/ledger/ArchiveJobs.h"
#include "map/OverviewPage.h"

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QRect>
#include <QStringList>
#include <QWebEnginePage>

#include <functional>
#include <vector>

class QComboBox;
class QPainter;
class QLabel;
class QProgressBar;
class QPushButton;
class QWebEngineView;

namespace quenth {

// The page of the overview map: its console lines of kOverviewMessagePrefix
// come out as messages, everything else stays quiet.
class OverviewWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;
signals:
    void message(const QJsonObject& message);

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& text, int lineNumber,
                                  const QString& sourceId) override;
};

// The sums of a box selection.
struct OverviewBoxSums {
    int count = 0;
    double mu = 0;
    Fen due = 0, paid = 0;
};

// "框选 3 块　12.34 亩　应收 370.00　已收 100.00"
QString OverviewBoxText(const OverviewBoxSums& sums);

// A field of the map as the ledger knows it.
struct OverviewFieldKey {
    RecordKind kind = kAreaRecord;
    QString key;
};

// Where the exported page puts its parts, inside the page's margins.
struct OverviewSheet {
    QRect title, map, legend;
};
OverviewSheet OverviewSheetOf(const QRect& page);
// The PNG's page: A4 landscape at 150 dots per inch, and its margin.
inline constexpr int kOverviewPngWidth = 1754, kOverviewPngHeight = 1240, kOverviewPngMargin = 59;

class OverviewMapWindow : public QDialog {
    Q_OBJECT
public:
    // Opens the archive at location and shows the fields of the rows that pass filter.
    OverviewMapWindow(const QString& location, const Settings& settings, const LedgerFilter& filter,
                      QWidget* parent = nullptr);
    ~OverviewMapWindow() override;

    void SetColouring(OverviewColouring colouring);
    void FitAll();
    void SetBoxMode(bool on);
    // Fields outlined in red: those that overlap another.
    void SetOverlappingKeys(const QStringList& keys);

    // The map as shown on an A4 landscape page with the title, the date, the
    // legend, a scale bar and a north arrow, without the map's controls and
    // selection, as a PNG image or a PDF; done(ok, error) once it is written.
    void ExportPng(const QString& path, std::function<void(bool, const QString&)> done);
    void ExportPdf(const QString& path, std::function<void(bool, const QString&)> done);

    QWebEngineView* view() const { return view_; }
    // The line under the map: the clicked field's values, a box's sums or the progress.
    QString InfoText() const;
    int featureCount() const { return sent_; }
    bool drawn() const { return drawn_; }
    // The areas outlined as overlapping another.
    const QStringList& overlapKeys() const { return overlapKeys_; }
    // The page's index of a record's field (overview.pointOf, outlineOf), or -1 when it is not on the map.
    int IndexOf(const QString& key) const;
    // The fields of the last box.
    const std::vector<OverviewFieldKey>& boxedFields() const { return boxed_; }

signals:
    // A field was clicked.
    void recordClicked(RecordKind kind, const QString& key);
    // Every field is on the map and drawn.
    void allDrawn(int count);
    void boxSelected(const OverviewBoxSums& sums);
    // 在台账中选中: the fields of the box, for the ledger to select.
    void selectInLedger(const std::vector<OverviewFieldKey>& fields);
    // The areas that overlap another are outlined in red (count: how many).
    void overlapsOutlined(int count);
    // The archive or the page failed: the message, also shown in the window.
    void failed(const QString& message);

private:
    void FetchPage(const LedgerFeatureCursor& after);
    void Send(const QString& script);
    void OnMessage(const QJsonObject& message);
    void Fail(const QString& message);
    // Outlines the areas of the overlapping pairs the archive keeps, checking
    // afresh (and keeping the pairs found) when those no longer fit it.
    void OutlineOverlaps();
    void AskExportPng();
    void AskExportPdf();
    // The page's map made ready for print and grabbed, cropped to the
    // sheet's map; then(map, state) with a null map when it failed.
    using Printed = std::function<void(const QImage&, const QJsonObject&)>;
    void Print(Printed then);
    void Grab(const QJsonObject& state);
    void Paint(QPainter& painter, const QRect& page, const QImage& map, const QJsonObject& state) const;

    const LedgerFilter filter_;
    const QString location_;
    const Settings settings_;
    const OverlapThreshold threshold_;
    QStringList overlapKeys_;
    OverviewWebPage* page_ = nullptr;
    QWebEngineView* view_ = nullptr;
    QComboBox* colouring_ = nullptr;
    QPushButton* boxButton_ = nullptr;
    QPushButton* selectButton_ = nullptr;
    QLabel* info_ = nullptr;
    QProgressBar* progress_ = nullptr;
    bool loaded_ = false, drawn_ = false;
    QStringList waiting_;  // scripts asked for before the page was in
    int total_ = -1, sent_ = 0;
    // The fields sent, without their vertices, by the page's index: what a click tells.
    std::vector<OverviewFeature> fields_;
    std::vector<double> lengths_;  // of the lines, in metres, by the same index
    std::vector<OverviewFieldKey> boxed_;
    Printed printing_;  // waiting for the page's "print"
    QHash<QString, int> indexOfKey_;
    QString title_;
    // Last, so that it is gone (its jobs ended) before the rest.
    ArchiveJobs jobs_;
};

}  // namespace quenth

Q_DECLARE_METATYPE(quenth::OverviewBoxSums)
