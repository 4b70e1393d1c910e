#!/usr/bin/env python3
"""The physics interface's ids 9000-9042 have one class each, all rows of kynphysics/PhysicsMessages.table: no
hand-written header of the tree and no other message table defines a class for one of them.

Usage: one_class_per_id_test.py ROOT
"""
import os
import re
import sys

SKIPPED = {".git"}
OWN_TABLE = os.path.join("kynphysics", "PhysicsMessages.table")
HAND_WRITTEN = re.compile(r"kID\s*=\s*(90[0-4][0-9])\s*;")
ROW = re.compile(r"message\s+(90[0-4][0-9])\s+(\w+)")


def main():
    root = sys.argv[1]
    faults = []
    rows = {}
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(n for n in subfolders if n not in SKIPPED and not n.startswith("build"))
        for name in sorted(files):
            path = os.path.join(folder, name)
            inside = os.path.relpath(path, root)
            if name.endswith((".h", ".hpp", ".cpp")):
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        if HAND_WRITTEN.search(line):
                            faults.append(f"{inside}:{number}: a hand-written class of a physics id")
            elif name.endswith(".table"):
                with open(path, encoding="utf-8") as table:
                    for number, line in enumerate(table, 1):
                        row = ROW.match(line)
                        if not row:
                            continue
                        if inside != OWN_TABLE:
                            faults.append(f"{inside}:{number}: physics id {row.group(1)} outside {OWN_TABLE}")
                        rows.setdefault(row.group(1), []).append(f"{inside}:{number}")
    faults += [f"id {mid} has {len(where)} classes: {', '.join(where)}" for mid, where in rows.items() if len(where) > 1]
    if len(rows) < 30:
        faults.append(f"only {len(rows)} physics ids found in {OWN_TABLE}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
