#!/usr/bin/env python3
"""Writes one header per interface message from a message table.

Usage: generate_interface_messages.py --out DIR [--include NAME] [--list] TABLE...

Table lines (a '#' starts a comment):
    message <id> <ClassName> [(posted)] [@<editor part>] <what it is for>
        <C++ type> <field> [= <initial value>]
A field's type is written as C++; the types the generator knows how to include are in INCLUDES, the messages
of the same tables are included from their own headers, and the class names in DECLARED are forward-declared
(they travel as pointers only). A posted message gets a creation function, Create, that allocates it with its
defaults. Each editor part names a part of the world editor that takes the message, in order; they are kept with the row.
The headers go to DIR/include/NAME (NAME defaults to kyngame).
"""
import argparse
import os
import re
import sys

INCLUDES = {
    "KYNOBJID": '"gamemessages/GameIds.h"',
    "ZIM": '"gamemessages/GameIds.h"',
    "std::u16string": "<string>",
    "std::string": "<string>",
    "std::set": "<set>",
    "std::vector": "<vector>",
    "std::map": "<map>",
    "std::array": "<array>",
    "std::pair": "<utility>",
    "TMapMappedObjects": '"database/TMapMappedObjects.h"',
    "TMapTableColumns": '"database/TMapMappedObjects.h"',
    "NiPoint3": '"platform/engine/NiPoint3.h"',
    "NiNodePtr": '"platform/engine/NiNode.h"',
    "NiColorA": '"platform/engine/NiColorA.h"',
    "NiColor": '"platform/engine/NiColor.h"',
    "NiTransform": '"platform/engine/NiTransform.h"',
    "NiFrustum": '"platform/engine/NiFrustum.h"',
    "KynNameValue": '"kynutil/KynNameValue.h"',
    "Guid": '"kynutil/Guid.h"',
    "std::unique_ptr": "<memory>",
    "NiQuaternion": '"platform/engine/NiQuaternion.h"',
    "NiTexturingPropertyPtr": '"platform/engine/NiTexturingProperty.h"',
    "KynZoneID": '"gamemessages/KynZoneID.h"',
    "EnvironmentRange": '"kynlevel/EnvironmentRange.h"',
    "CullingGroupCutoff": '"kynlevel/CullingGroupCutoff.h"',
    "KYNTriggerSetPtr": '"kynlevel/KYNTriggerSet.h"',
    "QMMessageBoxCallback": '"kynlevel/QMMessageBoxCallback.h"',
    "SceneFileRecord": '"kynlevel/SceneFileRecord.h"',
    "QMTextEntry": '"kynlevel/QMTextEntry.h"',
    "LevelZoneData": '"kynlevel/LevelZoneData.h"',
}
DECLARED = ["KYNGameObject", "KYNGameObjProxy", "KYNTimer", "KYNTimerCallback", "KYNObjectIDGenerator",
            "GameMessageBase", "KYNNotificationDelegate", "KYNStatusEffect", "LevelPath", "KYNTrigger",
            "QMBaseObject", "NiObject", "ResMgrLoadObjectMsg", "RenderPlayParticleEffectMsg"]
# The tables' path names are given from the repository's root.
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))


class TableError(Exception):
    pass


def TablePath(path):
    full = os.path.abspath(path)
    inside = os.path.relpath(full, ROOT)
    return full if inside.startswith("..") else inside


def parse(path, ids=None):
    messages = []
    ids = set() if ids is None else ids
    with open(path, encoding="utf-8") as table:
        for number, raw in enumerate(table, 1):
            line = raw.split("#", 1)[0].rstrip()
            if not line:
                continue
            where = f"{path}:{number}"
            head = re.fullmatch(r"message\s+(\d+)\s+(\w+)((?:\s+(?:\(posted\)|@[\w-]+))*)\s+(.+)", line)
            if head:
                mid = int(head.group(1))
                if mid in ids:
                    raise TableError(f"{where}: id {mid} twice")
                ids.add(mid)
                marks = head.group(3).split()
                routes = [mark[1:] for mark in marks if mark.startswith("@")]
                messages.append({"id": mid, "name": head.group(2), "doc": head.group(4).strip(), "fields": [],
                                 "table": TablePath(path), "posted": "(posted)" in marks,
                                 "routes": routes})
                continue
            field = re.fullmatch(r"\s+(.+?)\s+(\w+)(?:\s*=\s*(.+))?", line)
            if not field or not messages:
                raise TableError(f"{where}: neither a message nor a field line")
            messages[-1]["fields"].append((field.group(1), field.group(2), field.group(3)))
    return messages


def header(m, include, names):
    wanted = {'"kyninterface/BaseMessage.h"', "<cstdint>"}
    if m["posted"]:
        wanted.add("<memory>")
    declared = set()
    for ftype, _, _ in m["fields"]:
        for token in re.findall(r"[A-Za-z_:][\w:]*", ftype):
            if token in INCLUDES:
                wanted.add(INCLUDES[token])
            elif token in names:
                wanted.add(f'"{include}/{token}.h"')
            elif token in DECLARED:
                declared.add(token)
    lines = [f"// Generated from {m['table']}; edit the table, not this file.", "#pragma once", ""]
    lines += [f"#include {inc}" for inc in sorted(wanted, key=lambda s: (s.startswith("<"), s))]
    if declared:
        lines += [""] + [f"class {name};" for name in sorted(declared)]
    lines += ["", f"// {m['doc']}", f"class {m['name']} final : public BaseMessage", "{", "public:",
              f"    static constexpr uint32_t kID = {m['id']};", f"    {m['name']}() : BaseMessage(kID) {{}}"]
    if m["posted"]:
        lines += ["    // Posted: the receiver owns it from the post on.",
                  f"    static std::unique_ptr<{m['name']}> Create() {{ return std::make_unique<{m['name']}>(); }}"]
    if m["fields"]:
        lines.append("")
    for ftype, fname, default in m["fields"]:
        if default is not None:
            lines.append(f"    {ftype} {fname} = {default};")
        elif ftype.endswith("*"):
            lines.append(f"    {ftype} {fname} = nullptr;")
        elif ftype in ("bool",):
            lines.append(f"    {ftype} {fname} = false;")
        elif re.fullmatch(r"(KYNOBJID|ZIM|u?int\d+_t|float|double)", ftype):
            lines.append(f"    {ftype} {fname} = 0;")
        else:
            lines.append(f"    {ftype} {fname};")
    lines += ["};", ""]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--include", default="kyngame")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("tables", nargs="+")
    args = parser.parse_args()
    try:
        # An id is taken once across every table.
        ids = set()
        messages = [m for table in args.tables for m in parse(table, ids)]
    except TableError as error:
        print(error, file=sys.stderr)
        return 1
    folder = os.path.join(args.out, "include", args.include)
    names = {m["name"] for m in messages}
    paths = [os.path.join(folder, m["name"] + ".h") for m in messages]
    if args.list:
        print("\n".join(paths))
        return 0
    os.makedirs(folder, exist_ok=True)
    for m, path in zip(messages, paths):
        text = header(m, args.include, names)
        if os.path.exists(path):
            with open(path, encoding="utf-8") as old:
                if old.read() == text:
                    continue
        with open(path, "w", encoding="utf-8") as new:
            new.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
