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
                          ("    int32_t orphan\n", "t.table:1"),
                          ("message 9001 A : Unknown One.\n", "t.table:1"),
                          ("message 9001 A One.\n    int32_t x\n    print y\n", "t.table:3"),
                          ("message 9001 A One.\n    create CreateA y\n", "t.table:2")):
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

# Table-declared types and bases, fixed buffers, printed fields and free allocating functions.
with tempfile.TemporaryDirectory() as out:
    table = os.path.join(out, "t.table")
    with open(table, "w", encoding="utf-8") as f:
        f.write("include Pair \"mod/Pair.h\"\ndeclare Movie\n"
                "message 9002 Named : Pair Has a base.\n    Movie* movie\n    char[8] path\n"
                "    const char* secret\n    int32_t code = -1\n    print code,secret:hidden\n"
                "    create CreateNamed path,code\n")
    result = subprocess.run([sys.executable, generator, "--out", out, "--include", "mod", table],
                            capture_output=True, text=True)
    header = os.path.join(out, "include", "mod", "Named.h")
    text = open(header, encoding="utf-8").read() if os.path.exists(header) else ""
    for part in ('#include "mod/Pair.h"', "class Movie;", "class Named final : public Pair",
                 "Named() : Pair(kID) {}", "char path[8] = {};", "void SetPath(std::string_view from)",
                 "from.size() < 7 ? from.size() : 7", 'out += u"Args:";', 'u"(not shown)"',
                 "CreateNamed(std::string_view path, int32_t code)", "message->SetPath(path);"):
        if part not in text:
            failures.append(f"the header with a base lacks {part!r}: {result.stderr!r}")

# Answer fields are marked; an answer line naming no field of its message is refused.
code, _, text = run("message 9001 KYNMsg9001 Asks.\n    int32_t asked = 0\n    float height = 0.0f\n    answer height\n")
if code != 0 or text is None or "// Answer: the receiver writes it.\n    float height" not in text \
        or "// Answer: the receiver writes it.\n    int32_t asked" in text:
    failures.append("the answer field is not marked, or the wrong one is")
code, stderr, _ = run("message 9001 KYNMsg9001 Asks.\n    float height = 0.0f\n    answer depth\n")
if code == 0 or "t.table:3" not in stderr:
    failures.append(f"an answer of no field was not refused: {stderr!r}")

# A constant line gives the class a named value, declared before the fields whose initial values use it; a name
# the message already has is refused.
code, _, text = run("message 9001 KYNMsg9001 Asks.\n    constant int32_t kKindRaw = 2\n    int32_t kind = kKindRaw\n")
if code != 0 or text is None or "    static constexpr int32_t kKindRaw = 2;\n    KYNMsg9001() : BaseMessage(kID) {}" \
        not in text or "int32_t kind = kKindRaw;" not in text:
    failures.append(f"the constant is not a static member ahead of the fields: {text!r}")
for table_text in ("message 9001 A One.\n    int32_t kind\n    constant int32_t kind = 1\n",
                   "message 9001 A One.\n    constant int32_t kOne = 1\n    constant float kOne = 1.0f\n"):
    code, stderr, _ = run(table_text)
    if code == 0 or "t.table:3" not in stderr:
        failures.append(f"{table_text!r} was not refused at t.table:3: {stderr!r}")

# An alias line gives the class a second name: its header declares it, a header of the name includes it, the
# list names that header, and a name taken twice across the run's tables is refused as an id is.
with tempfile.TemporaryDirectory() as out:
    first = os.path.join(out, "a.table")
    with open(first, "w", encoding="utf-8") as f:
        f.write("message 9001 QMMsg9001 Has a name.\n    int32_t value\n    alias ApplyThingMsg\n")
    command = [sys.executable, generator, "--out", out, "--include", "mod", first]
    result = subprocess.run(command, capture_output=True, text=True)
    folder = os.path.join(out, "include", "mod")
    main_text = open(os.path.join(folder, "QMMsg9001.h"), encoding="utf-8").read() \
        if os.path.exists(os.path.join(folder, "QMMsg9001.h")) else ""
    alias_path = os.path.join(folder, "ApplyThingMsg.h")
    alias_text = open(alias_path, encoding="utf-8").read() if os.path.exists(alias_path) else ""
    if "using ApplyThingMsg = QMMsg9001;" not in main_text or '#include "mod/QMMsg9001.h"' not in alias_text:
        failures.append(f"the alias is not declared or has no header of its own: {result.stderr!r}")
    listed = subprocess.run(command[:2] + ["--list"] + command[2:], capture_output=True, text=True).stdout.split()
    if alias_path not in listed:
        failures.append(f"--list does not name the alias header: {listed!r}")
    for second_text, where in (("message 9002 ApplyThingMsg Takes the name.\n", "b.table:1"),
                               ("message 9002 Other Another.\n    alias ApplyThingMsg\n", "b.table:2"),
                               ("message 9002 Other Another.\n    alias QMMsg9001\n", "b.table:2")):
        second = os.path.join(out, "b.table")
        with open(second, "w", encoding="utf-8") as f:
            f.write(second_text)
        refused = subprocess.run(command + [second], capture_output=True, text=True)
        if refused.returncode == 0 or where not in refused.stderr:
            failures.append(f"{second_text!r} was not refused at {where}: {refused.stderr!r}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
