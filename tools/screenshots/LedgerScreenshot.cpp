// Screenshots of the work ledger after a demo read-out with billing filled
// in, for the docs: the table (out.png), the sums by customer
// (out-summary.png) and the first page of a customer's statement
// (out-statement.png, through pdftoppm).  Run under Xvfb:
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/gui_ledger_screenshot out.png
#include "ScreenshotMain.h"
#include "core/Settings.h"
#include "core/SettingsTable.h"
#include "core/WorkingFolder.h"
#include "gui/ledger/ArchiveController.h"
#include "gui/ledger/LedgerWindow.h"
#include "gui/readout/ReadOutController.h"
#include "gui/shell/DialogArea.h"
#include "gui/shell/MainSession.h"
#include "simulator/DemoStore.h"
#include "simulator/SimulatedInstrument.h"
#include "support/ArchiveOracle.h"
#include "support/RecordingPrompts.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace quenth;

// Customers, fields, work and payments as an operator would have them after a few days.
bool FillBilling(const QString& location) {
    ParcelArchive archive;
    QString error;
    if (!archive.Open(location, &error)) return false;
    test::ArchiveFilter areas;
    areas.kind = kAreaRecord;
    const std::vector<ArchiveRow> rows = test::ListArchiveRows(location, areas);
    const char* customers[] = {"张三", "李四", "王家庄合作社"};
    const char* fields[] = {"东坡", "西河滩", "北洼地", "南岗", "老坟地", "大渠边"};
    const char* places[] = {"王家庄", "李村", "王家庄"};
    const char* works[] = {"收割", "旋耕", "植保"};
    const Fen prices[] = {3500, 2800, 1200};
    for (size_t i = 0; i < rows.size(); ++i) {
        const ArchiveRow& row = rows[i];
        const size_t who = i % 3;
        BillingEdit edit{row.kind, row.key, {}};
        const auto set = [&](BillingField field, const QVariant& after) {
            edit.changes.push_back({field, row.billing.Value(field), after});
        };
        set(BillingField::Customer, QString::fromUtf8(customers[who]));
        set(BillingField::Phone, QStringLiteral("1380000%1").arg(1000 + who * 7));
        set(BillingField::FieldName, QString::fromUtf8(fields[i % 6]));
        set(BillingField::Place, QString::fromUtf8(places[who]));
        set(BillingField::WorkType, QString::fromUtf8(works[(i / 3) % 3]));
        set(BillingField::PricePerMu, qlonglong(prices[(i / 3) % 3]));
        if (i == 1) set(BillingField::Note, QStringLiteral("余款秋后付"));
        BillingEditResult result = archive.EditBilling(edit);
        if (result.outcome != BillingEditResult::Outcome::Saved) return false;
        // Some paid in full, some in part, some not yet.
        const Fen paid = i % 4 == 0 ? result.current.due : i % 4 == 1 ? result.current.due / 2 : 0;
        if (paid == 0) continue;
        result = archive.EditBilling({row.kind, row.key, {{BillingField::Paid, qlonglong(0), qlonglong(paid)}}});
        if (result.outcome != BillingEditResult::Outcome::Saved) return false;
    }
    return true;
}

bool Settled(LedgerWindow* ledger) {
    const bool idle = QTest::qWaitFor([ledger] { return !ledger->busy(); }, 30000);
    QTest::qWait(300);
    return idle;
}

int Run(int, char** argv) {
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QFileInfo info(out);
    const QString base = info.path() + QLatin1Char('/') + info.completeBaseName();
    QTemporaryDir folder;
    SetWorkingFolderOverride(folder.path());
    // The column layout the ledger keeps goes to this run's folder, not the user's settings.
    qputenv("XDG_CONFIG_HOME", (folder.path() + QStringLiteral("/config")).toUtf8());
    UseSimulatedInstrument(std::make_shared<SimulatedInstrument>(DemoStore()));
    Settings settings = CurrentSettings();
    const QString location = folder.path() + QStringLiteral("/archive.gpkg");
    settings.SetValue(setting::kArchiveUrl.Key(), location);

    auto session = std::make_unique<MainSession>(settings);
    session->window().show();
    test::RecordingPrompts quiet;  // the read-out's success box stays away
    {
        QSignalSpy archived(&session->archive(), &ArchiveController::archived);
        session->readOut().ReadInstrument();
        if (archived.isEmpty() && !archived.wait(30000)) return 1;
    }
    if (!FillBilling(location)) {
        std::fprintf(stderr, "could not fill in the billing\n");
        return 1;
    }
    session->archive().OpenLedger();
    LedgerWindow* ledger = session->archive().ledger();
    if (!ledger) return 1;
    // The screen the ledger has to fit: 1280×800, less a panel and the title bar.
    ledger->resize(1280, 740);
    ledger->SetKindFilter(kAreaRecord);
    if (!Settled(ledger)) return 1;
    ledger->table()->selectRow(1);
    QTest::qWait(300);
    if (!ledger->grab().save(out)) return 1;

    ledger->ShowSummary(LedgerGrouping::Customer);
    if (!Settled(ledger) || !ledger->grab().save(base + QStringLiteral("-summary.png"))) return 1;

    // The statement of the first row's customer, through a PDF.
    ledger->ShowSummary(LedgerGrouping::Customer);
    ledger->table()->selectRow(0);
    const QString pdf = folder.path() + QStringLiteral("/statement.pdf");
    quiet.saveAnswers = {pdf};
    ledger->StatementsOfSelected(false);
    if (!Settled(ledger) || !QFileInfo::exists(pdf)) {
        std::fprintf(stderr, "no statement: %s\n", qPrintable(quiet.MessageTexts().join('\n')));
        return 1;
    }
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"),
                  QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, base + QStringLiteral("-statement")});
    return render.waitForFinished(60000) && render.exitCode() == 0 ? 0 : 1;
}

}  // namespace

const quenth::screenshots::Program quenth::screenshots::kProgram = {
    quenth::screenshots::Program::Start::WebEngine, "usage: gui_ledger_screenshot out.png\n", nullptr, Run};
