#pragma once
#include "core/CommandLine.h"

#include <QStringList>

namespace quenth::cli {

// quenth-cli decode IMAGE --workdir DIR: decodes a raw data image file into
// DIR as the read button would.  Exit code: 0 when no decoder failed, 1 when
// one did, 2 for bad arguments or an image file that cannot be used.
// The options and arguments decode accepts.
CommandLineSpec DecodeSpec();
QString DecodeUsage();  // after "usage: quenth-cli "
int RunDecode(const QStringList& args);

}  // namespace quenth::cli
