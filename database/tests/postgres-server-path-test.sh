#!/usr/bin/env bash
# The tests' PostgreSQL server starts under a PATH without the sbin folders too (a root shell's PATH may leave
# them out, and root starts the server through runuser, which lives there). Where no server can be started at
# all, there is nothing to show.
#   postgres-server-path-test.sh SCRIPT   SCRIPT being postgres-server.sh
set -u
script=${1:?usage: postgres-server-path-test.sh postgres-server.sh}
state=$(mktemp -u /tmp/kynpg-path-test.XXXXXX)
out=$(env PATH=/usr/local/bin:/usr/bin:/bin bash "$script" start "$state")
echo "$out"
if [ -f "$state" ]; then
  bash "$script" stop "$state"
  exit 0
fi
case "$out" in
  *"initdb and pg_ctl not installed"*) exit 0 ;;
esac
echo "FAIL: the server did not start under PATH=/usr/local/bin:/usr/bin:/bin"
exit 1
