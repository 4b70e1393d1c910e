#!/usr/bin/env python3
"""Writes one header per interface message from a message table.

Usage: generate_interface_messages.py --out DIR [--include NAME] [--list] TABLE...

Table lines (a '#' starts a comment):
    include <Type> <header>          a type the table's fields or bases use, and the header that declares it
    declare <Type>                   a class that travels as a pointer only, forward-declared
    message <id> <ClassName> [: <Base>] [(posted)] [@<editor part>] <what it is for>
        <C++ type> <field> [= <initial value>]
        constant <C++ type> <Name> = <value>
                                     a named value of the class, static constexpr, that its fields' initial
                                     values and its senders use
        print <field>[,<field>...]   toString appends "Args:" and these fields, separated by ","; <field>:hidden
                                     prints a placeholder instead of the value
        answer <field>[,<field>...]  the fields the receiver writes its answer into
        create <Function> [<field>,...]
                                     a free allocating function that returns the message on the heap with the
                                     listed fields as its parameters, in that order
        alias <Name>                 a second name of the class: its header declares using <Name> = <Class>;
                                     and a header <Name>.h includes it (a name is taken once across a run, as
                                     an id is)
A base class (from an include line) is constructed with the id and takes any further constructor arguments it
offers. A field typed char[N] or char16_t[N] is a fixed, zero-terminated buffer with a Set<Field> writer that
truncates to N - 1 characters. A field's type is written as C++; the types the generator knows how to include are in INCLUDES, the messages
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
    "NiMatrix3": '"platform/engine/NiMatrix3.h"',
    "NiCameraPtr": '"platform/engine/NiCamera.h"',
    "NiLightPtr": '"platform/engine/NiLight.h"',
    "NiTexturePtr": '"platform/engine/NiTexture.h"',
    "NiPixelDataPtr": '"platform/engine/NiPixelData.h"',
    "NiRenderTargetGroupPtr": '"platform/engine/NiRenderTargetGroup.h"',
    "NiRenderedTexturePtr": '"platform/engine/NiRenderedTexture.h"',
    "NiDynamicEffectPtr": '"platform/engine/NiDynamicEffect.h"',
    "NiPropertyStatePtr": '"platform/engine/NiPropertyState.h"',
}
DECLARED = ["KYNGameObject", "KYNGameObjProxy", "KYNTimer", "KYNTimerCallback", "KYNObjectIDGenerator",
            "GameMessageBase", "KYNNotificationDelegate", "KYNStatusEffect"]
NUMBER = r"(KYNOBJID|ZIM|u?int\d+_t|float|double)"
BUFFER = r"(char|char16_t)\[(\d+)\]"
# The tables' path names are given from the repository's root.
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))


class TableError(Exception):
    pass


def TablePath(path):
    full = os.path.abspath(path)
    inside = os.path.relpath(full, ROOT)
    return full if inside.startswith("..") else inside


def parse(path, ids=None, kinds=None, taken=None):
    messages = []
    ids = set() if ids is None else ids
    # Class names and aliases: each names one header of the run's folder.
    taken = set() if taken is None else taken
    kinds = {"includes": {}, "declared": set()} if kinds is None else kinds
    with open(path, encoding="utf-8") as table:
        for number, raw in enumerate(table, 1):
            line = raw.split("#", 1)[0].rstrip()
            if not line:
                continue
            where = f"{path}:{number}"
            include = re.fullmatch(r"include\s+([\w:]+)\s+(\"[\w/.]+\"|<[\w/.]+>)", line)
            if include:
                kinds["includes"][include.group(1)] = include.group(2)
                continue
            declare = re.fullmatch(r"declare\s+(\w+)", line)
            if declare:
                kinds["declared"].add(declare.group(1))
                continue
            head = re.fullmatch(r"message\s+(\d+)\s+(\w+)(?:\s*:\s*(\w+))?((?:\s+(?:\(posted\)|@[\w-]+))*)\s+(.+)",
                                line)
            if head:
                mid = int(head.group(1))
                if mid in ids:
                    raise TableError(f"{where}: id {mid} twice")
                ids.add(mid)
                if head.group(2) in taken:
                    raise TableError(f"{where}: name {head.group(2)} twice")
                taken.add(head.group(2))
                base = head.group(3)
                if base is not None and base not in kinds["includes"]:
                    raise TableError(f"{where}: base {base} has no include line")
                marks = head.group(4).split()
                routes = [mark[1:] for mark in marks if mark.startswith("@")]
                messages.append({"id": mid, "name": head.group(2), "base": base, "doc": head.group(5).strip(),
                                 "fields": [], "constants": [], "print": [], "create": [], "answers": set(),
                                 "aliases": [],
                                 "table": TablePath(path),
                                 "posted": "(posted)" in marks, "routes": routes, "kinds": kinds})
                continue
            if not messages:
                raise TableError(f"{where}: neither a message nor a field line")
            m = messages[-1]
            names = {f[1] for f in m["fields"]}
            shown = re.fullmatch(r"\s+print\s+([\w:,]+)", line)
            if shown:
                for item in shown.group(1).split(","):
                    field, _, how = item.partition(":")
                    if field not in names or how not in ("", "hidden"):
                        raise TableError(f"{where}: cannot print {item}")
                    m["print"].append((field, how))
                continue
            answer = re.fullmatch(r"\s+answer\s+([\w,]+)", line)
            if answer:
                for item in answer.group(1).split(","):
                    if item not in names:
                        raise TableError(f"{where}: no field {item} to answer in")
                    m["answers"].add(item)
                continue
            alias = re.fullmatch(r"\s+alias\s+(\w+)", line)
            if alias:
                if alias.group(1) in taken:
                    raise TableError(f"{where}: name {alias.group(1)} twice")
                taken.add(alias.group(1))
                m["aliases"].append(alias.group(1))
                continue
            create = re.fullmatch(r"\s+create\s+(\w+)((?:\s+[\w,]+)?)", line)
            if create:
                params = [p for p in create.group(2).strip().split(",") if p]
                for p in params:
                    if p not in names:
                        raise TableError(f"{where}: {create.group(1)} takes no field {p}")
                m["create"].append((create.group(1), params))
                continue
            constant = re.fullmatch(r"\s+constant\s+(.+?)\s+(\w+)\s*=\s*(.+)", line)
            if constant:
                if constant.group(2) in names | {c[1] for c in m["constants"]}:
                    raise TableError(f"{where}: name {constant.group(2)} twice in {m['name']}")
                m["constants"].append(constant.groups())
                continue
            field = re.fullmatch(r"\s+(.+?)\s+(\w+)(?:\s*=\s*(.+))?", line)
            if not field:
                raise TableError(f"{where}: neither a message nor a field line")
            m["fields"].append((field.group(1), field.group(2), field.group(3)))
    return messages


def setter(fname):
    return "Set" + fname[0].upper() + fname[1:]


def field_lines(ftype, fname, default):
    buffer = re.fullmatch(BUFFER, ftype)
    if buffer:
        char, size = buffer.group(1), int(buffer.group(2))
        view = "std::string_view" if char == "char" else "std::u16string_view"
        return [f"    {char} {fname}[{size}] = {{}};",
                f"    // Keeps at most {size - 1} characters and the terminator.",
                f"    void {setter(fname)}({view} from)",
                "    {",
                f"        const size_t count = from.size() < {size - 1} ? from.size() : {size - 1};",
                f"        from.copy({fname}, count);",
                f"        {fname}[count] = 0;",
                "    }"]
    if default is not None:
        return [f"    {ftype} {fname} = {default};"]
    if ftype.endswith("*"):
        return [f"    {ftype} {fname} = nullptr;"]
    if ftype == "bool":
        return [f"    {ftype} {fname} = false;"]
    if re.fullmatch(NUMBER, ftype):
        return [f"    {ftype} {fname} = 0;"]
    return [f"    {ftype} {fname};"]


def printed(ftype, fname):
    if ftype == "std::u16string":
        return fname
    if ftype == "std::string":
        return f"StringToWString({fname})"
    if ftype == "const char*":
        return f'({fname} != nullptr ? StringToWString({fname}) : std::u16string(u"(null)"))'
    if re.fullmatch(r"(u?int(8|16|32)_t|ZIM)", ftype):
        return f"KynFormat(u\"%d\", static_cast<int>({fname}))"
    if re.fullmatch(r"(KYNOBJID|u?int64_t)", ftype):
        return f"KynFormat(u\"%llu\", static_cast<unsigned long long>({fname}))"
    if ftype == "bool":
        return f'std::u16string({fname} ? u"true" : u"false")'
    if ftype in ("float", "double"):
        return f"KynFormat(u\"%f\", static_cast<double>({fname}))"
    raise TableError(f"cannot print a field of type {ftype}")


def create_function(m, function, params):
    types = {f[1]: f[0] for f in m["fields"]}
    args = []
    for p in params:
        ftype = types[p]
        buffer = re.fullmatch(BUFFER, ftype)
        if buffer:
            args.append(("std::string_view" if buffer.group(1) == "char" else "std::u16string_view") + " " + p)
        elif ftype.startswith("std::") or ftype[:1].isupper() and not ftype.endswith("*"):
            args.append(f"const {ftype}& {p}")
        else:
            args.append(f"{ftype} {p}")
    lines = [f"// A heap {m['name']} for posting.",
             f"inline std::unique_ptr<{m['name']}> {function}({', '.join(args)})", "{",
             f"    auto message = std::make_unique<{m['name']}>();"]
    for p in params:
        lines.append(f"    message->{setter(p)}({p});" if re.fullmatch(BUFFER, types[p]) else f"    message->{p} = {p};")
    return lines + ["    return message;", "}", ""]


def header(m, include, names):
    kinds = m["kinds"]
    includes = dict(INCLUDES, **kinds["includes"])
    declared_names = set(DECLARED) | kinds["declared"]
    base = m["base"] or "BaseMessage"
    wanted = {includes[base] if m["base"] else '"kyninterface/BaseMessage.h"', "<cstdint>"}
    if m["posted"] or m["create"]:
        wanted.add("<memory>")
    if m["base"]:
        wanted |= {"<type_traits>", "<utility>"}
    if m["print"]:
        wanted |= {"<string>", '"kynutil/KynFormat.h"', '"kynutil/KynStringConvert.h"'}
    declared = set()
    for ftype, _, _ in m["fields"]:
        if re.fullmatch(BUFFER, ftype):
            wanted |= {"<cstddef>", "<string_view>"}
        for token in re.findall(r"[A-Za-z_:][\w:]*", ftype):
            if token in includes:
                wanted.add(includes[token])
            elif token in names:
                wanted.add(f'"{include}/{token}.h"')
            elif token in declared_names:
                declared.add(token)
    lines = [f"// Generated from {m['table']}; edit the table, not this file.", "#pragma once", ""]
    lines += [f"#include {inc}" for inc in sorted(wanted, key=lambda s: (s.startswith("<"), s))]
    if declared:
        lines += [""] + [f"class {name};" for name in sorted(declared)]
    lines += ["", f"// {m['doc']}", f"class {m['name']} final : public {base}", "{", "public:",
              f"    static constexpr uint32_t kID = {m['id']};"]
    lines += [f"    static constexpr {ctype} {cname} = {value};" for ctype, cname, value in m["constants"]]
    lines.append(f"    {m['name']}() : {base}(kID) {{}}")
    if m["base"]:
        lines += ["    template <typename First, typename... Rest>",
                  f"        requires std::is_constructible_v<{base}, uint32_t, First, Rest...>",
                  f"    explicit {m['name']}(First&& first, Rest&&... rest)",
                  f"        : {base}(kID, std::forward<First>(first), std::forward<Rest>(rest)...)",
                  "    {", "    }"]
    if m["posted"]:
        lines += ["    // Posted: the receiver owns it from the post on.",
                  f"    static std::unique_ptr<{m['name']}> Create() {{ return std::make_unique<{m['name']}>(); }}"]
    if m["print"]:
        types = {f[1]: f[0] for f in m["fields"]}
        lines += ["", "    void toString(std::u16string& out) const override", "    {",
                  f"        {base}::toString(out);", '        out += u"Args:";']
        for index, (fname, how) in enumerate(m["print"]):
            if index:
                lines.append('        out += u",";')
            shown = 'std::u16string(u"(not shown)")' if how == "hidden" else printed(types[fname], fname)
            lines.append(f"        out += {shown};")
        lines += ['        out += u"\\n";', "    }"]
    if m["fields"]:
        lines.append("")
    for ftype, fname, default in m["fields"]:
        if fname in m["answers"]:
            lines.append("    // Answer: the receiver writes it.")
        lines += field_lines(ftype, fname, default)
    lines += ["};", ""]
    for alias in m["aliases"]:
        lines += [f"using {alias} = {m['name']};", ""]
    for function, params in m["create"]:
        lines += create_function(m, function, params)
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--include", default="kyngame")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("tables", nargs="+")
    args = parser.parse_args()
    try:
        # An id is taken once across every table; include and declare lines serve every table of the run.
        ids = set()
        kinds = {"includes": {}, "declared": set()}
        taken = set()
        messages = [m for table in args.tables for m in parse(table, ids, kinds, taken)]
        names = {m["name"] for m in messages} | {alias for m in messages for alias in m["aliases"]}
        texts = [header(m, args.include, names) for m in messages]
    except TableError as error:
        print(error, file=sys.stderr)
        return 1
    folder = os.path.join(args.out, "include", args.include)
    paths = [os.path.join(folder, m["name"] + ".h") for m in messages]
    # Each alias header includes its class's.
    for m in messages:
        for alias in m["aliases"]:
            texts.append(f"// Generated from {m['table']}; edit the table, not this file.\n#pragma once\n\n"
                         f"// {alias} is another name of {m['name']}.\n"
                         f"#include \"{args.include}/{m['name']}.h\"\n")
            paths.append(os.path.join(folder, alias + ".h"))
    if args.list:
        print("\n".join(paths))
        return 0
    os.makedirs(folder, exist_ok=True)
    for text, path in zip(texts, paths):
        if os.path.exists(path):
            with open(path, encoding="utf-8") as old:
                if old.read() == text:
                    continue
        with open(path, "w", encoding="utf-8") as new:
            new.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
