#!/usr/bin/env python3
"""Writes the tree's two indexes of who sends and who handles what.

Usage: make_index.py [--check] [ROOT]

MESSAGES.md: every message id of the message tables (the game messages of gamemessages/messages/*.msgdef and
the interface messages of the modules' *.table files), with its class, the table's module, the table's summary
(a game message's row has none: its fields stand in), the files and functions that handle it and the files that
send it.
UI_NAMES.md: every name the client sends to a movie and every name it listens for from the movies, with the
files that send or listen and the movies (res/ui) that handle or send it.

Both are read from the sources as they stand; with --check nothing is written, and the run fails when a page
differs from what the tree gives now (a table, handler or sender moved: run the script without --check).
Handlers and senders are found by the forms the code writes them in (below; the UI names' forms are those of
ui-name-forms.txt, which the movie names test reads too); a file is named once per message, with its functions,
so an edit that moves no handler leaves the pages as they are.
"""
import os
import re
import sys

SKIPPED_DIRS = {"tests", "fuzz", "bench", "testing", "third_party", "res", ".git"}

# A message's handler: its id in a dispatch (a case, a comparison), an interface's table of answers, a
# component's registration (the prototype in a registration table or call, the shared one or a component's own
# Prototype<N>()), a downcast to its class.
HANDLED = [
    r"case\s+(?:::)?{N}::kID\b",
    r"(?:==|!=)\s*(?:::)?{N}::kID\b",
    r"\bkID\s*(?:==|!=)\s*(?:::)?{N}\b",
    r"answers\s*\[\s*(?:::)?{N}::kID\s*\]",
    r"MessagePrototype<\s*(?:::)?{N}\s*>",
    r"\bPrototype<\s*(?:::)?{N}\s*>\s*\(\s*\)",
    r"\bAs<\s*(?:const\s+)?(?:::)?{N}\s*>",
    r"(?:static|dynamic)_cast<\s*(?:const\s+)?(?:::)?{N}\s*[&*]\s*>",
]
# A message's sender: an object of its class made (a variable, a temporary, on the heap), bare or in its
# addressed wrapper, or its creation function called.
SENT = [
    r"(?<![\w:&*<])(?:::)?{N}\s+[A-Za-z_]\w*\s*(?:[;{{(=])",
    r"(?<![\w:&*<])(?:::)?{N}\s*\{{",
    r"(?:make_unique|make_shared|MakeMessage|Post|Send)<\s*(?:::)?{N}\s*>",
    r"\bnew\s+(?:::)?{N}\b",
    r"\bGameMsgWrapper<\s*(?:::)?{N}\s*>\s+[A-Za-z_]\w*\s*[;{{(=]",
    r"(?:make_unique<|\bnew\s+)GameMsgWrapper<\s*(?:::)?{N}\s*>",
]

FUNCTION = re.compile(
    r"^(?!\s)(?!(?:if|for|while|switch|return|case|namespace|class|struct|enum|using|typedef|template|#)\b)"
    r"[\w:<>,~*&\s]*?\b((?:[A-Za-z_]\w*::)*~?[A-Za-z_]\w*)\s*\([^;]*$")
INTERFACE_ROW = re.compile(r"^message\s+(\d+)\s+(\w+)(?:\s*:\s*\w+)?((?:\s+\(posted\))?(?:\s+@\S+)*)\s*(.*)$")
GAME_ROW = re.compile(r"^message\s+(\d+)\s+(\w+)\s+(0x[0-9A-Fa-f]+)\s*(?:#.*)?$")
# Lines of a game-message table that are no field, as its generator reads them: whatever else follows a message
# row is a field, its type the first word and its name the second (a comment begins at "#").
GAME_KEYWORDS = {"enum", "conversions", "cutstrings", "cutsets", "vectors", "order", "wire", "gfxorder", "luasender"}


def walk(root, top, extensions):
    found = []
    for folder, dirs, files in os.walk(os.path.join(root, top) if top else root):
        relative = os.path.relpath(folder, root)
        depth = 0 if relative == "." else relative.count(os.sep) + 1
        dirs[:] = sorted(d for d in dirs
                         if d not in SKIPPED_DIRS and not d.startswith(".") and not (depth == 0 and d.startswith("build")))
        for name in sorted(files):
            if os.path.splitext(name)[1] in extensions:
                found.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return found


def read(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        return f.read()


CPP_TOKENS = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|//[^\n]*|/\*.*?\*/', re.S)


def strip_cpp_comments(text):
    """Comments blanked (line breaks kept, so line numbers hold), strings left alone."""
    def blank(match):
        token = match.group(0)
        return token if token[0] in "\"'" else "\n" * token.count("\n")
    return CPP_TOKENS.sub(blank, text)


def strip_lua_comments(text):
    out = []
    for line in text.split("\n"):
        quote = None
        cut = len(line)
        i = 0
        while i < len(line):
            c = line[i]
            if quote:
                if c == "\\":
                    i += 1
                elif c == quote:
                    quote = None
            elif c in "\"'":
                quote = c
            elif line.startswith("--", i):
                cut = i
                break
            i += 1
        out.append(line[:cut])
    return "\n".join(out)


def read_tables(root):
    """[(id, class, module, table path, summary)] of every message table, in the order of the ids."""
    rows = []
    for path in walk(root, "gamemessages/messages", {".msgdef"}):
        current = None
        for line in read(root, path).split("\n"):
            match = GAME_ROW.match(line)
            if match:
                current = [int(match.group(1)), match.group(2), "gamemessages", path, []]
                rows.append(current)
                continue
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if words[0] == "enum":
                current = None
            elif current and words[0] not in GAME_KEYWORDS and len(words) >= 2:
                current[4].append(words[1])
    rows = [(i, name, module, path, "fields: " + ", ".join(fields) if fields else "no fields")
            for i, name, module, path, fields in rows]
    for path in walk(root, "", {".table"}):
        text = read(root, path)
        if not re.search(r"^message\s+\d+\s", text, re.M):
            continue
        module = path.split("/")[0]
        for line in text.split("\n"):
            match = INTERFACE_ROW.match(line)
            if match:
                rows.append((int(match.group(1)), match.group(2), module, path, match.group(4).strip()))
    return sorted(rows, key=lambda row: (row[0], row[1]))


def enclosing_function(lines, index):
    for i in range(index, -1, -1):
        match = FUNCTION.match(lines[i])
        if match:
            return match.group(1)
    return None


def scan_sources(root, names):
    """For each message class: {file: set of functions} handling it, and the set of files sending it."""
    handled = {name: {} for name in names}
    sent = {name: set() for name in names}
    known = set(names)
    handlers = [re.compile(p.format(N=r"(?P<name>[A-Za-z_]\w*)")) for p in HANDLED]
    senders = [re.compile(p.format(N=r"(?P<name>[A-Za-z_]\w*)")) for p in SENT]
    not_sending = re.compile(r"\bstatic\s+const\b|\bconst\s*$|\(\s*$|,\s*$")
    for path in walk(root, "", {".cpp", ".h"}):
        if "/generated/" in path:
            continue
        text = strip_cpp_comments(read(root, path))
        if known.isdisjoint(re.findall(r"[A-Za-z_]\w*", text)):
            continue
        lines = text.split("\n")
        for pattern in handlers:
            for match in pattern.finditer(text):
                name = match.group("name")
                if name in known:
                    line = text.count("\n", 0, match.start())
                    function = enclosing_function(lines, line) or "(file scope)"
                    handled[name].setdefault(path, set()).add(function)
        for pattern in senders:
            for match in pattern.finditer(text):
                name = match.group("name")
                # A prototype kept to register with, or a parameter of a handler, sends nothing.
                if name in known and not not_sending.search(text[text.rfind("\n", 0, match.start()) + 1:match.start()]):
                    sent[name].add(path)
    return handled, sent


def cell(items):
    return "<br>".join(items) if items else "—"


def message_page(root):
    rows = read_tables(root)
    names = sorted({row[1] for row in rows})
    handled, sent = scan_sources(root, names)
    out = ["# Messages: who sends them and who handles them", "",
           "Written by `scripts/make_index.py` from the message tables and the sources; the test "
           "`Index.pages_are_current` fails when this page is stale (run `python3 scripts/make_index.py`).",
           "A game message's table row has no summary: its fields stand in. \"handled in\" names each file and its",
           "functions where the message is dispatched on, registered for, answered or cast to; \"sent from\" the "
           "files that make one.", ""]
    tables = []
    for row in rows:
        if row[3] not in tables:
            tables.append(row[3])
    for table in tables:
        module = table.split("/")[0]
        out += ["## `%s` (module `%s`)" % (table, module), "",
                "| id | class | summary | handled in | sent from |", "| --- | --- | --- | --- | --- |"]
        for ident, name, _, path, summary in rows:
            if path != table:
                continue
            handlers = ["`%s` %s" % (f, ", ".join("`%s`" % fn for fn in sorted(fns)))
                        for f, fns in sorted(handled[name].items())]
            senders = ["`%s`" % f for f in sorted(sent[name])]
            out.append("| %d | `%s` | %s | %s | %s |" % (ident, name, summary.replace("|", "\\|"), cell(handlers),
                                                        cell(senders)))
        out.append("")
    return "\n".join(out)


def read_ui_forms(path=os.path.join(os.path.dirname(os.path.abspath(__file__)), "ui-name-forms.txt")):
    """{section: [pattern]} of ui-name-forms.txt, the forms the movie names test reads too."""
    forms, section = {}, None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f.read().split("\n"), 1):
            header = re.match(r"^\[([a-z ]+)\]$", line)
            if header:
                section = forms.setdefault(header.group(1), [])
            elif line and not line.startswith("#"):
                if section is None:
                    sys.exit("%s:%d: a form before the first [section]" % (path, number))
                section.append(line)
    for name in ("sent", "listened", "listened by constant", "constant", "movie sends"):
        if not forms.get(name):
            sys.exit("%s: no forms in [%s]" % (path, name))
    return forms


# The forms a UI message to the movies is made or sent in and a listener for a movie's message is registered in,
# and the forms a movie sends a name in.
UI_FORMS = read_ui_forms()
UI_SENT = UI_FORMS["sent"]
UI_LISTENED = UI_FORMS["listened"]
UI_LISTENED_BY_CONSTANT = UI_FORMS["listened by constant"]
UI_CONSTANT = UI_FORMS["constant"]
MOVIE_SENDS = UI_FORMS["movie sends"]


# A movie that answers a family of names by a pattern: string.match(name, "^Update%a+Items?$").
LUA_MATCH = re.compile(r'string\.match\(\s*name\s*,\s*"([^"]+)"\s*\)|\bname:match\(\s*"([^"]+)"\s*\)')
LUA_CLASSES = {"a": "[A-Za-z]", "d": "[0-9]", "w": "[A-Za-z0-9]", "l": "[a-z]", "u": "[A-Z]", "s": "\\s"}


def lua_pattern(groups):
    pattern = groups[0] or groups[1]
    out, i = [], 0
    while i < len(pattern):
        c = pattern[i]
        if c == "%" and i + 1 < len(pattern):
            out.append(LUA_CLASSES.get(pattern[i + 1], re.escape(pattern[i + 1])))
            i += 2
            continue
        out.append({"-": "*?", ".": "."}.get(c, c if c in "^$*+?[]" else re.escape(c)))
        i += 1
    return "".join(out)


def ui_page(root):
    sent, listened = {}, {}
    for path in walk(root, "", {".cpp", ".h"}):
        text = strip_cpp_comments(read(root, path))
        for pattern in UI_SENT:
            for match in re.finditer(pattern, text):
                sent.setdefault(match.group(1), set()).add(path)
        for pattern in UI_LISTENED:
            for match in re.finditer(pattern, text):
                listened.setdefault(match.group(1), set()).add(path)
        for pattern in UI_LISTENED_BY_CONSTANT:
            for match in re.finditer(pattern, text):
                for definition in UI_CONSTANT:
                    constant = re.search(definition.replace("CONSTANT", match.group(1)), text)
                    if constant:
                        listened.setdefault(constant.group(1), set()).add(path)
    movies, movie_sends = {}, {}
    for folder, dirs, files in os.walk(os.path.join(root, "res", "ui")):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(".lua"):
                path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                movies[path] = strip_lua_comments(read(root, path))
                movie_sends[path] = {m.group(1) for p in MOVIE_SENDS for m in re.finditer(p, movies[path])}

    def movies_naming(name, sending):
        found = []
        quoted = re.compile(r'["\']%s["\']|\bhandlers\.%s\b|^\s*%s\s*=\s*function\b' % ((re.escape(name),) * 3), re.M)
        # A movie sends a name by passing it to the program's "sendMessage", directly or through a sending function
        # of its own; one that only mentions the name does not send it.
        compared = re.compile(r'\bname\s*==\s*["\']%s["\']' % re.escape(name))
        for path, text in movies.items():
            sends = name in movie_sends[path]
            handles = compared.search(text) or quoted.search(text) and not sends
            if sending and sends or not sending and handles:
                found.append("`%s`" % path)
            elif not sending and any(re.search(lua_pattern(p), name) for p in LUA_MATCH.findall(text)):
                found.append("`%s` (by pattern)" % path)
        return found

    out = ["# UI names: what the client says to the movies and hears from them", "",
           "Written by `scripts/make_index.py` from the sources and the movies under `res/ui`; the test "
           "`Index.pages_are_current` fails when this page is stale (run `python3 scripts/make_index.py`).", "",
           "## Sent by the client to the movies", "", "| name | sent from | movies that handle it |",
           "| --- | --- | --- |"]
    for name in sorted(sent):
        out.append("| `%s` | %s | %s |" % (name, cell(["`%s`" % f for f in sorted(sent[name])]),
                                          cell(movies_naming(name, False))))
    out += ["", "## Listened for by the client, sent by the movies", "", "| name | listened for in | movies that send it |",
            "| --- | --- | --- |"]
    for name in sorted(listened):
        out.append("| `%s` | %s | %s |" % (name, cell(["`%s`" % f for f in sorted(listened[name])]),
                                          cell(movies_naming(name, True))))
    out.append("")
    return "\n".join(out)


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    root = os.path.abspath(args[0]) if args else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    stale = []
    for page, make in (("MESSAGES.md", message_page), ("UI_NAMES.md", ui_page)):
        text = make(root) + "\n"
        path = os.path.join(root, page)
        old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if old == text:
            continue
        if check:
            stale.append(page)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    if stale:
        print("make_index.py: %s stale: the tables or the code moved since it was written; run "
              "`python3 scripts/make_index.py` and commit the pages" % " and ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
