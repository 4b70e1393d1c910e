#!/usr/bin/env python3
"""The globals page check: it passes on the tree's own GLOBALS.md, and fails on a made-up row whose file or
symbol the tree does not hold."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOT = os.path.dirname(SCRIPTS)
CHECK = os.path.join(SCRIPTS, "check_globals.py")

PAGE = ("# Globals\n\n| global | value | owner |\n| --- | --- | --- |\n"
        "| thing limit | 7 | `kynthing/include/kynthing/Thing.h`: `Thing::kLimit` (read by `UseThing`) |\n"
        "| unread thing | | left out |\n")
FILES = {"kynthing/include/kynthing/Thing.h": "struct Thing\n{\n    static constexpr int kLimit = 7;\n};\n",
         "kynthing/src/User.cpp": "void UseThing() {}\n"}


def run(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


class CheckGlobalsTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory(prefix="check globals ")
        self.root = self.work.name
        for path, text in dict(FILES, **{"GLOBALS.md": PAGE}).items():
            self.write(path, text)

    def tearDown(self):
        self.work.cleanup()

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)

    def test_passes_on_the_tree_as_it_stands(self):
        result = run(ROOT)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_fails_on_a_made_up_row(self):
        self.assertEqual(run(self.root).returncode, 0, run(self.root).stdout)
        cases = {
            "no such file": "| made up | | `kynthing/src/Gone.cpp`: `kGone` |\n",
            "no such symbol in the file": "| made up | | `kynthing/include/kynthing/Thing.h`: `kMissing` |\n",
            "the symbol is elsewhere": "| made up | | `kynthing/include/kynthing/Thing.h`: `UseThing` |\n",
            "no such symbol anywhere": "| made up | | read by `NobodyCallsThis` |\n",
        }
        for name, row in cases.items():
            with self.subTest(name):
                self.write("GLOBALS.md", PAGE + row)
                result = run(self.root)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn("GLOBALS.md:7 (made up)", result.stdout)


if __name__ == "__main__":
    unittest.main()
