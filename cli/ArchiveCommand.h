#pragma once
// quenth-cli archive: import record files into the parcel archive, list the
// archived records, sum them (by customer, work or month), export them, and
// edit a record's billing.
#include "core/CommandLine.h"

#include <QStringList>

namespace quenth::cli {

// The archive a command works on: --archive ("~" and relative paths
// resolved; a password in it is warned about once, since other users see a
// process's arguments), or the settings' one.  Empty, and why in whyOff,
// when the settings' location could not be read.
QString CommandArchiveLocation(const CommandLine& line, QString* whyOff);

// The options and arguments archive accepts (each action takes some of them).
CommandLineSpec ArchiveSpec();
QString ArchiveUsage();  // after "usage: quenth-cli "

// A text field of a listing line as list prints it: quoted where it holds
// the separator, a quote or a line break; in CSV (separator ",") also kept
// from running as a formula in a spreadsheet.
QString ArchiveListField(const QString& text, const QString& separator);
int RunArchive(const QStringList& args);

}  // namespace quenth::cli
