#!/usr/bin/env bash
# Runs a benchmark against a PostgreSQL/PostGIS cluster that is kept between
# runs, so that an archive made once in it is there the next time:
#
#   bench/with_postgis.sh build-bench/bin/ledger_bench [ARGS...]
#
# The cluster's data lives in QUENTH_BENCH_PG_DATA (default: bench-cache/postgis
# in the build folder, beside the program's bin/); delete that folder to
# start afresh.  The server listens only on a Unix socket in a fresh folder
# under /tmp, trusts every connection through it and is stopped when the
# command ends.  The command sees QUENTH_BENCH_PG ("PG:host=<socket>
# dbname=quenth user=quenth", a database with the postgis extension).
# Without PostgreSQL the command runs as it is (it skips its PostGIS cases).
#
# PostgreSQL does not run as root: under root the cluster belongs to
# QUENTH_PG_OWNER (default nobody).  QUENTH_PG_BIN names the server's
# programs (default PostgreSQL 15's).
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi

pg_bin=${QUENTH_PG_BIN:-/usr/lib/postgresql/15/bin}
for tool in initdb pg_ctl psql; do
  if [ ! -x "$pg_bin/$tool" ]; then
    echo "with_postgis.sh: $pg_bin/$tool is missing (Debian package postgresql-15): running without PostGIS" >&2
    exec "$@"
  fi
done

if [ -z "${QUENTH_BENCH_PG_DATA:-}" ]; then
  command_dir=$(cd "$(dirname "$(command -v "$1")")" && pwd)
  if [ ! -f "$command_dir/../CMakeCache.txt" ]; then
    echo "with_postgis.sh: $1 is not in a build folder's bin/: set QUENTH_BENCH_PG_DATA" >&2
    exit 2
  fi
fi
data=${QUENTH_BENCH_PG_DATA:-$command_dir/../bench-cache/postgis}
mkdir -p "$(dirname "$data")"
data=$(cd "$(dirname "$data")" && pwd)/$(basename "$data")

as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  owner=${QUENTH_PG_OWNER:-nobody}
  id -u "$owner" >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$owner"
  as_owner=(runuser -u "$owner" --)
fi
# The socket's path must stay under 108 bytes: not in the build folder.
sock=$(mktemp -d /tmp/quenth-bench-pg.XXXXXX)
chmod 755 "$sock"
if [ ${#as_owner[@]} -gt 0 ]; then chown "$owner" "$sock"; fi
owner_run() { (cd / && "${as_owner[@]}" "$@"); }

if [ ! -f "$data/PG_VERSION" ]; then
  rm -rf "$data"
  mkdir -p "$data"
  if [ ${#as_owner[@]} -gt 0 ]; then chown "$owner" "$data"; fi
  owner_run "$pg_bin/initdb" -D "$data" -U quenth --auth=trust -E UTF8 --locale=C --no-sync >/dev/null
  cat >>"$data/postgresql.conf" <<EOF
listen_addresses = ''
unix_socket_permissions = 0777
# Made again from nothing when lost: no waiting for the disk.
fsync = off
full_page_writes = off
synchronous_commit = off
EOF
fi

# shellcheck disable=SC2317 # called through the trap
stop() {
  owner_run "$pg_bin/pg_ctl" -D "$data" -m fast -w -t 60 stop >/dev/null 2>&1 || true
  rm -rf "$sock"
}
trap stop EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

if ! owner_run "$pg_bin/pg_ctl" -D "$data" -l "$data/server.log" -o "-c unix_socket_directories=$sock" -w -t 60 \
  start >/dev/null; then
  echo "with_postgis.sh: the server did not start:" >&2
  tail -20 "$data/server.log" >&2 || true
  exit 1
fi
psql=("$pg_bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$sock" -U quenth)
if [ -z "$("${psql[@]}" -d postgres -tAc "SELECT 1 FROM pg_database WHERE datname = 'quenth'")" ]; then
  "${psql[@]}" -d postgres -c 'CREATE DATABASE quenth'
fi
"${psql[@]}" -d quenth -c 'CREATE EXTENSION IF NOT EXISTS postgis'

export QUENTH_BENCH_PG="PG:host=$sock dbname=quenth user=quenth"
echo "with_postgis.sh: PostGIS cluster of $data at $sock" >&2
# In the background, so that a signal reaches the trap at once and the
# command is ended with it.
"$@" &
child=$!
trap 'kill -TERM "$child" 2>/dev/null; exit 129' HUP
trap 'kill -TERM "$child" 2>/dev/null; exit 130' INT
trap 'kill -TERM "$child" 2>/dev/null; exit 143' TERM
status=0
wait "$child" || status=$?
exit "$status"
