-- Customers and payments on PostgreSQL.  Each statement starts at its
-- "-- name:" line; its lines are joined with single spaces, ${...} filled in
-- by the program.

-- name: customers
CREATE TABLE IF NOT EXISTS customers (id bigserial PRIMARY KEY, name varchar NOT NULL UNIQUE,
phone varchar, place varchar, note varchar, row_version bigint NOT NULL DEFAULT 0)

-- name: payments
-- A sequence never gives a number twice, whatever is rolled back.
CREATE TABLE IF NOT EXISTS payments (number bigserial PRIMARY KEY, customer_id bigint,
paid_on date NOT NULL, amount_fen bigint NOT NULL, method varchar NOT NULL, payer varchar, note varchar,
reason varchar, corrects bigint, entered_by varchar, entered_at timestamptz NOT NULL)

-- name: allocations
CREATE TABLE IF NOT EXISTS payment_allocations (id bigserial PRIMARY KEY,
payment_number bigint NOT NULL, kind integer NOT NULL, record_key varchar NOT NULL, amount_fen bigint NOT NULL,
allocated_at timestamptz NOT NULL)

-- name: kept_function
-- Entries are never changed or removed, whoever asks: a correction is a new entry.
CREATE OR REPLACE FUNCTION ${schema}.ledger_entries_kept() RETURNS trigger LANGUAGE plpgsql AS $body$
BEGIN
RAISE EXCEPTION '% are never changed or removed: a correction is a new entry', TG_TABLE_NAME
USING ERRCODE = 'restrict_violation';
END $body$

-- name: payments_kept
-- A merge of two customers moves the entries to the one kept, which is all an update may do.
CREATE TRIGGER payments_kept BEFORE UPDATE OF number, paid_on, amount_fen, method, payer, note, reason,
corrects, entered_by, entered_at OR DELETE ON payments FOR EACH ROW EXECUTE FUNCTION ledger_entries_kept()

-- name: payments_kept_truncate
CREATE TRIGGER payments_kept_truncate BEFORE TRUNCATE ON payments
FOR EACH STATEMENT EXECUTE FUNCTION ledger_entries_kept()

-- name: allocations_kept
CREATE TRIGGER payment_allocations_kept BEFORE UPDATE OR DELETE ON payment_allocations
FOR EACH ROW EXECUTE FUNCTION ledger_entries_kept()

-- name: allocations_kept_truncate
CREATE TRIGGER payment_allocations_kept_truncate BEFORE TRUNCATE ON payment_allocations
FOR EACH STATEMENT EXECUTE FUNCTION ledger_entries_kept()

-- name: released_function
-- A record removed, by this program or any other: what was allocated to it
-- goes back to its payments (and so to the customer's credit), as rows that
-- take it back, so that the same record archived again starts unpaid.  It
-- runs as its owner, so that a member removing a record needs no more rights.
CREATE OR REPLACE FUNCTION ${schema}.ledger_allocations_released() RETURNS trigger LANGUAGE plpgsql
SECURITY DEFINER SET search_path = ${schema}, pg_temp AS $body$
DECLARE k integer := TG_ARGV[0]::integer;
BEGIN
INSERT INTO ${schema}.payment_allocations (payment_number, kind, record_key, amount_fen, allocated_at)
SELECT payment_number, k, OLD.record_key, -sum(amount_fen), now() FROM ${schema}.payment_allocations
WHERE kind = k AND record_key = OLD.record_key GROUP BY payment_number HAVING sum(amount_fen) <> 0;
RETURN NULL;
END $body$

-- name: released
CREATE TRIGGER ${table}_allocations_released AFTER DELETE ON ${table}
FOR EACH ROW EXECUTE FUNCTION ledger_allocations_released('${kind}')
