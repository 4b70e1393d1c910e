#!/usr/bin/env python3
"""Writes the shader kinds' factory table from the kinds table.

Usage: generate_shader_kinds.py --out FILE.cpp TABLE

Table lines (a '#' starts a comment):
    <index> <Class> <passes> <level 0> <level 1> <level 2>
passes: '-' (defaults), '16', or 'forced:<pass bit>' (decimal or 0x hexadecimal); a level is '-', a technique name, or
'<name>|<shadow-receiving name>'. Every class is a kind header of its own in include/kynrender/.
"""
import argparse
import re
import sys

KIND_COUNT = 97
FORCED = 0x80000000
FORCED_BITS = (2, 4, 8, 16, 128, 0x100000)


class TableError(Exception):
    pass


def parse(path):
    rows = {}
    with open(path, encoding="utf-8") as table:
        for number, raw in enumerate(table, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            where = f"{path}:{number}"
            parts = line.split()
            if len(parts) != 6 or not parts[0].isdigit() or not re.fullmatch(r"[A-Z]\w*", parts[1]):
                raise TableError(f"{where}: expected <index> <Class> <passes> <level 0> <level 1> <level 2>")
            index = int(parts[0])
            if index >= KIND_COUNT:
                raise TableError(f"{where}: index {index} is beyond the {KIND_COUNT} kinds")
            if index in rows:
                raise TableError(f"{where}: index {index} twice")
            passes = parts[2]
            if passes == "-":
                mask = 0
            elif passes == "16":
                mask = 16
            elif re.fullmatch(r"forced:(0x[0-9a-fA-F]+|\d+)", passes) and int(passes[7:], 0) in FORCED_BITS:
                mask = FORCED | int(passes[7:], 0)
            else:
                raise TableError(f"{where}: passes {passes!r} are neither '-', '16' nor forced to a known pass")
            names = []
            for level in parts[3:]:
                pair = ([], []) if level == "-" else level.split("|")
                if level != "-" and (len(pair) > 2 or not all(re.fullmatch(r"\w+", n) for n in pair)):
                    raise TableError(f"{where}: {level!r} is not a technique name")
                names += (list(pair) + ["", ""])[:2] if level != "-" else ["", ""]
            rows[index] = {"class": parts[1], "mask": mask, "names": names}
    return rows


def source(rows, table_name):
    lines = [f"// Generated from kynrender/kinds/{table_name}; edit the table, not this file.",
             '#include "kynrender/ShaderKindFactories.h"', ""]
    lines += [f'#include "kynrender/{c}.h"' for c in sorted({r["class"] for r in rows.values()})]
    lines += ["", "namespace", "{", "template <class Kind, const ShaderKindRow& kRow> std::unique_ptr<ShaderCommon> Make(int32_t)",
              "{", "    return std::make_unique<Kind>(kRow);", "}", ""]
    for index in sorted(rows):
        r = rows[index]
        names = ", ".join(f'"{n}"' for n in r["names"])
        mask = f"static_cast<int32_t>(0x{r['mask']:x}u)" if r["mask"] else "0"
        lines.append(f"constexpr ShaderKindRow kRow{index}{{{index}, {{{names}}}, {mask}}};")
    lines += ["} // namespace", "", "const ShaderKindFactory shaderKindFactories[97] = {"]
    for index in range(KIND_COUNT):
        r = rows.get(index)
        lines.append(f"    &Make<{r['class']}, kRow{index}>," if r else "    nullptr,")
    lines += ["};", "", "const ShaderKindRow* const shaderKindRows[97] = {"]
    for index in range(KIND_COUNT):
        lines.append(f"    &kRow{index}," if index in rows else "    nullptr,")
    lines += ["};", ""]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("table")
    args = parser.parse_args()
    try:
        rows = parse(args.table)
    except TableError as error:
        print(error, file=sys.stderr)
        return 1
    text = source(rows, args.table.replace("\\", "/").rsplit("/", 1)[-1])
    try:
        with open(args.out, encoding="utf-8") as old:
            if old.read() == text:
                return 0
    except OSError:
        pass
    with open(args.out, "w", encoding="utf-8") as new:
        new.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
