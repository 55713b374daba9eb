#!/usr/bin/env bash
# Runs a command against a throwaway PostgreSQL/PostGIS cluster:
#
#   tests/archive/with_postgis.sh COMMAND [ARGS...]
#
# The cluster lives in a fresh folder under /tmp, listens on a Unix socket in
# that folder only (no TCP) and trusts every connection made through it.  The
# command sees
#
#   QUENTH_TEST_PG        PG:host=<socket folder> dbname=quenth user=quenth
#                         (a database with the postgis extension)
#   QUENTH_TEST_PG_STOP   a shell command that stops the server at once, as a
#                         crash would (pg_ctl -m immediate)
#   QUENTH_TEST_PG_START  a shell command that starts it again
#   QUENTH_TEST_PG_SOCKET the socket folder
#   QUENTH_TEST_PG_PASSWORD_USER / QUENTH_TEST_PG_PASSWORD
#                         a role that must give its password (scram-sha-256),
#                         for the tests of ~/.pgpass and pg_service.conf
#
# and its exit status is the script's.  The cluster is stopped and its folder
# removed when the command ends, fails or the script is interrupted; should
# the script itself be killed, a guard left behind does the same.
#
# PostgreSQL does not run as root: under root the cluster belongs to
# QUENTH_PG_OWNER (default nobody; created as a system user when missing).
# QUENTH_PG_BIN names the server's programs (default PostgreSQL 15's).
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi

pg_bin=${QUENTH_PG_BIN:-/usr/lib/postgresql/15/bin}
for tool in initdb pg_ctl psql; do
  if [ ! -x "$pg_bin/$tool" ]; then
    echo "with_postgis.sh: $pg_bin/$tool is missing (Debian package postgresql-15)" >&2
    exit 1
  fi
done

as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  owner=${QUENTH_PG_OWNER:-nobody}
  if ! id -u "$owner" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$owner" 2>/dev/null ||
      id -u "$owner" >/dev/null # another run may have created it in the meantime
  fi
  as_owner=(runuser -u "$owner" --)
fi

# Short on purpose: the socket's path must stay under 108 bytes.
root=$(mktemp -d /tmp/quenth-pg.XXXXXX)
data=$root/data
sock=$root/sock

# The two commands the tests get, as shell text.
q() { printf '%q' "$1"; }
owner_prefix=
for word in "${as_owner[@]}"; do owner_prefix+="$(q "$word") "; done
pg_ctl="cd $(q "$root") && $owner_prefix$(q "$pg_bin/pg_ctl") -D $(q "$data")"
start_command="$pg_ctl -l $(q "$data/server.log") -w -t 60 start >/dev/null"
stop_command="$pg_ctl -m immediate -w -t 60 stop >/dev/null"

# shellcheck disable=SC2317 # called through the trap
cleanup() {
  (eval "$stop_command") >/dev/null 2>&1 || true
  rm -rf "$root"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The guard: when this script is gone without cleaning up (SIGKILL, a test
# timeout), it stops the server and removes the folder.  It runs in a session
# of its own so that whoever kills this script's process tree misses it, and
# holds none of its output pipes.
# shellcheck disable=SC2016 # expanded by the guard's own shell
setsid -f bash -c 'while kill -0 "$1" 2>/dev/null; do sleep 2; done
  if [ -d "$2" ]; then eval "$3" || true; rm -rf "$2"; fi' \
  guard $$ "$root" "$stop_command" </dev/null >/dev/null 2>&1

chmod 755 "$root"
mkdir "$data" "$sock"
if [ ${#as_owner[@]} -gt 0 ]; then
  chown "$owner" "$data" "$sock"
fi

owner_run() { (cd "$root" && "${as_owner[@]}" "$@"); }

owner_run "$pg_bin/initdb" -D "$data" -U quenth --auth=trust -E UTF8 --locale=C --no-sync >"$root/initdb.log" 2>&1 || {
  cat "$root/initdb.log" >&2
  exit 1
}
# The password role first: it alone must prove who it is.
{ echo "local all quenth_pw scram-sha-256"; cat "$data/pg_hba.conf"; } >"$root/pg_hba.conf"
cat "$root/pg_hba.conf" >"$data/pg_hba.conf"
cat >>"$data/postgresql.conf" <<EOF
listen_addresses = ''
unix_socket_directories = '$sock'
unix_socket_permissions = 0777
# A throwaway cluster: no waiting for the disk.  Commits still reach the
# kernel before they are acknowledged, so an immediate stop loses none.
fsync = off
full_page_writes = off
EOF

if ! (eval "$start_command"); then
  echo "with_postgis.sh: the server did not start:" >&2
  cat "$data/server.log" >&2 || true
  exit 1
fi
psql=("$pg_bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$sock" -U quenth)
"${psql[@]}" -d postgres -c 'CREATE DATABASE quenth'
"${psql[@]}" -d quenth -c 'CREATE EXTENSION postgis'
pw_secret="pw-$(od -An -N6 -tx1 /dev/urandom | tr -d ' \n')"
"${psql[@]}" -d quenth -c "SET password_encryption = 'scram-sha-256'; CREATE ROLE quenth_pw LOGIN PASSWORD '$pw_secret'; GRANT ALL ON SCHEMA public TO quenth_pw; GRANT ALL ON ALL TABLES IN SCHEMA public TO quenth_pw"

export QUENTH_TEST_PG="PG:host=$sock dbname=quenth user=quenth"
export QUENTH_TEST_PG_STOP="$stop_command"
export QUENTH_TEST_PG_START="$start_command"
export QUENTH_TEST_PG_SOCKET="$sock"
export QUENTH_TEST_PG_PASSWORD_USER=quenth_pw
export QUENTH_TEST_PG_PASSWORD="$pw_secret"
echo "with_postgis.sh: PostGIS cluster at $sock" >&2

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
