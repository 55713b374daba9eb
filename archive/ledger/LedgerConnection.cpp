/*
 * Opens a named Qt SQL connection at the first call of Db and hands the same one back until the
 * thread changes or it is found closed; it is then dropped and made again. A failure while opening
 * goes through Close, so the next call starts afresh.
 */
#include "archive/ledger/LedgerConnection.h"

#include <QThread>

#include <atomic>

namespace quenth {
namespace {

std::atomic<int> g_connections{0};

}  // namespace

LedgerConnection::LedgerConnection(const QString& connection, const SqlDialect& dialect)
    : connection_(connection),
      dialect_(dialect),
      name_(QStringLiteral("quenth-archive-%1").arg(g_connections.fetch_add(1) + 1)) {}

LedgerConnection::~LedgerConnection() { Close(); }

void LedgerConnection::Close() {
    if (!thread_) return;
    if (db_.isOpen()) db_.close();
    // Qt wants no handle left on a connection when its name is removed.
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
    thread_ = nullptr;
}

QSqlDatabase LedgerConnection::Db(QString* what) {
    if (thread_ && (thread_ != QThread::currentThread() || !db_.isOpen())) Close();
    if (thread_) return db_;
    const auto fail = [&](const QString& why) {
        *what = why;
        Close();
        return QSqlDatabase();
    };
    db_ = QSqlDatabase::addDatabase(dialect_.DriverName(), name_);
    // Set before the first check that can fail: Close does nothing while it is null, and the name
    // would stay registered.
    thread_ = QThread::currentThread();
    QSqlDatabase& db = db_;
    if (!db.isValid()) return fail(dialect_.MissingDriver());
    QString schema;
    if (std::optional<QString> why = dialect_.Configure(db, connection_, &schema)) return fail(*why);
    if (!db.open()) return fail(SqlErrorText(db.lastError()));
    if (std::optional<QString> why = dialect_.Prepare(db, schema)) return fail(*why);
    return db;
}

}  // namespace quenth
