#include "gui/settings/SettingsDialog.h"

#include "core/Prompts.h"
#include "core/SettingsTable.h"
#include "map/BaseMap.h"
#include "map/MbTiles.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace quenth {

SettingsDialog::SettingsDialog(const Settings& settings, const QString& userFile, QWidget* parent)
    : QDialog(parent), userFile_(userFile) {
    setWindowTitle(QStringLiteral("设置"));
    setObjectName(QStringLiteral("settingsDialog"));
    // The fields show what the user's own file says; a value it leaves to
    // the shipped settings shows as the field's placeholder, and is never
    // copied into the user's file.
    QString unreadable;
    const Settings user = Settings::Load(userFile_, &unreadable);
    // A secret's shipped value is never shown; a hidden one is hidden as typed too.
    const auto field = [this, &user](const SettingEntry& entry, const QString& shipped,
                                     const QString& placeholder = {}) {
        const QString key = entry.Key();
        auto* edit = new QLineEdit(user.Value(key), this);
        edit->setObjectName(key);
        edit->setPlaceholderText(!placeholder.isEmpty()                  ? placeholder
                                 : shipped.isEmpty() || entry.IsSecret() ? QString()
                                                                         : QStringLiteral("默认：%1").arg(shipped));
        if (entry.secrecy == Secrecy::Hidden) edit->setEchoMode(QLineEdit::Password);
        edit->setMinimumWidth(360);
        fields_.append({key, edit});
        initial_.insert(key, edit->text());
        return edit;
    };
    // The settings in force, without the table's default.
    const auto shipped = [&settings](const SettingEntry& entry) { return settings.Value(entry.Key()); };

    auto* map = new QGroupBox(QStringLiteral("在线地图"), this);
    auto* mapForm = new QFormLayout(map);
    mapForm->addRow(
        QStringLiteral("地图密钥(&K)："),
        field(setting::kMapKey, {}, settings.MapKey().isEmpty() ? QString() : QStringLiteral("使用随程序提供的密钥")));
    mapForm->addRow(QStringLiteral("地图服务地址(&H)："), field(setting::kMapHost, settings.MapHost()));

    auto* converter = new QGroupBox(QStringLiteral("GPX 转换程序"), this);
    auto* converterForm = new QFormLayout(converter);
    auto* program = field(setting::kConverterProgram, settings.ConverterProgram());
    auto* check = new QPushButton(QStringLiteral("检查(&C)"), this);
    auto* programRow = new QHBoxLayout;
    programRow->addWidget(program, 1);
    programRow->addWidget(check);
    auto* programLabel = new QLabel(QStringLiteral("程序(&P)："), this);
    programLabel->setBuddy(program);
    converterForm->addRow(programLabel, programRow);
    converterState_ = new QLabel(this);
    converterForm->addRow(QString(), converterState_);
    connect(check, &QPushButton::clicked, this, &SettingsDialog::CheckConverter);

    auto* archive = new QGroupBox(QStringLiteral("作业档案"), this);
    auto* archiveForm = new QFormLayout(archive);
    archiveForm->addRow(
        QStringLiteral("档案位置(&A)："),
        field(setting::kArchiveUrl, {}, QStringLiteral("留空：本机默认位置；团队数据库：PG:host=... dbname=...")));
    // Hidden as typed; better still kept out of the settings (~/.pgpass,
    // pg_service.conf), as the README says.
    archiveForm->addRow(QStringLiteral("数据库密码(&W)："),
                        field(setting::kArchivePassword, {}, QStringLiteral("建议留空，改用 ~/.pgpass")));
    archiveForm->addRow(QStringLiteral("连接超时(秒)："),
                        field(setting::kArchiveConnectTimeout, setting::kArchiveConnectTimeout.Default()));

    auto* plane = new QGroupBox(QStringLiteral("平面坐标"), this);
    auto* planeForm = new QFormLayout(plane);
    planeForm->addRow(
        QStringLiteral("中央子午线(度)："),
        field(setting::kPlaneCentralMeridian, shipped(setting::kPlaneCentralMeridian), QStringLiteral("例如 117")));
    planeForm->addRow(QStringLiteral("北京54 七参数："),
                      field(setting::kPlaneBeijing54ToWgs84, shipped(setting::kPlaneBeijing54ToWgs84),
                            QStringLiteral("dx,dy,dz,rx,ry,rz,ds")));
    planeForm->addRow(QStringLiteral("西安80 七参数："),
                      field(setting::kPlaneXian80ToWgs84, shipped(setting::kPlaneXian80ToWgs84),
                            QStringLiteral("dx,dy,dz,rx,ry,rz,ds")));

    // The base map of the program's own maps: a file of this computer wins
    // over the online service; the service's key is kept hidden like a password.
    auto* baseMap = new QGroupBox(QStringLiteral("底图"), this);
    auto* baseMapForm = new QFormLayout(baseMap);
    auto* mbtiles = field(setting::kBaseMapMbTiles, shipped(setting::kBaseMapMbTiles),
                          QStringLiteral("本机的 MBTiles 文件；设置后优先使用"));
    auto* browse = new QPushButton(QStringLiteral("浏览(&B)…"), this);
    auto* mbtilesRow = new QHBoxLayout;
    mbtilesRow->addWidget(mbtiles, 1);
    mbtilesRow->addWidget(browse);
    auto* mbtilesLabel = new QLabel(QStringLiteral("底图文件(&M)："), this);
    mbtilesLabel->setBuddy(mbtiles);
    baseMapForm->addRow(mbtilesLabel, mbtilesRow);
    connect(browse, &QPushButton::clicked, this, [this, mbtiles] {
        const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("选择底图文件"), mbtiles->text(),
                                                            QStringLiteral("MBTiles 底图 (*.mbtiles);;所有文件 (*)"));
        if (!chosen.isEmpty()) mbtiles->setText(chosen);
    });
    baseMapForm->addRow(QStringLiteral("瓦片服务地址(&U)："),
                        field(setting::kBaseMapUrl, shipped(setting::kBaseMapUrl),
                              QStringLiteral("https://.../{z}/{x}/{y}.png，密钥处写 {key}")));
    baseMapForm->addRow(
        QStringLiteral("瓦片服务密钥："),
        field(setting::kBaseMapKey, {},
              shipped(setting::kBaseMapKey).isEmpty() ? QString() : QStringLiteral("使用随程序提供的密钥")));
    baseMapForm->addRow(QStringLiteral("版权说明："),
                        field(setting::kBaseMapAttribution, shipped(setting::kBaseMapAttribution),
                              QStringLiteral("地图上显示的数据来源")));
    baseMapForm->addRow(QStringLiteral("瓦片缓存上限(MB)："),
                        field(setting::kBaseMapCacheMb, setting::kBaseMapCacheMb.Default()));

    auto* overlaps = new QGroupBox(QStringLiteral("地块重叠"), this);
    auto* overlapsForm = new QFormLayout(overlaps);
    overlapsForm->addRow(QStringLiteral("最小重叠比例(%)："),
                         field(setting::kOverlapsMinPercent, setting::kOverlapsMinPercent.Default()));
    overlapsForm->addRow(QStringLiteral("最小重叠面积(平方米)："),
                         field(setting::kOverlapsMinM2, setting::kOverlapsMinM2.Default()));

    advancedToggle_ = new QToolButton(this);
    advancedToggle_->setText(QStringLiteral("高级(&V)"));
    advancedToggle_->setCheckable(true);
    advancedToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    advancedToggle_->setArrowType(Qt::RightArrow);
    advanced_ = new QGroupBox(QStringLiteral("设备校验字（一般无需更改）"), this);
    auto* advancedForm = new QFormLayout(advanced_);
    advancedForm->addRow(QStringLiteral("校验字 1："), field(setting::kDeviceGuard1, shipped(setting::kDeviceGuard1)));
    advancedForm->addRow(QStringLiteral("校验字 2："), field(setting::kDeviceGuard2, shipped(setting::kDeviceGuard2)));
    advanced_->setVisible(false);
    connect(advancedToggle_, &QToolButton::toggled, this, [this](bool open) {
        advanced_->setVisible(open);
        advancedToggle_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        adjustSize();
    });

    QString noteText = QStringLiteral("设置保存在 %1，重新启动程序后生效。").arg(userFile_);
    if (!unreadable.isEmpty())
        noteText += QStringLiteral("\n该文件中有无法读取的行，保存时保持原样：\n%1").arg(unreadable);
    auto* note = new QLabel(noteText, this);
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(this);
    // Enter in a field confirms; on a focused button it presses that one.
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    for (QWidget* w : std::array<QWidget*, 6>{map, baseMap, converter, archive, plane, overlaps}) layout->addWidget(w);
    layout->addWidget(advancedToggle_, 0, Qt::AlignLeft);
    layout->addWidget(advanced_);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

QLineEdit* SettingsDialog::Field(const QString& key) const {
    for (const auto& [k, edit] : fields_)
        if (k == key) return edit;
    return nullptr;
}

void SettingsDialog::CheckConverter() {
    const QString program = Field(setting::kConverterProgram.Key())->text().trimmed();
    QProcess p;
    p.start(program, {QStringLiteral("-V")});
    const bool started = !program.isEmpty() && p.waitForStarted(3000);
    if (started) {
        if (!p.waitForFinished(3000)) p.kill();
        p.waitForFinished(1000);
    }
    converterState_->setText(started ? QStringLiteral("可以启动。")
                                     : QStringLiteral("无法启动“%1”：请填写已安装的程序名或完整路径。").arg(program));
}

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
            if (value.isEmpty()) continue;
            if (const std::optional<QString> what = entry->Problem(value)) return *what + QStringLiteral("。");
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
        if (!MbTiles::Open(ExpandUserPath(mbtilesPath, QFileInfo(userFile_).absolutePath()), &problem))
            return invalid(problem);
    }
    const QString tileUrl = text(setting::kBaseMapUrl);
    QString why;
    if (!tileUrl.isEmpty() && !IsUsableTileTemplate(tileUrl, &why)) return invalid(why);
    if (const std::optional<QString> what =
            firstProblem({&setting::kBaseMapCacheMb, &setting::kOverlapsMinPercent, &setting::kOverlapsMinM2}))
        return invalid(*what);
    // Only what the user changed is written; the rest of the file, comments
    // and lines it cannot read included, stays as it is.
    QHash<QString, std::optional<QString>> changes;
    for (const auto& [key, edit] : fields_) {
        if (edit->text() == initial_.value(key)) continue;
        const QString value = edit->text().trimmed();
        changes.insert(key, value.isEmpty() ? std::nullopt : std::optional<QString>(value));
    }
    if (changes.isEmpty()) return true;
    QString error;
    if (!Settings::SaveChanges(userFile_, changes, &error)) return invalid(error);
    return true;
}

void SettingsDialog::accept() {
    if (!Save()) return;
    ShowMessage(QStringLiteral("设置已保存。地图等设置在重新启动程序后生效。"));
    QDialog::accept();
}

}  // namespace quenth
