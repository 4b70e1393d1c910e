#!/usr/bin/env bash
# A throw-away PostgreSQL server for one test run: a fresh cluster in a temporary folder, listening only on a
# unix socket inside that folder (no TCP port), trust authentication for its superuser "kyn".
#   postgres-server.sh start STATE   starts it and writes the socket folder into the file STATE
#   postgres-server.sh stop STATE    stops it and removes the folder and STATE
# Where no server can be started, start says so, writes no STATE and succeeds: the PostgreSQL tests then
# skip themselves with that note. The server refuses to run as root, so root runs it as "nobody".
set -uo pipefail

action=${1:-}
state=${2:-}
if [ -z "$action" ] || [ -z "$state" ]; then
  echo "usage: postgres-server.sh start|stop STATE" >&2
  exit 2
fi

stop_server() {
  [ -f "$state" ] || return 0
  local dir
  dir=$(cat "$state")
  rm -f "$state"
  case "$dir" in
    */kynpg.*) ;;
    *) return 0 ;;
  esac
  if [ -f "$dir/bin" ] && [ -d "$dir/data" ]; then
    local bin
    bin=$(cat "$dir/bin")
    if [ "$(id -u)" -eq 0 ]; then
      PATH="$PATH:/usr/sbin:/sbin" runuser -u nobody -- "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop \
        >/dev/null 2>&1
    else
      "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1
    fi
  fi
  rm -rf "$dir"
}

skip() {
  echo "NOTE: no PostgreSQL server for the tests ($1); the PostgreSQL database tests are skipped."
  [ -n "${dir:-}" ] && rm -rf "$dir"
  exit 0
}

case "$action" in
  stop)
    stop_server
    exit 0
    ;;
  start) ;;
  *)
    echo "usage: postgres-server.sh start|stop STATE" >&2
    exit 2
    ;;
esac

# A server left over from a run that was cut short.
stop_server

bin=""
for candidate in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
  if [ -x "$candidate/initdb" ] && [ -x "$candidate/pg_ctl" ] && [ -x "$candidate/postgres" ]; then
    bin=$candidate
    break
  fi
done
if [ -z "$bin" ]; then
  initdb=$(command -v initdb || true)
  [ -n "$initdb" ] && bin=$(dirname "$(readlink -f "$initdb")")
fi
[ -n "$bin" ] && [ -x "$bin/pg_ctl" ] || skip "initdb and pg_ctl not installed"

# Socket paths are limited to about 100 bytes, so the folder is kept short.
dir=$(mktemp -d /tmp/kynpg.XXXXXX) || skip "no temporary folder"
run=()
if [ "$(id -u)" -eq 0 ]; then
  # runuser lives in sbin, which a root shell's PATH may leave out (then every start failed as "initdb failed").
  runuser=$(PATH="$PATH:/usr/sbin:/sbin" command -v runuser || true)
  [ -n "$runuser" ] || skip "running as root, and runuser, which starts the server as nobody, is not installed"
  chown nobody "$dir" || skip "cannot hand the folder to nobody"
  run=("$runuser" -u nobody --)
fi
echo "$bin" >"$dir/bin"

if ! "${run[@]}" "$bin/initdb" -D "$dir/data" -U kyn --auth=trust -E UTF8 --no-locale --no-sync \
  >"$dir/initdb.log" 2>&1; then
  cat "$dir/initdb.log"
  skip "initdb failed"
fi
options="-k $dir -c listen_addresses= -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
options+=" -c shared_buffers=16MB -c max_connections=200"
if ! "${run[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 -o "$options" start \
  >/dev/null 2>&1; then
  cat "$dir/server.log" 2>/dev/null
  skip "the server did not start"
fi
mkdir -p "$(dirname "$state")"
echo "$dir" >"$state"
echo "PostgreSQL test server: $("$bin/postgres" --version), socket folder $dir"
