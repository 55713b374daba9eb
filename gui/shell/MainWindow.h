#pragma once
// The program's top-level window: the dialog area (DialogArea) in the middle
// exactly as it is, a menu bar with every command, a toolbar with the
// frequent ones and a status bar with the instrument, the archive, the last
// read-out and any running job.  Its items trigger the controls' and the
// context menu's own actions; nothing here repeats their work.
#include "core/BackgroundJob.h"

#include <QHash>
#include <QMainWindow>

#include <memory>

class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTemporaryDir;
class QToolBar;

namespace quenth {

class MainSession;

// What the status bar says of the instrument.
enum class InstrumentState { Missing, Connected, Simulated, NoPermission };

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(MainSession& session);
    ~MainWindow() override;

    // A menu item by its object name (every item has one), nullptr when none.
    QAction* Item(const QString& objectName) const;
    QToolBar* toolBar() const { return toolBar_; }
    QProgressBar* jobBar() const { return jobBar_; }
    QString InstrumentText() const;
    QString ArchiveText() const;
    QString ReadOutText() const;

    // Lists the record files of an earlier read-out kept in folder (the
    // working folder's layout with tmp/, or the tmp folder itself); false and
    // a message when it holds none.
    bool OpenRecordFolder(const QString& folder);
    // Reads the store file as the simulated instrument's (--simulator=STORE).
    bool ReadStoreFile(const QString& path);
    // Asks for the instrument's state on a worker; instrumentProbed follows.
    void ProbeInstrument();
    // The items of the module's controllers (GIS exports, report, ledger)
    // into the menus and the toolbar, once the session is extended.
    void AddModuleItems();
    // Fits the window into available (a screen's available geometry): the
    // dialog area at the largest dialog font, from the reference 9 pt down to
    // the smallest that still reads (kSmallestDialogPoints), with which the
    // frame's bars and the title bar fit; below that the dialog area scrolls.
    // A window larger than available is made to fit.
    void FitToScreen(const QRect& available);
    // The dialog font's point size FitToScreen chose.
    qreal DialogPointSize() const { return dialogPoints_; }
    static constexpr qreal kSmallestDialogPoints = 6.5;

    // The status bar's word on the archive.
    void SetArchiveText(const QString& text, const QString& tip);

signals:
    void instrumentProbed(InstrumentState state);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    // A menu item that presses the button: enabled while the button is.
    QAction* ButtonItem(int controlId, const QString& text, const QString& name, const QString& tip);
    // The context menu's item of this object name, given a status tip.
    QAction* SharedItem(const QString& name, const QString& tip);
    // Brings the shared items' enabled states up to date (they are set
    // where the context menu sets them, before it shows).
    void UpdateItems();
    void ScheduleUpdate();
    void AskRecordFolder();
    void CheckSelectedRecord();
    void BindToolProxy(QAction* button, QAction* shared);
    void ShowHelp();
    void SetInstrumentState(InstrumentState state);
    void SetReadOutRunning(bool running);
    void SaveState();

    MainSession& session_;
    QHash<QPushButton*, QAction*> buttonItems_;
    QToolBar* toolBar_ = nullptr;
    QAction* checkArea_ = nullptr;
    // Where the module's items go: before these, or into the export menu.
    QAction* gisItemsAt_ = nullptr;
    QAction* reportItemsAt_ = nullptr;
    QAction* ledgerItemsAt_ = nullptr;
    QMenu* exportMenu_ = nullptr;
    // Toolbar buttons of the module's items, bound once they come.
    QHash<QString, QAction*> toolProxies_;
    bool moduleItemsAdded_ = false;
    QLabel* instrumentLabel_ = nullptr;
    QLabel* archiveLabel_ = nullptr;
    QLabel* readOutLabel_ = nullptr;
    QLabel* jobLabel_ = nullptr;
    QProgressBar* jobBar_ = nullptr;
    QWidget* help_ = nullptr;
    bool updateScheduled_ = false;
    Job<InstrumentState> probe_;
    // A copy of the record folder opened last: the window's clean-up and the
    // next read-out work on that copy, never on the user's files.
    std::unique_ptr<QTemporaryDir> openedFolder_;
    QString defaultWorkingFolder_;
    qreal dialogPoints_ = 9;
    bool keepRestoredSize_ = false;
};

}  // namespace quenth
