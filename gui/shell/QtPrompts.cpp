/*
 * Shows the program's questions and notices as Qt dialogs and finds the window each one belongs
 * to. A focus listener records the last active non-modal window, and Owner falls back on it while
 * no window of the program is active. Message, SaveFile and Confirm run heap dialogs held in a
 * QPointer, since a parent destroyed during the nested event loop deletes them too. SaveFile also
 * keeps the chosen folder in the window state. The free functions prepare filter and file names
 * and load Qt's Chinese texts.
 */
#include "gui/shell/QtPrompts.h"

#include "core/WorkingFolder.h"
#include "gui/shell/WindowState.h"
#include "gui/waypoints/NewWaypointDialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTranslator>
#include <QWindow>

namespace quenth {

QtPrompts::QtPrompts(QWidget* mainWindow) : mainWindow_(mainWindow) {
    // The application object must exist before this one: without it the cast gives null, nothing
    // is connected and lastActive_ stays empty.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        activation_ = QObject::connect(app, &QGuiApplication::focusWindowChanged, app, [this] {
            // The windows the user works in; boxes and dialogs come and go.
            QWidget* active = QApplication::activeWindow();
            if (active && active->windowModality() == Qt::NonModal) lastActive_ = active;
        });
}

// The connection's context is the application, not this object, so without the disconnect the
// lambda could run with a dangling this.
QtPrompts::~QtPrompts() { QObject::disconnect(activation_); }

QWidget* QtPrompts::Owner() const {
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner) owner = QApplication::activeWindow();
    if (!owner) owner = lastActive_.data();
    // A busy box goes by itself: what is asked belongs to the window under it.
    while (qobject_cast<QProgressDialog*>(owner) && owner->parentWidget()) owner = owner->parentWidget()->window();
    // A hidden window gives way to the main window. The result is null when that is unset or gone,
    // and the prompt then has no parent.
    if (!owner || !owner->isVisible()) owner = mainWindow_.data();
    return owner;
}

void QtPrompts::Message(const QString& text, const QString& caption, PromptOwner owner) {
    // On the heap: an owner that goes while the box is open takes it along.
    const QPointer<QMessageBox> box = new QMessageBox(QMessageBox::NoIcon, caption, text, QMessageBox::NoButton,
                                                      owner == PromptOwner::DialogArea ? Owner() : nullptr);
    box->addButton(QCoreApplication::translate("quenth::QtPrompts", "确定"), QMessageBox::AcceptRole);
    box->exec();
    // If the owner took the box along, the QPointer is null and the delete does nothing.
    delete box.data();
}

bool InstallQtChineseTranslations() {
    // Owned by the application, which lives for the whole run.
    auto* translator = new QTranslator(QCoreApplication::instance());
    // Qt's own folder, or the copy an installed program brings along.
    for (const QString& folder : {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                  ProgramFolder() + QStringLiteral("/../share/quenth/translations")}) {
        // The first folder that holds the file wins; a failed load leaves the translator reusable
        // for the next one.
        if (translator->load(QStringLiteral("qt_zh_CN"), folder))
            return QCoreApplication::installTranslator(translator);
    }
    delete translator;
    return false;
}

QString QtNameFilter(const QString& filter) {
    QString description, pattern;
    if (!ParseFilter(filter, &description, &pattern)) return filter;
    // A description that already ends in its pattern is kept, so the pattern is not shown twice;
    // "Text" with "*.txt" becomes "Text (*.txt)".
    if (description.endsWith(QLatin1Char('(') + pattern + QLatin1Char(')'))) return description;
    return description + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

QString WithDefaultExtension(const QString& path, const QString& defaultExtension) {
    if (path.isEmpty() || defaultExtension.isEmpty()) return path;
    // Any suffix counts as the user's own: with "pdf" as the default, "track" becomes "track.pdf"
    // but "track.v2" stays.
    if (!QFileInfo(path).suffix().isEmpty()) return path;
    return path + QLatin1Char('.') + defaultExtension;
}

std::optional<QString> QtPrompts::SaveFile(const SaveRequest& request) {
    const QPointer<QFileDialog> dialog = new QFileDialog(Owner());
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setNameFilter(QtNameFilter(request.filter));
    // Qt adds this suffix before it looks for an existing file, so the overwrite question is about
    // the name really returned.
    dialog->setDefaultSuffix(request.defaultExtension);
    // Reports and exports each start where the last of their kind was saved.
    const QString folderKey = request.defaultExtension == QStringLiteral("pdf") ? QStringLiteral("folders/reports")
                                                                                : QStringLiteral("folders/exports");
    const std::unique_ptr<QSettings> state = WindowStateSettings();
    const QString lastFolder = state->value(folderKey).toString();
    // A remembered folder that has since been removed is skipped, and the dialog keeps its own
    // starting folder.
    if (!lastFolder.isEmpty() && QFileInfo(lastFolder).isDir()) dialog->setDirectory(lastFolder);
    dialog->selectFile(request.initialName);
    dialog->setLabelText(QFileDialog::Accept, QCoreApplication::translate("quenth::QtPrompts", "保存"));
    dialog->setLabelText(QFileDialog::Reject, QCoreApplication::translate("quenth::QtPrompts", "取消"));
    dialog->setWindowTitle(QCoreApplication::translate("quenth::QtPrompts", "另存为"));
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // Its window closed meanwhile: nothing chosen.
    if (!dialog) return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    delete dialog.data();
    if (!accepted || files.isEmpty()) return std::nullopt;
    const QString path = WithDefaultExtension(files.constFirst(), request.defaultExtension);
    // Stored only after an accepted choice, so cancelling leaves the remembered folder as it was.
    state->setValue(folderKey, QFileInfo(path).absolutePath());
    return path;
}

std::optional<WaypointInput> QtPrompts::AskWaypoint() {
    NewWaypointDialog dialog(mainWindow_.data());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Only the typed texts are handed on; the numbers the dialog parsed are not used here.
    return WaypointInput{dialog.longitudeText, dialog.latitudeText};
}

bool QtPrompts::Confirm(const QString& text, const QString& caption) {
    const QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Question, caption, text, QMessageBox::NoButton, Owner());
    QPushButton* yes = box->addButton(QCoreApplication::translate("quenth::QtPrompts", "是"), QMessageBox::YesRole);
    QPushButton* no = box->addButton(QCoreApplication::translate("quenth::QtPrompts", "否"), QMessageBox::NoRole);
    // Enter, Escape and closing the box all answer no unless the user moves to the other button.
    box->setDefaultButton(no);
    box->setEscapeButton(no);
    box->exec();
    // A box destroyed with its owner counts as no. It is tested first because the buttons died
    // with it.
    const bool said = box && box->clickedButton() == yes;
    delete box.data();
    return said;
}

}  // namespace quenth
