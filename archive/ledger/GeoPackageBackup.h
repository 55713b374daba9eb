#pragma once
// The GeoPackage as it is now, kept in a file beside it before a migration
// changes it: copied page by page (SQLite's backup) through a reading
// connection of its own, so that what was committed and is still in the
// write-ahead log is in the copy too.  The migration's connection holds the
// write lock meanwhile: no one changes the file while it is copied.
#include <QString>

#include <optional>

namespace quenth {

// The copy at path, put into place whole; a message when it cannot be made.
[[nodiscard]] std::optional<QString> KeepGeoPackageCopy(const QString& geoPackage, const QString& path);

}  // namespace quenth
