#pragma once
// The ledger's Qt SQL connection beside GDAL's, to the same GeoPackage file
// (SQLite) or PostgreSQL database.  A connection belongs to the thread that
// made it, so a call from another thread connects again.
#include "archive/ledger/SqlDialect.h"

#include <QSqlDatabase>
#include <QString>

class QThread;

namespace quenth {

class LedgerConnection {
public:
    // connection: a GeoPackage file's path, or "PG:..." as
    // ArchiveConnectionString gives it (password included).
    LedgerConnection(const QString& connection, const SqlDialect& dialect);
    ~LedgerConnection();
    LedgerConnection(const LedgerConnection&) = delete;
    LedgerConnection& operator=(const LedgerConnection&) = delete;

    // The connection of the calling thread, opened when needed; invalid and what set when it cannot be.
    QSqlDatabase Db(QString* what);
    const QString& Location() const { return connection_; }

private:
    void Close();

    QString connection_;
    const SqlDialect& dialect_;
    QString name_;               // the connection's name, unique in the process
    QThread* thread_ = nullptr;  // the thread the connection belongs to; none: not connected
    QSqlDatabase db_;
};

}  // namespace quenth
