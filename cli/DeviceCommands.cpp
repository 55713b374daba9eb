/*
 * Runs a read-out from the command line and writes the demo store to a file. RunRead picks the
 * instrument, prepares the working folder, fetches the store on a second thread while the calling
 * thread prints progress, and decodes the records once that thread has ended. Message boxes are
 * replaced for that time by lines on standard error, which leaves standard output to the three
 * decode results.
 */
#include "cli/DeviceCommands.h"

#include "app/Prompts.h"
#include "cli/CommandArguments.h"
#include "app/WorkingFolder.h"
#include "device/DeviceCommands.h"
#include "device/ReadOut.h"
#include "records/FomatData.h"
#include "simulator/DemoStore.h"
#include "simulator/InstrumentChoice.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

namespace quenth::cli {
namespace {

void Err(const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); }

// Messages the window would show in a box.
class StderrPrompts final : public IPrompts {
public:
    void Message(const QString& text, const QString& caption, PromptOwner) override {
        // Some texts end in a newline of their own, which is trimmed because Err adds one.
        Err(caption + QStringLiteral(": ") + text.trimmed());
    }
    // Nobody can answer a dialog here, so both questions return no value.
    std::optional<QString> SaveFile(const SaveRequest&) override { return std::nullopt; }
    std::optional<WaypointInput> AskWaypoint() override { return std::nullopt; }
};

const QString kReadUsage = QStringLiteral("read --workdir DIR [--simulator[=STORE]]");
const QString kStoreUsage = QStringLiteral("store --demo FILE");

}  // namespace

int RunRead(const QStringList& args) {
    CommandLineSpec spec;
    spec.valueOptions = {QStringLiteral("--workdir")};
    spec.optionalValues = {QStringLiteral("--simulator")};
    const std::optional<CommandLine> line = ParseCommandArguments(QStringLiteral("read"), kReadUsage, args, spec);
    if (!line) return kUsageExitCode;
    const std::optional<QString> workdir =
        line->Has(QStringLiteral("--workdir")) ? std::optional(line->Value(QStringLiteral("--workdir"))) : std::nullopt;
    // An absent --workdir and an empty one are refused alike.
    if (!workdir || workdir->isEmpty())
        return UsageError(QStringLiteral("read"), kReadUsage, QStringLiteral("--workdir DIR is needed"));
    QString error;
    // Choosing the instrument comes before mkpath, so a choice that is refused leaves no new
    // folder behind.
    if (!UseInstrument(ParseInstrumentChoice(args), &error)) {
        Err(QStringLiteral("quenth-cli: ") + error);
        return 2;
    }
    if (!QDir().mkpath(*workdir)) {
        Err(QStringLiteral("quenth-cli: cannot create %1").arg(*workdir));
        return 2;
    }
    StderrPrompts prompts;
    // SetPrompts gets the address of a local object, so the previous prompts must be put back
    // before this function returns. The early returns above happen before the switch and need no
    // restoring.
    IPrompts* previous = SetPrompts(&prompts);
    const QString folder = QDir(*workdir).absolutePath();
    SetWorkingFolderOverride(folder);

    PrepareReadFolders(folder);
    TestCommand();
    // Stays 1 unless the read-out succeeds and all three decodes do too.
    int exitCode = 1;
    if (ProbeInstrument() != 0) {
        ShowMessage(QStringLiteral("无法连接设备！请先在设备端进入数据导出模式\n"));
    } else {
        auto data = std::make_unique<CFomatData>();
        // The reader thread works on these locals through the pointers in context, so they must
        // outlive it; the join below ensures that.
        ReadStatus status;
        std::atomic<std::int32_t> progress{0};
        std::atomic<bool> stop{false};
        ReaderContext context;
        context.data = data.get();
        context.status = &status;
        context.progress = &progress;
        context.stop = &stop;
        context.reportBadData = [] { ShowMessage(QStringLiteral("数据校验失败！！！")); };
        context.finalWaitMs = 0;  // no bar to fill
        // Set before the thread starts; set later, it could overwrite an end state already stored
        // by the reader and keep the loop below running.
        status.Store(ReadStatus::kRunning);
        // A plain int is enough, because the reader writes it and this thread looks at it only
        // after join.
        int result = -1;
        std::thread reader([&] { result = ReadRecordStore(context); });
        // Starts below any real figure, so the first poll prints even a progress of 0. After that
        // a line appears only on a change: polls of 0, 0 and 5 give two lines.
        std::int32_t shown = -1;
        while (status.Done() == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (const std::int32_t p = progress.load(); p != shown) {
                std::fprintf(stderr, "progress %d/%d\n", p, kProgressFull);
                shown = p;
            }
        }
        reader.join();
        if (result == 0) {
            std::fprintf(stderr, "progress %d/%d\n", kProgressFull, kProgressFull);
            // The decoders run after the join, when the reader no longer touches the data.
            const int areas = data->DecodeAreaRecords(folder);
            const int lines = data->DecodeLineRecords(folder);
            const int points = data->DecodePointRecords(folder);
            std::printf("%d %d %d\n", areas, lines, points);
            // A negative result means failure, and zero records is still success: 3 0 0 exits with
            // 0, 3 0 -1 with 1.
            exitCode = areas < 0 || lines < 0 || points < 0 ? 1 : 0;
        }
    }
    std::fflush(stdout);
    SetPrompts(previous);
    return exitCode;
}

int RunStore(const QStringList& args) {
    CommandLineSpec spec;
    spec.valueOptions = {QStringLiteral("--demo")};
    const std::optional<CommandLine> line = ParseCommandArguments(QStringLiteral("store"), kStoreUsage, args, spec);
    if (!line) return kUsageExitCode;
    const QString file = line->Value(QStringLiteral("--demo"));
    if (file.isEmpty())
        return UsageError(QStringLiteral("store"), kStoreUsage, QStringLiteral("--demo FILE is needed"));
    QFile out(file);
    const QByteArray store = DemoStore();
    // A short write counts as a failure just like a file that cannot be opened.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(store) != store.size()) {
        Err(QStringLiteral("quenth-cli: cannot write %1").arg(file));
        return 2;
    }
    return 0;
}

}  // namespace quenth::cli
