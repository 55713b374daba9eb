#pragma once
#include "core/CommandLine.h"

#include <QStringList>

namespace quenth::cli {

// quenth-cli report RECORD_FILE OUT.pdf, or --all --workdir DIR OUT.pdf for
// every area of a read-out.  Needs a QGuiApplication (fonts).
// The options and arguments report accepts.
CommandLineSpec ReportSpec();
QString ReportUsage();  // after "usage: quenth-cli "
int RunReport(const QStringList& args);

}  // namespace quenth::cli
