#!/usr/bin/env bash
# The two set-up commands of the README:
#   scripts/dev.sh run   installs what is missing, builds, starts the client
#   scripts/dev.sh test  installs what is missing, builds, runs every test
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build="${KYN_BUILD_DIR:-$root/build}"
jobs=$(nproc)

bash scripts/deps.sh >/dev/null

export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja
fi

case "${1:-}" in
  run)
    shift
    cmake --build "$build" --target kynclient kyntestserver -j "$jobs"
    # The local test server stands in for the game's servers on 127.0.0.1, and the client logs in to it with
    # a password made for this run (handed over in the environment, never on a command line).
    KYN_LOGIN_PASSWORD="$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')"
    export KYN_LOGIN_PASSWORD
    "$build/tools/kyntestserver/kyntestserver" --account tester &
    server=$!
    trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT
    "$build/client/kynclient" --login tester --frames 20000 "$@"
    ;;
  test)
    # Whatever configure found under /usr must come from deps.sh, so the next fresh machine builds too.
    python3 scripts/audit_deps.py "$build/CMakeCache.txt"
    cmake --build "$build" -j "$jobs"
    ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300
    ;;
  *)
    echo "usage: scripts/dev.sh run [client options] | test" >&2
    exit 2
    ;;
esac
