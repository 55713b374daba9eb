#include "gui/SettingsDialog.h"

#include "core/Prompts.h"

#include <QDialogButtonBox>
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
#include <cmath>

namespace quenth {
namespace {

// A 32-bit word as the guard settings take it: 0x-prefixed hex or decimal.
bool IsWord(const QString& text) {
    bool ok = false;
    const QString t = text.trimmed();
    const qulonglong v =
        t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? t.mid(2).toULongLong(&ok, 16) : t.toULongLong(&ok, 10);
    return ok && v <= 0xFFFFFFFFull;
}

// Three or seven numbers separated by commas.
bool IsShift(const QString& text) {
    // Empty parts are kept by split and fail the number test, so "1,,3" is refused although it has
    // three parts. "1, 2, 3" passes because each part is trimmed, and "1,2,3,4" fails on the count
    // alone.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3 && parts.size() != 7) return false;
    for (const QString& p : parts) {
        bool ok = false;
        p.trimmed().toDouble(&ok);
        if (!ok) return false;
    }
    return true;
}

}  // namespace

SettingsDialog::SettingsDialog(const Settings& settings, const QString& userFile, QWidget* parent)
    : QDialog(parent), settings_(settings), userFile_(userFile) {
    setWindowTitle(QStringLiteral("设置"));
    setObjectName(QStringLiteral("settingsDialog"));
    const auto field = [this](const QString& key, const QString& shown, const QString& placeholder = {}) {
        auto* edit = new QLineEdit(shown, this);
        edit->setObjectName(key);
        edit->setPlaceholderText(placeholder);
        edit->setMinimumWidth(360);
        fields_.append({key, edit});
        return edit;
    };

    auto* map = new QGroupBox(QStringLiteral("在线地图"), this);
    auto* mapForm = new QFormLayout(map);
    mapForm->addRow(QStringLiteral("地图密钥(&K)："), field(QStringLiteral("map/key"), settings.MapKey()));
    mapForm->addRow(QStringLiteral("地图服务地址(&H)："), field(QStringLiteral("map/host"), settings.MapHost()));

    auto* converter = new QGroupBox(QStringLiteral("GPX 转换程序"), this);
    auto* converterForm = new QFormLayout(converter);
    auto* program = field(QStringLiteral("converter/program"), settings.ConverterProgram());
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
    archiveForm->addRow(QStringLiteral("档案位置(&A)："),
                        field(QStringLiteral("archive/url"), settings.Value(QStringLiteral("archive/url")),
                              QStringLiteral("留空：本机默认位置；团队数据库：PG:host=... dbname=...")));

    auto* plane = new QGroupBox(QStringLiteral("平面坐标"), this);
    auto* planeForm = new QFormLayout(plane);
    planeForm->addRow(QStringLiteral("中央子午线(度)："),
                      field(QStringLiteral("plane/central_meridian"),
                            settings.Value(QStringLiteral("plane/central_meridian")), QStringLiteral("例如 117")));
    planeForm->addRow(
        QStringLiteral("北京54 七参数："),
        field(QStringLiteral("plane/beijing54_towgs84"), settings.Value(QStringLiteral("plane/beijing54_towgs84")),
              QStringLiteral("dx,dy,dz,rx,ry,rz,ds")));
    planeForm->addRow(QStringLiteral("西安80 七参数："), field(QStringLiteral("plane/xian80_towgs84"),
                                                               settings.Value(QStringLiteral("plane/xian80_towgs84")),
                                                               QStringLiteral("dx,dy,dz,rx,ry,rz,ds")));

    advancedToggle_ = new QToolButton(this);
    advancedToggle_->setText(QStringLiteral("高级(&V)"));
    advancedToggle_->setCheckable(true);
    advancedToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    advancedToggle_->setArrowType(Qt::RightArrow);
    advanced_ = new QGroupBox(QStringLiteral("设备校验字（一般无需更改）"), this);
    auto* advancedForm = new QFormLayout(advanced_);
    advancedForm->addRow(QStringLiteral("校验字 1："),
                         field(QStringLiteral("device/guard1"), settings.Value(QStringLiteral("device/guard1"))));
    advancedForm->addRow(QStringLiteral("校验字 2："),
                         field(QStringLiteral("device/guard2"), settings.Value(QStringLiteral("device/guard2"))));
    advanced_->setVisible(false);
    connect(advancedToggle_, &QToolButton::toggled, this, [this](bool open) {
        advanced_->setVisible(open);
        advancedToggle_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        adjustSize();
    });

    auto* note = new QLabel(QStringLiteral("设置保存在 %1，重新启动程序后生效。").arg(userFile_), this);
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(this);
    // Enter in a field confirms; on a focused button it presses that one.
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    for (QWidget* w : std::array<QWidget*, 4>{map, converter, archive, plane}) layout->addWidget(w);
    layout->addWidget(advancedToggle_, 0, Qt::AlignLeft);
    layout->addWidget(advanced_);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

// Gives null for an unknown key. The callers in this class use the result at once, so their key
// strings must match those registered in the constructor exactly.
QLineEdit* SettingsDialog::Field(const QString& key) const {
    for (const auto& [k, edit] : fields_)
        if (k == key) return edit;
    return nullptr;
}

// Tries the program name as typed, before it is saved. Just the launch counts: a program that
// starts but exits with an error on -V is still reported as startable.
void SettingsDialog::CheckConverter() {
    const QString program = Field(QStringLiteral("converter/program"))->text().trimmed();
    QProcess p;
    p.start(program, {QStringLiteral("-V")});
    // The waits block the window, so each is limited: up to 3 seconds to start, 3 to finish, and 1
    // more after a kill. An empty name counts as not started.
    const bool started = !program.isEmpty() && p.waitForStarted(3000);
    if (started) {
        if (!p.waitForFinished(3000)) p.kill();
        // Gives a killed process time to end before the QProcess object is destroyed; after a
        // normal exit there is nothing left to wait for.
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
    const QString meridian = Field(QStringLiteral("plane/central_meridian"))->text().trimmed();
    bool ok = true;
    if (!meridian.isEmpty() && (meridian.toDouble(&ok), !ok || std::abs(meridian.toDouble()) > 180))
        return invalid(QStringLiteral("中央子午线应为 -180 到 180 之间的度数。"));
    for (const char* key : {"plane/beijing54_towgs84", "plane/xian80_towgs84"}) {
        const QString value = Field(QString::fromLatin1(key))->text().trimmed();
        if (!value.isEmpty() && !IsShift(value))
            return invalid(QStringLiteral("七参数应为以逗号分隔的 3 个或 7 个数。"));
    }
    for (const char* key : {"device/guard1", "device/guard2"}) {
        const QString value = Field(QString::fromLatin1(key))->text().trimmed();
        if (!value.isEmpty() && !IsWord(value))
            return invalid(QStringLiteral("校验字应为 0x 开头的十六进制数或十进制数。"));
    }
    // The user's file keeps what it held; the dialog's fields go over it.
    Settings user = Settings::Load(userFile_);
    for (const auto& [key, edit] : fields_) {
        const QString value = edit->text().trimmed();
        if (value.isEmpty() && user.Value(key).isEmpty()) continue;
        user.SetValue(key, value);
    }
    QString error;
    if (!user.Save(userFile_, &error)) return invalid(error);
    return true;
}

void SettingsDialog::accept() {
    // Save has already shown the reason when it fails; returning here keeps the dialog open for a
    // correction.
    if (!Save()) return;
    ShowMessage(QStringLiteral("设置已保存。地图等设置在重新启动程序后生效。"));
    QDialog::accept();
}

}  // namespace quenth
