#!/usr/bin/env python3
"""A message id that a table defines has its one class in the generated header of that row: no source file of
the tree declares another class for it by hand, with the id as its kID or passed to its base by its
constructor. The check runs over the tree, which must pass, and over a small made-up tree holding both kinds
of hand-written class, which it must refuse.

Usage: hand_written_messages_test.py GENERATOR ROOT
"""
import importlib.util
import os
import re
import sys
import tempfile

SKIPPED = {".git"}
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".inl")
# static constexpr uint32_t kID = 11022;
OWN_ID = re.compile(r"\bkID\s*=\s*(\d+)\s*;")
# ResMgrMsg11022() : BaseMessage(11022) {}
BASE_ID = re.compile(r"\b(\w+)\s*\(\s*\)\s*:\s*\w+\s*\(\s*(\d+)\s*[,)]")


def LoadGenerator(path):
    found = importlib.util.spec_from_file_location("generate_interface_messages", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def Walk(root):
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(n for n in subfolders if n not in SKIPPED and not n.startswith("build"))
        for name in sorted(files):
            yield os.path.join(folder, name)


def TableRows(generator, root):
    """Each id a table of the tree defines, with the table and the class name of its row."""
    rows = {}
    for path in Walk(root):
        if path.endswith(".table"):
            with open(path, encoding="utf-8") as table:
                if not any(line.startswith("message ") for line in table):
                    continue
            for message in generator.parse(path):
                rows[message["id"]] = (os.path.relpath(path, root), message["name"])
    return rows


def Faults(generator, root):
    rows = TableRows(generator, root)
    faults = []
    for path in Walk(root):
        if not path.endswith(SOURCES):
            continue
        inside = os.path.relpath(path, root)
        with open(path, encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                found = [int(m.group(1)) for m in OWN_ID.finditer(line)]
                found += [int(m.group(2)) for m in BASE_ID.finditer(line)]
                for mid in found:
                    if mid in rows:
                        table, name = rows[mid]
                        faults.append(f"{inside}:{number}: a hand-written class of id {mid}, which {table} "
                                      f"defines as {name}")
    return rows, faults


def main():
    generator, root = LoadGenerator(sys.argv[1]), sys.argv[2]
    rows, faults = Faults(generator, root)
    if not rows:
        print("no message table was found under", root)
        return 1
    for fault in faults:
        print(fault)
    if faults:
        return 1

    with tempfile.TemporaryDirectory() as made:
        with open(os.path.join(made, "Made.table"), "w", encoding="utf-8") as table:
            table.write("message 4242 MadeMsg4242 A row of a made-up table.\n")
        with open(os.path.join(made, "MadeMsg4242.h"), "w", encoding="utf-8") as header:
            header.write("class MadeMsg4242 : public BaseMessage\n{\npublic:\n"
                         "    static constexpr uint32_t kID = 4242;\n};\n")
        with open(os.path.join(made, "Other.cpp"), "w", encoding="utf-8") as source:
            source.write("class Other : public BaseMessage\n{\n    Other() : BaseMessage(4242) {}\n};\n")
        _, refused = Faults(generator, made)
        wanted = ["MadeMsg4242.h:4", "Other.cpp:3"]
        if [fault.split(": ", 1)[0] for fault in refused] != wanted:
            print("the made-up tree's hand-written classes were not both refused:", refused)
            return 1
    print(f"{len(rows)} table ids, none with a hand-written class")
    return 0


if __name__ == "__main__":
    sys.exit(main())
