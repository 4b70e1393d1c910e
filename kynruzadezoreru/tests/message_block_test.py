#!/usr/bin/env python3
"""Checks that every build-mode message id 2001-2040 has exactly one class in the tree: its row of
BuildModeMessages.table, and no other table row or hand-written class of the same id anywhere.

Usage: message_block_test.py REPOSITORY_ROOT
"""
import os
import re
import subprocess
import sys

BLOCK = range(2001, 2041)
TABLE = "kynruzadezoreru/BuildModeMessages.table"


def main():
    root = sys.argv[1]
    files = subprocess.run(["git", "-C", root, "ls-files"], capture_output=True, text=True, check=True).stdout.split()
    homes = {mid: [] for mid in BLOCK}
    for name in files:
        if name.endswith(".table"):
            pattern = r"^message\s+(\d+)\s"
        elif name.endswith((".h", ".hpp")):
            pattern = r"kID\s*=\s*(\d+)\s*;"
        else:
            continue
        with open(os.path.join(root, name), encoding="utf-8", errors="replace") as text:
            for mid in re.findall(pattern, text.read(), re.MULTILINE):
                if int(mid) in homes:
                    homes[int(mid)].append(name)
    faults = [f"{mid}: {places or 'no class'}" for mid, places in homes.items() if places != [TABLE]]
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
