"""Runs benchmark programs one after the other and fails when one of them fails.

Each program runs from its module's folder with SDL's dummy drivers, its output shown as it comes. A program
fails when it exits with an error or when one of its cases reports an error (a case that skips with an error
message counts as failed: it measured nothing). After the last one the ratio lines of every program
("measured / reference = 1.234") are printed again together, then the failed programs, if any.

Usage: run_benchmarks.py --bench NAME FOLDER PROGRAM [--bench NAME FOLDER PROGRAM ...]
"""

import json
import os
import re
import subprocess
import sys
import tempfile

RATIO_LINE = re.compile(r"\S.* / .* = [-+0-9.eE]+\b")
# The console reporter's colours, which programs with a reporter of their own print whatever they are told.
COLOUR = re.compile(r"\x1b\[[0-9;]*m")


def parse_arguments(arguments):
    benchmarks = []
    i = 0
    while i < len(arguments):
        if arguments[i] != "--bench" or i + 3 >= len(arguments):
            raise SystemExit("usage: run_benchmarks.py --bench NAME FOLDER PROGRAM [...]")
        benchmarks.append(tuple(arguments[i + 1 : i + 4]))
        i += 4
    return benchmarks


def failed_cases(report_path):
    """The names and messages of the cases that reported an error in the JSON report."""
    try:
        with open(report_path, encoding="utf-8") as report:
            runs = json.load(report).get("benchmarks", [])
    except (OSError, ValueError) as error:
        return [("(report)", f"no readable report: {error}")]
    failed = []
    for run in runs:
        skipped = run.get("skipped") in (True, "error_occurred", 1)
        if run.get("error_occurred") or skipped:
            failed.append((run.get("name", "?"), run.get("error_message", "")))
    return failed


def run_one(name, folder, program, scratch):
    """Runs one program; answers its ratio lines and what failed (empty when it passed)."""
    print(f"== {name}", flush=True)
    report = os.path.join(scratch, f"{name}.json")
    environment = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    command = [program, f"--benchmark_out={report}", "--benchmark_out_format=json"]
    ratios = []
    try:
        process = subprocess.Popen(command, cwd=folder, env=environment, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, text=True, errors="replace")
    except OSError as error:
        return ratios, [f"could not start: {error}"]
    for line in process.stdout:
        sys.stdout.write(line)
        sys.stdout.flush()
        plain = COLOUR.sub("", line).strip()
        if RATIO_LINE.match(plain):
            ratios.append(plain)
    code = process.wait()
    problems = []
    if code != 0:
        problems.append(f"exit status {code}")
    problems += [f"{case}: {message or 'error'}" for case, message in failed_cases(report)]
    return ratios, problems


def main(arguments):
    benchmarks = parse_arguments(arguments)
    all_ratios = []
    failures = []
    # The JSON reports go to a folder of the run's own, removed at the end however the run ends.
    with tempfile.TemporaryDirectory(prefix="kyn-benchmarks-") as scratch:
        try:
            for name, folder, program in benchmarks:
                ratios, problems = run_one(name, folder, program, scratch)
                all_ratios.append((name, ratios))
                if problems:
                    failures.append((name, problems))
        except KeyboardInterrupt:
            print("\ninterrupted", flush=True)
            return 130
    print("\n== ratios", flush=True)
    for name, ratios in all_ratios:
        for line in ratios:
            print(f"{name}: {line}")
    if failures:
        print("\n== failed", flush=True)
        for name, problems in failures:
            for problem in problems:
                print(f"{name}: {problem}")
        print(f"{len(failures)} of {len(benchmarks)} benchmark programs failed", flush=True)
        return 1
    print(f"all {len(benchmarks)} benchmark programs passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
