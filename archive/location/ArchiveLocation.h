#pragma once
// Where the parcel archive is, as the settings and the command line name it,
// and what GDAL is given to open it: a GeoPackage file, or a PostgreSQL
// database ("PG:..." in any letter case, or a postgresql:// or postgres://
// URI).  Passwords are never shown: every text that may carry a connection
// string goes through MaskPasswords.
#include "core/Settings.h"

#include <QString>

namespace quenth {

// ~/.local/share/quenth/archive.gpkg, XDG_DATA_HOME respected.
QString DefaultArchiveLocation();

// True for a PostgreSQL location: "PG:" / "pg:" / "Pg:" ..., "postgresql://", "postgres://".
bool IsDatabaseLocation(const QString& location);

// The location as GDAL opens it: a file path as it is; a database as
// "PG:..." with a connect timeout ([archive] connect_timeout seconds,
// default 10) and the password of [archive] password when the location
// has none of its own.
QString ArchiveConnectionString(const QString& location, const Settings& settings);

// The archive of the settings: [archive] url ("~" for the home folder, a
// relative path from the settings file's folder), or the default file.
// Empty, and why in whyOff, when the setting's line could not be read:
// archiving is then off for the run rather than going to another place.
QString ConfiguredArchiveLocation(const Settings& settings, QString* whyOff = nullptr);

// An archive named on the command line: "~" for the home folder, a relative
// path from the current folder; a database as it is.
QString ArchiveLocationArgument(const QString& argument);

// True when a location holds a password in the clear (password=..., or
// user:password@ in a URI).
bool LocationHasPassword(const QString& location);

// text with every password of a connection string in it masked as "***":
// password=... (quoted or not, any letter case) and the password of
// scheme://user:password@host URIs; secret, when given, is masked wherever
// it appears.
QString MaskPasswords(const QString& text, const QString& secret = {});

}  // namespace quenth
