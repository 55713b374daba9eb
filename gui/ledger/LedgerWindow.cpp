/*
 * Builds the ledger window and turns its filters, selection and buttons into archive work. Queries
 * and edits go as jobs to jobs_, which runs them against the archive and brings the result back to
 * the window to be shown. The filter bar holds the filter in force: Reload reads it and asks anew
 * for rows, totals and sums, with counters dropping answers that a later question has overtaken.
 * Exports, reports and statements copy what they need from the window first, so that their jobs
 * touch no widget. The overlap check is the exception: it opens an archive of its own outside the
 * queue.
 */
#include "gui/ledger/LedgerWindow.h"

#include "archive/LedgerGisValues.h"
#include "core/Messages.h"
#include "core/Prompts.h"
#include "gui/ledger/LedgerColumnLayout.h"
#include "gui/ledger/LedgerFilterBar.h"
#include "gui/ledger/LedgerSummaryTab.h"
#include "gui/ledger/LedgerTable.h"
#include "gui/ledger/WrapLayout.h"
#include "gui/maps/OverviewMapWindow.h"
#include "gui/output/ReportController.h"
#include "records/AreaUnits.h"
#include "report/ParcelReport.h"
#include "report/Sender.h"
#include "report/Statement.h"
#include "report/StatementRows.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelection>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <set>

namespace quenth {
namespace {

QString Fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

// "未收 12.00", or "预收 5.00" when more was paid than is due.
QString OutstandingText(Fen outstanding) {
    // Zero takes the second branch, so an account that is exactly settled reads as 未收 with a zero
    // amount. The minus sign keeps the amount after 预收 positive: -500 fen is shown as 500.
    return outstanding < 0 ? QCoreApplication::translate("quenth::LedgerWindow", "预收 %1").arg(YuanText(-outstanding))
                           : QCoreApplication::translate("quenth::LedgerWindow", "未收 %1").arg(YuanText(outstanding));
}

}  // namespace

// The first arg call fills %1 with the count, and the second fills %2 to %6 in one pass, so its
// five arguments must stay in the order of the markers. OutstandingText brings its own label,
// which is why %6 has none in front of it.
QString LedgerTotalsText(const LedgerTotals& t, Fen credit) {
    const QString text =
        QCoreApplication::translate("quenth::LedgerWindow", "共 %1 条　面积 %2 平方米 = %3 亩　应收 %4　已收 %5　%6")
            .arg(t.records)
            .arg(Fixed(t.areaSquareMetres, kLedgerAreaDecimals.squareMetres), MuText(t.muCents), YuanText(t.due),
                 YuanText(t.paid), OutstandingText(t.Outstanding()));
    // A credit of zero, which RefreshTotals also passes when no single customer is filtered or the
    // credit could not be read, adds nothing to the line.
    return credit > 0 ? text + QCoreApplication::translate("quenth::LedgerWindow", "　预收 %1").arg(YuanText(credit))
                      : text;
}

// The order of the steps matters: the archive's opening is queued before the model exists, the
// parts are made before the connections that use them, and the first Reload comes last, when the
// label, table and tabs it writes to are all there.
LedgerWindow::LedgerWindow(const QString& location, const Settings& settings, const PlaneSettings& plane,
                           QWidget* parent)
    : QDialog(parent), plane_(plane), location_(location), settings_(settings) {
    setWindowTitle(tr("作业台账"));
    setObjectName(QStringLiteral("ledger"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);

    // The archive opens first: every query is queued behind it.
    jobs_.Run(
        this,
        [location, settings](ParcelArchive& archive) {
            QString error;
            // The job answers with an empty text when the archive opened and with the error
            // otherwise; the second function tells the two apart by that alone.
            return archive.Open(location, &error, settings, ParcelArchive::Purpose::Reading) ? QString() : error;
        },
        [this](const QString& error) {
            if (!error.isEmpty()) emit archiveUnavailable(error);
        });

    // The parts in the order of the focus chain: filters, table, sums, totals, buttons.
    filters_ = std::make_unique<LedgerFilterBar>(this);
    // The model shares jobs_ with the window, so its page queries wait behind the opening queued
    // above.
    model_ = new LedgerModel(jobs_, this);
    table_ = NewLedgerTable(model_, this);
    // The layout works on the table's header, so it can be made and restored only after the table.
    // SaveColumns writes it back when the window is hidden or destroyed.
    columns_ = std::make_unique<LedgerColumnLayout>(table_->horizontalHeader());
    columns_->Restore();
    summary_ = std::make_unique<LedgerSummaryTab>(this);
    tabs_ = new QTabWidget(this);
    tabs_->addTab(table_, tr("明细"));
    tabs_->addTab(summary_->page(), tr("汇总"));

    totals_ = new QLabel(this);
    totals_->setObjectName(QStringLiteral("ledgerTotals"));
    totals_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    openButton_ = new QPushButton(tr("打开(&O)"), this);
    removeButton_ = new QPushButton(tr("删除(&D)..."), this);
    batchButton_ = new QPushButton(tr("批量设置(&B)..."), this);
    payButton_ = new QPushButton(tr("收款(&Y)…"), this);
    payButton_->setToolTip(tr("为所选记录的客户录入一笔收款"));
    auto* statementButton = new QPushButton(tr("结算单(&S)"), this);
    auto* statementMenu = new QMenu(statementButton);
    connect(statementMenu->addAction(tr("保存 PDF…")), &QAction::triggered, this,
            [this] { StatementsOfSelected(false); });
    connect(statementMenu->addAction(tr("打印预览…")), &QAction::triggered, this,
            [this] { StatementsOfSelected(true); });
    statementButton->setMenu(statementMenu);
    // Needs the model, whose named edits become its steps, and has to exist before the two buttons
    // that show its actions.
    undo_ = std::make_unique<LedgerUndo>(*model_, jobs_, this);
    QPushButton* undoButton = undo_->NewButton(undo_->undoAction(), this);
    QPushButton* redoButton = undo_->NewButton(undo_->redoAction(), this);
    // The exports, each format's access key its name's first letter: "CSV(&C)...".
    auto* exportButton = new QPushButton(tr("导出(&E)"), this);
    auto* exportMenu = new QMenu(exportButton);
    for (const OutputFormat format : FormatsFor(&OutputFormatSpec::ledgerTable)) {
        const QString name = OutputName(format);
        // The handler captures the format by value, because the loop variable is gone by the time
        // the menu entry is chosen.
        connect(exportMenu->addAction(tr("导出%1(&%2)...").arg(name, name.left(1))), &QAction::triggered, this,
                [this, format] { ExportShown(format); });
    }
    exportMenu->addSeparator();
    for (const GisFormat format : FormatsFor(&OutputFormatSpec::records))
        connect(exportMenu->addAction(tr("导出GIS到%1…").arg(OutputName(format))), &QAction::triggered, this,
                [this, format] { ExportShownGis(format); });
    connect(exportMenu->addAction(tr("导出KMZ（无人机）…")), &QAction::triggered, this, [this] { ExportShownKmz(); });
    exportButton->setMenu(exportMenu);
    auto* reportButton = new QPushButton(tr("报告(&R)"), this);
    auto* reportMenu = new QMenu(reportButton);
    connect(reportMenu->addAction(tr("生成报告(PDF)…")), &QAction::triggered, this, [this] { ReportSelected(false); });
    connect(reportMenu->addAction(tr("打印报告…")), &QAction::triggered, this, [this] { ReportSelected(true); });
    reportButton->setMenu(reportMenu);
    auto* mapButton = new QPushButton(tr("总览地图(&M)…"), this);
    mapButton->setObjectName(QStringLiteral("overviewMapButton"));
    mapButton->setToolTip(tr("在一张地图上显示按当前筛选条件的全部地块"));
    connect(mapButton, &QPushButton::clicked, this, [this] { OpenOverviewMap(); });
    auto* closeButton = new QPushButton(tr("关闭"), this);
    // Enter presses the button that has the focus; elsewhere (the table,
    // the filters) it opens the selected row.
    openButton_->setDefault(true);
    // The buttons on the rows and the window's own on the right; in a narrow
    // window the window's wrap onto a row of their own.
    auto* rowButtons = new QHBoxLayout;
    for (QPushButton* button : {openButton_, removeButton_, batchButton_, payButton_, statementButton})
        rowButtons->addWidget(button);
    AddAccountButtons(rowButtons);
    rowButtons->addStretch();
    auto* windowButtons = new QHBoxLayout;
    windowButtons->addStretch();
    for (QPushButton* button : {undoButton, redoButton, exportButton, reportButton, mapButton, closeButton})
        windowButtons->addWidget(button);
    auto* buttons = new WrapLayout(6, 6);
    buttons->addLayout(rowButtons);
    buttons->addLayout(windowButtons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters_->layout());
    layout->addWidget(tabs_, 1);
    layout->addWidget(totals_);
    layout->addLayout(buttons);
    // Called after the layout is set, so the minimum size the contents ask for can already count
    // when the window is resized.
    FitToScreen(screen()->availableGeometry());

    connect(filters_.get(), &LedgerFilterBar::changed, this, [this] { Reload(); });
    connect(undo_.get(), &LedgerUndo::accountsChanged, this, [this] { Reload(); });
    // Both connections may fire while the details tab is in front; RefreshSummary then returns
    // without asking the archive.
    connect(summary_->groupingBox(), &QComboBox::currentIndexChanged, this, [this] { RefreshSummary(); });
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { RefreshSummary(); });

    // A failed row query puts its message where the totals stand, and it stays there until the
    // next totals answer overwrites it.
    connect(model_, &LedgerModel::queryFailed, totals_, &QLabel::setText);
    // An edit changes values in rows already loaded, so the sums are asked again without
    // restarting the model. The lists of used values are read again only when the model says the
    // edit touched them.
    connect(model_, &LedgerModel::billingChanged, this, [this](bool usedValues) {
        RefreshTotals();
        RefreshSummary();
        if (usedValues) RefreshUsedValues();
    });
    connect(model_, &LedgerModel::orderChanged, this, [this] { UpdateButtons(); });
    // A model reset clears the selection without a selectionChanged signal, so without this
    // connection the buttons would stay enabled for rows that are no longer selected.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { UpdateButtons(); });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { UpdateButtons(); });
    connect(table_, &QTableView::doubleClicked, this, [this] { OpenSelected(); });
    // The connection belongs to the selection model the table has now. Setting another model on
    // the table would give it a new selection model, and this would have to be connected again.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
    connect(openButton_, &QPushButton::clicked, this, [this] { OpenSelected(); });
    connect(removeButton_, &QPushButton::clicked, this, [this] { RemoveSelected(); });
    connect(batchButton_, &QPushButton::clicked, this, [this] { AskBatch(); });
    connect(payButton_, &QPushButton::clicked, this, [this] { PaySelected(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    // Delete on the table removes the selected rows (after asking, as 删除 does); Ctrl+F reaches the search.
    new QShortcut(
        QKeySequence::Delete, table_, this, [this] { RemoveSelected(); }, Qt::WidgetShortcut);
    new QShortcut(QKeySequence::Find, this, filters_.get(), [this] { filters_->FocusSearch(); });

    // Passes on the queue's own signal. The overlap check runs outside the queue, so
    // CheckOverlapsWhenStale emits idle itself when it ends with nothing queued.
    connect(&jobs_, &ArchiveJobs::idle, this, &LedgerWindow::idle);
    // Started by BeginBusy and stopped by EndBusy, so the box below appears only for work that
    // outlasts the timer.
    busyBoxLater_.setSingleShot(true);
    connect(&busyBoxLater_, &QTimer::timeout, this, [this] {
        // The range 0 to 0 makes the bar an endless one, as the length of the work is not known,
        // and the empty label leaves out the cancel button.
        busyBox_ = new QProgressDialog(busyText_, QString(), 0, 0, this);
        busyBox_->setWindowTitle(tr("请稍候"));
        busyBox_->setWindowModality(Qt::WindowModal);
        // The timer has done the waiting already; QProgressDialog's own default delay would come
        // on top of it.
        busyBox_->setMinimumDuration(0);
        busyBox_->show();
    });

    // Stands until the first totals or an error message arrive.
    totals_->setText(tr("正在读取档案…"));
    // The first page first: the values the filters and editors offer can follow.
    Reload();
    RefreshUsedValues();
    CheckOverlapsWhenStale();
}

// The destructor's body runs before the members and child widgets go, so the table's header can
// still be read here.
LedgerWindow::~LedgerWindow() { SaveColumns(); }

// Takes the size that fits inside the frame and centres the outer size. With margins 4, 36, 4, 4,
// a 1920x1080 area leaves room for 1400x760, the outer size is 1408x800, and the window moves by
// 256 and 140. A 1366x768 area leaves 1358x728, and the window fills it from its corner.
void LedgerWindow::FitToScreen(const QRect& available) {
    // Wide enough for every column shown at first where the screen allows;
    // never beyond the screen with the frame (a title bar's and borders'
    // room while the window has none yet).
    QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    // The constructor calls this before the window is shown, when there may be no native window or
    // its margins may still be zero.
    if (frame.isNull()) frame = QMargins(4, 36, 4, 4);
    const QSize room = available.size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    resize(QSize(1400, 760).boundedTo(room));
    const QSize outer = size() + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    // move() places the frame's corner, hence the outer size. The lower bound of 0 matters when
    // the contents' minimum size exceeds the room: the title bar then stays on the screen and the
    // window runs over at the right or bottom.
    move(available.left() + std::max(0, (available.width() - outer.width()) / 2),
         available.top() + std::max(0, (available.height() - outer.height()) / 2));
}

QTableWidget* LedgerWindow::summary() const { return summary_->table(); }

// Covers more than the queue: a typed search that has not been asked yet and the overlap check
// also count, since both can still lead to a reload.
bool LedgerWindow::busy() const { return jobs_.pending() > 0 || filters_->searchPending() || checkingOverlaps_; }

void LedgerWindow::hideEvent(QHideEvent* event) {
    // Closing hides the window without necessarily destroying it, so the columns are saved here as
    // well as in the destructor.
    SaveColumns();
    QDialog::hideEvent(event);
}

LedgerFilter LedgerWindow::Filter() const { return filters_->Filter(); }

// The bar is set before Reload, which reads the filter back from it; the other setters below keep
// the same order.
void LedgerWindow::SetDateRange(std::optional<QDate> from, std::optional<QDate> to) {
    filters_->SetDateRange(from, to);
    Reload();
}

void LedgerWindow::SetKindFilter(std::optional<RecordKind> kind) {
    filters_->SetKind(kind);
    Reload();
}

void LedgerWindow::SetCustomerFilter(const std::optional<QString>& customer) {
    filters_->SetCustomer(customer);
    Reload();
}

void LedgerWindow::SetUnpaidOnly(bool unpaid) {
    filters_->SetUnpaidOnly(unpaid);
    Reload();
}

void LedgerWindow::SetOverlappingOnly(bool overlapping) {
    filters_->SetOverlappingOnly(overlapping);
    Reload();
}

void LedgerWindow::CheckOverlapsWhenStale() {
    QString problem;
    const OverlapThreshold threshold = OverlapThresholdOf(settings_, &problem);
    filters_->SetCheckingOverlaps(true);
    // Set before the job starts, so busy() is true from here until the result function has run.
    checkingOverlaps_ = true;
    // Seconds for a large archive: not on the archive thread, where pages and
    // edits would wait, and closing the window does not wait for it.
    StartDetachedJob(
        this, QString(),
        [location = location_, settings = settings_, threshold](BackgroundJob&) {
            // The job may outlive the window, so it works on its own archive and on copies of
            // location, settings and threshold, and must not reach for this.
            ParcelArchive archive;
            QString error;
            if (!archive.Open(location, &error, settings, ParcelArchive::Purpose::Reading)) return false;
            const std::optional<bool> current = archive.OverlapsCurrent(threshold, &error);
            // No answer and an answer of "current" both end here: in either case there is nothing
            // new to show. The check itself is run only when the stored one is stale.
            if (!current || *current) return false;
            // The rows change only where pairs were found (or, with the filter on, in any case).
            const std::optional<std::vector<AreaOverlap>> found = archive.CheckOverlaps(threshold, &error);
            return found && !found->empty();
        },
        [this](bool found) {
            filters_->SetCheckingOverlaps(false);
            checkingOverlaps_ = false;
            // Reload queues jobs, and the queue signals idle once they are done. Without a reload
            // the signal is sent here, unless jobs are still pending, in which case the queue will
            // send it later.
            if (found || filters_->Filter().overlappingOnly)
                Reload();
            else if (jobs_.pending() == 0)
                emit idle();
        });
}

void LedgerWindow::SetSearchText(const QString& text) { filters_->SetSearchText(text); }

void LedgerWindow::ShowSummary(LedgerGrouping grouping) {
    summary_->SetGrouping(grouping);
    // Changing the tab fires currentChanged, which calls RefreshSummary. When the tab is already
    // in front that signal does not come, so the sums are asked for directly.
    if (tabs_->currentIndex() != 1)
        tabs_->setCurrentIndex(1);
    else
        RefreshSummary();
}

// The one way to show a changed filter: rows, totals and sums are asked with the same filter, and
// the model keeps its sort order. A search still waiting is dropped first, so it does not cause a
// second reload after this one.
void LedgerWindow::Reload() {
    filters_->DropPendingSearch();
    model_->Restart(Filter(), model_->order());
    RefreshTotals();
    RefreshSummary();
}

void LedgerWindow::RefreshTotals() {
    // Numbers the question so that only the latest answer is shown. If questions 7 and 8 are both
    // under way, the answer to 7 finds latestTotals_ at 8 and is dropped; otherwise the totals of
    // an old filter could stand beside new rows.
    const quint64 asked = ++latestTotals_;
    jobs_.Run(
        this,
        [filter = Filter()](ParcelArchive& archive) {
            QString error;
            std::optional<LedgerTotals> totals = archive.LedgerSum(filter, &error);
            // One customer's: with their credit beside it.
            const Fen credit = filter.customer ? archive.CreditOf(*filter.customer, nullptr).value_or(0) : 0;
            // A failure travels as the text itself and so appears in the totals label.
            return totals ? LedgerTotalsText(*totals, credit) : error;
        },
        [this, asked](const QString& text) {
            if (asked == latestTotals_) totals_->setText(text);
        });
}

void LedgerWindow::RefreshSummary() {
    if (tabs_->currentIndex() != 1) return;  // asked again when the tab shows
    // Counted apart from the totals, as the sums are also asked on their own when the grouping or
    // the tab changes.
    const quint64 asked = ++latestSummary_;
    const LedgerGrouping grouping = summary_->grouping();
    jobs_.Run(
        this,
        [filter = Filter(), grouping](ParcelArchive& archive) {
            QString error;
            std::optional<std::vector<LedgerGroup>> groups = archive.LedgerGroups(filter, grouping, &error);
            // Credits belong to customers, so other groupings get an empty map. A failed query
            // leaves the groups unset, and the summary tab is handed that as it is.
            return std::pair(groups, groups && grouping == LedgerGrouping::Customer ? CustomerCredits(archive, *groups)
                                                                                    : CustomerCreditMap());
        },
        [this, asked, grouping](const std::pair<std::optional<std::vector<LedgerGroup>>, CustomerCreditMap>& summed) {
            if (asked == latestSummary_) summary_->Show(grouping, summed.first, summed.second);
        });
}

void LedgerWindow::RefreshUsedValues() {
    jobs_.Run(
        this,
        [](ParcelArchive& archive) {
            std::vector<QStringList> values;
            // The order of this list is an agreement with the fields array in the result function:
            // entry 0 must stay Customer, since the code below adds the customers' names to it.
            for (BillingField field : {BillingField::Customer, BillingField::WorkType, BillingField::Place})
                values.push_back(archive.UsedValues(field));
            // The customers without a record yet too.
            if (const std::optional<std::vector<Customer>> customers = archive.Customers(nullptr)) {
                // Names already found on records are skipped, so no customer is offered twice. The
                // list is sorted again because the added names come at its end.
                for (const Customer& c : *customers)
                    if (!values[0].contains(c.name)) values[0] << c.name;
                values[0].sort();
            }
            return values;
        },
        [this](const std::vector<QStringList>& values) {
            const BillingField fields[] = {BillingField::Customer, BillingField::WorkType, BillingField::Place};
            for (size_t i = 0; i < values.size() && i < 3; ++i) {
                model_->SetUsedValues(fields[i], values[i]);
                filters_->SetUsedValues(fields[i], values[i]);
            }
        });
}

// Calls may nest: the first disables the window and starts the timer, and later ones just count.
// Each needs its EndBusy: with two jobs the count goes 1, 2, 1, 0, and the window is enabled again
// only at 0. The text shown is the first job's.
void LedgerWindow::BeginBusy(const QString& text) {
    if (busyJobs_++ > 0) return;
    busyText_ = text;
    setEnabled(false);
    busyBoxLater_.start(1000);
}

void LedgerWindow::EndBusy() {
    if (--busyJobs_ > 0) return;
    // Stopped before the box is deleted, or a timer still running would open a box after the work
    // has ended. For quick work there is no box, and deleting null does nothing.
    busyBoxLater_.stop();
    delete busyBox_.data();
    setEnabled(true);
}

QString LedgerWindow::TotalsText() const { return totals_->text(); }

// The set puts the rows in table order whatever order they were clicked in: 7, 2, 5 gives 2, 5, 7.
// The rows are returned as copies, so they stay usable in jobs and behind dialogs while the model
// changes.
std::vector<ArchiveRow> LedgerWindow::SelectedRows() const {
    std::set<int> selected;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows()) selected.insert(index.row());
    std::vector<ArchiveRow> rows;
    for (int row : selected)
        if (row < int(model_->rows().size())) rows.push_back(model_->rows()[size_t(row)]);
    return rows;
}

void LedgerWindow::UpdateButtons() {
    const qsizetype selected = table_->selectionModel()->selectedRows().size();
    // Opening takes exactly one row, as OpenSelected also checks; the other actions work on any
    // number from one up.
    openButton_->setEnabled(selected == 1);
    removeButton_->setEnabled(selected > 0);
    batchButton_->setEnabled(selected > 0);
    payButton_->setEnabled(selected > 0);
}

// The map gets a copy of the present filter. It deletes itself when closed, so the returned
// pointer must not be kept beyond that.
OverviewMapWindow* LedgerWindow::OpenOverviewMap() {
    // A new filter: a new map of its own (the one shown before stays as it was).
    auto* map = new OverviewMapWindow(location_, settings_, Filter(), this);
    map->setAttribute(Qt::WA_DeleteOnClose);
    connect(map, &OverviewMapWindow::recordClicked, this,
            [this](RecordKind kind, const QString& key) { SelectRecord(kind, key); });
    // 在台账中选中: the box's fields become the selection, shown in front.
    connect(map, &OverviewMapWindow::selectInLedger, this, [this](const std::vector<OverviewFieldKey>& fields) {
        QItemSelection selection;
        int first = -1;
        for (const OverviewFieldKey& f : fields) {
            const int row = model_->RowOfRecord(f.kind, f.key);
            // Fields the model has no row for are left out; the rest are still selected.
            if (row < 0) continue;
            selection.select(model_->index(row, 0), model_->index(row, model_->columnCount() - 1));
            if (first < 0 || row < first) first = row;
        }
        tabs_->setCurrentIndex(0);
        // The whole selection is set in one step, replacing the old one. If no field had a row,
        // the table ends up with nothing selected.
        table_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (first >= 0) {
            // NoUpdate moves the current cell without touching the selection; otherwise the rows
            // just selected could shrink to this one.
            table_->selectionModel()->setCurrentIndex(model_->index(first, 0), QItemSelectionModel::NoUpdate);
            table_->scrollTo(model_->index(first, 0));
        }
        raise();
        activateWindow();
    });
    map->show();
    return map;
}

// Returns false, with the tab and selection left alone, when the model has no row for the record.
bool LedgerWindow::SelectRecord(RecordKind kind, const QString& key) {
    const int row = model_->RowOfRecord(kind, key);
    if (row < 0) return false;
    tabs_->setCurrentIndex(0);
    const QModelIndex index = model_->index(row, 0);
    table_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    table_->scrollTo(index);
    return true;
}

void LedgerWindow::OpenSelected() {
    const std::vector<ArchiveRow> rows = SelectedRows();
    // Double click can come here without passing the button's enabled state, so the count is
    // checked again.
    if (rows.size() != 1) return;
    const ArchiveRow row = rows[0];
    jobs_.Run(
        this, [row](ParcelArchive& archive) { return archive.StoredRecord(row.kind, row.key, row.time); },
        [this, row](const std::optional<Record>& record) {
            if (!record) {
                ShowMessage(tr("档案中没有这条记录的数据文件。"));
                return;
            }
            emit openRecord(*record, row.time);
        });
}

void LedgerWindow::RemoveSelected() {
    // Taken before the question is asked, so the records deleted are the ones counted in it.
    const std::vector<ArchiveRow> rows = SelectedRows();
    if (rows.empty()) return;
    const QString question = tr("确定从档案中删除所选的 %1 条记录吗？删除后无法恢复。").arg(rows.size());
    if (!Prompts().Confirm(question, tr("作业台账"))) return;
    std::vector<std::pair<RecordKind, QString>> keys;
    for (const ArchiveRow& r : rows) keys.emplace_back(r.kind, r.key);
    RunBusy(
        tr("正在从档案中删除记录…"),
        [keys](ParcelArchive& archive) {
            QString error;
            return archive.Remove(keys, &error) ? QString() : error;
        },
        [this](const QString& error) {
            if (!error.isEmpty()) ShowMessage(error);
            // Reloads after a failure too, so the table shows what the archive really holds.
            Reload();
        });
}

// Gives job the complete list behind the table, though the model may have loaded just its first
// pages. The job must return QString, because the lambda also returns the error text and both
// returns need one type. Being defined here, the template can be used only from this file.
template <typename Job, typename Done>
void LedgerWindow::RunOnAllRows(const QString& text, Job job, Done done) {
    // Every row already fetched: no need to ask again.
    std::optional<std::vector<ArchiveRow>> fetched;
    if (model_->complete()) fetched = model_->rows();
    RunBusy(
        text,
        [fetched = std::move(fetched), filter = model_->filter(), order = model_->order(),
         job = std::move(job)](ParcelArchive& archive) mutable {
            std::vector<ArchiveRow> rows;
            if (fetched) {
                // Moving out of the capture is why the lambda is mutable; it is therefore good for
                // a single run.
                rows = std::move(*fetched);
            } else {
                QString error;
                if (!AllLedgerRows(archive, filter, order, &rows, &error)) return error;
            }
            return job(archive, rows);
        },
        std::move(done));
}

void LedgerWindow::ExportShown(ParcelArchive::ExportFormat format) {
    const QString extension = OutputExtension(format);
    const std::optional<QString> path =
        Prompts().SaveFile({extension, QStringLiteral("作业台账.") + extension, OutputFileFilter(format)});
    if (!path) return;
    // Error and success come back as the same kind of text, so the result function simply shows
    // it.
    RunOnAllRows(
        tr("正在导出…"),
        [format, path = *path](ParcelArchive& archive, const std::vector<ArchiveRow>& rows) {
            // The message after it: what failed, or the file written.
            QString error, written, note;
            if (!archive.Export(rows, format, path, &error, &written, &note)) return error;
            const QString exported = messages::ExportedFiles({written});
            return note.isEmpty() ? exported : exported + QLatin1Char('\n') + note;
        },
        [](const QString& message) {
            if (!message.isEmpty()) ShowMessage(message);
        });
}

void LedgerWindow::ExportShownGis(GisFormat format) { ExportShownGisFile(format, false); }

void LedgerWindow::ExportShownKmz() { ExportShownGisFile(GisFormat::Kml, true); }

// With kmz set, the extension, file filter and writer are all chosen by that flag and format is
// not looked at; the Kml passed by ExportShownKmz merely fills the parameter.
void LedgerWindow::ExportShownGisFile(GisFormat format, bool kmz) {
    const QString extension = kmz ? QStringLiteral("kmz") : GisFormatExtension(format);
    const QString filter = kmz ? tr("KMZ 文件") + QStringLiteral("(*.kmz)|*.kmz||") : GisFileFilter(format);
    const std::optional<QString> path = Prompts().SaveFile({extension, QStringLiteral("作业台账"), filter});
    if (!path) return;
    RunOnAllRows(
        tr("正在导出…"),
        [format, kmz, path = *path, plane = plane_](ParcelArchive& archive, const std::vector<ArchiveRow>& rows) {
            // Each record with its billing as the ledger shows it.
            std::vector<Record> records;
            std::vector<GisBilling> billing;
            records.reserve(rows.size());
            for (const ArchiveRow& r : rows) {
                // A row without a stored record is skipped. Record and billing are added together,
                // so the same index in both lists means the same row; the writers receive them as
                // parallel lists.
                if (std::optional<Record> record = archive.StoredRecord(r.kind, r.key)) {
                    records.push_back(std::move(*record));
                    billing.push_back({LedgerPlacemarkName(r), LedgerBillingValues(r)});
                }
            }
            QString error, thinned;
            QStringList written;
            if (kmz ? !WriteKmzFile(records, billing, path, &error, &written, plane, {}, &thinned)
                    : !WriteGisFile(records, format, path, &error, &written, {}, plane, {}, &billing))
                return error;
            return thinned.isEmpty() ? messages::ExportedFiles(written)
                                     : messages::ExportedFiles(written) + QLatin1Char('\n') + thinned;
        },
        [](const QString& message) {
            if (!message.isEmpty()) ShowMessage(message);
        });
}

void LedgerWindow::ReportSelected(bool print) {
    std::vector<ArchiveRow> rows = SelectedRows();
    // With nothing selected the report covers the shown rows instead.
    if (rows.empty()) rows = ShownRows();
    jobs_.Run(
        this,
        [rows](ParcelArchive& archive) {
            // Numbered by their time: the archive keeps no record numbers.
            // Each with its row's billing as the archive gives it.
            std::pair<std::vector<Record>, std::vector<Billing>> billed;
            for (const ArchiveRow& row : rows) {
                std::optional<Record> r = archive.StoredRecord(row.kind, row.key, row.time);
                // Skipped before either list grows, so records and billings stay in step.
                if (!r || !IsReportable(*r)) continue;
                billed.first.push_back(std::move(*r));
                billed.second.push_back(row.billing);
            }
            return billed;
        },
        [this, print](const std::pair<std::vector<Record>, std::vector<Billing>>& billed) {
            const auto& [records, billings] = billed;
            if (records.empty()) return;
            if (print)
                PrintReportWithPreview(records, this, billings);
            else
                SaveReportAs(records, QStringLiteral("地块测量报告"), {}, billings);
        });
}

void LedgerWindow::AskBatch() {
    const std::vector<ArchiveRow> rows = SelectedRows();
    if (rows.empty()) return;
    // Cancelling the dialog gives no batch and changes nothing. The rows above supply just the
    // count; SetSelectedBilling reads the selection itself.
    if (const std::optional<LedgerBatch> batch = AskLedgerBatch(this, *model_, int(rows.size())))
        SetSelectedBilling(*batch);
}

// Builds edits only for fields that really change. A batch price of 5000 on rows priced 5000 and
// 4000 yields one edit, for the second row, with before 4000 and after 5000. Fields the batch
// leaves unset are not touched.
void LedgerWindow::SetSelectedBilling(const LedgerBatch& batch) {
    std::vector<BillingEdit> edits;
    for (const ArchiveRow& row : SelectedRows()) {
        BillingEdit edit{row.kind, row.key, {}};
        const auto change = [&](BillingField field, const QVariant& after) {
            const QVariant before = row.billing.Value(field);
            // The null test keeps a field without a value apart from one whose value merely
            // compares equal to it.
            if (before != after || before.isNull() != after.isNull()) edit.changes.push_back({field, before, after});
        };
        if (batch.customer) change(BillingField::Customer, *batch.customer);
        if (batch.workType) change(BillingField::WorkType, *batch.workType);
        if (batch.pricePerMu) change(BillingField::PricePerMu, qlonglong(*batch.pricePerMu));
        if (batch.paid) change(BillingField::Paid, qlonglong(*batch.paid));
        if (!edit.changes.empty()) edits.push_back(std::move(edit));
    }
    // All rows go as one named edit, so the undo stack takes the batch back as one step.
    model_->Edit(std::move(edits), tr("批量设置"));
}

// The customers come from the selected rows, named once each in table order; the filter's customer
// is used only when those rows name none.
void LedgerWindow::StatementsOfSelected(bool print) {
    QStringList customers;
    for (const ArchiveRow& row : SelectedRows())
        if (!row.billing.customer.isEmpty() && !customers.contains(row.billing.customer))
            customers << row.billing.customer;
    if (customers.isEmpty()) {
        if (const std::optional<QString> chosen = filters_->Filter().customer) customers << *chosen;
    }
    if (customers.isEmpty()) {
        ShowMessage(tr("请先选择有客户的记录，或在“客户”中选择一位客户。"));
        return;
    }
    RunBusy(
        tr("正在生成结算单…"),
        [customers, range = Filter(), sender = SenderInForce(settings_)](ParcelArchive& archive) {
            QString error;
            std::optional<std::vector<CustomerStatement>> statements =
                ArchiveStatements(archive, customers, range.from, range.to, &error, sender);
            return std::pair(statements.value_or(std::vector<CustomerStatement>()), statements ? QString() : error);
        },
        [this, print](const std::pair<std::vector<CustomerStatement>, QString>& built) {
            if (!built.second.isEmpty()) {
                ShowMessage(built.second);
                return;
            }
            ShowStatements(built.first, print);
        });
}

// The test matches what StatementsOfSelected looks for: a filtered customer, or a selected row
// that names one. Only when both are missing is the user asked.
void LedgerWindow::StatementsAskingCustomer(bool print) {
    const std::vector<ArchiveRow> rows = SelectedRows();
    if (filters_->Filter().customer ||
        std::any_of(rows.begin(), rows.end(), [](const ArchiveRow& r) { return !r.billing.customer.isEmpty(); })) {
        StatementsOfSelected(print);
        return;
    }
    jobs_.Run(
        this,
        [](ParcelArchive& archive) {
            QStringList names;
            if (const std::optional<std::vector<Customer>> customers = archive.Customers(nullptr))
                for (const Customer& c : *customers) names << c.name;
            // An archive without the customers' own table still names them on its rows.
            if (names.isEmpty()) names = archive.UsedValues(BillingField::Customer);
            return names;
        },
        [this, print](const QStringList& names) {
            if (names.isEmpty()) {
                ShowMessage(tr("档案中还没有客户。请先在台账的“客户”一栏填写客户。"));
                return;
            }
            bool chosen = false;
            const QString customer =
                QInputDialog::getItem(this, tr("结算单"), tr("为哪位客户生成结算单？"), names, 0, false, &chosen);
            if (!chosen || customer.isEmpty()) return;
            // The selected rows name no customer in this case, so StatementsOfSelected falls back
            // on the filter; it must be set before that call. The table then shows the chosen
            // customer's records as well.
            filters_->SetCustomer(customer);
            Reload();
            StatementsOfSelected(print);
        });
}

void LedgerWindow::ShowStatements(const std::vector<CustomerStatement>& statements, bool print) {
    if (statements.empty()) return;
    if (print) {
        PrintStatementsWithPreview(statements, this);
        return;
    }
    // A single statement carries its customer's name in the suggested file name; several share one
    // PDF with a general name.
    const QString name = statements.size() == 1 ? QStringLiteral("结算单_%1.pdf").arg(statements[0].customer)
                                                : QStringLiteral("结算单.pdf");
    const std::optional<QString> path =
        Prompts().SaveFile({QStringLiteral("pdf"), name, tr("PDF 文件(*.pdf)|*.pdf||")});
    if (!path) return;
    QString error, written;
    ShowMessage(WriteStatementPdf(statements, *path, &error, &written) ? messages::ExportedFiles({written}) : error);
}

void LedgerWindow::SaveColumns() {
    // The check covers a call made before the constructor has built the column layout.
    if (columns_) columns_->Save();
}

}  // namespace quenth
