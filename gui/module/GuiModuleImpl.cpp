// The map module's side of gui/GuiModule.h: the map view and, for each
// session, the map of the browsing and the controllers of the exports, the
// archive and the report, with the frame's items that reach them.
#include "archive/ParcelArchive.h"
#include "core/Prompts.h"
#include "geo/GeodesicCheck.h"
#include "gui/browsing/BrowsingController.h"
#include "gui/ledger/ArchiveController.h"
#include "gui/ledger/LedgerWindow.h"
#include "gui/maps/BrowsingMap.h"
#include "gui/maps/MapView.h"
#include "gui/maps/TileSchemeHandler.h"
#include "gui/output/ExportController.h"
#include "gui/output/ReportController.h"
#include "gui/readout/ReadOutController.h"
#include "gui/settings/SettingsDialog.h"
#include "gui/shell/DialogArea.h"
#include "gui/shell/GuiModule.h"
#include "gui/shell/MainSession.h"
#include "gui/shell/MainWindow.h"

#include <QCoreApplication>
#include <QPushButton>

#include <gdal.h>
#include <proj.h>

namespace quenth {
namespace {

QString Figure(double value, int decimals) { return QString::number(value, 'f', decimals); }

// Instrument first, ellipsoid second. Three decimals, so 0.5 gives 0.500%; a dash stands where
// PercentDifference has no value.
QString Difference(double instrument, double geodesic) {
    const std::optional<double> d = PercentDifference(instrument, geodesic);
    return d ? QStringLiteral("%1%").arg(Figure(*d, 3)) : QStringLiteral("-");
}

// Owns the map and the controllers of one session and joins them to the window's buttons, the
// frame's archive text and the readout. The session is held by reference and given bare pointers
// to the controllers, so it must outlive this object, whose destructor takes them back.
class GuiModuleSessionImpl : public GuiModuleSession {
public:
    GuiModuleSessionImpl(MainSession& session, const Settings& settings)
        : session_(session),
          map_(std::make_unique<BrowsingMap>(session.browsing(), settings)),
          exports_(std::make_unique<ExportController>(session.window(), session.browsing(), settings)),
          archive_(std::make_unique<ArchiveController>(session.window(), session.browsing(), settings)),
          reports_(std::make_unique<ReportController>(session.window(), session.browsing())) {
        session_.SetModuleControllers(exports_.get(), archive_.get(), reports_.get());
        using enum ControlId;
        DialogArea& w = session_.window();
        ExportController* exports = exports_.get();
        const auto onClick = [&w, exports](ControlId id, void (ExportController::*slot)()) {
            QObject::connect(w.Button(id), &QPushButton::clicked, exports, slot);
        };
        onClick(ExportTextButton, &ExportController::ExportText);
        onClick(ExportBitmapButton, &ExportController::ExportBitmap);
        onClick(ExportGpxButton, &ExportController::ExportGpx);
        onClick(ExportAllPointsButton, &ExportController::ExportAllPoints);
        onClick(ExportDxfButton, &ExportController::ExportDxf);
        QObject::connect(&session_.readOut(), &ReadOutController::recordsDecodedFully, archive_.get(),
                         &ArchiveController::ArchiveReadOut);
        session_.browsing().SetMap(map_.get());
    }

    ~GuiModuleSessionImpl() override {
        // The session's pointers are cleared while the controllers still exist; the other way
        // round it would hold dangling ones for a moment. The parts then go in the reverse of the
        // order they were made.
        session_.SetModuleControllers(nullptr, nullptr, nullptr);
        reports_.reset();
        archive_.reset();
        exports_.reset();
        map_.reset();
    }

    // Shows the state of the archive, then keeps it current: the name stands alone until a count
    // comes, each archived signal asks for a new count, and recordCount writes the result. An
    // empty location means the archive is off, and whyOff() is passed along as the reason.
    void ConnectFrame(MainWindow& frame) override {
        ArchiveController& archive = *archive_;
        if (archive.location().isEmpty())
            frame.SetArchiveText(QCoreApplication::translate("quenth::GuiModuleImpl", "档案：未启用"),
                                 archive.whyOff());
        else
            frame.SetArchiveText(QCoreApplication::translate("quenth::GuiModuleImpl", "档案：%1")
                                     .arg(ArchiveDisplayName(archive.location())),
                                 QString());
        // The frame is the context object, so no count is written to it once it is gone. A
        // negative count stands for an archive that could not be read, with error telling why;
        // zero is a normal count.
        QObject::connect(
            &archive, &ArchiveController::recordCount, &frame, [&frame, &archive](int count, const QString& error) {
                const QString name = ArchiveDisplayName(archive.location());
                if (count < 0)
                    frame.SetArchiveText(
                        QCoreApplication::translate("quenth::GuiModuleImpl", "档案：%1（无法读取）").arg(name), error);
                else
                    frame.SetArchiveText(QCoreApplication::translate("quenth::GuiModuleImpl", "档案：%1，%2 条记录")
                                             .arg(name)
                                             .arg(count),
                                         name);
            });
        QObject::connect(&archive, &ArchiveController::archived, &archive, &ArchiveController::CountRecords);
        // Asked for after both connections are made, so that the first count is not missed however
        // soon it comes.
        archive.CountRecords();
    }

    void OpenLedgerView(LedgerView view) override {
        archive_->OpenLedger();
        LedgerWindow* shown = archive_->ledger();
        // OpenLedger() gives no result here; a null ledger() shows that no window opened, and
        // there is then nothing to switch to the asked view.
        if (!shown) return;
        switch (view) {
        case LedgerView::SumByCustomer: shown->ShowSummary(LedgerGrouping::Customer); break;
        case LedgerView::SumByMonth: shown->ShowSummary(LedgerGrouping::Month); break;
        case LedgerView::SumByWorkType: shown->ShowSummary(LedgerGrouping::WorkType); break;
        case LedgerView::Statement: shown->StatementsAskingCustomer(false); break;
        case LedgerView::OverviewMap: shown->OpenOverviewMap(); break;
        }
    }

    // Compares the instrument's figures of the selected record with those RecordGeodesic computes
    // anew, and shows both. The cases with nothing to compare are turned away first, each with its
    // own message: no selection, an unmeasurable record, a point, too few points. The record is
    // const here, so the check changes nothing in it.
    void CheckSelectedRecord() override {
        const Record* record = session_.browsing().selectedRecord();
        if (!record) {
            ShowMessage(QCoreApplication::translate("quenth::GuiModuleImpl", "请先在记录列表中选择一条记录。"));
            return;
        }
        if (const QString refused = UnmeasurableRecordMessage(*record); !refused.isEmpty()) {
            ShowMessage(refused);
            return;
        }
        const QString name = session_.browsing().selectedRecordName();
        if (record->kind == kPointRecord) {
            ShowMessage(
                QCoreApplication::translate("quenth::GuiModuleImpl", "%1 是点记录，没有面积或长度可检查。").arg(name));
            return;
        }
        const std::optional<GeodesicFigures> g = RecordGeodesic(*record);
        if (!g) {
            ShowMessage(QCoreApplication::translate("quenth::GuiModuleImpl", "%1 的点太少，无法检查。").arg(name));
            return;
        }
        QStringList lines{QCoreApplication::translate("quenth::GuiModuleImpl", "%1（%2）在 WGS84 椭球面上重新量算：")
                              .arg(name, record->MeasureTime())};
        if (record->kind == kLineRecord) {
            // The figures are rounded for display only; Difference gets the full values. So 100.04
            // shows as 100.0 while the percentage is still worked out from 100.04.
            lines << QCoreApplication::translate("quenth::GuiModuleImpl", "长度：采集仪 %1 米，椭球面 %2 米，相差 %3")
                         .arg(Figure(record->TrackLengthMetres(), 1), Figure(g->lengthMetres, 2),
                              Difference(record->TrackLengthMetres(), g->lengthMetres));
        } else {
            // A boundary that crosses itself encloses no single area, so the ellipsoid's figure
            // and the difference are left out. The perimeter does not depend on that and is still
            // compared below.
            if (g->selfCrossing)
                lines << QCoreApplication::translate("quenth::GuiModuleImpl",
                                                     "面积：采集仪 %1 平方米，椭球面 -（边界自相交）")
                             .arg(Figure(record->AreaSquareMetres(), 1));
            else
                lines << QCoreApplication::translate("quenth::GuiModuleImpl",
                                                     "面积：采集仪 %1 平方米，椭球面 %2 平方米，相差 %3")
                             .arg(Figure(record->AreaSquareMetres(), 1), Figure(g->areaSquareMetres, 2),
                                  Difference(record->AreaSquareMetres(), g->areaSquareMetres));
            // For an area record lengthMetres is the length round the boundary, the same field
            // that holds a line's length above.
            lines << QCoreApplication::translate("quenth::GuiModuleImpl", "周长：采集仪 %1 米，椭球面 %2 米，相差 %3")
                         .arg(Figure(record->PerimeterMetres(), 1), Figure(g->lengthMetres, 2),
                              Difference(record->PerimeterMetres(), g->lengthMetres));
        }
        ShowMessage(lines.join(QLatin1Char('\n')));
    }

    void OpenSettings(QWidget* parent) override {
        SettingsDialog dialog(CurrentSettings(), UserSettingsPath(), parent);
        dialog.exec();
    }

    Facts AboutFacts() const override {
        const ArchiveController& archive = *archive_;
        Facts facts;
        if (!archive.location().isEmpty())
            facts.archive = ArchiveDisplayName(archive.location());
        else if (archive.whyOff().isEmpty())
            facts.archive = QCoreApplication::translate("quenth::GuiModuleImpl", "未启用");
        else
            facts.archive = QCoreApplication::translate("quenth::GuiModuleImpl", "未启用（%1）").arg(archive.whyOff());
        // Both versions are asked of the libraries loaded at run time, which may differ from the
        // headers built against.
        facts.gdalVersion = QString::fromUtf8(GDALVersionInfo("RELEASE_NAME"));
        facts.projVersion = QString::fromUtf8(proj_info().version);
        return facts;
    }

private:
    MainSession& session_;
    std::unique_ptr<BrowsingMap> map_;
    std::unique_ptr<ExportController> exports_;
    std::unique_ptr<ArchiveController> archive_;
    std::unique_ptr<ReportController> reports_;
};

class GuiModuleImpl : public GuiModule {
public:
    QWidget* MakeMapView(DialogArea& window) override {
        // Before the first object of the web engine.
        RegisterTileScheme();
        return new MapView(&window);
    }

    // A window that already has a map view keeps it, so a further session on the same window does
    // not make a second one. The caller owns the returned object and must drop it before the
    // MainSession, which its destructor still calls.
    std::unique_ptr<GuiModuleSession> Extend(MainSession& session, const Settings& settings) override {
        DialogArea& window = session.window();
        if (!window.mapView()) window.PlaceMapView(MakeMapView(window));
        return std::make_unique<GuiModuleSessionImpl>(session, settings);
    }
};

}  // namespace

// Built at the first call and kept until the program ends, so callers may hold the reference. It
// has no fields; what belongs to one session is in the object Extend returns.
GuiModule& GuiModuleInstance() {
    static GuiModuleImpl extensions;
    return extensions;
}

}  // namespace quenth
