#!/usr/bin/env python3
"""The interface-message generator writes one header per message and refuses broken tables with the line."""
import os
import subprocess
import sys
import tempfile

generator = sys.argv[1]
failures = []


def run(table_text):
    with tempfile.TemporaryDirectory() as out:
        table = os.path.join(out, "t.table")
        with open(table, "w", encoding="utf-8") as f:
            f.write(table_text)
        result = subprocess.run([sys.executable, generator, "--out", out, table], capture_output=True, text=True)
        header = os.path.join(out, "include", "kyngame", "KYNMsg9001.h")
        text = open(header, encoding="utf-8").read() if os.path.exists(header) else None
        return result.returncode, result.stderr, text


code, _, text = run("message 9001 KYNMsg9001 Asks for a thing.\n    KYNOBJID objectID\n    KYNTimer* timer\n"
                    "    std::u16string name = u\"x\"\n")
if code != 0 or text is None:
    failures.append("a good table was refused")
else:
    for part in ("class KYNTimer;", "static constexpr uint32_t kID = 9001;", "KYNOBJID objectID = 0;",
                 "KYNTimer* timer = nullptr;", "std::u16string name = u\"x\";", "// Asks for a thing."):
        if part not in text:
            failures.append(f"the header lacks {part!r}")

for table_text, where in (("message 9001 A One.\nmessage 9001 B Two.\n", "t.table:2"),
                          ("message 9001 A One.\nnot a line\n", "t.table:2"),
                          ("    int32_t orphan\n", "t.table:1")):
    code, stderr, _ = run(table_text)
    if code == 0 or where not in stderr:
        failures.append(f"{table_text!r} was not refused at {where}: {stderr!r}")

# A posted message gets its creation function; a message of the same tables is included from its own header,
# in the folder the output names.
with tempfile.TemporaryDirectory() as out:
    table = os.path.join(out, "t.table")
    with open(table, "w", encoding="utf-8") as f:
        f.write("message 9001 KYNMsg9001 (posted) @objectEditor Holds another.\n    KYNMsg9002 inner\n"
                "message 9002 KYNMsg9002 Is held.\n")
    result = subprocess.run([sys.executable, generator, "--out", out, "--include", "kynlevel", table],
                            capture_output=True, text=True)
    header = os.path.join(out, "include", "kynlevel", "KYNMsg9001.h")
    text = open(header, encoding="utf-8").read() if os.path.exists(header) else ""
    for part in ('#include "kynlevel/KYNMsg9002.h"', "static std::unique_ptr<KYNMsg9001> Create()",
                 "// Holds another.", "KYNMsg9002 inner;"):
        if part not in text:
            failures.append(f"the posted header lacks {part!r}: {result.stderr!r}")
    held = os.path.join(out, "include", "kynlevel", "KYNMsg9002.h")
    if not os.path.exists(held) or "Create()" in open(held, encoding="utf-8").read():
        failures.append("a message that is only sent got a creation function, or no header")

if failures:
    print("\n".join(failures))
    sys.exit(1)
