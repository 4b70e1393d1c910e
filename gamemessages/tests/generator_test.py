#!/usr/bin/env python3
"""Checks that the message generator refuses broken definition tables with the file, line and reason."""
import os
import subprocess
import sys
import tempfile

GENERATOR = sys.argv[1]

CASES = [
    ("duplicate id", "message 1 A 0x7900\nmessage 1 B 0x7900\n", "already used"),
    ("names equal without case", "message 1 Abc 0x7900\nmessage 2 ABC 0x7900\n", "clashes"),
    ("id out of range", "message 1210 A 0x7900\n", "outside 0-1209"),
    ("serialize bits without a routing kind", "message 1 A 0x0600\n", "serialize bits"),
    ("routing kind without serialize bits", "message 1 A 0x7902\n", "serialize bits"),
    ("multiplicity 3", "message 1 A 0x00C0\n", "flag rules"),
    ("unknown type", "message 1 A 0x7900\n    blob b\n", "unknown type"),
    ("unknown option", "message 1 A 0x7900\n    i32 a sideways\n", "unknown field option"),
    ("order missing a field", "message 1 A 0x7900\n    i32 a\n    i32 b\n    order a\n", "every field"),
    ("wire naming no field", "message 1 A 0x7E41\n    i32 a\n    wire b\n", "no field 'b'"),
    ("field outside a message", "    i32 a\n", "outside a message"),
    ("pointer on the wire", "message 1 A 0x7E41\n    ptr:NiNode p\n    wire p\n", "never travel"),
    ("map on the wire", "message 1 A 0x7E41\n    map<i32,i32> m\n    wire m\n", "never travel"),
    ("map of strings", "message 1 A 0x0140\n    map<i32,string> m\n", "maps hold numbers"),
    ("inline number", "message 1 A 0x7900\n    float f inline\n", "only a quaternion"),
    ("printed number", "message 1 A 0x7900\n    i32 a print=AsNumber\n", "print=Method is for records"),
    ("UI form of a number", "message 1 A 0x7900\n    i32 a gfx=out\n", "gfx=out is for held values"),
    ("filled number", "message 1 A 0x7E41\n    i32 v fill\n", "fill is for vectors"),
    ("own UI form of a number", "message 1 A 0x7900\n    i32 a gfx=own\n", "gfx=own is for vectors of records"),
    ("lenient float", "message 1 A 0x7900\n    float a fromlua=lenient\n", "fromlua=lenient for bools"),
    ("lenient text", "message 1 A 0x7900\n    string a fromlua=lenient\n", "fromlua=lenient for bools"),
    ("held value on the wire", "message 1 A 0x7E41\n    held:TMapMappedObjects m\n    wire m\n", "never travel"),
    ("held type without a header", "message 1 A 0x0100\n    held:Widget w\n", "no header known"),
    ("set read from scripts", "message 1 A 0x7900\n    set<objid> s lua=array\n", "one way only"),
    ("id text for a number", "message 1 A 0x7900\n    i32 a fromlua=text\n", "for object ids"),
    ("enum defined twice", "enum E A B\nenum E C\nmessage 1 A 0x0100\n", "already defined"),
    ("unterminated quoted label", "message 1 A 0x0100\n    u8 a label=\"unsigned char\n", "unterminated"),
    ("member array of numbers", "message 1 A 0x0900\n    vector<i32> v lua=array:id\n", "vectors of records"),
    ("member array read from scripts", "message 1 A 0x1900\n    vector<raw:SkillInfo> v lua=array:skillID\n",
     "one way only"),
    ("waypoint form of another pointer", "message 1 A 0x0900\n    u32 i\n    ptr:NiNode p lua=waypoint:i\n",
     "LevelPath pointers"),
    ("UI order naming no field", "message 1 A 0x6100\n    i32 a\n    gfxorder b\n", "no field 'b'"),
    ("sender without toLua", "message 1 A 0x0100\n    luasender\n", "class with toLua"),
    ("waypoint index naming no field", "message 1 A 0x0900\n    ptr:LevelPath p lua=waypoint:i\n", "no field 'i'"),
    ("declared conversions after a message", "message 1 A 0x7900\nconversions declared\n", "stands alone"),
    ("conversions of another kind", "conversions sorted\nmessage 1 A 0x7900\n", "stands alone"),
    ("emptied strings after a message", "message 1 A 0x7900\ncutstrings empty\n", "stands alone"),
    ("filled vectors after a message", "message 1 A 0x7900\nvectors fill\n", "stands alone"),
    ("emptied sets after a message", "message 1 A 0x7900\ncutsets empty\n", "stands alone"),
    ("kept cut of texts", "message 1 A 0x0702\n    vector<string> v keepcut\n", "keepcut is for vectors"),
]


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        for name, text, expected in CASES:
            table = os.path.join(work, "case.msgdef")
            with open(table, "w", encoding="utf-8") as handle:
                handle.write(text)
            result = subprocess.run([sys.executable, GENERATOR, "--out", os.path.join(work, "out"), table],
                                    capture_output=True, text=True)
            if result.returncode == 0 or expected not in result.stderr or "case.msgdef:" not in result.stderr:
                print(f"FAIL {name}: rc={result.returncode} stderr={result.stderr!r}")
                failures += 1
        good = os.path.join(work, "good.msgdef")
        with open(good, "w", encoding="utf-8") as handle:
            handle.write("enum E ONE TWO\nmessage 3 A 0x7E41\n    E e = TWO\n    i32 a = -1\n"
                         "message 4 B 0x7900\n    E E\n    u16 n label=\"unsigned short\"\n    ptr:char c\n")
        result = subprocess.run([sys.executable, GENERATOR, "--out", os.path.join(work, "good"), good],
                                capture_output=True, text=True)
        if result.returncode != 0:
            print(f"FAIL a valid table was refused: {result.stderr!r}")
            failures += 1
    print(f"{len(CASES) + 1 - failures} of {len(CASES) + 1} cases passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
