#pragma once
// A seam for tests of the read-out's timing: runs on the GUI thread after the
// workers have started and just before the wait dialog is shown.
#include <functional>

namespace quenth {

// Installs hook (an empty one removes it); returns the previous one.
std::function<void()> SetBeforeWaitDialogHook(std::function<void()> hook);

}  // namespace quenth
