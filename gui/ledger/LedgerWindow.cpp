#include "gui/ledger/LedgerWindow.h"

#include "core/Messages.h"
#include "core/Prompts.h"
#include "gui/maps/OverviewMapWindow.h"
#include "gui/output/ReportController.h"
#include "gui/shell/WindowState.h"
#include "records/AreaUnits.h"
#include "report/ParcelReport.h"
#include "report/Statement.h"
#include "report/StatementRows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <map>
#include <set>

namespace quenth {
namespace {

// The time column: the table's first sort.
constexpr int kTimeColumn = 0;
QString Fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

// A column's width before the user sets one, and whether it shows: the
// billing columns and the area in 亩 fit a 1280-pixel screen; the
// instrument's other figures are a header's context menu away.
struct ColumnLook {
    int width;
    bool shown;
};
ColumnLook DefaultLook(const QString& title) {
    static const std::map<QString, ColumnLook> looks{
        {QStringLiteral("时间"), {140, true}},
        {QStringLiteral("类型"), {56, true}},
        {QStringLiteral("面积(平方米)"), {96, false}},
        {QStringLiteral("面积(亩)"), {72, true}},
        {QStringLiteral("周长/长度(米)"), {96, false}},
        {QStringLiteral("单位"), {48, false}},
        {QStringLiteral("单价"), {60, false}},
        {QStringLiteral("总价"), {72, false}},
        {QStringLiteral("椭球面积(平方米)"), {120, false}},
        {QStringLiteral("面积差(%)"), {76, false}},
        {QStringLiteral("客户"), {90, true}},
        {QStringLiteral("电话"), {104, false}},
        {QStringLiteral("地块名称"), {104, true}},
        {QStringLiteral("地点"), {96, true}},
        {QStringLiteral("作业类型"), {72, true}},
        {QStringLiteral("单价(元/亩)"), {86, true}},
        {QStringLiteral("应收"), {84, true}},
        {QStringLiteral("已收"), {84, true}},
        {QStringLiteral("未收"), {84, true}},
        {QStringLiteral("备注"), {120, true}},
    };
    const auto it = looks.find(title);
    return it == looks.end() ? ColumnLook{90, true} : it->second;
}

// "未收 12.00", or "预收 5.00" when more was paid than is due.
QString OutstandingText(Fen outstanding) {
    return outstanding < 0 ? QStringLiteral("预收 %1").arg(YuanText(-outstanding))
                           : QStringLiteral("未收 %1").arg(YuanText(outstanding));
}

// The form of "批量设置…": the fields left empty are not changed.
std::optional<LedgerBatch> AskBatch(QWidget* parent, const LedgerModel& model, int rows) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("批量设置"));
    auto* customer = new QLineEdit(&dialog);
    auto* workType = new QLineEdit(&dialog);
    auto* price = new QLineEdit(&dialog);
    auto* paid = new QLineEdit(&dialog);
    customer->setCompleter(new QCompleter(model.UsedValues(BillingField::Customer), customer));
    workType->setCompleter(new QCompleter(OfferedWorkTypes(model.UsedValues(BillingField::WorkType)), workType));
    for (QLineEdit* edit : {customer, workType, price, paid}) edit->setPlaceholderText(QStringLiteral("不修改"));
    auto* form = new QFormLayout;
    form->addRow(new QLabel(QStringLiteral("所选 %1 条记录中，只修改填写的项目。").arg(rows), &dialog));
    form->addRow(QStringLiteral("客户(&C)"), customer);
    form->addRow(QStringLiteral("作业类型(&W)"), workType);
    form->addRow(QStringLiteral("单价(元/亩)(&P)"), price);
    form->addRow(QStringLiteral("已收(元)(&A)"), paid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        LedgerBatch batch;
        if (!customer->text().trimmed().isEmpty()) batch.customer = customer->text().trimmed();
        if (!workType->text().trimmed().isEmpty()) batch.workType = workType->text().trimmed();
        QString error;
        bool ok = true;
        for (auto [edit, field, target] : {std::tuple(price, BillingField::PricePerMu, &batch.pricePerMu),
                                           std::tuple(paid, BillingField::Paid, &batch.paid)}) {
            if (!ok || edit->text().trimmed().isEmpty()) continue;
            const std::optional<Fen> fen = ParseYuan(edit->text(), &error);
            if (!fen) {
                ShowMessage(QStringLiteral("%1：%2").arg(BillingFieldTitle(field), error));
                edit->setFocus();
                ok = false;
            }
            *target = fen;
        }
        if (ok) return batch;
    }
}

}  // namespace

QString LedgerTotalsText(const LedgerTotals& t) {
    return QStringLiteral("共 %1 条　面积 %2 平方米 = %3 亩　应收 %4　已收 %5　%6")
        .arg(t.records)
        .arg(Fixed(t.areaSquareMetres, kLedgerAreaDecimals.squareMetres),
             Fixed(SquareMetresToMu(t.areaSquareMetres), kLedgerAreaDecimals.mu), YuanText(t.due), YuanText(t.paid),
             OutstandingText(t.Outstanding()));
}

LedgerWindow::LedgerWindow(const QString& location, const Settings& settings, const PlaneSettings& plane,
                           QWidget* parent)
    : QDialog(parent), plane_(plane), location_(location), settings_(settings) {
    setWindowTitle(QStringLiteral("作业台账"));
    setObjectName(QStringLiteral("ledger"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    resize(1240, 700);

    // The archive opens first: every query is queued behind it.
    jobs_.Run(
        this,
        [location, settings](ParcelArchive& archive) {
            QString error;
            return archive.Open(location, &error, settings) ? QString() : error;
        },
        [this](const QString& error) {
            if (!error.isEmpty()) emit archiveUnavailable(error);
        });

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
    kindCombo_->addItem(QStringLiteral("全部记录"), 0);
    for (RecordKind kind : {kAreaRecord, kLineRecord, kPointRecord}) kindCombo_->addItem(LedgerKindText(kind), kind);
    auto* kindLabel = new QLabel(QStringLiteral("类型(&K)"), this);
    kindLabel->setBuddy(kindCombo_);
    filters->addWidget(fromCheck_);
    filters->addWidget(fromEdit_);
    filters->addWidget(toCheck_);
    filters->addWidget(toEdit_);
    filters->addSpacing(12);
    filters->addWidget(kindLabel);
    filters->addWidget(kindCombo_);
    const auto addCombo = [&](const QString& label) {
        auto* combo = new QComboBox(this);
        combo->addItem(QStringLiteral("全部"));
        combo->setMinimumContentsLength(6);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        auto* title = new QLabel(label, this);
        title->setBuddy(combo);
        filters->addSpacing(12);
        filters->addWidget(title);
        filters->addWidget(combo);
        return combo;
    };
    customerCombo_ = addCombo(QStringLiteral("客户(&U)"));
    workCombo_ = addCombo(QStringLiteral("作业(&W)"));
    placeCombo_ = addCombo(QStringLiteral("地点(&P)"));
    unpaid_ = new QCheckBox(QStringLiteral("未收清(&N)"), this);
    overlapping_ = new QCheckBox(QStringLiteral("有重叠(&V)"), this);
    overlapping_->setToolTip(QStringLiteral("只列出与其他面记录重叠的地块（门槛见设置）"));
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("搜索客户、地块、地点、备注"));
    search_->setClearButtonEnabled(true);
    search_->setMinimumWidth(180);
    filters->addSpacing(12);
    filters->addWidget(unpaid_);
    filters->addWidget(overlapping_);
    filters->addSpacing(12);
    filters->addWidget(search_, 1);

    model_ = new LedgerModel(jobs_, this);
    table_ = new QTableView(this);
    table_->setModel(model_);
    table_->setItemDelegate(new LedgerDelegate(table_));
    table_->horizontalHeader()->setSortIndicator(kTimeColumn, Qt::AscendingOrder);
    table_->setSortingEnabled(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A double click opens the row; typing or F2 edits a billing cell.
    table_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                            QAbstractItemView::SelectedClicked);
    table_->setAlternatingRowColors(true);
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    RestoreColumns();

    summary_ = new QTableWidget(0, 6, this);
    summary_->setObjectName(QStringLiteral("ledgerSummary"));
    summary_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    summary_->setAlternatingRowColors(true);
    summary_->verticalHeader()->hide();
    summary_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    summary_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grouping_ = new QComboBox(this);
    grouping_->addItem(QStringLiteral("按客户"), int(LedgerGrouping::Customer));
    grouping_->addItem(QStringLiteral("按月份"), int(LedgerGrouping::Month));
    grouping_->addItem(QStringLiteral("按作业类型"), int(LedgerGrouping::WorkType));
    auto* summaryPage = new QWidget(this);
    auto* summaryLayout = new QVBoxLayout(summaryPage);
    auto* groupingRow = new QHBoxLayout;
    auto* groupingLabel = new QLabel(QStringLiteral("汇总方式(&M)"), summaryPage);
    groupingLabel->setBuddy(grouping_);
    groupingRow->addWidget(groupingLabel);
    groupingRow->addWidget(grouping_);
    groupingRow->addWidget(new QLabel(QStringLiteral("（按上方的筛选条件）"), summaryPage));
    groupingRow->addStretch();
    summaryLayout->addLayout(groupingRow);
    summaryLayout->addWidget(summary_, 1);
    tabs_ = new QTabWidget(this);
    tabs_->addTab(table_, QStringLiteral("明细"));
    tabs_->addTab(summaryPage, QStringLiteral("汇总"));

    totals_ = new QLabel(this);
    totals_->setObjectName(QStringLiteral("ledgerTotals"));
    totals_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    openButton_ = new QPushButton(QStringLiteral("打开(&O)"), this);
    removeButton_ = new QPushButton(QStringLiteral("删除(&D)..."), this);
    batchButton_ = new QPushButton(QStringLiteral("批量设置(&B)..."), this);
    payButton_ = new QPushButton(QStringLiteral("收款(&Y)"), this);
    payButton_->setToolTip(QStringLiteral("所选记录按应收金额全部收清"));
    auto* statementButton = new QPushButton(QStringLiteral("结算单(&S)"), this);
    auto* statementMenu = new QMenu(statementButton);
    connect(statementMenu->addAction(QStringLiteral("保存 PDF…")), &QAction::triggered, this,
            [this] { StatementsOfSelected(false); });
    connect(statementMenu->addAction(QStringLiteral("打印预览…")), &QAction::triggered, this,
            [this] { StatementsOfSelected(true); });
    statementButton->setMenu(statementMenu);
    // The exports, each format's access key its name's first letter: "CSV(&C)...".
    auto* exportButton = new QPushButton(QStringLiteral("导出(&E)"), this);
    auto* exportMenu = new QMenu(exportButton);
    for (const OutputFormat format : FormatsFor(&OutputFormatSpec::ledgerTable)) {
        const QString name = OutputName(format);
        connect(exportMenu->addAction(QStringLiteral("导出%1(&%2)...").arg(name, name.left(1))), &QAction::triggered,
                this, [this, format] { ExportShown(format); });
    }
    exportMenu->addSeparator();
    for (const GisFormat format : FormatsFor(&OutputFormatSpec::records))
        connect(exportMenu->addAction(QStringLiteral("导出GIS到%1…").arg(OutputName(format))), &QAction::triggered,
                this, [this, format] { ExportShownGis(format); });
    exportButton->setMenu(exportMenu);
    auto* reportButton = new QPushButton(QStringLiteral("报告(&R)"), this);
    auto* reportMenu = new QMenu(reportButton);
    connect(reportMenu->addAction(QStringLiteral("生成报告(PDF)…")), &QAction::triggered, this,
            [this] { ReportSelected(false); });
    connect(reportMenu->addAction(QStringLiteral("打印报告…")), &QAction::triggered, this,
            [this] { ReportSelected(true); });
    reportButton->setMenu(reportMenu);
    auto* mapButton = new QPushButton(QStringLiteral("总览地图(&M)…"), this);
    mapButton->setObjectName(QStringLiteral("overviewMapButton"));
    mapButton->setToolTip(QStringLiteral("在一张地图上显示按当前筛选条件的全部地块"));
    connect(mapButton, &QPushButton::clicked, this, [this] { OpenOverviewMap(); });
    auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
    // Enter presses the button that has the focus; elsewhere (the table,
    // the filters) it opens the selected row.
    openButton_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {openButton_, removeButton_, batchButton_, payButton_, statementButton})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(exportButton);
    buttons->addWidget(reportButton);
    buttons->addWidget(mapButton);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(tabs_, 1);
    layout->addWidget(totals_);
    layout->addLayout(buttons);

    const auto reload = [this] { Reload(); };
    connect(fromCheck_, &QCheckBox::toggled, fromEdit_, &QWidget::setEnabled);
    connect(toCheck_, &QCheckBox::toggled, toEdit_, &QWidget::setEnabled);
    connect(fromCheck_, &QCheckBox::toggled, this, reload);
    connect(toCheck_, &QCheckBox::toggled, this, reload);
    connect(fromEdit_, &QDateEdit::dateChanged, this, reload);
    connect(toEdit_, &QDateEdit::dateChanged, this, reload);
    for (QComboBox* combo : {kindCombo_, customerCombo_, workCombo_, placeCombo_})
        connect(combo, &QComboBox::currentIndexChanged, this, reload);
    connect(unpaid_, &QCheckBox::toggled, this, reload);
    connect(overlapping_, &QCheckBox::toggled, this, reload);
    // The query restarts once typing pauses, not on every letter.
    searchLater_.setSingleShot(true);
    searchLater_.setInterval(300);
    connect(search_, &QLineEdit::textChanged, &searchLater_, qOverload<>(&QTimer::start));
    connect(&searchLater_, &QTimer::timeout, this, reload);
    connect(grouping_, &QComboBox::currentIndexChanged, this, [this] { RefreshSummary(); });
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { RefreshSummary(); });

    connect(model_, &LedgerModel::queryFailed, totals_, &QLabel::setText);
    connect(model_, &LedgerModel::billingChanged, this, [this](bool usedValues) {
        RefreshTotals();
        RefreshSummary();
        if (usedValues) RefreshUsedValues();
    });
    connect(model_, &LedgerModel::orderChanged, this, [this] { UpdateButtons(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { UpdateButtons(); });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { UpdateButtons(); });
    // A column the archive does not sort by keeps the order shown.
    connect(table_->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this](int column) {
        if (column >= 0 && column < int(LedgerColumns().size()) && LedgerColumns()[size_t(column)].sortKey) return;
        int shown = kTimeColumn;
        for (size_t i = 0; i < LedgerColumns().size(); ++i)
            if (LedgerColumns()[i].sortKey == model_->order().key) {
                shown = int(i);
                break;
            }
        const QSignalBlocker block(table_->horizontalHeader());
        table_->horizontalHeader()->setSortIndicator(
            shown, model_->order().descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
    connect(table_->horizontalHeader(), &QHeaderView::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        QHeaderView* header = table_->horizontalHeader();
        const QStringList titles = LedgerColumnTitles();
        for (int i = 0; i < titles.size(); ++i) {
            QAction* action = menu.addAction(titles[i]);
            action->setCheckable(true);
            action->setChecked(!header->isSectionHidden(i));
            connect(action, &QAction::toggled, this, [this, i](bool on) {
                table_->horizontalHeader()->setSectionHidden(i, !on);
                if (on && table_->horizontalHeader()->sectionSize(i) < 20)
                    table_->horizontalHeader()->resizeSection(i, DefaultLook(LedgerColumnTitles()[i]).width);
            });
        }
        menu.exec(header->mapToGlobal(at));
    });
    connect(table_, &QTableView::doubleClicked, this, [this] { OpenSelected(); });
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
    connect(openButton_, &QPushButton::clicked, this, [this] { OpenSelected(); });
    connect(removeButton_, &QPushButton::clicked, this, [this] { RemoveSelected(); });
    connect(batchButton_, &QPushButton::clicked, this, [this] { AskBatch(); });
    connect(payButton_, &QPushButton::clicked, this, [this] { PaySelected(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);

    connect(&jobs_, &ArchiveJobs::idle, this, &LedgerWindow::idle);
    busyBoxLater_.setSingleShot(true);
    connect(&busyBoxLater_, &QTimer::timeout, this, [this] {
        busyBox_ = new QProgressDialog(busyText_, QString(), 0, 0, this);
        busyBox_->setWindowTitle(QStringLiteral("请稍候"));
        busyBox_->setWindowModality(Qt::WindowModal);
        busyBox_->setMinimumDuration(0);
        busyBox_->show();
    });

    totals_->setText(QStringLiteral("正在读取档案…"));
    // The first page first: the values the filters and editors offer can follow.
    Reload();
    RefreshUsedValues();
    CheckOverlapsWhenStale();
}

LedgerWindow::~LedgerWindow() { SaveColumns(); }

void LedgerWindow::hideEvent(QHideEvent* event) {
    SaveColumns();
    QDialog::hideEvent(event);
}

LedgerFilter LedgerWindow::Filter() const {
    LedgerFilter filter;
    if (fromCheck_->isChecked()) filter.from = fromEdit_->date();
    if (toCheck_->isChecked()) filter.to = toEdit_->date();
    if (const int kind = kindCombo_->currentData().toInt()) filter.kind = static_cast<RecordKind>(kind);
    if (customerCombo_->currentIndex() > 0) filter.customer = customerCombo_->currentText();
    if (workCombo_->currentIndex() > 0) filter.workType = workCombo_->currentText();
    if (placeCombo_->currentIndex() > 0) filter.place = placeCombo_->currentText();
    filter.unpaidOnly = unpaid_->isChecked();
    filter.overlappingOnly = overlapping_->isChecked();
    filter.search = search_->text().trimmed();
    return filter;
}

void LedgerWindow::SetDateRange(std::optional<QDate> from, std::optional<QDate> to) {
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
    kindCombo_->setCurrentIndex(kind ? int(*kind) : 0);
    Reload();
}

void LedgerWindow::SetCustomerFilter(const std::optional<QString>& customer) {
    const QSignalBlocker block(customerCombo_);
    if (!customer) {
        customerCombo_->setCurrentIndex(0);
    } else {
        if (customerCombo_->findText(*customer) < 1) customerCombo_->addItem(*customer);
        customerCombo_->setCurrentIndex(customerCombo_->findText(*customer));
    }
    Reload();
}

void LedgerWindow::SetUnpaidOnly(bool unpaid) {
    const QSignalBlocker block(unpaid_);
    unpaid_->setChecked(unpaid);
    Reload();
}

void LedgerWindow::SetOverlappingOnly(bool overlapping) {
    const QSignalBlocker block(overlapping_);
    overlapping_->setChecked(overlapping);
    Reload();
}

void LedgerWindow::CheckOverlapsWhenStale() {
    QString problem;
    const OverlapThreshold threshold = OverlapThresholdOf(settings_, &problem);
    overlapping_->setText(QStringLiteral("有重叠(检查中…)(&V)"));
    checkingOverlaps_ = true;
    // Seconds for a large archive: not on the archive thread, where pages and
    // edits would wait, and closing the window does not wait for it.
    StartDetachedJob(
        this, QString(),
        [location = location_, settings = settings_, threshold](BackgroundJob&) {
            ParcelArchive archive;
            QString error;
            if (!archive.Open(location, &error, settings)) return false;
            const std::optional<bool> current = archive.OverlapsCurrent(threshold, &error);
            if (!current || *current) return false;
            // The rows change only where pairs were found (or, with the filter on, in any case).
            const std::optional<std::vector<AreaOverlap>> found = archive.CheckOverlaps(threshold, &error);
            return found && !found->empty();
        },
        [this](bool found) {
            overlapping_->setText(QStringLiteral("有重叠(&V)"));
            checkingOverlaps_ = false;
            if (found || overlapping_->isChecked())
                Reload();
            else if (jobs_.pending() == 0)
                emit idle();
        });
}

void LedgerWindow::SetSearchText(const QString& text) { search_->setText(text); }

void LedgerWindow::ShowSummary(LedgerGrouping grouping) {
    const QSignalBlocker block(grouping_);
    grouping_->setCurrentIndex(grouping_->findData(int(grouping)));
    if (tabs_->currentIndex() != 1)
        tabs_->setCurrentIndex(1);
    else
        RefreshSummary();
}

void LedgerWindow::Reload() {
    searchLater_.stop();
    model_->Restart(Filter(), model_->order());
    RefreshTotals();
    RefreshSummary();
}

void LedgerWindow::RefreshTotals() {
    const quint64 asked = ++latestTotals_;
    jobs_.Run(
        this,
        [filter = Filter()](ParcelArchive& archive) {
            QString error;
            std::optional<LedgerTotals> totals = archive.LedgerSum(filter, &error);
            return totals ? LedgerTotalsText(*totals) : error;
        },
        [this, asked](const QString& text) {
            if (asked == latestTotals_) totals_->setText(text);
        });
}

void LedgerWindow::RefreshSummary() {
    if (tabs_->currentIndex() != 1) return;  // asked again when the tab shows
    const quint64 asked = ++latestSummary_;
    const auto grouping = static_cast<LedgerGrouping>(grouping_->currentData().toInt());
    jobs_.Run(
        this,
        [filter = Filter(), grouping](ParcelArchive& archive) {
            QString error;
            return archive.LedgerGroups(filter, grouping, &error);
        },
        [this, asked, grouping](const std::optional<std::vector<LedgerGroup>>& groups) {
            if (asked != latestSummary_) return;
            const QString head = grouping == LedgerGrouping::Customer ? QStringLiteral("客户")
                                 : grouping == LedgerGrouping::Month  ? QStringLiteral("月份")
                                                                      : QStringLiteral("作业类型");
            summary_->setHorizontalHeaderLabels({head, QStringLiteral("记录数"), QStringLiteral("面积(亩)"),
                                                 QStringLiteral("应收"), QStringLiteral("已收"),
                                                 QStringLiteral("未收")});
            summary_->setRowCount(0);
            if (!groups) return;
            summary_->setRowCount(int(groups->size()));
            int row = 0;
            for (const LedgerGroup& group : *groups) {
                const LedgerTotals& t = group.totals;
                const QStringList cells{group.name.isEmpty() ? QStringLiteral("（未填）") : group.name,
                                        QString::number(t.records),
                                        Fixed(SquareMetresToMu(t.areaSquareMetres), kLedgerAreaDecimals.mu),
                                        YuanText(t.due),
                                        YuanText(t.paid),
                                        YuanText(t.Outstanding())};
                for (int column = 0; column < cells.size(); ++column) {
                    auto* item = new QTableWidgetItem(cells[column]);
                    if (column > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    summary_->setItem(row, column, item);
                }
                ++row;
            }
        });
}

void LedgerWindow::RefreshUsedValues() {
    jobs_.Run(
        this,
        [](ParcelArchive& archive) {
            std::vector<QStringList> values;
            for (BillingField field : {BillingField::Customer, BillingField::WorkType, BillingField::Place})
                values.push_back(archive.UsedValues(field));
            return values;
        },
        [this](const std::vector<QStringList>& values) {
            const BillingField fields[] = {BillingField::Customer, BillingField::WorkType, BillingField::Place};
            QComboBox* combos[] = {customerCombo_, workCombo_, placeCombo_};
            for (size_t i = 0; i < values.size() && i < 3; ++i) {
                model_->SetUsedValues(fields[i], values[i]);
                // The choice stays, even when no row holds it any more.
                const QSignalBlocker block(combos[i]);
                const QString chosen = combos[i]->currentIndex() > 0 ? combos[i]->currentText() : QString();
                while (combos[i]->count() > 1) combos[i]->removeItem(1);
                combos[i]->addItems(values[i]);
                if (!chosen.isEmpty()) {
                    if (combos[i]->findText(chosen) < 1) combos[i]->addItem(chosen);
                    combos[i]->setCurrentIndex(combos[i]->findText(chosen));
                }
            }
        });
}

void LedgerWindow::BeginBusy(const QString& text) {
    if (busyJobs_++ > 0) return;
    busyText_ = text;
    setEnabled(false);
    busyBoxLater_.start(1000);
}

void LedgerWindow::EndBusy() {
    if (--busyJobs_ > 0) return;
    busyBoxLater_.stop();
    delete busyBox_.data();
    setEnabled(true);
}

QString LedgerWindow::TotalsText() const { return totals_->text(); }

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
    openButton_->setEnabled(selected == 1);
    removeButton_->setEnabled(selected > 0);
    batchButton_->setEnabled(selected > 0);
    payButton_->setEnabled(selected > 0);
}

OverviewMapWindow* LedgerWindow::OpenOverviewMap() {
    // A new filter: a new map of its own (the one shown before stays as it was).
    auto* map = new OverviewMapWindow(location_, settings_, Filter(), this);
    map->setAttribute(Qt::WA_DeleteOnClose);
    connect(map, &OverviewMapWindow::recordClicked, this,
            [this](RecordKind kind, const QString& key) { SelectRecord(kind, key); });
    map->show();
    return map;
}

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
    if (rows.size() != 1) return;
    const ArchiveRow row = rows[0];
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
            if (!error.isEmpty()) ShowMessage(error);
            Reload();
        });
}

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
    RunOnAllRows(
        QStringLiteral("正在导出…"),
        [format, path = *path](ParcelArchive& archive, const std::vector<ArchiveRow>& rows) {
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
    RunOnAllRows(
        QStringLiteral("正在导出…"),
        [format, path = *path, plane = plane_](ParcelArchive& archive, const std::vector<ArchiveRow>& rows) {
            std::vector<Record> records;
            records.reserve(rows.size());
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

void LedgerWindow::AskBatch() {
    const std::vector<ArchiveRow> rows = SelectedRows();
    if (rows.empty()) return;
    if (const std::optional<LedgerBatch> batch = quenth::AskBatch(this, *model_, int(rows.size())))
        SetSelectedBilling(*batch);
}

void LedgerWindow::SetSelectedBilling(const LedgerBatch& batch) {
    std::vector<BillingEdit> edits;
    for (const ArchiveRow& row : SelectedRows()) {
        BillingEdit edit{row.kind, row.key, {}};
        const auto change = [&](BillingField field, const QVariant& after) {
            const QVariant before = row.billing.Value(field);
            if (before != after || before.isNull() != after.isNull()) edit.changes.push_back({field, before, after});
        };
        if (batch.customer) change(BillingField::Customer, *batch.customer);
        if (batch.workType) change(BillingField::WorkType, *batch.workType);
        if (batch.pricePerMu) change(BillingField::PricePerMu, qlonglong(*batch.pricePerMu));
        if (batch.paid) change(BillingField::Paid, qlonglong(*batch.paid));
        if (!edit.changes.empty()) edits.push_back(std::move(edit));
    }
    model_->Edit(std::move(edits));
}

void LedgerWindow::PaySelected() {
    std::vector<BillingEdit> edits;
    for (const ArchiveRow& row : SelectedRows())
        if (row.billing.paid != row.billing.due)
            edits.push_back(
                {row.kind,
                 row.key,
                 {{BillingField::Paid, row.billing.Value(BillingField::Paid), qlonglong(row.billing.due)}}});
    model_->Edit(std::move(edits));
}

void LedgerWindow::StatementsOfSelected(bool print) {
    QStringList customers;
    for (const ArchiveRow& row : SelectedRows())
        if (!row.billing.customer.isEmpty() && !customers.contains(row.billing.customer))
            customers << row.billing.customer;
    if (customers.isEmpty() && customerCombo_->currentIndex() > 0) customers << customerCombo_->currentText();
    if (customers.isEmpty()) {
        ShowMessage(QStringLiteral("请先选择有客户的记录，或在“客户”中选择一位客户。"));
        return;
    }
    RunBusy(
        QStringLiteral("正在生成结算单…"),
        [customers, range = Filter()](ParcelArchive& archive) {
            QString error;
            std::optional<std::vector<CustomerStatement>> statements =
                ArchiveStatements(archive, customers, range.from, range.to, &error);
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

void LedgerWindow::ShowStatements(const std::vector<CustomerStatement>& statements, bool print) {
    if (statements.empty()) return;
    if (print) {
        PrintStatementsWithPreview(statements, this);
        return;
    }
    const QString name = statements.size() == 1 ? QStringLiteral("结算单_%1.pdf").arg(statements[0].customer)
                                                : QStringLiteral("结算单.pdf");
    const std::optional<QString> path =
        Prompts().SaveFile({QStringLiteral("pdf"), name, QStringLiteral("PDF 文件(*.pdf)|*.pdf||")});
    if (!path) return;
    QString error, written;
    ShowMessage(WriteStatementPdf(statements, *path, &error, &written) ? messages::ExportedFiles({written}) : error);
}

QString LedgerWindow::ColumnsSetting() const {
    QStringList shown;
    const QStringList titles = LedgerColumnTitles();
    for (int i = 0; i < titles.size(); ++i)
        if (!table_->horizontalHeader()->isSectionHidden(i)) shown << titles[i];
    return shown.join(QLatin1Char(','));
}

QString LedgerWindow::WidthsSetting() const {
    // The last column shown stretches with the window: its width is not the user's.
    QStringList widths;
    const QStringList titles = LedgerColumnTitles();
    const QHeaderView* header = table_->horizontalHeader();
    int last = -1;
    for (int i = 0; i < titles.size(); ++i)
        if (!header->isSectionHidden(i)) last = i;
    for (int i = 0; i < last; ++i)
        if (!header->isSectionHidden(i)) widths << QStringLiteral("%1:%2").arg(titles[i]).arg(header->sectionSize(i));
    return widths.join(QLatin1Char(','));
}

void LedgerWindow::RestoreColumns() {
    // Kept with the window's state, apart from the user's settings file.
    const std::unique_ptr<QSettings> state = WindowStateSettings();
    savedColumns_ = state->value(QStringLiteral("ledger/columns")).toString();
    savedWidths_ = state->value(QStringLiteral("ledger/widths")).toString();
    const QStringList shown = savedColumns_.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QHash<QString, int> widths;
    for (const QString& entry : savedWidths_.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype colon = entry.lastIndexOf(QLatin1Char(':'));
        bool ok = false;
        const int width = entry.mid(colon + 1).toInt(&ok);
        if (colon > 0 && ok && width >= 20 && width <= 2000) widths.insert(entry.left(colon), width);
    }
    const QStringList titles = LedgerColumnTitles();
    QHeaderView* header = table_->horizontalHeader();
    for (int i = 0; i < titles.size(); ++i) {
        const ColumnLook look = DefaultLook(titles[i]);
        header->resizeSection(i, widths.value(titles[i], look.width));
        header->setSectionHidden(i, shown.isEmpty() ? !look.shown : !shown.contains(titles[i]));
    }
    // What was read is what stands, so that an unchanged layout writes nothing.
    if (!savedColumns_.isEmpty()) savedColumns_ = ColumnsSetting();
    if (!savedWidths_.isEmpty()) savedWidths_ = WidthsSetting();
    if (savedColumns_.isEmpty()) savedColumns_ = ColumnsSetting();
    if (savedWidths_.isEmpty()) savedWidths_ = WidthsSetting();
}

void LedgerWindow::SaveColumns() {
    if (!table_) return;
    const QString columns = ColumnsSetting(), widths = WidthsSetting();
    if (columns == savedColumns_ && widths == savedWidths_) return;
    // The layout is a convenience: a file that cannot be written is not worth a message.
    const std::unique_ptr<QSettings> state = WindowStateSettings();
    state->setValue(QStringLiteral("ledger/columns"), columns);
    state->setValue(QStringLiteral("ledger/widths"), widths);
    state->sync();
    savedColumns_ = columns;
    savedWidths_ = widths;
}

}  // namespace quenth
