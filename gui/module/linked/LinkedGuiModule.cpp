// Programs that link the map module's code (tests, benchmarks, screenshot
// programs) have it in place before their first window.
#include "gui/shell/GuiModule.h"

namespace quenth {

GuiModule& GuiModuleInstance();

namespace {

const bool kInstalled = [] {
    InstallGuiModule(&GuiModuleInstance());
    return true;
}();

}  // namespace
}  // namespace quenth
