#!/usr/bin/env python3
"""Prints, after a test run that failed, a few lines of what each failed test said of its failure, so that the
end of a long run's output tells why and not only which.

usage: failed_tests.py BUILD_DIR [LINES]

Reads CTest's own record of the last run (Testing/Temporary/LastTestsFailed.log and LastTest.log below the build
folder). For each failed test it prints the lines that name a failure (a road case's "FAIL:", a unit test's
"Failure" and the lines after it, each case a suite's run names as failed, a sanitizer's "ERROR:"), or else
the last lines of its output."""
import os
import re
import sys

FAILURE = re.compile(r"^FAIL:|Failure$|: Failure|^\[  FAILED  \] [^ ]+\.[^ ]+ \(|ERROR: |Timeout|terminate called|"
                     r"Segmentation|Aborted")


def outputs(log_path):
    """Each test's name and the lines of its output, from CTest's LastTest.log."""
    name, lines, inside = None, [], False
    with open(log_path, errors="replace") as log:
        for line in log:
            line = line.rstrip("\n")
            match = re.match(r"^\d+/\d+ Testing: (.*)$", line)
            if match:
                name, lines, inside = match.group(1), [], False
            elif line == "Output:":
                inside = True
            elif line == "<end of output>":
                if name is not None:
                    yield name, lines
                inside = False
            elif inside and not re.match(r"^-{20,}$", line):
                lines.append(line)


def summary(lines, count):
    picked = []
    for index, line in enumerate(lines):
        if FAILURE.search(line):
            picked.extend(lines[index:index + 3] if "Failure" in line else [line])
    picked = [line for line in picked if line.strip()] or [line for line in lines if line.strip()][-count:]
    return picked[:count]


def main(arguments):
    if not arguments:
        sys.stderr.write(__doc__)
        return 2
    count = int(arguments[1]) if len(arguments) > 1 else 6
    temporary = os.path.join(arguments[0], "Testing", "Temporary")
    failed_path = os.path.join(temporary, "LastTestsFailed.log")
    log_path = os.path.join(temporary, "LastTest.log")
    if not os.path.isfile(failed_path) or not os.path.isfile(log_path):
        return 0
    with open(failed_path, errors="replace") as failed:
        names = [line.strip().split(":", 1)[-1] for line in failed if line.strip()]
    said = dict(outputs(log_path))
    print("What the failed tests said:")
    for name in names[:20]:
        print("  %s" % name)
        for line in summary(said.get(name, []), count):
            print("    %s" % line[:300])
    if len(names) > 20:
        print("  and %d more" % (len(names) - 20))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
