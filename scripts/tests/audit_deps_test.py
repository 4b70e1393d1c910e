#!/usr/bin/env python3
"""The dependency audit against a build folder's own cache: it passes as the tree stands, and fails naming the
file and its package for a made-up cache entry whose package scripts/deps.sh lacks."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
AUDIT = os.path.join(SCRIPTS, "audit_deps.py")
CACHE = os.environ.get("KYN_CMAKE_CACHE", "")


def run_audit(*args):
    return subprocess.run([sys.executable, AUDIT, *args], capture_output=True, text=True)


def installed_file_outside(closure):
    """A file under /usr of an installed package that deps.sh neither installs nor depends on."""
    out = subprocess.run(["dpkg-query", "-W", "-f", "${Package} ${db:Status-Status}\n"], check=True,
                         capture_output=True, text=True).stdout
    installed = [f[0] for f in (line.split() for line in out.splitlines()) if len(f) == 2 and f[1] == "installed"]
    outside = [p for p in installed if p not in closure]
    # apt is on every Debian system but no build needs it; any other stray package serves as well.
    outside.sort(key=lambda p: (p != "apt", p))
    for package in outside:
        files = subprocess.run(["dpkg-query", "-L", package], capture_output=True, text=True).stdout.split("\n")
        for path in files:
            if path.startswith("/usr/") and os.path.isfile(path) and not os.path.islink(path):
                owners = subprocess.run(["dpkg-query", "-S", path], capture_output=True, text=True).stdout
                if owners.count(",") == 0:
                    return package, path
    return None, None


class AuditDepsTest(unittest.TestCase):
    def setUp(self):
        if not os.path.isfile(CACHE):
            self.skipTest("KYN_CMAKE_CACHE names no configured build")

    def test_passes_as_the_tree_stands(self):
        result = run_audit(CACHE)
        self.assertEqual(0, result.returncode, result.stderr)
        self.assertEqual("", result.stderr)

    def test_fails_on_a_made_up_entry_whose_package_deps_lacks(self):
        closure = set(run_audit("--closure", CACHE).stdout.split())
        self.assertIn("libstb-dev", closure)
        package, path = installed_file_outside(closure)
        if package is None:
            self.skipTest("every installed package comes from deps.sh")
        with tempfile.TemporaryDirectory() as folder:
            cache = os.path.join(folder, "CMakeCache.txt")
            shutil.copyfile(CACHE, cache)
            with open(cache, "a", encoding="utf-8") as f:
                f.write(f"//A library the made-up find step found.\nMADE_UP_LIBRARY:FILEPATH={path}\n")
            result = run_audit(cache)
        self.assertEqual(1, result.returncode, result.stderr)
        self.assertEqual(
            f"deps audit: {path} (cache entry MADE_UP_LIBRARY) belongs to {package}, which scripts/deps.sh "
            f"neither installs nor depends on: add {package} to scripts/deps.sh\n", result.stderr)


if __name__ == "__main__":
    unittest.main()
