/*
 * Stops the thread before archive_, which its work uses, is destroyed.
 */
#include "gui/ledger/ArchiveJobs.h"

namespace quenth {

ArchiveJobs::~ArchiveJobs() { Stop(); }

}  // namespace quenth
