// The read button and the read-out: a reader thread copies the record store
// into the data image while the GUI thread sits in the wait dialog; a watcher
// thread ends the dialog when the reader is done.
#include "app/AboutDlg.h"
#include "app/ListView.h"
#include "app/Prompts.h"
#include "app/Quenth_ProjDlg.h"
#include "app/WorkingFolder.h"
#include "browse/RecordList.h"
#include "device/DeviceCommands.h"
#include "device/ReadOut.h"
#include "device/ReadOutHooks.h"
#include "records/RecordPaths.h"

#include <QProgressBar>
#include <QTimer>

#include <chrono>
#include <cstring>
#include <thread>

namespace quenth {
namespace {

constexpr int kWatcherPollMs = 500;
constexpr int kReaderHeadStartMs = 500;  // the watcher starts first
constexpr int kRequestPollMs = 20;       // how often the GUI thread serves the workers
constexpr int kDialogOk = 1;
constexpr int kDialogCancel = 2;

std::function<void()>& BeforeWaitDialog() {
    static std::function<void()> hook;
    return hook;
}

// Sleeps ms milliseconds, or less when stop is raised.
void SleepUnlessStopped(const std::atomic<bool>& stop, int ms) {
    for (int waited = 0; waited < ms && !stop.load(); waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

int WatcherRoutine(CQuenth_ProjDlg* window) {
    ReadOutRequests& requests = window->readRequests;
    while (window->readStatus.Done() == 0) {
        if (requests.stop.load()) return 0;
        SleepUnlessStopped(requests.stop, kWatcherPollMs);
    }
    // The GUI thread picks this up inside the dialog's own loop, so it takes
    // effect even when the reader finished before the dialog appeared.
    requests.endWaitDialog.store(window->readStatus.Ok() == 1 ? kDialogOk : kDialogCancel);
    return 0;
}

int ReaderRoutine(CQuenth_ProjDlg* window) {
    ReadOutRequests& requests = window->readRequests;
    ReaderContext context;
    context.data = &window->formatData;
    context.status = &window->readStatus;
    context.progress = &window->readProgress;
    context.stop = &requests.stop;
    context.reportBadData = [&requests] {
        // The box belongs to the GUI thread; the reader waits until it is closed.
        requests.badDataMessage.store(true);
        while (!requests.badDataClosed.load() && !requests.stop.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    return ReadRecordStore(context);
}

// Runs on the GUI thread while the wait dialog is up.
void ServeWorkers(CQuenth_ProjDlg& window, CAboutDlg& dialog, bool& busy) {
    if (busy) return;  // a box of ours is up and runs this timer in its own loop
    ReadOutRequests& requests = window.readRequests;
    if (requests.badDataMessage.exchange(false)) {
        busy = true;
        ShowMessage(QStringLiteral("数据校验失败！！！"), QStringLiteral("提示"), PromptOwner::None);
        busy = false;
        requests.badDataClosed.store(true);
    }
    if (const int result = requests.endWaitDialog.exchange(0)) dialog.done(result);
}

}  // namespace

std::function<void()> SetBeforeWaitDialogHook(std::function<void()> hook) {
    std::function<void()> previous = std::move(BeforeWaitDialog());
    BeforeWaitDialog() = std::move(hook);
    return previous;
}

void CQuenth_ProjDlg::OnReadButton() {
    recordList->DeleteAllItems();
    PrepareReadFolders(WorkingFolder());
    TestCommand();
    currentKind = kAreaRecord;
    const int n = RunReadOut();
    if (n < 0) return;
    progressBar->setValue(0);
    readProgress = 0;
    if (!ListRecordFiles(*recordList, WorkingFolder(), kAreaRecord, n)) return;
    ShowMessage(QStringLiteral("从设备中读取记录成功！\n\n请点击左侧记录列表中的单条记录进行查看"));
    progressBar->setValue(0);
    Control(1022)->setFocus();
    for (int id : {1061, 1018, 1056, 1057, 1065, 1062}) EnableControl(id, false);
    ShowControl(1062, false);
    for (int id : {1054, 1055}) EnableControl(id, false);
    for (int id : {1022, 1021, 1020}) EnableControl(id, true);
}

int CQuenth_ProjDlg::RunReadOut() {
    if (ProbeInstrument() != 0) {
        ShowMessage(QStringLiteral("无法连接设备！请先在设备端进入数据导出模式\n"));
        return -1;
    }
    std::memset(imageBase, 0, kImageSize);
    StartTimer2();

    CAboutDlg dialog(this);
    waitDialog = &dialog;
    readStatus.Store(ReadStatus::kRunning);
    readRequests.stop = false;
    readRequests.endWaitDialog = 0;
    readRequests.badDataMessage = false;
    readRequests.badDataClosed = false;

    watcherThread = std::thread(WatcherRoutine, this);
    std::this_thread::sleep_for(std::chrono::milliseconds(kReaderHeadStartMs));
    readerThread = std::thread(ReaderRoutine, this);

    bool busy = false;
    QTimer serve(&dialog);
    serve.setInterval(kRequestPollMs);
    connect(&serve, &QTimer::timeout, &dialog, [this, &dialog, &busy] { ServeWorkers(*this, dialog, busy); });
    serve.start();
    if (BeforeWaitDialog()) BeforeWaitDialog()();
    const int result = dialog.exec();
    serve.stop();

    // Nothing of the workers may outlive the dialog: ask them to stop and
    // wait; both check the request between fetches and while they sleep.
    StopTimer2();
    readRequests.stop = true;
    if (readerThread.joinable()) readerThread.join();
    if (watcherThread.joinable()) watcherThread.join();
    waitDialog = nullptr;

    if (result != kDialogOk) {
        // A failed or abandoned read-out ends the program.
        done(QDialog::Accepted);
        return -1;
    }
    const QString folder = WorkingFolder();
    areaRecordCount = formatData.DecodeAreaRecords(folder);
    lineRecordCount = formatData.DecodeLineRecords(folder);
    pointRecordCount = formatData.DecodePointRecords(folder);
    return areaRecordCount;
}

}  // namespace quenth
