-- Customers and payments on the GeoPackage's SQLite.  Each statement starts
-- at its "-- name:" line; its lines are joined with single spaces, ${...}
-- filled in by the program.

-- name: customers
CREATE TABLE IF NOT EXISTS customers (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL UNIQUE,
phone TEXT, place TEXT, note TEXT, row_version INTEGER NOT NULL DEFAULT 0)

-- name: payments
-- AUTOINCREMENT: a number once given is never given again, even after the
-- newest entry went with a rolled-back transaction.
CREATE TABLE IF NOT EXISTS payments (number INTEGER PRIMARY KEY AUTOINCREMENT, customer_id INTEGER,
paid_on TEXT NOT NULL, amount_fen INTEGER NOT NULL, method TEXT NOT NULL, payer TEXT, note TEXT, reason TEXT,
corrects INTEGER, entered_by TEXT, entered_at TEXT NOT NULL)

-- name: allocations
CREATE TABLE IF NOT EXISTS payment_allocations (id INTEGER PRIMARY KEY AUTOINCREMENT,
payment_number INTEGER NOT NULL, kind INTEGER NOT NULL, record_key TEXT NOT NULL, amount_fen INTEGER NOT NULL,
allocated_at TEXT NOT NULL)

-- name: payments_kept_update
-- Entries are never changed: a correction is a new entry.  A merge of two
-- customers moves the entries to the one kept, which is all an update may do.
CREATE TRIGGER IF NOT EXISTS payments_kept_update BEFORE UPDATE OF number, paid_on, amount_fen, method, payer,
note, reason, corrects, entered_by, entered_at ON payments
BEGIN SELECT RAISE(ABORT, 'payments are never changed: a correction is a new entry'); END

-- name: payments_kept_delete
CREATE TRIGGER IF NOT EXISTS payments_kept_delete BEFORE DELETE ON payments
BEGIN SELECT RAISE(ABORT, 'payments are never removed: a correction is a new entry'); END

-- name: allocations_kept_update
CREATE TRIGGER IF NOT EXISTS payment_allocations_kept_update BEFORE UPDATE ON payment_allocations
BEGIN SELECT RAISE(ABORT, 'allocations are never changed'); END

-- name: allocations_kept_delete
CREATE TRIGGER IF NOT EXISTS payment_allocations_kept_delete BEFORE DELETE ON payment_allocations
BEGIN SELECT RAISE(ABORT, 'allocations are never removed'); END

-- name: released
-- A record removed, by this program or any other: what was allocated to it
-- goes back to its payments (and so to the customer's credit), as rows that
-- take it back, so that the same record archived again starts unpaid.
CREATE TRIGGER IF NOT EXISTS ${table}_allocations_released AFTER DELETE ON ${table}
BEGIN INSERT INTO payment_allocations (payment_number, kind, record_key, amount_fen, allocated_at)
SELECT payment_number, ${kind}, OLD.record_key, -sum(amount_fen), strftime('%Y-%m-%dT%H:%M:%fZ', 'now')
FROM payment_allocations WHERE kind = ${kind} AND record_key = OLD.record_key
GROUP BY payment_number HAVING sum(amount_fen) <> 0; END
