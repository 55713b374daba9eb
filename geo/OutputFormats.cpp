/*
 * Answers questions about output formats by scanning kOutputFormats, so the order of its rows is
 * the order of each list returned here.
 */
#include "geo/OutputFormats.h"

#include <QCoreApplication>

namespace quenth {

const OutputFormatSpec& SpecOf(OutputFormat format) {
    for (const OutputFormatSpec& spec : kOutputFormats)
        if (spec.format == format) return spec;
    return kOutputFormats[0];  // not reached: every format has its row
}

// The use is a pointer to one of the spec's bool members: &OutputFormatSpec::ledgerTable gives
// Csv, then Xlsx.
std::vector<OutputFormat> FormatsFor(OutputUse use) {
    std::vector<OutputFormat> formats;
    for (const OutputFormatSpec& spec : kOutputFormats)
        if (spec.*use) formats.push_back(spec.format);
    return formats;
}

QString OutputName(OutputFormat format) { return QString::fromLatin1(SpecOf(format).name); }

QString OutputExtension(OutputFormat format) { return QString::fromLatin1(SpecOf(format).extension); }

QString OutputCliFlag(OutputFormat format) { return QString::fromLatin1(SpecOf(format).cliFlag); }

QString OutputFileFilter(OutputFormat format) {
    // Both values go into one arg call, so a percent sign in the translated words is not taken for
    // a placeholder.
    return QStringLiteral("%1(*.%2)|*.%2||")
        .arg(QCoreApplication::translate("quenth::OutputFormats", SpecOf(format).fileType), OutputExtension(format));
}

QStringList CliFlags(OutputUse use) {
    QStringList flags;
    for (OutputFormat format : FormatsFor(use)) flags << OutputCliFlag(format);
    return flags;
}

std::optional<OutputFormat> FormatOfCliFlag(const QString& flag, OutputUse use) {
    // Only flags of this use match: "--kml" asked for with archive gives nothing, although the
    // table has it.
    for (OutputFormat format : FormatsFor(use))
        if (flag == OutputCliFlag(format)) return format;
    return std::nullopt;
}

}  // namespace quenth
