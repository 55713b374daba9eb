#include "cli/DecodeCommand.h"

#include "app/Prompts.h"
#include "app/WorkingFolder.h"
#include "cli/CommandArguments.h"
#include "records/FomatData.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <memory>

namespace quenth::cli {
namespace {

// Boxes the GUI would show go to standard error as "<caption>: <text>".
class StderrPrompts final : public IPrompts {
public:
    void Message(const QString& text, const QString& caption, PromptOwner) override {
        std::fprintf(stderr, "%s: %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
    }
    std::optional<QString> SaveFile(const SaveRequest&) override { return std::nullopt; }
    std::optional<WaypointInput> AskWaypoint() override { return std::nullopt; }
};

int Fail(const QString& text) {
    std::fprintf(stderr, "quenth-cli decode: %s\n", text.toUtf8().constData());
    return 2;
}

}  // namespace

int RunDecode(const QStringList& args) {
    const QString usage = QStringLiteral("decode IMAGE --workdir DIR");
    CommandLineSpec spec;
    spec.valueOptions = {QStringLiteral("--workdir")};
    spec.maxPlainArguments = 1;
    const std::optional<CommandLine> line = ParseCommandArguments(QStringLiteral("decode"), usage, args, spec);
    if (!line) return kUsageExitCode;
    const QString imagePath = line->plainArguments.value(0);
    QString folder = line->Value(QStringLiteral("--workdir"));
    if (imagePath.isEmpty() || folder.isEmpty())
        return UsageError(QStringLiteral("decode"), usage, QStringLiteral("IMAGE and --workdir DIR are needed"));
    if (!FolderExists(folder)) return Fail(QStringLiteral("%1 is not a folder").arg(folder));
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);

    QFile file(imagePath);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read %1: %2").arg(imagePath, file.errorString()));
    auto data = std::make_unique<CFomatData>();
    // One byte more than fits tells a too long file from one that fills the buffer.
    const qint64 n = file.read(reinterpret_cast<char*>(data->Image()), qint64(kImageBufferSize));
    if (n < 0) return Fail(QStringLiteral("cannot read %1: %2").arg(imagePath, file.errorString()));
    char extra;
    if (n == qint64(kImageBufferSize) && file.read(&extra, 1) == 1)
        return Fail(QStringLiteral("%1 is longer than the data image (%2 bytes)").arg(imagePath).arg(kImageBufferSize));

    // Prepare the folder as the read button does.
    if (!FolderExists(folder + QStringLiteral("/tmp"))) QDir().mkdir(folder + QStringLiteral("/tmp"));
    CleanTempFiles(folder);
    if (!FolderExists(folder + QStringLiteral("/nmea"))) QDir().mkdir(folder + QStringLiteral("/nmea"));

    StderrPrompts prompts;
    IPrompts* previous = SetPrompts(&prompts);
    const int areas = data->DecodeAreaRecords(folder);
    const int lines = data->DecodeLineRecords(folder);
    const int points = data->DecodePointRecords(folder);
    SetPrompts(previous);
    std::printf("%d %d %d\n", areas, lines, points);
    return areas < 0 || lines < 0 || points < 0 ? 1 : 0;
}

}  // namespace quenth::cli
