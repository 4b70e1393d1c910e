#!/usr/bin/env bash
# The set-up commands of the README:
#   scripts/dev.sh run    installs what is missing, builds, starts the local test server and the client
#                         (leading --other-player-seconds N, --auth-port N, --world-port N, --gm-level N and
#                         --log-movement go to the test server; the client's AUTHSERVERPORT setting must name the same port)
#   scripts/dev.sh test   installs what is missing, builds, runs every test
#   scripts/dev.sh check  the same with clang, the address and undefined-behaviour sanitizers and libFuzzer
#                         (in build-check/), then every fuzz target over its seeds and for 15 seconds
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build="${KYN_BUILD_DIR:-$root/build}"
jobs="${KYN_JOBS:-$(nproc)}"

bash scripts/deps.sh >/dev/null

export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
# Room for both trees, the plain one and the sanitizers', so that neither pushes the other out.
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-15G}"

if [ "${1:-}" = check ]; then
  build="${KYN_CHECK_BUILD_DIR:-$root/build-check}"
  if [ ! -f "$build/build.ninja" ]; then
    # The benchmarks are timed in the plain tree; under the sanitizers they would only add some hundred links
    # and a few gigabytes.
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKYN_FUZZ=ON \
      -DKYN_BUILD_BENCHMARKS=OFF
  fi
elif [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja
fi

case "${1:-}" in
  run)
    shift
    # Leading test-server options go to the local test server, the rest to the client.
    server_options=()
    while [ $# -gt 0 ]; do
      case "$1" in
        --other-player-seconds | --auth-port | --world-port | --gm-level)
          [ $# -ge 2 ] || { echo "scripts/dev.sh: $1 needs a value" >&2; exit 2; }
          server_options+=("$1" "$2")
          shift 2
          ;;
        --log-movement)
          server_options+=("$1")
          shift
          ;;
        *) break ;;
      esac
    done
    cmake --build "$build" --target kynclient kyntestserver -j "$jobs"
    # The local test server stands in for the game's servers on 127.0.0.1, and the client logs in to it with
    # a password made for this run (handed over in the environment, never on a command line).
    KYN_LOGIN_PASSWORD="$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')"
    export KYN_LOGIN_PASSWORD
    "$build/tools/kyntestserver/kyntestserver" --account tester "${server_options[@]}" &
    server=$!
    trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT
    # A windowed client runs until its window is closed. Without a display (or with --headless) it runs
    # headless, where a run without --frames stops after 100 frames, too few to reach the world: such a run
    # keeps a bound of its own, which a --frames of the caller's, given later, overrides.
    bound=()
    headless=0
    [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || headless=1
    for option in "$@"; do
      [ "$option" != --headless ] || headless=1
    done
    [ "$headless" = 0 ] || bound=(--frames 20000)
    "$build/client/kynclient" --login tester "${bound[@]}" "$@"
    ;;
  test | check)
    # Whatever configure found under /usr must come from deps.sh, so the next fresh machine builds too.
    python3 scripts/audit_deps.py "$build/CMakeCache.txt"
    cmake --build "$build" -j "$jobs"
    # The sanitizers slow a test down several times over.
    timeout=300
    [ "$1" = test ] || timeout=900
    # The client's runs in a virtual display (the road cases) take some two processors each with the software
    # rasteriser's threads, more under the sanitizers: the resource file bounds how many run at once, half as
    # many as there are processors, whatever -j lets the unit tests do. With one a processor the machine ran at
    # ten times its processors, and cases that watch a few seconds' notice missed it between their grabs.
    processors=$(nproc)
    road=$(( processors > 1 ? processors / 2 : 1 ))
    printf '{"version":{"major":1,"minor":0},"local":[{"road":[{"id":"0","slots":%d}]}]}\n' "$road" \
      >"$build/road-resources.json"
    # Every test runs once: one that fails fails the run.
    # The end of a long run's output tells why each failed test failed, not only which.
    status=0
    ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout "$timeout" \
      --resource-spec-file "$build/road-resources.json" || status=$?
    if [ "$status" != 0 ]; then
      python3 scripts/failed_tests.py "$build" || true
      exit "$status"
    fi
    if [ "$1" = check ]; then
      bash scripts/fuzz.sh "$build" 15
    fi
    ;;
  *)
    echo "usage: scripts/dev.sh run [test-server options] [client options] | test | check" >&2
    exit 2
    ;;
esac
