#!/usr/bin/env python3
"""Compares the dynamic initialisers of the project's own static libraries with the checked-in list.

Every translation unit that needs code to run before main gets a `_GLOBAL__sub_I_` function from GCC. The
list names each such unit with its reason, so a new one (a global that owns memory, a header that builds a
stream object) fails until it is made constant or listed with a reason.

usage: static_initialisers.py BUILD_DIR LIST_FILE
"""
import os
import subprocess
import sys


def found_initialisers(build_dir):
    found = set()
    for folder, dirs, files in os.walk(build_dir):
        dirs[:] = [d for d in dirs if d not in ("CMakeFiles", "_deps", "Testing")]
        for name in files:
            if not name.endswith(".a"):
                continue
            path = os.path.join(folder, name)
            output = subprocess.run(["nm", "-A", "--defined-only", path], capture_output=True, text=True,
                                    check=True).stdout
            for line in output.splitlines():
                # "archive.a:member.o:0000000000000000 t _GLOBAL__sub_I_..."
                if " _GLOBAL__sub_I_" not in line:
                    continue
                # A thin archive names its members by their path.
                member = os.path.basename(line.split(":")[1])
                found.add(f"{name} {member}")
    return found


def listed_initialisers(list_file):
    listed = {}
    with open(list_file, encoding="utf-8") as stream:
        for number, raw in enumerate(stream, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            entry, sep, reason = line.partition(": ")
            if not sep or not reason.strip() or len(entry.split()) != 2:
                sys.exit(f"{list_file}:{number}: expected 'library.a member.o: reason', got {line!r}")
            listed[entry] = reason
    return listed


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    build_dir, list_file = sys.argv[1:]
    found = found_initialisers(build_dir)
    listed = listed_initialisers(list_file)
    new = sorted(found - listed.keys())
    gone = sorted(listed.keys() - found)
    for entry in new:
        print(f"not in {os.path.basename(list_file)}: {entry} (make its globals constant, or list it with its reason)")
    for entry in gone:
        print(f"listed but no longer built with an initialiser: {entry} (remove its line)")
    if new or gone:
        return 1
    print(f"{len(found)} translation units with initialisers, each listed with its reason")
    return 0


if __name__ == "__main__":
    sys.exit(main())
