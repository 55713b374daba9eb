#pragma once
// Dialog 102, the main window.  It owns every piece of lasting state for the
// whole run; every control notification is routed to one member operation.
// The handlers live beside their subsystems (device/, browse/, export/,
// waypoints/); this file only declares them.
#include "device/HidCmd.h"
#include "device/ReadOut.h"
#include "records/FomatData.h"
#include "records/RecordDetail.h"

#include <QDialog>
#include <QIcon>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <thread>

class QPainter;
class QProgressBar;

namespace quenth {

class CAboutDlg;
class CExplorer1;
class CListView;

// What the read-out's workers ask of the GUI thread, and the GUI's stop
// request to them; plain atomics, served by a timer inside the wait dialog.
struct ReadOutRequests {
    std::atomic<bool> stop{false};
    std::atomic<int> endWaitDialog{0};     // 1 OK, 2 cancel; set by the watcher
    std::atomic<bool> badDataMessage{false};  // the reader wants "数据校验失败！！！" shown
    std::atomic<bool> badDataClosed{false};   // ... and the user has closed it
};

class CQuenth_ProjDlg : public QDialog {
    Q_OBJECT
public:
    explicit CQuenth_ProjDlg(QWidget* parent = nullptr);
    ~CQuenth_ProjDlg() override;

    // The control with this ID (nullptr when there is none).
    QWidget* Control(int id) const;
    template <class T>
    T* ControlAs(int id) const { return qobject_cast<T*>(Control(id)); }
    // Group box number (GroupId) of a control, -1 when it lies in none.
    static int GroupOf(int id);

    // Control helpers in the manner of the handlers: one control at a time.
    void EnableControl(int id, bool enable);
    void ShowControl(int id, bool show);
    void SetControlText(int id, const QString& text);
    QString ControlText(int id) const;

    // Exchange of edit boxes 1006 and 1007 with mapLatitude / mapLongitude:
    // true reads the controls into the members, false writes the members out.
    void UpdateData(bool saveAndValidate);

    // ----- Members, in the order of the main window's member table -----
    QIcon icon;
    CExplorer1* browser = nullptr;
    QString mapZoom;
    QString mapLatitude;
    QString mapLongitude;
    CListView* recordList = nullptr;
    QWidget* graphFrame = nullptr;
    RecordDetail detail;
    std::uint8_t drawOutline = 1;
    std::uint8_t mapCallFailed = 0;
    CSpi spi;
    std::uint8_t* imageBase = nullptr;
    CFomatData formatData;
    ReadStatus readStatus;
    QProgressBar* progressBar = nullptr;
    std::atomic<std::int32_t> readProgress{0};
    std::thread watcherThread;
    std::thread readerThread;
    CAboutDlg* waitDialog = nullptr;
    ReadOutRequests readRequests;
    QString selectedRecordPath;
    QString exportPath;
    QString selectedRecordName;
    std::int32_t areaRecordCount = 0;
    std::int32_t lineRecordCount = 0;
    std::int32_t pointRecordCount = 0;
    std::int32_t currentKind = kAreaRecord;
    std::uint32_t newPointLon = 0;
    std::uint32_t newPointLat = 0;

    // ----- Routing targets -----
    // System menu / context menu command; 16 (low four bits ignored) is About.
    void OnSysCommand(unsigned command);
    // Timer messages; only timer 2 (the read-out's progress) is handled.
    void OnTimer(int timerId);
    void StartTimer2();
    void StopTimer2();
    bool Timer2Active() const { return timer2_.isActive(); }

    // Read-out (device/ReadOutHandlers.cpp).
    void OnReadButton();
    int RunReadOut();
    // Record browsing (browse/).
    void FillRecordList(int kind);
    void ShowSelectedRecord(int index);
    void ShowRecordDetails();
    void DrawRecordOutline(QPainter& painter);
    // Exports (export/).
    bool ChooseExportPath(const QString& defaultExtension, const QString& initialName, const QString& filter);
    void ExportText();
    void ExportBitmap();
    void ExportGpx();
    void ExportAllPoints();
    void ExportDxf();
    // Map (map/).
    void WriteMapPage();
    // Waypoints (waypoints/).
    void NewWaypoint();
    void DeleteWaypoint();
    void ListPointsUnlessClosing();
    // Nothing: 1002, 1003, header and column clicks.
    void OnNoAction() {}

    // The destroy handler: the base handling, then tmp/*.tmp and tmp/*.poi go.
    // Runs once, when the window is destroyed.
    void OnDestroy();
    // True once the window has been ended (退出, Escape, close box, a failed
    // read-out); the handler that ended it still runs to its end.
    bool IsClosing() const { return closing_; }

    // Dialog initialisation (runs once, from the constructor).
    bool OnInitDialog();

protected:
    void done(int result) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void CreateControls();
    void InitRecordList();
    void InitMap();
    void RouteNotifications();

    QTimer timer2_;
    bool destroyed_ = false;
    bool closing_ = false;
};

}  // namespace quenth
