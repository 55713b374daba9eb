/*
 * Decodes a raw image file into a working folder from the command line. RunDecode checks the
 * arguments, reads the image into a StoreImage, prepares the folder and then lets DecodeAllRecords
 * do the work, with TellFailure as the callback for failures. Messages go to standard error and
 * the result codes to standard output.
 */
#include "cli/DecodeCommand.h"

#include "cli/CommandArguments.h"
#include "core/Messages.h"
#include "core/WorkingFolder.h"
#include "records/StoreImage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <memory>

namespace quenth::cli {
namespace {

// Boxes the GUI would show go to standard error as "<caption>: <text>".
void TellFailure(const DecodeResult& result) {
    std::fprintf(stderr, "%s: %s\n", messages::Caption().toUtf8().constData(),
                 DecodeErrorText(result).toUtf8().constData());
}

// Returns the same status as a usage error, but without printing the usage line.
int Fail(const QString& text) {
    std::fprintf(stderr, "quenth-cli decode: %s\n", text.toUtf8().constData());
    return 2;
}

}  // namespace

CommandLineSpec DecodeSpec() {
    CommandLineSpec spec;
    spec.valueOptions = {QStringLiteral("--workdir")};
    spec.maxPlainArguments = 1;
    return spec;
}

QString DecodeUsage() { return QStringLiteral("decode IMAGE --workdir DIR"); }

int RunDecode(const QStringList& args) {
    const QString usage = DecodeUsage();
    const std::optional<CommandLine> line = ParseCommandArguments(QStringLiteral("decode"), usage, args, DecodeSpec());
    if (!line) return kUsageExitCode;
    // value(0) yields an empty string when no argument was given, so the check below catches a
    // missing image and an empty one together.
    const QString imagePath = line->plainArguments.value(0);
    // Not const because trailing slashes are cut off below: "out//" becomes "out", while "/" stays
    // whole.
    QString folder = line->Value(QStringLiteral("--workdir"));
    if (imagePath.isEmpty() || folder.isEmpty())
        return UsageError(QStringLiteral("decode"), usage,
                          QCoreApplication::translate("quenth::cli", "需要 IMAGE 和 --workdir DIR"));
    if (!FolderExists(folder)) return Fail(QCoreApplication::translate("quenth::cli", "%1 不是文件夹").arg(folder));
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);

    // The image is read and its length checked before anything in the folder changes, so an
    // unusable image leaves the folder as it was.
    QFile file(imagePath);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QCoreApplication::translate("quenth::cli", "无法读取 %1：%2").arg(imagePath, file.errorString()));
    auto data = std::make_unique<StoreImage>();
    // One byte more than fits tells a too long file from one that fills the buffer.
    const qint64 n = file.read(reinterpret_cast<char*>(data->Image()), qint64(kImageBufferSize));
    if (n < 0)
        return Fail(QCoreApplication::translate("quenth::cli", "无法读取 %1：%2").arg(imagePath, file.errorString()));
    char extra;
    if (n == qint64(kImageBufferSize) && file.read(&extra, 1) == 1)
        return Fail(QCoreApplication::translate("quenth::cli", "%1 比数据镜像（%2 字节）长")
                        .arg(imagePath)
                        .arg(kImageBufferSize));

    // Prepare the folder as the read button does.
    if (!FolderExists(folder + QStringLiteral("/tmp"))) QDir().mkdir(folder + QStringLiteral("/tmp"));
    // Has to come before DecodeAllRecords, or it could clear away what this run has just written.
    CleanTempFiles(folder);
    if (!FolderExists(folder + QStringLiteral("/nmea"))) QDir().mkdir(folder + QStringLiteral("/nmea"));

    const DecodedRecords d = data->DecodeAllRecords(folder, TellFailure);
    // The codes are printed in the order areas, lines, points, also when a decoder failed.
    std::printf("%d %d %d\n", d.areas.Code(), d.lines.Code(), d.points.Code());
    return d.Ok() ? 0 : 1;
}

}  // namespace quenth::cli
