#pragma once
#include <QStringList>

namespace quenth::cli {

// quenth-cli report RECORD_FILE OUT.pdf, or --all --workdir DIR OUT.pdf for
// every area of a read-out.  Needs a QGuiApplication (fonts).
int RunReport(const QStringList& args);

}  // namespace quenth::cli
