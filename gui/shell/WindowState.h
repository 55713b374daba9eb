#pragma once
// The window's remembered state (position and size, toolbar, the folders the
// file dialogs last used), kept apart from the user's settings file.
#include <QSettings>

#include <memory>

namespace quenth {

// Under the application's organisation and name (its name twice when no
// organisation is set).
std::unique_ptr<QSettings> WindowStateSettings();

}  // namespace quenth
