#!/usr/bin/env python3
"""Runs the interface-message generator over every message table of the tree at once: one class per id across
all the interfaces, so the run passes; with one more table that defines an id a second time it must fail.

Usage: all_message_tables_test.py GENERATOR ROOT
"""
import os
import subprocess
import sys
import tempfile

SKIPPED = {".git", "build"}


def MessageTables(root):
    tables = []
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(name for name in subfolders if name not in SKIPPED and not name.startswith("build"))
        for name in sorted(files):
            if not name.endswith(".table"):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as table:
                if any(line.startswith("message ") for line in table):
                    tables.append(path)
    return tables


def Run(generator, out, tables):
    return subprocess.run([sys.executable, generator, "--out", out] + tables, capture_output=True, text=True)


def main():
    generator, root = sys.argv[1], sys.argv[2]
    tables = MessageTables(root)
    if not any(path.endswith("InputMessages.table") for path in tables):
        print("the input interface's table was not found among", tables)
        return 1
    with tempfile.TemporaryDirectory() as out:
        whole = Run(generator, out, tables)
        if whole.returncode != 0:
            print("the tree's tables do not generate together:", whole.stderr)
            return 1
        twice = os.path.join(out, "Twice.table")
        with open(twice, "w", encoding="utf-8") as table:
            table.write("message 6002 SecondInputEventMsg A second class for the input event's id.\n")
        refused = Run(generator, os.path.join(out, "refused"), tables + [twice])
        if refused.returncode == 0 or "6002 twice" not in refused.stderr:
            print("an id defined twice was not refused:", refused.returncode, refused.stderr)
            return 1
    print(f"{len(tables)} message tables generate together; a second 6002 is refused")
    return 0


if __name__ == "__main__":
    sys.exit(main())
