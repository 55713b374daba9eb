// Programs that link the map module's code (tests, benchmarks, screenshot
// programs) have it in place before their first window.
#include "gui/GuiExtensions.h"

namespace quenth {

GuiExtensions& ModuleGuiExtensions();

namespace {

const bool kInstalled = [] {
    InstallGuiExtensions(&ModuleGuiExtensions());
    return true;
}();

}  // namespace
}  // namespace quenth
