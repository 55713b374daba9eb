/*
 * Lets the user edit settings in a tabbed dialog and writes back only what was changed. The
 * constructor loads the user's own file and builds a line edit for each setting on offer,
 * recording by key the edit, its first text and the title of its tab. Save validates the edits,
 * compares them with the first texts, writes the differences and puts into force what needs no
 * restart. accept runs Save, then uses the saved keys and the tab titles to name what waits for a
 * restart. The restart question and the restart itself go through replaceable hooks.
 */
#include "gui/settings/SettingsDialog.h"

#include "core/Prompts.h"
#include "core/SettingsTable.h"
#include "map/BaseMap.h"
#include "map/MbTiles.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quenth {

namespace {

// A tab's page: its groups one below the other, scrolling when the dialog
// is too low for them; it asks for the room of all of its contents, so that
// the dialog scrolls only where the screen is too small.
class TabPage : public QScrollArea {
public:
    explicit TabPage(QWidget* parent) : QScrollArea(parent), contents_(new QWidget) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        layout_ = new QVBoxLayout(contents_);
        // Rows are never squeezed below their height: the page scrolls first.
        contents_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        // Comes after the layout is installed, as QScrollArea expects of a widget handed to it.
        // From here on the scroll area owns the contents.
        setWidget(contents_);
    }
    void Add(QWidget* w, Qt::Alignment alignment = {}) { layout_->addWidget(w, 0, alignment); }
    // The stretch takes the spare height, so the groups stay together at the top. Call it after
    // the last Add: a widget added later would land below the stretch.
    void Finish() { layout_->addStretch(1); }
    QWidget* contents() const { return contents_; }
    // QScrollArea's own hint is capped at a size derived from the font, which would make the
    // dialog open small and scroll. This one asks for the full contents, plus the width of a
    // vertical scroll bar, so that the bar's appearance does not take width from the rows and
    // bring up a horizontal one.
    QSize sizeHint() const override {
        const int frame = 2 * frameWidth();
        return contents_->sizeHint() + QSize(frame + verticalScrollBar()->sizeHint().width(), frame);
    }

private:
    QWidget* contents_;
    QVBoxLayout* layout_ = nullptr;
};

}  // namespace

SettingsDialog::SettingsDialog(const Settings& settings, const QString& userFile, QWidget* parent)
    : QDialog(parent), userFile_(userFile) {
    setWindowTitle(tr("设置"));
    setObjectName(QStringLiteral("settingsDialog"));
    // The fields show what the user's own file says; a value it leaves to
    // the shipped settings shows as the field's placeholder, and is never
    // copied into the user's file.
    QString unreadable;
    // Loaded apart from the settings passed in, because the two play different parts: this one
    // fills the fields, the other only supplies placeholders. Text the load could not read is
    // collected for the note at the bottom of the dialog.
    const Settings user = Settings::Load(userFile_, &unreadable);
    tabs_ = new QTabWidget(this);
    tabs_->setUsesScrollButtons(false);
    TabPage* page = nullptr;
    // Sets the page that the group and field helpers below build on, since they capture it by
    // reference. Each tab therefore starts with this call, before any of its groups or fields, and
    // ends with Finish.
    const auto newTab = [this, &page](const QString& title) {
        page = new TabPage(tabs_);
        tabs_->addTab(page, title);
    };
    const auto group = [&page](const QString& title) {
        auto* box = new QGroupBox(title, page->contents());
        page->Add(box);
        return new QFormLayout(box);
    };
    // A secret's shipped value is never shown; a hidden one is hidden as typed too.
    const auto field = [this, &user, &page](const SettingEntry& entry, const QString& shipped,
                                            const QString& placeholder = {}) {
        const QString key = entry.Key();
        auto* edit = new QLineEdit(user.Value(key), page->contents());
        edit->setObjectName(key);
        // A placeholder given by the caller wins over the shipped value. Without one, a shipped
        // value of 30 reads "默认：30", while an empty or secret one leaves the placeholder blank.
        edit->setPlaceholderText(!placeholder.isEmpty()                  ? placeholder
                                 : shipped.isEmpty() || entry.IsSecret() ? QString()
                                                                         : tr("默认：%1").arg(shipped));
        if (entry.secrecy == Secrecy::Hidden) edit->setEchoMode(QLineEdit::Password);
        edit->setMinimumWidth(360);
        // Registers the field for everything that follows: lookup by key, the check for changes in
        // Save and the tab names in accept. A line edit made without this helper would not be
        // saved. The first text is read back from the edit, so that Save later compares two texts
        // from the same source.
        fields_.append({key, edit});
        initial_.insert(key, edit->text());
        // The newest tab is the one being built, so its title belongs to this field. accept
        // matches on this title, which means that two tabs must not share one.
        tabOf_.insert(key, tabs_->tabText(tabs_->count() - 1));
        return edit;
    };
    // The settings in force, without the table's default.
    const auto shipped = [&settings](const SettingEntry& entry) { return settings.Value(entry.Key()); };

    newTab(tr("设备"));
    QFormLayout* converterForm = group(tr("GPX 转换程序"));
    auto* program = field(setting::kConverterProgram, settings.ConverterProgram());
    auto* check = new QPushButton(tr("检查(&C)"), page->contents());
    auto* programRow = new QHBoxLayout;
    programRow->addWidget(program, 1);
    programRow->addWidget(check);
    auto* programLabel = new QLabel(tr("程序(&P)："), page->contents());
    programLabel->setBuddy(program);
    converterForm->addRow(programLabel, programRow);
    converterState_ = new QLabel(page->contents());
    converterForm->addRow(QString(), converterState_);
    connect(check, &QPushButton::clicked, this, &SettingsDialog::CheckConverter);

    advancedToggle_ = new QToolButton(page->contents());
    advancedToggle_->setObjectName(QStringLiteral("advancedToggle"));
    advancedToggle_->setText(tr("高级(&V)"));
    advancedToggle_->setCheckable(true);
    advancedToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    advancedToggle_->setArrowType(Qt::RightArrow);
    page->Add(advancedToggle_, Qt::AlignLeft);
    advanced_ = new QGroupBox(tr("设备校验字（一般无需更改）"), page->contents());
    page->Add(advanced_);
    auto* advancedForm = new QFormLayout(advanced_);
    advancedForm->addRow(tr("校验字 1："), field(setting::kDeviceGuard1, shipped(setting::kDeviceGuard1)));
    advancedForm->addRow(tr("校验字 2："), field(setting::kDeviceGuard2, shipped(setting::kDeviceGuard2)));
    advanced_->setVisible(false);
    // Opening or closing the group changes the height the page asks for, so the dialog is sized
    // again once the group's visibility has changed. Hidden fields remain registered, and Save
    // checks and writes them like the others.
    connect(advancedToggle_, &QToolButton::toggled, this, [this](bool open) {
        advanced_->setVisible(open);
        advancedToggle_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        FitToScreen();
    });
    page->Finish();

    newTab(tr("地图与底图"));
    QFormLayout* mapForm = group(tr("在线地图"));
    // The shipped key is not passed to the field at all; the placeholder only says that there is
    // one. The tile service's key below is treated the same way.
    mapForm->addRow(tr("地图密钥(&K)："),
                    field(setting::kMapKey, {}, settings.MapKey().isEmpty() ? QString() : tr("使用随程序提供的密钥")));
    mapForm->addRow(tr("地图服务地址(&H)："), field(setting::kMapHost, settings.MapHost()));
    // The base map of the program's own maps: a file of this computer wins
    // over the online service; the service's key is kept hidden like a password.
    QFormLayout* baseMapForm = group(tr("底图"));
    auto* mbtiles =
        field(setting::kBaseMapMbTiles, shipped(setting::kBaseMapMbTiles), tr("本机的 MBTiles 文件；设置后优先使用"));
    auto* browse = new QPushButton(tr("浏览(&B)…"), page->contents());
    auto* mbtilesRow = new QHBoxLayout;
    mbtilesRow->addWidget(mbtiles, 1);
    mbtilesRow->addWidget(browse);
    auto* mbtilesLabel = new QLabel(tr("底图文件(&M)："), page->contents());
    mbtilesLabel->setBuddy(mbtiles);
    baseMapForm->addRow(mbtilesLabel, mbtilesRow);
    connect(browse, &QPushButton::clicked, this, [this, mbtiles] {
        const QString chosen = QFileDialog::getOpenFileName(this, tr("选择底图文件"), mbtiles->text(),
                                                            tr("MBTiles 底图 (*.mbtiles);;所有文件 (*)"));
        if (!chosen.isEmpty()) mbtiles->setText(chosen);
    });
    baseMapForm->addRow(tr("瓦片服务地址(&U)："), field(setting::kBaseMapUrl, shipped(setting::kBaseMapUrl),
                                                        tr("https://.../{z}/{x}/{y}.png，密钥处写 {key}")));
    baseMapForm->addRow(tr("瓦片服务密钥："),
                        field(setting::kBaseMapKey, {},
                              shipped(setting::kBaseMapKey).isEmpty() ? QString() : tr("使用随程序提供的密钥")));
    baseMapForm->addRow(tr("版权说明："), field(setting::kBaseMapAttribution, shipped(setting::kBaseMapAttribution),
                                                tr("地图上显示的数据来源")));
    baseMapForm->addRow(tr("瓦片缓存上限(MB)："), field(setting::kBaseMapCacheMb, setting::kBaseMapCacheMb.Default()));
    baseMapForm->addRow(tr("瓦片缓存保存期(天)："),
                        field(setting::kBaseMapCacheDays, setting::kBaseMapCacheDays.Default()));
    page->Finish();

    newTab(tr("档案与团队"));
    QFormLayout* archiveForm = group(tr("作业档案"));
    archiveForm->addRow(tr("档案位置(&A)："),
                        field(setting::kArchiveUrl, {}, tr("留空：本机默认位置；团队数据库：PG:host=... dbname=...")));
    // Hidden as typed; better still kept out of the settings (~/.pgpass,
    // pg_service.conf), as the README says.
    archiveForm->addRow(tr("数据库密码(&W)："), field(setting::kArchivePassword, {}, tr("建议留空，改用 ~/.pgpass")));
    archiveForm->addRow(tr("连接超时(秒)："),
                        field(setting::kArchiveConnectTimeout, setting::kArchiveConnectTimeout.Default()));
    page->Finish();

    newTab(tr("坐标"));
    QFormLayout* planeForm = group(tr("平面坐标"));
    planeForm->addRow(tr("中央子午线(度)："),
                      field(setting::kPlaneCentralMeridian, shipped(setting::kPlaneCentralMeridian), tr("例如 117")));
    planeForm->addRow(tr("北京54 七参数："),
                      field(setting::kPlaneBeijing54ToWgs84, shipped(setting::kPlaneBeijing54ToWgs84),
                            QStringLiteral("dx,dy,dz,rx,ry,rz,ds")));
    planeForm->addRow(tr("西安80 七参数："), field(setting::kPlaneXian80ToWgs84, shipped(setting::kPlaneXian80ToWgs84),
                                                   QStringLiteral("dx,dy,dz,rx,ry,rz,ds")));
    page->Finish();

    newTab(tr("面积重叠"));
    QFormLayout* overlapsForm = group(tr("地块重叠"));
    overlapsForm->addRow(tr("最小重叠比例(%)："),
                         field(setting::kOverlapsMinPercent, setting::kOverlapsMinPercent.Default()));
    overlapsForm->addRow(tr("最小重叠面积(平方米)："),
                         field(setting::kOverlapsMinM2, setting::kOverlapsMinM2.Default()));
    page->Finish();

    // Printed on statements and receipts; one line each, as the settings
    // file keeps a value on one line.
    newTab(tr("结算单位"));
    QFormLayout* senderForm = group(tr("结算单、收据上的收款单位"));
    senderForm->addRow(tr("单位名称："), field(setting::kSenderName, shipped(setting::kSenderName)));
    senderForm->addRow(tr("电话："), field(setting::kSenderPhone, shipped(setting::kSenderPhone)));
    senderForm->addRow(tr("地址："), field(setting::kSenderAddress, shipped(setting::kSenderAddress)));
    senderForm->addRow(tr("收款账户："), field(setting::kSenderAccount, shipped(setting::kSenderAccount),
                                               tr("开户行与账号，或收款码说明")));
    page->Finish();

    QString noteText = tr("设置保存在 %1。结算单位的更改立即生效，其余设置在重新启动程序后生效。").arg(userFile_);
    if (!unreadable.isEmpty()) noteText += tr("\n该文件中有无法读取的行，保存时保持原样：\n%1").arg(unreadable);
    auto* note = new QLabel(noteText, this);
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(this);
    // Enter in a field confirms; on a focused button it presses that one.
    buttons->addButton(tr("确定"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(tr("取消"), QDialogButtonBox::RejectRole);
    // accept is virtual, so this connection reaches SettingsDialog::accept, which saves first and
    // may keep the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addWidget(note);
    layout->addWidget(buttons);
    // Needs the finished layout, because the size is taken from the dialog's size hint.
    FitToScreen();
}

// Takes the size the contents ask for, limited to nine tenths of the available area in both
// directions. With 1920 by 1040 available the limit is 1728 by 936; a page that needs more height
// than it gets scrolls. Called at the end of construction and again when the advanced group is
// toggled.
void SettingsDialog::FitToScreen() {
    const QRect available = screen()->availableGeometry();
    const QSize most(available.width() * 9 / 10, available.height() * 9 / 10);
    resize(sizeHint().boundedTo(most));
    // Grown (高级 opened) on screen: moved back inside it.
    if (!isVisible()) return;
    QRect frame = frameGeometry();
    // The bottom and right edges are pulled in first and the top left corner last, so the corner
    // wins if the frame should be larger than the area and the title bar stays in reach. With the
    // area ending at 1039 and the frame at 1100, the frame moves up by 61.
    frame.moveBottom(std::min(frame.bottom(), available.bottom()));
    frame.moveRight(std::min(frame.right(), available.right()));
    frame.moveTopLeft(QPoint(std::max(frame.left(), available.left()), std::max(frame.top(), available.top())));
    move(frame.topLeft());
}

// Gives null for a key that has no field. CheckConverter and Save use the result without testing
// it, so every setting they ask for must keep its field in the constructor; whoever removes a
// field removes its check as well.
QLineEdit* SettingsDialog::Field(const QString& key) const {
    for (const auto& [k, edit] : fields_)
        if (k == key) return edit;
    return nullptr;
}

// Tries the program as typed in the field, saved or not. Only starting counts: the exit code and
// the output are not looked at. The waits block the dialog, for at most 3 + 3 + 1 = 7 seconds.
void SettingsDialog::CheckConverter() {
    const QString program = Field(setting::kConverterProgram.Key())->text().trimmed();
    QProcess p;
    p.start(program, {QStringLiteral("-V")});
    const bool started = !program.isEmpty() && p.waitForStarted(3000);
    if (started) {
        // A program that does not end by itself within three seconds is killed, and the second
        // wait lets it end before the QProcess object goes out of scope. If it has already
        // finished, the second wait returns at once.
        if (!p.waitForFinished(3000)) p.kill();
        p.waitForFinished(1000);
    }
    converterState_->setText(started ? tr("可以启动。")
                                     : tr("无法启动“%1”：请填写已安装的程序名或完整路径。").arg(program));
}

// Works in three stages: check the values, write the changes, update the settings in force. A
// failure in the first two shows its message and returns false before the settings in force are
// touched. The checks cover fields the user left alone too, so an invalid value already in the
// file has to be corrected before anything is saved.
bool SettingsDialog::Save() {
    const auto invalid = [](const QString& what) {
        ShowMessage(what);
        return false;
    };
    const auto text = [this](const SettingEntry& entry) { return Field(entry.Key())->text().trimmed(); };
    // Checked in this order, the first value that is not valid named.
    const auto firstProblem = [&text](std::initializer_list<const SettingEntry*> entries) -> std::optional<QString> {
        for (const SettingEntry* entry : entries) {
            const QString value = text(*entry);
            // An empty field is not a mistake: it leaves the value to the settings below the
            // user's file.
            if (value.isEmpty()) continue;
            if (const std::optional<QString> what = entry->Problem(value)) return *what + tr("。");
        }
        return std::nullopt;
    };
    if (const std::optional<QString> what = firstProblem(
            {&setting::kPlaneCentralMeridian, &setting::kPlaneBeijing54ToWgs84, &setting::kPlaneXian80ToWgs84,
             &setting::kDeviceGuard1, &setting::kDeviceGuard2, &setting::kArchiveConnectTimeout}))
        return invalid(*what);
    const QString mbtilesPath = text(setting::kBaseMapMbTiles);
    if (!mbtilesPath.isEmpty()) {
        QString problem;
        // A trial opening only; the result is dropped at once. The folder of the user's settings
        // file goes along with the path for its expansion.
        if (!MbTiles::Open(ExpandUserPath(mbtilesPath, QFileInfo(userFile_).absolutePath()), &problem))
            return invalid(problem);
    }
    const QString tileUrl = text(setting::kBaseMapUrl);
    QString why;
    if (!tileUrl.isEmpty() && !IsUsableTileTemplate(tileUrl, &why)) return invalid(why);
    if (const std::optional<QString> what = firstProblem({&setting::kBaseMapCacheMb, &setting::kBaseMapCacheDays,
                                                          &setting::kOverlapsMinPercent, &setting::kOverlapsMinM2}))
        return invalid(*what);
    // Only what the user changed is written; the rest of the file, comments
    // and lines it cannot read included, stays as it is.
    QHash<QString, std::optional<QString>> changes;
    for (const auto& [key, edit] : fields_) {
        // The untrimmed texts are compared, but the trimmed one is stored: 117 changed to "118 "
        // is written as 118. A field that was emptied, or holds only spaces, is passed on as
        // nullopt instead of an empty string.
        if (edit->text() == initial_.value(key)) continue;
        const QString value = edit->text().trimmed();
        changes.insert(key, value.isEmpty() ? std::nullopt : std::optional<QString>(value));
    }
    // Cleared before the early return, so that a save without changes leaves no keys from an
    // earlier one and accept closes without a message.
    saved_.clear();
    if (changes.isEmpty()) return true;
    QString error;
    if (!Settings::SaveChanges(userFile_, changes, &error)) return invalid(error);
    // The keys of a hash come in no fixed order, which is why accept goes through the tabs to list
    // them.
    saved_ = changes.keys();
    // Those read when they are used are in force now: the value written, or
    // the one of the files below the user's when the field was emptied.
    Settings current = CurrentSettings();
    // The layers without the user's own file. They tell what an emptied field falls back to.
    QStringList below = ProgramSettingsPaths();
    below.removeAll(UserSettingsPath());
    std::optional<Settings> belowSettings;
    for (const auto& [key, value] : changes.asKeyValueRange()) {
        // Values that wait for a restart stay out of the settings in force, so these keep matching
        // what the running parts of the program were built with.
        if (NeedsRestart(key)) continue;
        if (value) {
            current.SetValue(key, *value);
            continue;
        }
        // Loaded at the first emptied field that needs it and kept for the rest of the loop. If a
        // sender's phone is cleared, the phone from these files takes its place, or the key is
        // removed when they have none.
        if (!belowSettings) belowSettings = LoadLayeredSettings(below);
        if (belowSettings->Has(key))
            current.SetValue(key, belowSettings->Value(key));
        else
            current.Remove(key);
    }
    SetCurrentSettings(current);
    return true;
}

// Decides by group, so a setting added to the sender's group takes effect at once without a change
// here. That holds only as long as its readers ask for it at the time of use. A key not found in
// the table counts as needing a restart. Save and accept both rely on this answer and so agree on
// what is in force.
bool SettingsDialog::NeedsRestart(const QString& key) {
    // The sender is read when a paper is made; everything else when its reader is built.
    const SettingEntry* entry = FindSetting(key);
    return !entry || entry->Group() != setting::kSenderName.Group();
}

void SettingsDialog::accept() {
    if (!Save()) return;
    // The tabs of what waits for a restart, in the order they are shown.
    QStringList waiting;
    // The inner loop stops at the first match, so a tab with several changed settings is named
    // once.
    for (int i = 0; i < tabs_->count(); ++i)
        for (const QString& key : saved_)
            if (NeedsRestart(key) && tabOf_.value(key) == tabs_->tabText(i)) {
                waiting << QStringLiteral("“%1”").arg(tabs_->tabText(i));
                break;
            }
    if (waiting.isEmpty()) {
        if (!saved_.isEmpty()) ShowMessage(tr("设置已保存，已经生效。"));
        QDialog::accept();
        return;
    }
    // Asked while the dialog is still open, since it owns the question box. The dialog is closed
    // before the restart hook runs. With changes on two tabs the names are joined directly, as in
    // “设备”“坐标”.
    const bool now = RestartHooks().ask(
        this, tr("设置已保存。%1中的更改在重新启动程序后生效。\n现在重新启动程序吗？").arg(waiting.join(QString())));
    QDialog::accept();
    if (now) RestartHooks().restart();
}

SettingsDialog::Restarting& SettingsDialog::RestartHooks() {
    // Made at the first call and shared from then on; as it is returned by reference, a hook that
    // is assigned stays in place for later dialogs.
    static Restarting hooks{&SettingsDialog::AskRestart, &SettingsDialog::RestartProgram};
    return hooks;
}

bool SettingsDialog::AskRestart(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Question, tr("提示"), text, QMessageBox::NoButton, owner);
    QPushButton* now = box.addButton(tr("立即重启"), QMessageBox::AcceptRole);
    QPushButton* later = box.addButton(tr("稍后"), QMessageBox::RejectRole);
    box.setDefaultButton(now);
    // Escape and closing the box count as the later button, so only a press of the restart button
    // gives true.
    box.setEscapeButton(later);
    box.exec();
    return box.clickedButton() == now;
}

// The first argument is the program's own name, which startDetached adds itself, so it is left
// out. This run quits only once the new one has started; if that fails it carries on with the
// settings already saved.
void SettingsDialog::RestartProgram() {
    // The settings are written by now; the new run reads them at its start.
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1))) {
        ShowMessage(tr("无法重新启动程序，请关闭后再打开。设置已保存。"));
        return;
    }
    QCoreApplication::quit();
}

}  // namespace quenth
