#pragma once
// quenth-cli archive: import record files into the parcel archive, list the
// archived records, sum them.
#include <QStringList>

namespace quenth::cli {

int RunArchive(const QStringList& args);

}  // namespace quenth::cli
