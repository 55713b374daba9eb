/*
 * Shows the archived records in a table and carries out the buttons' work on them. Rows come from
 * the archive's List, already filtered, into LedgerModel and reach the table through a sorting
 * proxy. Work on the archive goes to jobs_ as two functions: the first gets the archive, the
 * second gets the first one's result and may touch widgets. The first must therefore work on
 * copies and leave the window alone. A filter change or a removal ends in Reload, which replaces
 * the rows, the totals and the button states together.
 */
#include "gui/LedgerWindow.h"

#include "core/Messages.h"
#include "core/Prompts.h"
#include "gui/ReportController.h"
#include "records/AreaUnits.h"
#include "report/ParcelReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include <set>

namespace quenth {
namespace {

// The time column: the table's first sort and its widest.
constexpr int kTimeColumn = 0;

// Plain decimals without an exponent: 1234567.891 with one decimal gives "1234567.9", where
// QString's default format would give "1.23457e+06".
QString Fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

}  // namespace

// The reset voids every index the proxy and the view hold: the proxy sorts afresh and the
// selection is lost. Row numbers kept from before the call must not be used after it.
void LedgerModel::SetRows(std::vector<ArchiveRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int LedgerModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int LedgerModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(LedgerColumns().size());
}

QVariant LedgerModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size()) || index.column() >= columnCount()) return {};
    const ArchiveRow& r = rows_[size_t(index.row())];
    const LedgerColumn& column = LedgerColumns()[size_t(index.column())];
    switch (role) {
    case Qt::TextAlignmentRole: return QVariant(column.alignment);
    case Qt::UserRole: return LedgerSortKey(column, r);
    case Qt::DisplayRole: return LedgerCellText(column, r);
    default: return {};
    }
}

QVariant LedgerModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    return LedgerColumnTitles().value(section);
}

// The first arg puts the count in %1, then the call with four strings fills %2 to %5 in order. The
// price has two decimals: 370 reads "370.00".
QString LedgerTotalsText(const ArchiveTotals& t) {
    return QStringLiteral("共 %1 条　面积 %2 平方米 = %3 亩 = %4 公顷　总价 %5")
        .arg(t.records)
        .arg(Fixed(t.areaSquareMetres, kLedgerAreaDecimals.squareMetres), Fixed(t.areaMu, kLedgerAreaDecimals.mu),
             Fixed(t.areaHectares, kLedgerAreaDecimals.hectares), Fixed(t.totalPrice, 2));
}

// Builds and connects the widgets first and asks for the archive last. The widgets and models made
// here belong to Qt's parent tree under this window, so the member pointers own nothing.
LedgerWindow::LedgerWindow(const QString& location, const Settings& settings, const PlaneSettings& plane,
                           QWidget* parent)
    : QDialog(parent), plane_(plane) {
    setWindowTitle(QStringLiteral("作业台账"));
    setObjectName(QStringLiteral("ledger"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    resize(860, 520);

    auto* filters = new QHBoxLayout;
    fromCheck_ = new QCheckBox(QStringLiteral("从(&F)"), this);
    fromEdit_ = new QDateEdit(QDate::currentDate().addMonths(-1), this);
    toCheck_ = new QCheckBox(QStringLiteral("到(&T)"), this);
    toEdit_ = new QDateEdit(QDate::currentDate(), this);
    for (QDateEdit* edit : {fromEdit_, toEdit_}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setEnabled(false);
    }
    kindCombo_ = new QComboBox(this);
    // Item data 0 means no kind filter. Filter tests for it, so no RecordKind may have the value
    // 0; SetKindFilter relies on the order of these items.
    kindCombo_->addItem(QStringLiteral("全部记录"), 0);
    for (RecordKind kind : {kAreaRecord, kLineRecord, kPointRecord}) kindCombo_->addItem(LedgerKindText(kind), kind);
    auto* kindLabel = new QLabel(QStringLiteral("类型(&K)"), this);
    kindLabel->setBuddy(kindCombo_);
    filters->addWidget(fromCheck_);
    filters->addWidget(fromEdit_);
    filters->addWidget(toCheck_);
    filters->addWidget(toEdit_);
    filters->addSpacing(16);
    filters->addWidget(kindLabel);
    filters->addWidget(kindCombo_);
    filters->addStretch();

    model_ = new LedgerModel(this);
    sorted_ = new QSortFilterProxyModel(this);
    sorted_->setSourceModel(model_);
    // Sorting compares the raw values from LedgerModel::data; as display texts, 10 would come
    // before 9.
    sorted_->setSortRole(Qt::UserRole);
    table_ = new QTableView(this);
    table_->setModel(sorted_);
    table_->setSortingEnabled(true);
    table_->sortByColumn(kTimeColumn, Qt::AscendingOrder);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setAlternatingRowColors(true);
    table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnWidth(kTimeColumn, 150);

    totals_ = new QLabel(this);
    totals_->setObjectName(QStringLiteral("ledgerTotals"));
    totals_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    openButton_ = new QPushButton(QStringLiteral("打开(&O)"), this);
    removeButton_ = new QPushButton(QStringLiteral("删除(&D)..."), this);
    // One button per table format, its access key the name's first letter: "导出CSV(&C)...".
    std::vector<QPushButton*> tableButtons;
    for (const OutputFormat format : FormatsFor(&OutputFormatSpec::ledgerTable)) {
        const QString name = OutputName(format);
        auto* button = new QPushButton(QStringLiteral("导出%1(&%2)...").arg(name, name.left(1)), this);
        connect(button, &QPushButton::clicked, this, [this, format] { ExportShown(format); });
        tableButtons.push_back(button);
    }
    auto* gisButton = new QPushButton(QStringLiteral("导出GIS(&G)"), this);
    auto* gisMenu = new QMenu(gisButton);
    for (const GisFormat format : FormatsFor(&OutputFormatSpec::records))
        connect(gisMenu->addAction(QStringLiteral("到%1…").arg(OutputName(format))), &QAction::triggered, this,
                [this, format] { ExportShownGis(format); });
    gisButton->setMenu(gisMenu);
    auto* reportButton = new QPushButton(QStringLiteral("报告(&R)"), this);
    auto* reportMenu = new QMenu(reportButton);
    connect(reportMenu->addAction(QStringLiteral("生成报告(PDF)…")), &QAction::triggered, this,
            [this] { ReportSelected(false); });
    connect(reportMenu->addAction(QStringLiteral("打印报告…")), &QAction::triggered, this,
            [this] { ReportSelected(true); });
    reportButton->setMenu(reportMenu);
    auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
    // Enter presses the button that has the focus; elsewhere (the table,
    // the filters) it opens the selected row.
    openButton_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(openButton_);
    buttons->addWidget(removeButton_);
    buttons->addStretch();
    for (QPushButton* button : tableButtons) buttons->addWidget(button);
    buttons->addWidget(gisButton);
    buttons->addWidget(reportButton);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(table_, 1);
    layout->addWidget(totals_);
    layout->addLayout(buttons);

    const auto reload = [this] { Reload(); };
    connect(fromCheck_, &QCheckBox::toggled, fromEdit_, &QWidget::setEnabled);
    connect(toCheck_, &QCheckBox::toggled, toEdit_, &QWidget::setEnabled);
    connect(fromCheck_, &QCheckBox::toggled, this, reload);
    connect(toCheck_, &QCheckBox::toggled, this, reload);
    connect(fromEdit_, &QDateEdit::dateChanged, this, reload);
    connect(toEdit_, &QDateEdit::dateChanged, this, reload);
    connect(kindCombo_, &QComboBox::currentIndexChanged, this, reload);
    connect(table_, &QTableView::doubleClicked, this, [this] { OpenSelected(); });
    // setModel gives the view a new selection model, so this connection must come after it and
    // would be lost with another model.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
    connect(openButton_, &QPushButton::clicked, this, [this] { OpenSelected(); });
    connect(removeButton_, &QPushButton::clicked, this, [this] { RemoveSelected(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);

    connect(&jobs_, &ArchiveJobs::idle, this, &LedgerWindow::idle);
    busyBoxLater_.setSingleShot(true);
    connect(&busyBoxLater_, &QTimer::timeout, this, [this] {
        // Made only when the timer fires, so short jobs show no box. The range 0 to 0 gives a bar
        // without a percentage, and the QString() label leaves out the cancel button.
        busyBox_ = new QProgressDialog(busyText_, QString(), 0, 0, this);
        busyBox_->setWindowTitle(QStringLiteral("请稍候"));
        busyBox_->setWindowModality(Qt::WindowModal);
        busyBox_->setMinimumDuration(0);
        busyBox_->show();
    });

    totals_->setText(QStringLiteral("正在读取档案…"));
    // The opening is queued before the Reload below, so the list is read only after the archive
    // has been tried. The work returns an empty string for success, as the removal job does too.
    jobs_.Run(
        this,
        [location, settings](ParcelArchive& archive) {
            QString error;
            return archive.Open(location, &error, settings) ? QString() : error;
        },
        [this](const QString& error) {
            if (!error.isEmpty()) emit archiveUnavailable(error);
        });
    Reload();
}

// jobs_, the last member, is destroyed first; the child widgets go later still, in the base class,
// so they exist while the jobs end.
LedgerWindow::~LedgerWindow() = default;

ArchiveFilter LedgerWindow::Filter() const {
    ArchiveFilter filter;
    if (fromCheck_->isChecked()) filter.from = fromEdit_->date();
    if (toCheck_->isChecked()) filter.to = toEdit_->date();
    if (const int kind = kindCombo_->currentData().toInt()) filter.kind = static_cast<RecordKind>(kind);
    return filter;
}

void LedgerWindow::SetDateRange(std::optional<QDate> from, std::optional<QDate> to) {
    // Blocked signals spare up to four reloads, leaving the one at the end. They also keep the
    // toggled signals from enabling the date fields, so the lines below do that by hand.
    const QSignalBlocker blockFrom(fromCheck_), blockTo(toCheck_), blockFromEdit(fromEdit_), blockToEdit(toEdit_);
    fromCheck_->setChecked(from.has_value());
    fromEdit_->setEnabled(from.has_value());
    if (from) fromEdit_->setDate(*from);
    toCheck_->setChecked(to.has_value());
    toEdit_->setEnabled(to.has_value());
    if (to) toEdit_->setDate(*to);
    Reload();
}

void LedgerWindow::SetKindFilter(std::optional<RecordKind> kind) {
    const QSignalBlocker block(kindCombo_);
    // Uses the kind's numeric value as the item's position. This holds only while the kinds count
    // from 1 in the order the constructor adds them: area, line, point.
    kindCombo_->setCurrentIndex(kind ? int(*kind) : 0);
    Reload();
}

void LedgerWindow::Reload() {
    // Each reload takes the next number. If 5, 6 and 7 are asked for while 5 still waits, job 5
    // finds 7 on its turn and returns nothing without reading the archive. The job shares
    // ownership of the counter, so it needs no access to the window.
    const quint64 asked = ++*latestReload_;
    jobs_.Run(
        this,
        [filter = Filter(), asked, latest = latestReload_](ParcelArchive& archive) {
            // A newer reload is queued behind this one: leave the work to it.
            return *latest == asked ? std::optional(archive.List(filter)) : std::nullopt;
        },
        [this, asked](std::optional<std::vector<ArchiveRow>> rows) {
            // A newer reload may have been asked for while List was running, so the number is
            // checked again before the table changes.
            if (!rows || asked != *latestReload_) return;
            model_->SetRows(std::move(*rows));
            totals_->setText(LedgerTotalsText(ParcelArchive::Totals(model_->rows())));
            // A model reset clears the selection without a selectionChanged signal, so the buttons
            // are updated by hand.
            UpdateButtons();
        });
}

// Calls may overlap, and each needs its own EndBusy. With two jobs the count goes 0, 1, 2 and
// back: the first call disables the window, and only the return to 0 enables it. The box shows the
// first job's text.
void LedgerWindow::BeginBusy(const QString& text) {
    if (busyJobs_++ > 0) return;
    busyText_ = text;
    setEnabled(false);
    busyBoxLater_.start(1000);
}

void LedgerWindow::EndBusy() {
    if (--busyJobs_ > 0) return;
    // When the work ends within the second, the timer stops before a box is made; busyBox_ is then
    // null, which delete accepts.
    busyBoxLater_.stop();
    delete busyBox_.data();
    setEnabled(true);
}

QString LedgerWindow::TotalsText() const { return totals_->text(); }

std::vector<ArchiveRow> LedgerWindow::ShownRows() const {
    std::vector<ArchiveRow> rows;
    rows.reserve(size_t(sorted_->rowCount()));
    for (int i = 0; i < sorted_->rowCount(); ++i)
        rows.push_back(model_->rows()[size_t(sorted_->mapToSource(sorted_->index(i, 0)).row())]);
    return rows;
}

// The set puts the rows in the model's order, whatever the table's sort: selected lines that map
// to model rows 5 and 2 come back as 2, 5. ShownRows keeps the screen order instead.
std::vector<ArchiveRow> LedgerWindow::SelectedRows() const {
    std::set<int> sourceRows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows())
        sourceRows.insert(sorted_->mapToSource(index).row());
    std::vector<ArchiveRow> rows;
    for (int row : sourceRows) rows.push_back(model_->rows()[size_t(row)]);
    return rows;
}

void LedgerWindow::UpdateButtons() {
    const qsizetype selected = table_->selectionModel()->selectedRows().size();
    openButton_->setEnabled(selected == 1);
    removeButton_->setEnabled(selected > 0);
}

void LedgerWindow::OpenSelected() {
    const std::vector<ArchiveRow> rows = SelectedRows();
    if (rows.size() != 1) return;
    const ArchiveRow row = rows[0];
    // Both functions hold a copy of the row, because a reload may replace the model's rows before
    // the record comes back. The window takes input meanwhile, as RunBusy is not used.
    jobs_.Run(
        this, [row](ParcelArchive& archive) { return archive.StoredRecord(row.kind, row.key, row.time); },
        [this, row](const std::optional<Record>& record) {
            if (!record) {
                ShowMessage(QStringLiteral("档案中没有这条记录的数据文件。"));
                return;
            }
            emit openRecord(*record, row.time);
        });
}

// The rows are taken before the question is asked, so the ones deleted are the ones it counted,
// even if the table changes meanwhile.
void LedgerWindow::RemoveSelected() {
    const std::vector<ArchiveRow> rows = SelectedRows();
    if (rows.empty()) return;
    const QString question = QStringLiteral("确定从档案中删除所选的 %1 条记录吗？删除后无法恢复。").arg(rows.size());
    if (!Prompts().Confirm(question, QStringLiteral("作业台账"))) return;
    std::vector<std::pair<RecordKind, QString>> keys;
    for (const ArchiveRow& r : rows) keys.emplace_back(r.kind, r.key);
    RunBusy(
        QStringLiteral("正在从档案中删除记录…"),
        [keys](ParcelArchive& archive) {
            QString error;
            return archive.Remove(keys, &error) ? QString() : error;
        },
        [this](const QString& error) {
            // RunBusy has already called EndBusy, so the message finds the window enabled again.
            // The reload follows a failure too, so that the table shows what the archive then
            // holds.
            if (!error.isEmpty()) ShowMessage(error);
            Reload();
        });
}

void LedgerWindow::ExportShown(ParcelArchive::ExportFormat format) {
    const QString extension = OutputExtension(format);
    const std::optional<QString> path =
        Prompts().SaveFile({extension, QStringLiteral("作业台账.") + extension, OutputFileFilter(format)});
    if (!path) return;
    // ShownRows is called here, on the window's thread, after the file is chosen, and the job gets
    // that copy. Success and failure both come back as a message, so the last function needs no
    // window.
    RunBusy(
        QStringLiteral("正在导出…"),
        [rows = ShownRows(), format, path = *path](ParcelArchive& archive) {
            // The message after it: what failed, or the file written.
            QString error, written;
            return archive.Export(rows, format, path, &error, &written) ? messages::ExportedFiles({written}) : error;
        },
        [](const QString& message) {
            if (!message.isEmpty()) ShowMessage(message);
        });
}

void LedgerWindow::ExportShownGis(GisFormat format) {
    const QString extension = GisFormatExtension(format);
    const std::optional<QString> path =
        Prompts().SaveFile({extension, QStringLiteral("作业台账"), GisFileFilter(format)});
    if (!path) return;
    RunBusy(
        QStringLiteral("正在导出…"),
        [rows = ShownRows(), format, path = *path, plane = plane_](ParcelArchive& archive) {
            std::vector<Record> records;
            records.reserve(rows.size());
            // A row without a stored record is passed over, so the file can hold fewer records
            // than the table: ten rows with two such give eight.
            for (const ArchiveRow& r : rows) {
                if (std::optional<Record> record = archive.StoredRecord(r.kind, r.key))
                    records.push_back(std::move(*record));
            }
            QString error;
            QStringList written;
            return WriteGisFile(records, format, path, &error, &written, {}, plane) ? messages::ExportedFiles(written)
                                                                                    : error;
        },
        [](const QString& message) {
            if (!message.isEmpty()) ShowMessage(message);
        });
}

// With nothing selected the report covers the rows shown, in screen order; selected rows come in
// the model's order. A job reads the records, and the preview or saving starts from its result
// function, back on the window's thread.
void LedgerWindow::ReportSelected(bool print) {
    std::vector<ArchiveRow> rows = SelectedRows();
    if (rows.empty()) rows = ShownRows();
    jobs_.Run(
        this,
        [rows](ParcelArchive& archive) {
            // Numbered by their time: the archive keeps no record numbers.
            std::vector<Record> records;
            for (const ArchiveRow& row : rows) {
                std::optional<Record> r = archive.StoredRecord(row.kind, row.key, row.time);
                // Missing and unreportable records are left out; if none remain, the result
                // function returns without doing anything.
                if (r && IsReportable(*r)) records.push_back(std::move(*r));
            }
            return records;
        },
        [this, print](const std::vector<Record>& records) {
            if (records.empty()) return;
            if (print)
                PrintReportWithPreview(records, this);
            else
                SaveReportAs(records, QStringLiteral("地块测量报告"));
        });
}

}  // namespace quenth
