#!/usr/bin/env python3
"""Writes the slash command table's builder from SlashCommands.table.

Usage: generate_slash_commands.py --out FILE.cpp TABLE
       generate_slash_commands.py --commands-out FILE.cpp TABLE

--commands-out writes the plain list of the commands (triggers, level, help text) that the test server answers
"/help" from and tells the client's commands from the ones it does not know by.

Table lines (a line starting with '#' is a comment):
    <number> <trigger,trigger,...> <handler> <minimum level> <mode mask> "<help text>"
Numbers run from 1 in order; a command has one to six triggers, and no trigger occurs twice in any case of A-Z.
The help text is everything between the first and the last double quote.
"""
import argparse
import re
import sys

MAX_TRIGGERS = 6
LEVELS = (0, 2, 6, 9)
ROW = re.compile(r'(\d+)\s+(\S+)\s+([A-Za-z_]\w*(?:<\d+>)?)\s+(\d+)\s+(\d+)\s+"(.*)"\s*$')


class TableError(Exception):
    pass


def parse(path):
    rows = []
    seen = {}
    with open(path, encoding="utf-8") as table:
        for number, raw in enumerate(table, 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            where = f"{path}:{number}"
            match = ROW.fullmatch(line.strip())
            if not match:
                raise TableError(f'{where}: expected <number> <triggers> <handler> <level> <mask> "<help>"')
            index, triggers, handler, level, mask, help_text = match.groups()
            if int(index) != len(rows) + 1:
                raise TableError(f"{where}: command {index} where {len(rows) + 1} was due")
            names = triggers.split(",")
            if not 1 <= len(names) <= MAX_TRIGGERS or not all(re.fullmatch(r"\w+", n) for n in names):
                raise TableError(f"{where}: one to {MAX_TRIGGERS} comma-separated trigger words expected")
            for name in names:
                lowered = name.lower()
                if lowered in seen:
                    raise TableError(f"{where}: trigger {name!r} is already command {seen[lowered]}'s")
                seen[lowered] = index
            if int(level) not in LEVELS:
                raise TableError(f"{where}: level {level} is none of {LEVELS}")
            if int(mask) > 15:
                raise TableError(f"{where}: mode mask {mask} has bits beyond 8")
            rows.append({"handler": handler, "level": int(level), "mask": int(mask), "help": help_text,
                         "triggers": names})
    if not rows:
        raise TableError(f"{path}: no commands")
    return rows


def literal(text):
    out = []
    for c in text:
        if c in '"\\':
            out.append("\\" + c)
        elif 0x20 <= ord(c) < 0x7F:
            out.append(c)
        else:
            out.append(f"\\u{ord(c):04x}")
    return 'u"' + "".join(out) + '"'


def source(rows, table_name):
    lines = [f"// Generated from kyngame/slashcommands/{table_name}; edit the table, not this file.",
             '#include "kyngame/CSlashCommandSystem.h"', '#include "kyngame/SlashCommandHandlers.h"', "",
             "namespace", "{", "struct SlashCommandRow", "{", "    SlashCommandHandler handler;",
             "    uint8_t minimumLevel;", "    int32_t modeMask;", "    const char16_t* helpText;",
             f"    const char16_t* triggers[{MAX_TRIGGERS}];", "};", "",
             f"const SlashCommandRow kSlashCommandRows[{len(rows)}] = {{"]
    for row in rows:
        triggers = ", ".join(literal(t) for t in row["triggers"])
        lines.append(f'    {{&{row["handler"]}, {row["level"]}, {row["mask"]}, {literal(row["help"])}, {{{triggers}}}}},')
    lines += ["};", "} // namespace", "",
              "void BuildSlashCommandTable(CSlashCommandSystem& system)", "{",
              "    for (const SlashCommandRow& row : kSlashCommandRows)", "    {",
              "        SlashCommandEntry* entry = system.CreateCommand(row.handler, row.minimumLevel, row.helpText, row.modeMask);",
              "        for (const char16_t* trigger : row.triggers)", "        {",
              "            if (trigger != nullptr)", "            {",
              "                system.RegisterTrigger(trigger, entry);", "            }", "        }", "    }", "}", ""]
    return "\n".join(lines)


def command_list(rows, table_name):
    lines = [f"// Generated from kyngame/slashcommands/{table_name}; edit the table, not this file.",
             '#include "kyntestserver/ClientSlashCommands.h"', "",
             f"const ClientSlashCommand kClientSlashCommands[{len(rows)}] = {{"]
    for row in rows:
        triggers = ", ".join(literal(t.lower()) for t in row["triggers"])
        lines.append(f'    {{{{{triggers}}}, {row["level"]}, {literal(row["help"])}}},')
    lines += ["};", f"const size_t kClientSlashCommandCount = {len(rows)};", ""]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    outputs = parser.add_mutually_exclusive_group(required=True)
    outputs.add_argument("--out")
    outputs.add_argument("--commands-out")
    parser.add_argument("table")
    args = parser.parse_args()
    try:
        rows = parse(args.table)
    except TableError as error:
        print(f"error: {error}", file=sys.stderr)
        return 1
    table_name = args.table.replace("\\", "/").rsplit("/", 1)[-1]
    text = source(rows, table_name) if args.out else command_list(rows, table_name)
    out_path = args.out or args.commands_out
    try:
        with open(out_path, encoding="utf-8") as existing:
            if existing.read() == text:
                return 0
    except OSError:
        pass
    with open(out_path, "w", encoding="utf-8") as out:
        out.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
