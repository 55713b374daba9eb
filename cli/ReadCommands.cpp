#include "cli/ReadCommands.h"

#include "archive/ParcelArchive.h"
#include "cli/ArchiveCommand.h"
#include "cli/CommandArguments.h"
#include "core/Messages.h"
#include "core/OutputFiles.h"
#include "core/Settings.h"
#include "core/WorkingFolder.h"
#include "device/CommandFrame.h"
#include "device/InstrumentCommands.h"
#include "device/ReadOut.h"
#include "records/StoreImage.h"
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

// What the window would show in a box: "<caption>: <text>".
void Tell(const QString& text) { Err(messages::Caption() + QStringLiteral(": ") + text.trimmed()); }

const QString kReadUsage = QStringLiteral("read --workdir DIR [--simulator[=STORE]] [--archive URL | --no-archive]");
const QString kStoreUsage = QStringLiteral("store --demo FILE");

}  // namespace

int RunRead(const QStringList& args) {
    CommandLineSpec spec;
    spec.valueOptions = {QStringLiteral("--workdir"), QStringLiteral("--archive")};
    spec.flags = {QStringLiteral("--no-archive")};
    spec.optionalValues = {QStringLiteral("--simulator")};
    const std::optional<CommandLine> line = ParseCommandArguments(QStringLiteral("read"), kReadUsage, args, spec);
    if (!line) return kUsageExitCode;
    const std::optional<QString> workdir =
        line->Has(QStringLiteral("--workdir")) ? std::optional(line->Value(QStringLiteral("--workdir"))) : std::nullopt;
    if (!workdir || workdir->isEmpty())
        return UsageError(QStringLiteral("read"), kReadUsage, QStringLiteral("--workdir DIR is needed"));
    QString error;
    if (!UseInstrument(ParseInstrumentChoice(args), &error)) {
        Err(QStringLiteral("quenth-cli: ") + error);
        return 2;
    }
    if (!QDir().mkpath(*workdir)) {
        Err(QStringLiteral("quenth-cli: cannot create %1").arg(*workdir));
        return 2;
    }
    const QString folder = QDir(*workdir).absolutePath();
    SetWorkingFolderOverride(folder);
    const GuardWords guards = GuardWordsOf(CurrentSettings());

    PrepareReadFolders(folder);
    if (SendTestCommand(guards) == TestCommandResult::ReplyMissing) Tell(messages::TestReplyMissing());
    int exitCode = 1;
    if (ProbeInstrument() != 0) {
        Tell(messages::NoInstrument());
    } else {
        auto image = std::make_unique<StoreImage>();
        ReadOut readOut(*image);
        readOut.reportBadData = [] { Tell(messages::BadData()); };
        readOut.finalWaitMs = 0;  // no bar to fill
        // Progress at most every 100 ms, and the last figure.
        auto shownAt = std::chrono::steady_clock::now() - std::chrono::seconds(1);
        std::int32_t shown = -1;
        readOut.progressChanged = [&](std::int32_t p) {
            const auto now = std::chrono::steady_clock::now();
            if (p == shown || p >= kImageBlocks || now - shownAt < std::chrono::milliseconds(100)) return;
            std::fprintf(stderr, "progress %d/%d\n", p, kImageBlocks);
            shown = p;
            shownAt = now;
        };
        readOut.Reset();
        if (readOut.Run() == 0) {
            std::fprintf(stderr, "progress %d/%d\n", kImageBlocks, kImageBlocks);
            const DecodedRecords d =
                image->DecodeAllRecords(folder, [](const DecodeResult& failure) { Tell(DecodeErrorText(failure)); });
            std::printf("%d %d %d\n", d.areas.Code(), d.lines.Code(), d.points.Code());
            exitCode = d.Ok() ? 0 : 1;
            std::fflush(stdout);
            // The records go into the archive; a failure there is told and
            // leaves the read-out and its files as they are.
            if (d.Ok() && !line->Has(QStringLiteral("--no-archive"))) {
                QString archiveError;
                const QString location = CommandArchiveLocation(*line, &archiveError);
                if (location.isEmpty()) {
                    Err(archiveError);
                } else if (const auto archived = ArchiveReadOut(folder, location, &archiveError, CurrentSettings())) {
                    for (const QString& note : archived->notes) Err(note);
                    Err(QStringLiteral("archived %1 new, %2 already archived")
                            .arg(archived->added)
                            .arg(archived->known));
                } else {
                    Tell(messages::ArchiveFailed(archiveError));
                }
            }
        }
    }
    std::fflush(stdout);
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
    QString error;
    if (!WriteFileAtomically(file, DemoStore(), &error)) {
        Err(QStringLiteral("quenth-cli: cannot write %1 (%2)").arg(file, error));
        return 2;
    }
    return 0;
}

}  // namespace quenth::cli
