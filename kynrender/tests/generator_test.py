#!/usr/bin/env python3
"""The kinds generator writes a factory per row and refuses broken rows with their line."""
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
        target = os.path.join(out, "k.cpp")
        result = subprocess.run([sys.executable, generator, "--out", target, table], capture_output=True, text=True)
        text = open(target, encoding="utf-8").read() if os.path.exists(target) else None
        return result.returncode, result.stderr, text


code, _, text = run("# kinds\n7 AlphaTestShader - Technique_A|Technique_A_Shadowed - -\n"
                    "15 TechniqueOnlyShader forced:0x100000 Technique_B - Technique_C\n")
if code != 0 or text is None:
    failures.append("a good table was refused")
else:
    for part in ('constexpr ShaderKindRow kRow7{7, {"Technique_A", "Technique_A_Shadowed", "", "", "", ""}, 0};',
                 'static_cast<int32_t>(0x80100000u)', "&Make<AlphaTestShader, kRow7>,",
                 '#include "kynrender/TechniqueOnlyShader.h"'):
        if part not in text:
            failures.append(f"the source lacks {part!r}")
    if text.count("    nullptr,") != 2 * 95:
        failures.append("the indices without a row are not empty")

for table_text, why in (("7 A - x - -\n7 A - y - -\n", "t.table:2: index 7 twice"),
                        ("97 A - x - -\n", "beyond"),
                        ("3 A forced:3 x - -\n", "passes"),
                        ("3 A - x|y|z - -\n", "not a technique name"),
                        ("3 A - x -\n", "t.table:1")):
    code, stderr, _ = run(table_text)
    if code == 0 or why not in stderr:
        failures.append(f"{table_text!r} was not refused with {why!r}: {stderr!r}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
