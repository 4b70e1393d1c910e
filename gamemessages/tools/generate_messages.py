#!/usr/bin/env python3
"""Generates the game message classes, their creators and the catalogue from the definition tables.

Usage: generate_messages.py --out DIR [--list] TABLE...

The tables (messages/*.msgdef) are the single source of truth; README.md beside them describes the format.
Every output file is rewritten only when its content changes, so editing one message rebuilds one header and
one source chunk. With --list the script prints the files it would write (one per line) and writes nothing.
"""
import argparse
import os
import re
import sys

CHUNK = 48  # message classes per generated translation unit

# type -> (C++ type, wire kind, print kind, lua kind, gfx kind, element bits for vector element use)
SCALARS = {
    "bool": "bool", "u8": "uint8_t", "i16": "int16_t", "u16": "uint16_t", "i32": "int32_t",
    "u32": "uint32_t", "float": "float", "double": "double", "i64": "int64_t", "u64": "uint64_t",
    "objid": "KYNOBJID", "zim": "ZIM",
}
# How a vector's element type prints in the fixed label "std::vector<...> (]".
ELEMENT_LABELS = {
    "bool": "bool", "u8": "unsigned char", "i16": "short", "u16": "unsigned short", "i32": "int",
    "u32": "unsigned int", "float": "float", "double": "double", "i64": "__int64",
    "u64": "unsigned __int64", "objid": "KYNOBJID", "zim": "ZIM", "point3": "NiPoint3",
    "quat": "NiQuaternion", "string": "std::string", "wstring": "std::wstring",
}
VALUE_TYPES = {
    "string": "std::string", "wstring": "std::u16string", "point2": "NiPoint2", "point3": "NiPoint3",
    "quat": "NiQuaternion",
    "namevalue": "KynNameValue", "gfx": "GFxValue", "itemmap": "TMapItem",
}
# Values held in memory only (never on the wire, no script or UI form), with the header that declares them.
HELD_TYPES = {
    "TMapMappedObjects": "database/TMapMappedObjects.h",
    "NiTexturingPropertyPtr": "platform/engine/NiTexturingProperty.h",
    "NiTexturePtr": "platform/engine/NiTexture.h",
    "NiNodePtr": "platform/engine/NiNode.h",
    "NiBound": "platform/engine/NiBound.h",
    "NiMatrix3": "platform/engine/NiMatrix3.h",
    "NiPoint2": "platform/engine/NiPoint2.h",
    "NiColorA": "platform/engine/NiColorA.h",
    "NiFrustum": "platform/engine/NiFrustum.h",
    "NiTransform": "platform/engine/NiTransform.h",
    "TeamVector": "gamemessages/TeamMember.h",
    "NiActorManagerPtr": "platform/engine/NiActorManager.h",
    "LOOT_RETURN": "gamemessages/LOOT_RETURN.h",
    "TMapEquipped": "gamemessages/TMapEquipped.h",
    "NiScreenElementsPtr": "platform/engine/NiScreenElements.h",
    "GuildData": "gamemessages/GuildData.h",
    "MissionTypeStates": "gamemessages/MissionTypeStates.h",
    "NiControllerSequencePtr": "platform/engine/NiControllerSequence.h",
    "StatusEffectList": "gamemessages/StatusEffectList.h",
    "StatusEffectMultimap": "gamemessages/StatusEffectMultimap.h",
    "LevelPathList": "gamemessages/LevelPathList.h",
}
# Pointees that are aliases, which cannot be forward-declared: the header that declares each.
ALIAS_POINTEES = {
    "BrickInfoList": "gamemessages/BrickInfoList.h",
}
# Pointees that are language types and need no forward declaration.
BUILTIN_POINTEES = {"void", "char"}
# Integer types that may read a script value without a type check (fromlua=lenient).
LENIENT_NUMBERS = {"u8", "i16", "u16", "i32", "u32", "i64", "u64"}
# Id collections, in memory only: type -> (C++ type, printed label, header).
SET_TYPES = {
    "set<objid>": ("std::set<KYNOBJID>", "std::set<KYNOBJID> (]", "<set>"),
    "list<objid>": ("std::list<KYNOBJID>", "std::list<KYNOBJID> (]", "<list>"),
    "list<i32>": ("std::list<int32_t>", "std::list<int> (]", "<list>"),
    "list<zim>": ("std::list<ZIM>", "std::list<ZIM> (]", "<list>"),
    "list<wstring>": ("std::list<std::u16string>", "std::list<std::wstring> (]", "<list>"),
    "set<u16>": ("std::set<uint16_t>", "std::set<unsigned short> (]", "<set>"),
}
FIELD_OPTIONS = {"count8", "keepcut", "fill", "nolua", "nogfx", "nofromgfx", "notolua", "nofromlua", "lua", "gfx", "fromlua", "inline",
                 "print", "gfxname", "noprint"}


class DefinitionError(Exception):
    pass


class Field:
    def __init__(self, type_name, name, default, options, where):
        self.type = type_name
        self.name = name
        self.default = default
        self.options = options
        self.where = where
        self.label = options.pop("label", None)
        self.expr = name  # the C++ expression of the value (a member of the field for inline parts)

    def flag(self, option):
        return option in self.options


class Message:
    def __init__(self, msg_id, name, flags, where):
        self.id = msg_id
        self.name = name
        self.flags = flags
        self.where = where
        self.fields = []
        self.order = None
        self.wire = None
        self.gfxorder = None  # the UI members' order when it differs from the field order
        self.lua_sender = False  # toLua adds "sender", a handle of the message's rerouteID
        # Set by a table's "conversions declared" line: scripts and the UI see the fields in the order the table
        # lists them, and nested points and quaternions in their own component order (y, x, z; w, z, x, y).
        self.declared = False
        # Set by a table's "cutstrings empty" line: a string whose units the stream does not hold reads empty.
        self.cut_strings_empty = False
        # Set by a table's "vectors fill" line: every vector read without keepcut is read as with fill.
        self.vectors_fill = False
        # Set by a table's "cutsets empty" line: a name/value set whose text the stream does not hold reads
        # empty.
        self.cut_sets_empty = False

    def field(self, name):
        for f in self.fields:
            if f.name == name:
                return f
        raise DefinitionError(f"{self.where}: {self.name} has no field '{name}'")

    def ordered(self):
        if self.order:
            return [self.field(n) for n in self.order]
        # Byte-wise ascending order of the names.
        return sorted(self.fields, key=lambda f: f.name.encode("ascii"))

    def converted(self):
        """The fields as scripts and the UI see them."""
        return self.fields if self.declared else self.ordered()

    def wired(self):
        if self.wire:
            return [self.field(n) for n in self.wire]
        return [f for f in self.ordered() if not in_memory_only(f)]


def in_memory_only(f):
    return f.type.startswith(("ptr:", "held:")) or f.type in SET_TYPES or map_types(f) is not None


def map_types(f):
    match = re.fullmatch(r"map<(\w+),(\w+)>", f.type)
    return match.groups() if match else None


def shown(fields):
    """The fields as printed and converted: an inline quaternion stands for its four parts w, x, y, z."""
    out = []
    for f in fields:
        if f.type == "quat" and f.flag("inline"):
            for part, member in (("w", "m_fW"), ("x", "m_fX"), ("y", "m_fY"), ("z", "m_fZ")):
                piece = Field("float", part, None, dict(f.options), f.where)
                piece.expr = f"{f.name}.{member}"
                out.append(piece)
        else:
            out.append(f)
    return out


# The lines that switch a rule on for a whole table, before its first message, and the message's attribute each
# sets.
TABLE_SWITCHES = {
    ("conversions", "declared"): "declared",
    ("cutstrings", "empty"): "cut_strings_empty",
    ("vectors", "fill"): "vectors_fill",
    ("cutsets", "empty"): "cut_sets_empty",
}
TABLE_SWITCH_WORDS = {words[0]: words for words in TABLE_SWITCHES}


def parse_tables(paths):
    enums, enum_where = {}, {}
    messages = []
    current = None
    for path in paths:
        switches = dict.fromkeys(TABLE_SWITCHES.values(), False)
        current = None
        with open(path, encoding="utf-8") as handle:
            for number, raw in enumerate(handle, 1):
                where = f"{os.path.basename(path)}:{number}"
                line = raw.split("#", 1)[0].strip()
                if not line:
                    continue
                words = line.split()
                if words[0] == "enum":
                    if len(words) < 3:
                        raise DefinitionError(f"{where}: enum needs a name and at least one value")
                    if words[1] in enums:
                        raise DefinitionError(f"{where}: enum {words[1]} already defined at {enum_where[words[1]]}")
                    enums[words[1]] = words[2:]
                    enum_where[words[1]] = where
                    current = None
                elif words[0] in TABLE_SWITCH_WORDS:
                    switch = TABLE_SWITCHES.get(tuple(words))
                    if switch is None or current is not None or messages_before(messages, path):
                        raise DefinitionError(f"{where}: '{' '.join(TABLE_SWITCH_WORDS[words[0]])}' stands alone "
                                              f"before the table's first message")
                    switches[switch] = True
                elif words[0] == "message":
                    if len(words) != 4:
                        raise DefinitionError(f"{where}: expected 'message <id> <Name> <flags>'")
                    current = Message(int(words[1]), words[2], int(words[3], 16), where)
                    for switch, on in switches.items():
                        setattr(current, switch, on)
                    messages.append(current)
                elif current is None:
                    raise DefinitionError(f"{where}: field outside a message")
                elif words[0] in ("order", "wire", "gfxorder"):
                    setattr(current, words[0], words[1:])
                elif words[0] == "luasender":
                    if len(words) != 1 or not current.flags & 0x800:
                        raise DefinitionError(f"{where}: 'luasender' stands alone in a class with toLua")
                    current.lua_sender = True
                else:
                    current.fields.append(parse_field(words, where))
    return enums, messages


def messages_before(messages, path):
    return any(m.where.startswith(os.path.basename(path) + ":") for m in messages)


def parse_field(words, where):
    if len(words) < 2:
        raise DefinitionError(f"{where}: expected '<type> <name> [= default] [options]'")
    type_name, name = words[0], words[1]
    rest = words[2:]
    default = None
    if rest and rest[0] == "=":
        if len(rest) < 2:
            raise DefinitionError(f"{where}: '=' without a default")
        default = rest[1]
        rest = rest[2:]
        # A quoted default may hold blanks.
        if default.startswith('"') and not (len(default) > 1 and default.endswith('"')):
            while rest and not default.endswith('"'):
                default += " " + rest.pop(0)
    options = {}
    while rest:
        word = rest.pop(0)
        # A quoted value (label="char *") may hold blanks.
        if '="' in word and not word.endswith('"'):
            while rest and not word.endswith('"'):
                word += " " + rest.pop(0)
            if not word.endswith('"'):
                raise DefinitionError(f"{where}: unterminated quoted value in '{word}'")
        key, _, value = word.partition("=")
        if value.startswith('"') and value.endswith('"') and len(value) >= 2:
            value = value[1:-1]
        if key not in FIELD_OPTIONS and key != "label":
            raise DefinitionError(f"{where}: unknown field option '{key}'")
        options[key] = value or True
    return Field(type_name, name, default, options, where)


def check(enums, messages):
    seen_ids, seen_names = {}, {}
    for m in messages:
        if not re.fullmatch(r"[A-Za-z][A-Za-z0-9]*", m.name):
            raise DefinitionError(f"{m.where}: message names are ASCII letters and digits")
        if not 0 <= m.id <= 1209:
            raise DefinitionError(f"{m.where}: id {m.id} outside 0-1209")
        if m.id in seen_ids:
            raise DefinitionError(f"{m.where}: id {m.id} already used by {seen_ids[m.id]}")
        if m.name.lower() in seen_names:
            raise DefinitionError(f"{m.where}: name {m.name} clashes with {seen_names[m.name.lower()]}")
        seen_ids[m.id] = m.name
        seen_names[m.name.lower()] = m.name
        kind = m.flags & 0x3F
        if kind > 5 or ((m.flags >> 6) & 3) == 3 or m.flags & ~0x7FFF:
            raise DefinitionError(f"{m.where}: flags 0x{m.flags:04X} break the flag rules")
        if bool(m.flags & 0x200) != bool(m.flags & 0x400) or bool(m.flags & 0x200) != (kind != 0):
            raise DefinitionError(f"{m.where}: serialize bits must be set exactly when the routing kind is not 0")
        names = set()
        for f in m.fields:
            if f.name in names:
                raise DefinitionError(f"{f.where}: field {f.name} twice")
            names.add(f.name)
            cpp_type(f, enums)
            if "fromlua" in f.options and (f.options["fromlua"], f.type) not in (("text", "objid"),
                                                                                ("lenient", "bool")) \
                    and not (f.options["fromlua"] == "lenient" and f.type in LENIENT_NUMBERS):
                raise DefinitionError(f"{f.where}: fromlua=text is for object ids, fromlua=lenient for bools "
                                      f"and integers")
            if f.flag("inline") and f.type != "quat":
                raise DefinitionError(f"{f.where}: only a quaternion can be inline")
            if "print" in f.options and not (f.type.startswith("raw:") and re.fullmatch(r"\w+", str(f.options["print"]))):
                raise DefinitionError(f"{f.where}: print=Method is for records that print as a value")
            if f.flag("fill") and not element_type(f):
                raise DefinitionError(f"{f.where}: fill is for vectors")
            if f.flag("keepcut") and (element_type(f) not in SCALARS or f.flag("fill")):
                raise DefinitionError(f"{f.where}: keepcut is for vectors of numbers and ids read without fill")
            if f.options.get("gfx") == "own" and not element_type(f):
                raise DefinitionError(f"{f.where}: gfx=own is for vectors of records with a UI form of their own")
            if f.options.get("gfx") == "out" and not f.type.startswith("held:"):
                raise DefinitionError(f"{f.where}: gfx=out is for held values with a UI form")
        for attr in ("order", "wire", "gfxorder"):
            for n in getattr(m, attr) or []:
                m.field(n)
        if m.order and sorted(m.order) != sorted(names):
            raise DefinitionError(f"{m.where}: 'order' must name every field once")


def element_type(f):
    match = re.fullmatch(r"vector<([\w:]+)>", f.type)
    return match.group(1) if match else None


def cpp_type(f, enums):
    t = f.type
    if t in SCALARS:
        return SCALARS[t]
    if t in VALUE_TYPES:
        return VALUE_TYPES[t]
    if t in enums:
        return f"::{t}"  # qualified: a field may bear its enumeration's name
    if t in SET_TYPES:
        return SET_TYPES[t][0]
    pair = map_types(f)
    if pair:
        if pair[0] not in SCALARS or pair[1] not in SCALARS:
            raise DefinitionError(f"{f.where}: maps hold numbers or ids")
        return f"std::map<{SCALARS[pair[0]]}, {SCALARS[pair[1]]}>"
    if t.startswith("held:"):
        if t[5:] not in HELD_TYPES:
            raise DefinitionError(f"{f.where}: no header known for the held type '{t[5:]}'")
        return t[5:]
    element = element_type(f)
    if element:
        if element.startswith("raw:"):
            return f"std::vector<{element[4:]}>"
        if element not in SCALARS and element not in ("point3", "quat", "string", "wstring"):
            raise DefinitionError(f"{f.where}: vectors hold numbers, ids, points, quaternions, strings or records")
        inner = SCALARS.get(element) or VALUE_TYPES[element]
        return f"std::vector<{inner}>"
    if t.startswith("raw:"):
        return t[4:]
    if t.startswith("ptr:"):
        return t[4:] + "*"
    raise DefinitionError(f"{f.where}: unknown type '{t}'")


def initializer(f, enums):
    d = f.default
    t = f.type
    if d is None:
        if t in SCALARS and t != "bool":
            return " = 0"
        if t == "bool":
            return " = false"
        if t in enums:
            return f" = ::{t}::{enums[t][0]}"
        if t.startswith("ptr:"):
            return " = nullptr"
        return ""
    if t in enums:
        if d not in enums[t]:
            raise DefinitionError(f"{f.where}: {d} is no value of {t}")
        return f" = ::{t}::{d}"
    if t == "float" and d.lstrip("+-") == "inf":
        return f" = {'-' if d.startswith('-') else ''}std::numeric_limits<float>::infinity()"
    if t == "float":
        return f" = {d if '.' in d or 'e' in d else d + '.0'}f"
    if t == "gfx":
        setter = "SetBoolean" if d in ("true", "false") else "SetNumber"
        return f" = GFxValue().{setter}({d})"
    if t == "wstring":
        return f" = u{d}"
    if t in ("point2", "point3", "quat") or t.startswith(("raw:", "held:")):
        return f"{{{d.strip('{}()').replace(';', ',')}}}"
    return f" = {d}"


def label_of(f):
    if f.label:
        return f.label + " (]"
    element = element_type(f)
    if element:
        inner = element[4:] if element.startswith("raw:") else ELEMENT_LABELS[element]
        return f"std::vector<{inner}> (]"
    if f.type == "itemmap":
        return "TMapItem (]"
    if f.type == "namevalue":
        return "KYNNameValue (]"
    if f.type == "gfx":
        return "[ GFxValue ]"
    if f.type.startswith("raw:"):
        return f.type[4:] + " (]"
    if f.type.startswith("ptr:"):
        return f.type[4:] + "* (]"
    if f.type.startswith("held:"):
        return f.type[5:] + " (]"
    if f.type in SET_TYPES:
        return SET_TYPES[f.type][1]
    pair = map_types(f)
    if pair:
        return f"std::map<{ELEMENT_LABELS[pair[0]]},{ELEMENT_LABELS[pair[1]]}> (]"
    return None


def includes_for(messages, enums):
    wanted = {"\"gamemessages/GameMessageBase.h\""}
    for m in messages:
        for f in m.fields:
            t = f.type
            if t in ("string",) or t == "wstring":
                wanted.add("<string>")
            if t == "point2":
                wanted.add("\"platform/engine/NiPoint2.h\"")
            if t == "point3" or element_type(f) == "point3":
                wanted.add("\"platform/engine/NiPoint3.h\"")
            if t == "quat" or element_type(f) == "quat":
                wanted.add("\"platform/engine/NiQuaternion.h\"")
            if element_type(f):
                wanted.add("<vector>")
            if t == "itemmap":
                wanted.add("\"gamemessages/InventoryItem.h\"")
            if t.startswith("held:"):
                wanted.add(f"\"{HELD_TYPES[t[5:]]}\"")
            if t.startswith("ptr:") and t[4:] in ALIAS_POINTEES:
                wanted.add(f"\"{ALIAS_POINTEES[t[4:]]}\"")
            if t in SET_TYPES:
                wanted.add(SET_TYPES[t][2])
            if map_types(f):
                wanted.add("<map>")
            if t == "float" and (f.default or "").lstrip("+-") == "inf":
                wanted.add("<limits>")
            if t == "namevalue":
                wanted.add("\"kynutil/KynNameValue.h\"")
            if t == "gfx":
                wanted.add("\"kynutil/GFxValue.h\"")
            if t in enums:
                wanted.add(f"\"gamemessages/{ENUMS_HEADER}.h\"")
            if t.startswith("raw:"):
                wanted.add(f"\"gamemessages/{t[4:]}.h\"")
            element = element_type(f) or ""
            if element.startswith("raw:"):
                wanted.add(f"\"gamemessages/{element[4:]}.h\"")
            if element in ("string", "wstring"):
                wanted.add("<string>")
    return sorted(wanted, key=lambda s: (s.startswith("<"), s))


def forward_declarations(m):
    names = sorted({f.type[4:] for f in m.fields if f.type.startswith("ptr:")
                    and f.type[4:] not in BUILTIN_POINTEES and f.type[4:] not in ALIAS_POINTEES})
    return [f"class {n};" for n in names]


ENUMS_HEADER = "GameMessageEnums"


def header(m, enums):
    out = ["// Generated from the game message definition tables; edit those, not this file.", "#pragma once", ""]
    out += [f"#include {inc}" for inc in includes_for([m], enums)]
    declarations = forward_declarations(m)
    if declarations:
        out += [""] + declarations
    out += ["", f"// Game message {m.id}.", f"class {m.name} final : public GameMessageBase", "{", "public:",
            f"    static constexpr int32_t kID = {m.id};",
            f"    static constexpr uint32_t kFlags = 0x{m.flags:04X};", "",
            f"    {m.name}() : GameMessageBase(kID, kFlags) {{}}", ""]
    f = m.flags
    if f & 0x200:
        out.append("    void serialize(BitStream& stream) const override;")
    if f & 0x400:
        out.append("    bool unserialize(BitStream& stream) override;")
    if f & 0x800:
        out.append("    void toLua(lua_State* L) const override;")
    if f & 0x1000:
        out.append("    void fromLua(lua_State* L) override;")
    if f & 0x2000:
        out.append("    void toGFx(GFxValue& target) const override;")
    if f & 0x4000:
        out.append("    void fromGFx(GFxValue& source) override;")
    out += ["    const char* getName() const override { return getStaticName(); }",
            f"    static const char* getStaticName() {{ return \"{m.name}\"; }}",
            "    void toString(std::u16string& out) const override;"]
    if m.fields:
        out.append("")
    for field in m.fields:
        out.append(f"    {cpp_type(field, enums)} {field.name}{initializer(field, enums)};")
    out += ["};", ""]
    return "\n".join(out)


def is_enum(f, enums):
    return f.type in enums


def source_body(m, enums):
    out = []
    flags = m.flags
    name = m.name
    wired = m.wired()
    ordered = shown(m.ordered())
    converted = shown(m.converted())

    def wire_call(f, verb):
        element = element_type(f)
        if element:
            count = "uint8_t" if f.flag("count8") else "uint32_t"
            filled = "Filled" if verb == "Read" and (f.flag("fill") or m.vectors_fill) else ""
            if verb == "Read" and f.flag("keepcut"):
                filled = "KeepingWhatArrived"
            return f"GameMessagePayload::{verb}Vector{filled}<{count}>(stream, {f.name})"
        if f.type.startswith("raw:"):
            return f"GameMessagePayload::{verb}Raw(stream, {f.name})"
        if in_memory_only(f):
            raise DefinitionError(f"{f.where}: in-memory pointers, held values and sets never travel")
        if verb == "Read" and ((m.cut_strings_empty and f.type in ("string", "wstring"))
                               or (m.cut_sets_empty and f.type == "namevalue")):
            return f"GameMessagePayload::ReadEmptyingCut(stream, {f.name})"
        return f"GameMessagePayload::{verb}(stream, {f.name})"

    if flags & 0x200:
        out.append(f"void {name}::serialize(BitStream&{' stream' if wired else ''}) const")
        out.append("{")
        out += [f"    {wire_call(f, 'Write')};" for f in wired]
        out += ["}", ""]
    if flags & 0x400:
        out.append(f"bool {name}::unserialize(BitStream&{' stream' if wired else ''})")
        out.append("{")
        if wired:
            out.append("    return " + "\n        && ".join(wire_call(f, "Read") for f in wired) + ";")
        else:
            out.append("    return true;")
        out += ["}", ""]

    def lua_convertible(f, direction):
        if f.flag("nolua") or f.flag(direction):
            return False
        return label_of(f) is None or f.type == "namevalue" or lua_form(f) is not None

    lua_fields = [f for f in converted if lua_convertible(f, "notolua")]
    if flags & 0x800:
        out += [f"void {name}::toLua(lua_State* L) const", "{", "    lua_createtable(L, 0, 0);"]
        for f in lua_fields:
            if f.type in SET_TYPES:
                out.append(f"    GameMessageLua::SetObjectIDArrayField(L, \"{f.name}\", {f.name});")
            elif lua_form(f) == "members":
                record = element_type(f)[4:]
                member = f.options["lua"].partition(":")[2]
                out.append(f"    GameMessageLua::SetMemberArrayField(L, \"{f.name}\", {f.name}, &{record}::{member});")
            elif lua_form(f) == "waypoint":
                index = m.field(f.options["lua"].partition(":")[2]).name
                out.append(f"    GameMessageLua::SetWaypointFields(L, {f.name}, {index});")
            elif as_array(f, "lua"):
                out.append(f"    GameMessageLua::SetArrayField(L, \"{f.name}\", {f.name});")
            elif f.type == "objid":
                out.append(f"    GameMessageLua::SetObjectIDField(L, \"{f.name}\", {f.name});")
            elif f.type == "namevalue":
                out.append(f"    GameMessageLua::SetNameValueField(L, \"{f.name}\", {f.name});")
            elif is_enum(f, enums):
                out.append(f"    GameMessageLua::SetEnumField(L, \"{f.name}\", static_cast<int32_t>({f.name}), "
                           f"GameMessageEnum<::{f.type}>::kNames, GameMessageEnum<::{f.type}>::kCount);")
            elif nested_yxz(m, f):
                out.append(f"    GameMessageLua::SetFieldYXZ(L, \"{f.name}\", {f.expr});")
            else:
                out.append(f"    GameMessageLua::SetField(L, \"{f.name}\", {f.expr});")
        if m.lua_sender:
            out.append("    GameMessageLua::SetObjectIDField(L, \"sender\", rerouteID);")
        out += ["}", ""]
    lua_fields = [f for f in converted if lua_convertible(f, "nofromlua")]
    if flags & 0x1000:
        out += [f"void {name}::fromLua(lua_State*{' L' if lua_fields else ''})", "{"]
        if lua_fields:
            out += ["    if (lua_isnil(L, -1))", "        return;"]
        for f in lua_fields:
            if f.type in SET_TYPES or lua_form(f) in ("members", "waypoint"):
                raise DefinitionError(f"{f.where}: {f.type} converts to Lua one way only (add nofromlua)")
            if as_array(f, "lua"):
                out.append(f"    GameMessageLua::GetArrayField(L, \"{f.name}\", {f.name});")
            elif f.type == "bool" and f.options.get("fromlua") == "lenient":
                out.append(f"    GameMessageLua::GetBoolFieldIfBoolean(L, \"{f.name}\", {f.name});")
            elif f.options.get("fromlua") == "lenient":
                out.append(f"    GameMessageLua::GetNumberFieldOrZero(L, \"{f.name}\", {f.name});")
            elif f.type == "objid" and f.options.get("fromlua") == "text":
                out.append(f"    GameMessageLua::GetObjectIDTextField(L, \"{f.name}\", {f.name});")
            elif f.type == "objid":
                out.append(f"    GameMessageLua::GetObjectIDField(L, \"{f.name}\", {f.name});")
            elif f.type == "namevalue":
                out.append(f"    GameMessageLua::GetNameValueField(L, \"{f.name}\", {f.name});")
            elif is_enum(f, enums):
                out += ["    {", f"        int32_t value = static_cast<int32_t>({f.name});",
                        f"        GameMessageLua::GetEnumField(L, \"{f.name}\", value, "
                        f"GameMessageEnum<::{f.type}>::kNames, GameMessageEnum<::{f.type}>::kCount);",
                        f"        {f.name} = static_cast<::{f.type}>(value);", "    }"]
            elif nested_yxz(m, f):
                out.append(f"    GameMessageLua::GetFieldYXZ(L, \"{f.name}\", {f.expr});")
            else:
                out.append(f"    GameMessageLua::GetField(L, \"{f.name}\", {f.expr});")
        out += ["}", ""]

    def gfx_convertible(f):
        if f.flag("nogfx"):
            return False
        if f.options.get("gfx") in ("out", "own"):
            return True
        return label_of(f) is None or f.type == "gfx" or as_array(f, "gfx")

    # The parameters are named so that no field (such as a "target" or "source") hides them.
    gfx_fields = [f for f in converted if gfx_convertible(f)]
    if m.gfxorder:
        gfx_fields = [f for f in shown([m.field(n) for n in m.gfxorder]) if gfx_convertible(f)]
    if flags & 0x2000:
        out += [f"void {name}::toGFx(GFxValue&{' gfxTarget' if gfx_fields else ''}) const", "{"]
        for f in gfx_fields:
            out.append(gfx_call(m, f, enums, "Set", "gfxTarget"))
        out += ["}", ""]
    gfx_fields = [f for f in gfx_fields if not f.flag("nofromgfx")]
    if flags & 0x4000:
        # Sets and held values with a UI form go out only.
        gfx_fields = [f for f in gfx_fields if f.options.get("gfx") != "out" and f.type not in SET_TYPES]
        out += [f"void {name}::fromGFx(GFxValue&{' gfxSource' if gfx_fields else ''})", "{"]
        if gfx_fields:
            out += ["    if (!GameMessageGFx::IsReadable(gfxSource))", "        return;"]
        for f in gfx_fields:
            out.append(gfx_call(m, f, enums, "Get", "gfxSource"))
        out += ["}", ""]

    out += [f"void {name}::toString(std::u16string& out) const", "{", f"    out += u\"{name}{{ \";"]
    for f in ordered:
        label = label_of(f)
        if f.flag("noprint"):
            continue
        if "print" in f.options:
            out.append(f"    GameMessageText::Field(out, u\"{f.name}\", {f.name}.{f.options['print']}());")
        elif label:
            out.append(f"    GameMessageText::Label(out, u\"{f.name}\", u\"{label}\");")
        elif is_enum(f, enums):
            out += [f"    out += u\"{f.name}=\";",
                    f"    GameMessageText::AppendEnum(out, static_cast<int32_t>({f.name}), "
                    f"GameMessageEnum<::{f.type}>::kNames, GameMessageEnum<::{f.type}>::kCount);",
                    "    out += u\"; \";"]
        else:
            out.append(f"    GameMessageText::Field(out, u\"{f.name}\", {f.expr});")
    out += ["    out += u\" }\";", "}", ""]
    return out


def lua_form(f):
    """How a field without a printed value still reaches scripts: "array", "members", "waypoint" or None."""
    value = f.options.get("lua")
    if isinstance(value, str) and value.startswith("array:"):
        element = element_type(f) or ""
        if not element.startswith("raw:") or not re.fullmatch(r"\w+", value[6:]):
            raise DefinitionError(f"{f.where}: lua=array:member is for vectors of records")
        return "members"
    if isinstance(value, str) and value.startswith("waypoint:"):
        if f.type != "ptr:LevelPath":
            raise DefinitionError(f"{f.where}: lua=waypoint:index is for LevelPath pointers")
        return "waypoint"
    return "array" if as_array(f, "lua") else None


def as_array(f, form):
    """Whether a vector of numbers converts as an array in that form (option lua=array or gfx=array)."""
    if f.options.get(form) is None:
        return False
    if f.type in SET_TYPES and f.options[form] == "array" and (form == "lua" or f.type == "set<u16>"):
        return True
    element = element_type(f)
    if f.options[form] != "array" or element not in SCALARS or element in ("bool", "objid"):
        raise DefinitionError(f"{f.where}: {form}=array is for vectors of numbers")
    return True


def nested_yxz(m, f):
    """Whether a point or quaternion field converts its components in the y, x, z (w, z, x, y) order."""
    return m.declared and f.type in ("point2", "point3", "quat") and not f.flag("inline")


def gfx_call(m, f, enums, verb, value):
    key = f.options.get("gfxname", f.name)
    if f.options.get("gfx") == "out":
        return f"    GameMessageGFx::Set({value}, \"{key}\", {f.name});"
    if f.options.get("gfx") == "own":
        return f"    GameMessageGFx::{verb}({value}, \"{key}\", {f.name});"
    if as_array(f, "gfx"):
        return f"    GameMessageGFx::{verb}Array({value}, \"{key}\", {f.name});"
    if f.type == "objid":
        return f"    GameMessageGFx::{verb}ObjectID({value}, \"{f.name}\", {f.name});"
    if f.type == "i64":
        return f"    GameMessageGFx::{verb}Int64({value}, \"{f.name}\", {f.name});"
    if is_enum(f, enums):
        if verb == "Set":
            return (f"    GameMessageGFx::SetEnum({value}, \"{f.name}\", static_cast<int32_t>({f.name}), "
                    f"GameMessageEnum<::{f.type}>::kNames, GameMessageEnum<::{f.type}>::kCount);")
        return (f"    GameMessageGFx::GetEnum({value}, \"{f.name}\", {f.name}, GameMessageEnum<::{f.type}>::kNames, "
                f"GameMessageEnum<::{f.type}>::kCount);")
    if nested_yxz(m, f):
        return f"    GameMessageGFx::{verb}YXZ({value}, \"{f.name}\", {f.expr});"
    return f"    GameMessageGFx::{verb}({value}, \"{f.name}\", {f.expr});"


def enums_header(enums):
    out = ["// Generated from the game message definition tables; edit those, not this file.", "#pragma once", "",
           "#include <cstdint>", "",
           "// The value names of an enumeration field, in value order (0, 1, 2 ...).",
           "template <typename E> struct GameMessageEnum;", ""]
    for name, values in sorted(enums.items()):
        out += [f"enum class {name} : int32_t", "{", "    " + ",\n    ".join(values) + ",", "};", "",
                f"template <> struct GameMessageEnum<{name}>", "{",
                "    static constexpr const char* kNames[] = {" + ", ".join(f'"{v}"' for v in values) + "};",
                f"    static constexpr int32_t kCount = {len(values)};", "};", ""]
    return "\n".join(out)


def chunk_source(index, chunk, enums, with_creators):
    out = ["// Generated from the game message definition tables; edit those, not this file.", ""]
    out += [f"#include \"gamemessages/{m.name}.h\"" for m in chunk]
    out += ["", "#include \"gamemessages/GameMessageGFx.h\"", "#include \"gamemessages/GameMessageLua.h\"",
            "#include \"gamemessages/GameMessagePayload.h\"", "#include \"gamemessages/GameMessageText.h\""]
    if with_creators:
        out += ["#include \"gamemessages/GameMessageCreator.h\""]
    out += ["", "#include <vector>", ""]
    for m in chunk:
        out += source_body(m, enums)
    if with_creators:
        out += [f"void AddGameMessageCreators{index:02d}(std::vector<std::unique_ptr<GameMessageCreatorBase>>& slots)",
                "{"]
        out += [f"    slots[{m.id}] = std::make_unique<GameMessageCreator<{m.name}>>();" for m in chunk]
        out += ["}", ""]
    return "\n".join(out)


def counted8(m):
    """The fields of a network message whose element count travels in 8 bits."""
    if not m.flags & 0x200:
        return []
    return [f for f in m.wired() if element_type(f) and f.flag("count8")]


def catalogue_source(messages, chunks, with_creators):
    limited = [m for m in messages if counted8(m)]
    out = ["// Generated from the game message definition tables; edit those, not this file.", "",
           "#include \"gamemessages/GameMessageCatalogue.h\"", ""]
    out += [f"#include \"gamemessages/{m.name}.h\"" for m in limited]
    out += ["", "#include <cstdint>", ""]
    if with_creators:
        out += ["#include \"gamemessages/GameMessageCreatorBase.h\"", "", "#include <memory>", "#include <vector>", ""]
        out += [f"void AddGameMessageCreators{i:02d}(std::vector<std::unique_ptr<GameMessageCreatorBase>>& slots);"
                for i in range(len(chunks))]
        out.append("")
    out += ["namespace", "{", "const GameMessageCatalogue::Row kRows[] = {"]
    out += [f"    {{{m.id}, \"{m.name}\", 0x{m.flags:04X}}}," for m in messages]
    out += ["};", "} // namespace", "",
            "const GameMessageCatalogue::Row* GameMessageCatalogue::begin() { return kRows; }",
            "const GameMessageCatalogue::Row* GameMessageCatalogue::end() { return kRows + std::size(kRows); }",
            "size_t GameMessageCatalogue::size() { return std::size(kRows); }", "",
            "bool GameMessageCatalogue::CountsFit(const GameMessageBase& message)", "{"]
    for m in limited:
        sizes = " && ".join(f"typed->{f.name}.size() <= UINT8_MAX" for f in counted8(m))
        out += [f"    if (const auto* typed = dynamic_cast<const {m.name}*>(&message))",
                f"        return {sizes};"]
    out += ["    return true;", "}", ""]
    if with_creators:
        out += ["void GameMessageCatalogue::AddCreators(std::vector<std::unique_ptr<GameMessageCreatorBase>>& slots)",
                "{"]
        out += [f"    AddGameMessageCreators{i:02d}(slots);" for i in range(len(chunks))]
        out += ["}", ""]
    return "\n".join(out)


def outputs(messages, out_dir):
    chunks = [messages[i:i + CHUNK] for i in range(0, len(messages), CHUNK)]
    files = {os.path.join(out_dir, "include", "gamemessages", f"{ENUMS_HEADER}.h"): None}
    for m in messages:
        files[os.path.join(out_dir, "include", "gamemessages", f"{m.name}.h")] = m
    for i in range(len(chunks)):
        files[os.path.join(out_dir, "src", f"GameMessages{i:02d}.cpp")] = i
    files[os.path.join(out_dir, "src", "GameMessageCatalogueRows.cpp")] = "catalogue"
    return chunks, files


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as handle:
            if handle.read() == text:
                return
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as handle:
        handle.write(text)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--stamp")
    parser.add_argument("--classes-only", action="store_true",
                        help="only the message classes (for test tables beside a real catalogue)")
    parser.add_argument("tables", nargs="+")
    args = parser.parse_args()
    global ENUMS_HEADER
    if args.classes_only:
        ENUMS_HEADER = "TestMessageEnums"
    try:
        enums, messages = parse_tables(sorted(args.tables))
        check(enums, messages)
    except DefinitionError as error:
        print(f"generate_messages: {error}", file=sys.stderr)
        return 1
    messages.sort(key=lambda m: m.id)
    chunks, files = outputs(messages, args.out)
    if args.classes_only:
        files = {p: w for p, w in files.items() if w != "catalogue"}
    if args.list:
        print(";".join(p.replace(os.sep, "/") for p in files))
        return 0
    with_creators = not args.classes_only
    try:
        for path, what in files.items():
            if what is None:
                text = enums_header(enums)
            elif isinstance(what, Message):
                text = header(what, enums)
            elif what == "catalogue":
                text = catalogue_source(messages, chunks, with_creators)
            else:
                text = chunk_source(what, chunks[what], enums, with_creators)
            write_if_changed(path, text)
    except DefinitionError as error:
        print(f"generate_messages: {error}", file=sys.stderr)
        return 1
    if args.stamp:
        with open(args.stamp, "w", encoding="utf-8") as handle:
            handle.write("generated\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
