-- The running totals on PostgreSQL: each statement's rows, from its
-- transition tables, as a row of changes (so that writers never wait for one
-- another), folded together when many have gathered.  Each statement starts
-- at its "-- name:" line; its lines are joined with single spaces, ${...}
-- filled in by the program.

-- name: table
CREATE TABLE ledger_running_totals (kind integer NOT NULL,
records bigint NOT NULL, area_m2 double precision NOT NULL,
total_price double precision NOT NULL,
due_fen bigint NOT NULL, paid_fen bigint NOT NULL)

-- name: function
-- The kind is the trigger's argument; ${schema} the archive's schema, quoted.
-- It runs as its owner, who alone writes the totals, so that every member's
-- writes keep them; its search path fixed, so that no one's own tables stand in.
CREATE OR REPLACE FUNCTION ${schema}.ledger_running_totals_change() RETURNS trigger LANGUAGE plpgsql
SECURITY DEFINER SET search_path = ${schema}, pg_temp AS $body$
DECLARE k integer := TG_ARGV[0]::integer;
BEGIN
IF TG_OP = 'INSERT' THEN
INSERT INTO ${schema}.ledger_running_totals SELECT k, count(*), COALESCE(sum(CASE WHEN k = 1 THEN area_m2 END), 0),
COALESCE(sum(CASE WHEN k = 1 THEN total_price END), 0), COALESCE(sum(due_fen), 0), COALESCE(sum(paid_fen), 0)
FROM new_rows HAVING count(*) > 0;
ELSIF TG_OP = 'DELETE' THEN
INSERT INTO ${schema}.ledger_running_totals SELECT k, -count(*), -COALESCE(sum(CASE WHEN k = 1 THEN area_m2 END), 0),
-COALESCE(sum(CASE WHEN k = 1 THEN total_price END), 0), -COALESCE(sum(due_fen), 0),
-COALESCE(sum(paid_fen), 0) FROM old_rows HAVING count(*) > 0;
ELSE
INSERT INTO ${schema}.ledger_running_totals SELECT k, 0, n.a - o.a, n.t - o.t, n.d - o.d, n.p - o.p FROM
(SELECT COALESCE(sum(CASE WHEN k = 1 THEN area_m2 END), 0) AS a,
COALESCE(sum(CASE WHEN k = 1 THEN total_price END), 0) AS t, COALESCE(sum(due_fen), 0) AS d,
COALESCE(sum(paid_fen), 0) AS p FROM new_rows) AS n,
(SELECT COALESCE(sum(CASE WHEN k = 1 THEN area_m2 END), 0) AS a,
COALESCE(sum(CASE WHEN k = 1 THEN total_price END), 0) AS t, COALESCE(sum(due_fen), 0) AS d,
COALESCE(sum(paid_fen), 0) AS p FROM old_rows) AS o
WHERE n.a <> o.a OR n.t <> o.t OR n.d <> o.d OR n.p <> o.p;
END IF;
RETURN NULL;
END $body$

-- name: insert
CREATE TRIGGER ${table}_running_totals_insert AFTER INSERT ON ${table} REFERENCING NEW TABLE AS new_rows
FOR EACH STATEMENT EXECUTE FUNCTION ledger_running_totals_change('${kind}')

-- name: delete
CREATE TRIGGER ${table}_running_totals_delete AFTER DELETE ON ${table} REFERENCING OLD TABLE AS old_rows
FOR EACH STATEMENT EXECUTE FUNCTION ledger_running_totals_change('${kind}')

-- name: update
CREATE TRIGGER ${table}_running_totals_update AFTER UPDATE ON ${table} REFERENCING OLD TABLE AS old_rows
NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION ledger_running_totals_change('${kind}')

-- name: fold
-- The rows of changes of each kind as one, and the areas' changes as one
-- count; writers add rows meanwhile.
WITH gone AS (DELETE FROM ledger_running_totals RETURNING *),
changes_gone AS (DELETE FROM ledger_area_changes RETURNING changes),
changes_kept AS (INSERT INTO ledger_area_changes SELECT sum(changes) FROM changes_gone HAVING count(*) > 0)
INSERT INTO ledger_running_totals SELECT kind, sum(records), sum(area_m2), sum(total_price),
sum(due_fen), sum(paid_fen) FROM gone GROUP BY kind

-- The areas' change counter: a row of 1 for each statement that adds,
-- removes or redraws areas, summed when read (so that writers never wait for
-- one another) and folded with the running totals.

-- name: changes_table
CREATE TABLE IF NOT EXISTS ledger_area_changes (changes bigint NOT NULL)

-- name: changes_function
CREATE OR REPLACE FUNCTION ${schema}.ledger_area_changed() RETURNS trigger LANGUAGE plpgsql
SECURITY DEFINER SET search_path = ${schema}, pg_temp AS $body$
BEGIN
INSERT INTO ${schema}.ledger_area_changes VALUES (1);
RETURN NULL;
END $body$

-- name: changes_write
CREATE TRIGGER areas_area_changes_write AFTER INSERT OR DELETE OR TRUNCATE ON areas
FOR EACH STATEMENT EXECUTE FUNCTION ledger_area_changed()

-- name: changes_outline
CREATE TRIGGER areas_area_changes_outline AFTER UPDATE OF ${geometry} ON areas
FOR EACH STATEMENT EXECUTE FUNCTION ledger_area_changed()
