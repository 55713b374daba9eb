#include "cli/ReadCommands.h"

#include "cli/CommandArguments.h"
#include "core/Messages.h"
#include "core/OutputFiles.h"
#include "core/Settings.h"
#include "core/WorkingFolder.h"
#include "device/CommandFrame.h"
#include "device/InstrumentCommands.h"
#include "device/ReadOutJob.h"
#include "records/StoreImage.h"
#include "simulator/DemoStore.h"
#include "simulator/InstrumentChoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace quenth::cli {
namespace {

void Err(const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); }

// What the window would show in a box: "<caption>: <text>".
void Tell(const QString& text) { Err(messages::Caption() + QStringLiteral(": ") + text.trimmed()); }

const QString kReadUsage = QStringLiteral("read --workdir DIR [--simulator[=STORE]] [--archive URL | --no-archive]");
const QString kStoreUsage = QStringLiteral("store --demo FILE");

}  // namespace

CommandLineSpec ReadSpec() {
    CommandLineSpec spec;
    // --archive and --no-archive both pass the parser; when both are given, --no-archive wins,
    // because RunRead then never calls the archiver.
    spec.valueOptions = {QStringLiteral("--workdir"), QStringLiteral("--archive")};
    spec.flags = {QStringLiteral("--no-archive")};
    // --simulator may stand alone or carry a store as --simulator=STORE.
    spec.optionalValues = {QStringLiteral("--simulator")};
    return spec;
}

QString ReadUsage() { return kReadUsage; }
QString StoreUsage() { return kStoreUsage; }

CommandLineSpec StoreSpec() {
    CommandLineSpec spec;
    spec.valueOptions = {QStringLiteral("--demo")};
    return spec;
}

int RunRead(const QStringList& args, const ReadOutArchiver& archive) {
    const std::optional<CommandLine> line = ParseCommandArguments(QStringLiteral("read"), kReadUsage, args, ReadSpec());
    if (!line) return kUsageExitCode;
    const std::optional<QString> workdir =
        line->Has(QStringLiteral("--workdir")) ? std::optional(line->Value(QStringLiteral("--workdir"))) : std::nullopt;
    if (!workdir || workdir->isEmpty())
        return UsageError(QStringLiteral("read"), kReadUsage,
                          QCoreApplication::translate("quenth::cli", "需要 --workdir DIR"));
    QString error;
    if (!UseInstrument(ParseInstrumentChoice(args), &error)) {
        Err(QStringLiteral("quenth-cli: ") + error);
        return 2;
    }
    if (!QDir().mkpath(*workdir)) {
        Err(QCoreApplication::translate("quenth::cli", "quenth-cli: 无法建立 %1").arg(*workdir));
        return 2;
    }
    const QString folder = QDir(*workdir).absolutePath();
    SetWorkingFolderOverride(folder);
    const GuardWords guards = GuardWordsOf(CurrentSettings());

    auto image = std::make_unique<StoreImage>();
    ReadOutJob job(*image, guards);
    job.readOut().reportBadData = [] { Tell(messages::BadData()); };
    job.readOut().finalWaitMs = 0;  // no bar to fill
    // Progress at most every 100 ms, and the last figure.
    auto shownAt = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    int shown = -1;
    QObject::connect(&job, &ReadOutJob::progressChanged, [&](int blocks, int total) {
        const auto now = std::chrono::steady_clock::now();
        if (blocks == shown || blocks >= total || now - shownAt < std::chrono::milliseconds(100)) return;
        std::fprintf(stderr, "progress %d/%d\n", blocks, total);
        shown = blocks;
        shownAt = now;
    });
    TestCommandResult test = TestCommandResult::Answered;
    const ReadOutResult result = job.RunToEnd(folder, &test);
    if (test == TestCommandResult::ReplyMissing) Tell(messages::TestReplyMissing());
    int exitCode = 1;
    if (result.outcome == ReadOutResult::Outcome::NoInstrument) {
        Tell(messages::NoInstrument());
    } else if (result.outcome == ReadOutResult::Outcome::Decoded) {
        std::fprintf(stderr, "progress %d/%d\n", kImageBlocks, kImageBlocks);
        const DecodedRecords& d = result.decoded;
        for (const DecodeResult* r : {&d.areas, &d.lines, &d.points})
            if (!r->Ok()) Tell(DecodeErrorText(*r));
        std::printf("%d %d %d\n", d.areas.Code(), d.lines.Code(), d.points.Code());
        exitCode = d.Ok() ? 0 : 1;
        std::fflush(stdout);
        // The records go into the archive; a failure there is told, leaves
        // the read-out and its files as they are, and fails the command so
        // that a script does not take the read-out as kept.
        if (d.Ok() && !line->Has(QStringLiteral("--no-archive")) && archive && !archive(d.AllRecords(), *line))
            exitCode = 1;
    }
    std::fflush(stdout);
    return exitCode;
}

int RunStore(const QStringList& args) {
    const std::optional<CommandLine> line =
        ParseCommandArguments(QStringLiteral("store"), kStoreUsage, args, StoreSpec());
    if (!line) return kUsageExitCode;
    const QString file = line->Value(QStringLiteral("--demo"));
    if (file.isEmpty())
        return UsageError(QStringLiteral("store"), kStoreUsage,
                          QCoreApplication::translate("quenth::cli", "需要 --demo FILE"));
    QString error;
    if (!WriteFileAtomically(file, DemoStore(), &error)) {
        Err(QCoreApplication::translate("quenth::cli", "quenth-cli: 无法写入 %1（%2）").arg(file, error));
        return 2;
    }
    return 0;
}

}  // namespace quenth::cli
