// The map module's entry points (gui/GuiModule.h: kGuiModuleEntry,
// kGuiModuleBuildIdEntry).
#include "gui/shell/GuiModule.h"

namespace quenth {
GuiModule& GuiModuleInstance();
}

extern "C" Q_DECL_EXPORT quenth::GuiModule* QuenthGuiModule() { return &quenth::GuiModuleInstance(); }

// The id of the build this module was made in (QUENTH_BUILD_ID, set by the
// build for this file alone), which the program checks before anything else.
extern "C" Q_DECL_EXPORT const char* QuenthGuiModuleBuildId() { return QUENTH_BUILD_ID; }
