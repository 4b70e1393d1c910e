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
    cmake --build "$build" --target kynclient -j "$jobs"
    exec "$build/client/kynclient" "$@"
    ;;
  test)
    cmake --build "$build" -j "$jobs"
    ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300
    ;;
  *)
    echo "usage: scripts/dev.sh run [client options] | test" >&2
    exit 2
    ;;
esac
