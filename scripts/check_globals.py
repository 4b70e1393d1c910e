#!/usr/bin/env python3
"""Checks GLOBALS.md against the tree: every file an owner cell names exists, the symbol right after "file:" is in
that file, and every other symbol of the cell is somewhere in the tree's sources. Prints each stale row and
exits 1 when there is one.

usage: check_globals.py [ROOT]     (the top of the tree; by default the one holding this script)
"""
import os
import re
import sys

SOURCE_EXTENSIONS = {".h", ".hpp", ".cpp", ".c", ".def", ".table", ".msgdef", ".py", ".txt", ".cmake", ".lua"}
FILE_EXTENSIONS = SOURCE_EXTENSIONS | {".md", ".json", ".xml", ".cfg"}
SKIPPED_FOLDERS = {".git", "node_modules"}
IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
SYMBOL = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_~][A-Za-z0-9_]*)*(\(\))?$")


def tree_files(root):
    for folder, folders, files in os.walk(root):
        # Build folders ("build", "build-check", ...) hold copies and generated files, not the tree's own.
        folders[:] = [f for f in folders if f not in SKIPPED_FOLDERS and not re.match(r"build([-_.].*)?$", f)]
        for name in files:
            yield os.path.relpath(os.path.join(folder, name), root)


class Tree:
    def __init__(self, root):
        self.root = root
        self.files = sorted(tree_files(root))
        self.by_name = {}
        for path in self.files:
            self.by_name.setdefault(os.path.basename(path), []).append(path)
        self.words = {}

    def words_of(self, path):
        if path not in self.words:
            try:
                with open(os.path.join(self.root, path), encoding="utf-8", errors="replace") as source:
                    self.words[path] = set(IDENTIFIER.findall(source.read()))
            except OSError:
                self.words[path] = set()
        return self.words[path]

    def resolve(self, token):
        """The files a path token names: the path from the top, a folder's files, or every file of that name."""
        path = token.rstrip("/")
        full = os.path.join(self.root, path)
        if os.path.isfile(full):
            return [path]
        if os.path.isdir(full):
            return [f for f in self.files if f.startswith(path + "/")]
        if "/" not in path:
            return self.by_name.get(path, [])
        return [f for f in self.files if f.endswith("/" + path)]

    def anywhere(self, word):
        return any(word in self.words_of(f) for f in self.files
                   if os.path.splitext(f)[1] in SOURCE_EXTENSIONS and f != "GLOBALS.md")


def is_path(token):
    return "/" in token or os.path.splitext(token)[1] in FILE_EXTENSIONS


def rows(text):
    for number, line in enumerate(text.splitlines(), 1):
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if not line.startswith("|") or len(cells) < 3 or set(cells[0]) <= set("- ") or cells[0] == "global":
            continue
        yield number, cells[0], cells[-1]


def check_row(tree, owner):
    """The faults of one owner cell, as texts."""
    faults = []
    context = None
    first_after_file = False
    for match in re.finditer(r"`([^`]+)`", owner):
        token = match.group(1)
        if is_path(token):
            context = tree.resolve(token)
            if not context:
                faults.append("no file " + token)
            # "file: symbol" names the file's own symbol; a file in brackets after a symbol names none.
            first_after_file = owner[match.end():].lstrip().startswith(":")
            continue
        if not SYMBOL.match(token):
            continue
        word = token.split("::")[-1].rstrip("()")
        if first_after_file and context:
            if not any(word in tree.words_of(f) for f in context):
                faults.append("%s is not in %s" % (token, ", ".join(context[:3])))
        elif not tree.anywhere(word):
            faults.append("no symbol " + token)
        first_after_file = False
    return faults


def main():
    if len(sys.argv) > 2:
        sys.exit(__doc__)
    root = sys.argv[1] if len(sys.argv) == 2 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    with open(os.path.join(root, "GLOBALS.md"), encoding="utf-8") as page:
        text = page.read()
    tree = Tree(root)
    stale = 0
    for number, name, owner in rows(text):
        for fault in check_row(tree, owner):
            print("GLOBALS.md:%d (%s): %s" % (number, name, fault))
            stale += 1
    if stale:
        sys.exit(1)


if __name__ == "__main__":
    main()
