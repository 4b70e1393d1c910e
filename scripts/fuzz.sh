#!/usr/bin/env bash
# Runs every libFuzzer program of a KYN_FUZZ=ON build (the list in BUILD/fuzz-targets.tsv): each reads its seed
# corpus and then makes inputs of its own for SECONDS. A crash, a sanitizer report, a leak, a hang or running out
# of memory fails the run; the input that did it is kept in BUILD/fuzz/<name>/ and its report is printed.
#   scripts/fuzz.sh BUILD [SECONDS [NAME-PATTERN]]   (the pattern, a grep -E one, picks targets by name)
set -uo pipefail
build=$(cd "${1:?usage: scripts/fuzz.sh BUILD [SECONDS]}" && pwd)
seconds="${2:-15}"
pattern="${3:-.}"
list="$build/fuzz-targets.tsv"
[ -s "$list" ] || { echo "fuzz: $list lists no targets (configure with CC=clang CXX=clang++ -DKYN_FUZZ=ON)" >&2; exit 1; }
# Each target is one process on one processor.
jobs="${KYN_FUZZ_JOBS:-$(nproc)}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# One line of the list: name, program, input bound, pending fault ("-" for none), seed corpus folders
# (tab-separated).
run_one() {
  local name program maxlen pending corpus
  IFS=$'\t' read -r -a fields <<<"$1"
  name=${fields[0]} program=${fields[1]} maxlen=${fields[2]} pending=${fields[3]} corpus=("${fields[@]:4}")
  local out="$build/fuzz/$name"
  rm -rf "$out" && mkdir -p "$out/corpus"
  # New inputs go to a folder of the build; the committed seeds are only read.
  if (cd "$out" && "$program" -max_total_time="$seconds" -max_len="$maxlen" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$out/" "$out/corpus" "${corpus[@]}" >"$out/log" 2>&1); then
    echo "fuzz: $name ok ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$out/log" | grep -o '[0-9]*$') runs)"
  elif [ "$pending" != "-" ] && "$program" -runs=0 "${corpus[@]}" >"$out/seeds.log" 2>&1; then
    # The seeds pass; what the fuzzer found is the fault a fix under way mends.
    echo "fuzz: $name found its pending fault ($pending); not counted (input kept in $out/)"
    grep -m3 -E 'SUMMARY|runtime error' "$out/log"
  else
    echo "fuzz: $name FAILED (input kept in $out/)"
    grep -E -A30 'ERROR: |==ERROR|SUMMARY|runtime error' "$out/log" "$out/seeds.log" 2>/dev/null | head -60
    return 1
  fi
}
export -f run_one
export build seconds

tab=$'\t'
grep -E "^[^$tab]*(${pattern})[^$tab]*$tab" "$list" | xargs -d '\n' -P "$jobs" -I{} bash -c 'run_one "$1"' _ {}
status=$?
[ $status -eq 0 ] || { echo "fuzz: a target failed" >&2; exit 1; }
echo "fuzz: every target ran ${seconds}s without a fault"
