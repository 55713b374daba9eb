/*
 * Opens the store for window state; the application's names must be set before the first call.
 */
#include "gui/shell/WindowState.h"

#include <QCoreApplication>

namespace quenth {

std::unique_ptr<QSettings> WindowStateSettings() {
    const QString app = QCoreApplication::applicationName();
    const QString organisation = QCoreApplication::organizationName();
    return std::make_unique<QSettings>(organisation.isEmpty() ? app : organisation, app);
}

}  // namespace quenth
