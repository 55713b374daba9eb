// The map module's entry point (gui/GuiExtensions.h: kGuiModuleEntry).
#include "gui/GuiExtensions.h"

namespace quenth {
GuiExtensions& ModuleGuiExtensions();
}

extern "C" Q_DECL_EXPORT quenth::GuiExtensions* QuenthGuiExtensions() { return &quenth::ModuleGuiExtensions(); }
