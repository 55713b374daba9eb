-- The running totals on SQLite: a row of each kind, changed in place by the
-- triggers of its layer.  Each statement starts at its "-- name:" line; its
-- lines are joined with single spaces, ${...} filled in by the program.

-- name: table
CREATE TABLE ledger_running_totals (kind INTEGER PRIMARY KEY,
records INTEGER NOT NULL, area_m2 REAL NOT NULL, total_price REAL NOT NULL,
due_fen INTEGER NOT NULL,
paid_fen INTEGER NOT NULL)

-- name: change
-- One row's part: ${row} NEW or OLD, ${sign} + or -, ${records} 1 or 0 (an
-- update changes no count); ${area} and ${total} the row's size and price,
-- which count for areas only.
UPDATE ledger_running_totals SET records = records ${sign} ${records}, area_m2 = area_m2 ${sign} ${area},
total_price = total_price ${sign} ${total}, due_fen = due_fen ${sign} COALESCE(${row}.due_fen, 0),
paid_fen = paid_fen ${sign} COALESCE(${row}.paid_fen, 0) WHERE kind = ${kind};

-- name: insert
CREATE TRIGGER ${table}_running_totals_insert AFTER INSERT ON ${table} BEGIN ${new} END

-- name: delete
CREATE TRIGGER ${table}_running_totals_delete AFTER DELETE ON ${table} BEGIN ${old} END

-- name: update
CREATE TRIGGER ${table}_running_totals_update AFTER UPDATE OF area_m2, total_price, due_fen, paid_fen
ON ${table}
BEGIN ${old} ${new} END

-- The areas' change counter: one row, counted up by every statement's row
-- that adds, removes or redraws an area.

-- name: changes_table
CREATE TABLE IF NOT EXISTS ledger_area_changes (changes INTEGER NOT NULL)

-- name: changes_start
INSERT INTO ledger_area_changes SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM ledger_area_changes)

-- name: changes_insert
CREATE TRIGGER areas_area_changes_insert AFTER INSERT ON areas
BEGIN UPDATE ledger_area_changes SET changes = changes + 1; END

-- name: changes_delete
CREATE TRIGGER areas_area_changes_delete AFTER DELETE ON areas
BEGIN UPDATE ledger_area_changes SET changes = changes + 1; END

-- name: changes_outline
CREATE TRIGGER areas_area_changes_outline AFTER UPDATE OF ${geometry} ON areas
BEGIN UPDATE ledger_area_changes SET changes = changes + 1; END
