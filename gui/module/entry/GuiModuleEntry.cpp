// The map module's entry point (gui/GuiModule.h: kGuiModuleEntry).
#include "gui/shell/GuiModule.h"

namespace quenth {
GuiModule& GuiModuleInstance();
}

extern "C" Q_DECL_EXPORT quenth::GuiModule* QuenthGuiModule() { return &quenth::GuiModuleInstance(); }
