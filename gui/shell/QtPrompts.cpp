#include "gui/shell/QtPrompts.h"

#include "core/WorkingFolder.h"
#include "gui/shell/WindowState.h"
#include "gui/waypoints/NewWaypointDialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

namespace quenth {

void QtPrompts::Message(const QString& text, const QString& caption, PromptOwner owner) {
    QWidget* parent = owner == PromptOwner::DialogArea ? mainWindow_.data() : nullptr;
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::NoButton, parent);
    box.addButton(QCoreApplication::translate("quenth::QtPrompts", "确定"), QMessageBox::AcceptRole);
    box.exec();
}

bool InstallQtChineseTranslations() {
    // Owned by the application, which lives for the whole run.
    auto* translator = new QTranslator(QCoreApplication::instance());
    // Qt's own folder, or the copy an installed program brings along.
    for (const QString& folder : {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                  ProgramFolder() + QStringLiteral("/../share/quenth/translations")}) {
        if (translator->load(QStringLiteral("qt_zh_CN"), folder))
            return QCoreApplication::installTranslator(translator);
    }
    delete translator;
    return false;
}

QString QtNameFilter(const QString& filter) {
    QString description, pattern;
    if (!ParseFilter(filter, &description, &pattern)) return filter;
    if (description.endsWith(QLatin1Char('(') + pattern + QLatin1Char(')'))) return description;
    return description + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

QString WithDefaultExtension(const QString& path, const QString& defaultExtension) {
    if (path.isEmpty() || defaultExtension.isEmpty()) return path;
    if (!QFileInfo(path).suffix().isEmpty()) return path;
    return path + QLatin1Char('.') + defaultExtension;
}

std::optional<QString> QtPrompts::SaveFile(const SaveRequest& request) {
    QFileDialog dialog(mainWindow_.data());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilter(QtNameFilter(request.filter));
    dialog.setDefaultSuffix(request.defaultExtension);
    // Reports and exports each start where the last of their kind was saved.
    const QString folderKey = request.defaultExtension == QStringLiteral("pdf") ? QStringLiteral("folders/reports")
                                                                                : QStringLiteral("folders/exports");
    const std::unique_ptr<QSettings> state = WindowStateSettings();
    const QString lastFolder = state->value(folderKey).toString();
    if (!lastFolder.isEmpty() && QFileInfo(lastFolder).isDir()) dialog.setDirectory(lastFolder);
    dialog.selectFile(request.initialName);
    dialog.setLabelText(QFileDialog::Accept, QCoreApplication::translate("quenth::QtPrompts", "保存"));
    dialog.setLabelText(QFileDialog::Reject, QCoreApplication::translate("quenth::QtPrompts", "取消"));
    dialog.setWindowTitle(QCoreApplication::translate("quenth::QtPrompts", "另存为"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString path = WithDefaultExtension(dialog.selectedFiles().constFirst(), request.defaultExtension);
    state->setValue(folderKey, QFileInfo(path).absolutePath());
    return path;
}

std::optional<WaypointInput> QtPrompts::AskWaypoint() {
    NewWaypointDialog dialog(mainWindow_.data());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return WaypointInput{dialog.longitudeText, dialog.latitudeText};
}

bool QtPrompts::Confirm(const QString& text, const QString& caption) {
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner) owner = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, owner ? owner : mainWindow_.data());
    QPushButton* yes = box.addButton(QCoreApplication::translate("quenth::QtPrompts", "是"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QCoreApplication::translate("quenth::QtPrompts", "否"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

}  // namespace quenth
