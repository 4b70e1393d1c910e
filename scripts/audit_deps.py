#!/usr/bin/env python3
"""Checks that every file a configure step found under /usr comes from scripts/deps.sh.

A file named in CMake's cache (a compiler, a library, a header, a package's CMake file) must belong, by
dpkg, to a package that scripts/deps.sh installs or to one of their dependencies (apt-cache depends
--recurse, Depends and Pre-Depends only), or to an essential package, which every Debian system has and
which packages need not name. Otherwise a fresh machine that ran deps.sh would stop at configure, or build
against something else, so the audit fails naming the file, its cache entry and its package.

    audit_deps.py BUILD/CMakeCache.txt     audit one build folder (exit 1 on a gap)
    audit_deps.py --closure BUILD/CMakeCache.txt
                                           print the package set the files may come from

The package set takes a second or two to compute; it is kept beside the cache, keyed by the package
list and the dpkg database, and computed again when either changes.
"""

import hashlib
import os
import re
import subprocess
import sys

SCRIPTS = os.path.dirname(os.path.abspath(__file__))
USR_PATH = re.compile(r"/usr/[^;\s\[\]\"']+")
CACHE_ENTRY = re.compile(r"^([^#/][^:=]*)(?::[A-Z]+)?=(.*)$")
DPKG_STATUS = "/var/lib/dpkg/status"


def deps_packages():
    out = subprocess.run(["bash", os.path.join(SCRIPTS, "deps.sh"), "--list"], check=True,
                         capture_output=True, text=True).stdout
    return sorted(set(out.split()))


def essential_packages():
    out = subprocess.run(["dpkg-query", "-W", "-f", "${Package} ${Essential} ${db:Status-Status}\n"],
                         check=True, capture_output=True, text=True).stdout
    return sorted({f[0] for f in (line.split() for line in out.splitlines())
                   if len(f) == 3 and f[1] == "yes" and f[2] == "installed"})


def bare_name(package):
    return package.split(":", 1)[0]


def compute_closure(roots):
    out = subprocess.run(["apt-cache", "depends", "--recurse", "--installed", "--no-recommends",
                          "--no-suggests", "--no-conflicts", "--no-breaks", "--no-replaces", "--no-enhances"]
                         + roots, check=True, capture_output=True, text=True).stdout
    # Each package of the closure starts a line of its own; its dependencies follow indented.
    closure = {bare_name(line.strip()) for line in out.splitlines() if line and not line[0].isspace()}
    return closure | set(roots)


def closure_for(cache_path):
    roots = sorted(set(deps_packages()) | set(essential_packages()))
    status = os.stat(DPKG_STATUS)
    key = hashlib.sha256(("\n".join(roots) + f"\n{status.st_mtime_ns} {status.st_size}").encode()).hexdigest()
    kept = os.path.join(os.path.dirname(os.path.abspath(cache_path)), "deps-closure.txt")
    try:
        with open(kept, encoding="utf-8") as f:
            lines = f.read().split()
        if lines and lines[0] == key:
            return set(lines[1:])
    except OSError:
        pass
    closure = compute_closure(roots)
    try:
        temp = f"{kept}.{os.getpid()}"
        with open(temp, "w", encoding="utf-8") as f:
            f.write(key + "\n" + "\n".join(sorted(closure)) + "\n")
        os.replace(temp, kept)
    except OSError:
        pass
    return closure


def found_files(cache_path):
    """The existing files and folders under /usr that the cache names, each with the first entry naming it."""
    files = {}
    with open(cache_path, encoding="utf-8", errors="replace") as f:
        for line in f:
            entry = CACHE_ENTRY.match(line.rstrip("\n"))
            if not entry:
                continue
            for path in USR_PATH.findall(entry.group(2)):
                if os.path.exists(path):
                    files.setdefault(path, entry.group(1))
    return files


def candidates(path):
    """The names dpkg may know a file by: itself, what its links lead to, and its merged-/usr twin."""
    names = [path, os.path.realpath(path)]
    for name in list(names):
        for top in ("/usr/bin/", "/usr/sbin/", "/usr/lib/", "/usr/lib64/"):
            if name.startswith(top):
                names.append(name[len("/usr"):])
    return list(dict.fromkeys(names))


def owners(paths):
    out = subprocess.run(["dpkg-query", "-S"] + paths, capture_output=True, text=True).stdout
    found = {}
    for line in out.splitlines():
        if line.startswith("diversion by"):
            continue
        packages, sep, path = line.partition(": ")
        if sep:
            found.setdefault(path, set()).update(bare_name(p.strip()) for p in packages.split(","))
    return found


def audit(cache_path):
    files = found_files(cache_path)
    names = {path: candidates(path) for path in files}
    known = owners(sorted({n for ns in names.values() for n in ns})) if files else {}
    closure = closure_for(cache_path)
    gaps = []
    for path, entry in sorted(files.items()):
        packages = set()
        for name in names[path]:
            packages |= known.get(name, set())
            if packages:
                break
        if not packages:
            # A folder of no package (/usr/local) is only a place to look.
            if not os.path.isdir(path):
                gaps.append(f"{path} (cache entry {entry}) belongs to no Debian package")
        elif not packages & closure:
            package = ", ".join(sorted(packages))
            gaps.append(f"{path} (cache entry {entry}) belongs to {package}, which scripts/deps.sh neither "
                        f"installs nor depends on: add {package} to scripts/deps.sh")
    return gaps


def main(argv):
    if len(argv) == 3 and argv[1] == "--closure":
        print("\n".join(sorted(closure_for(argv[2]))))
        return 0
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    gaps = audit(argv[1])
    for gap in gaps:
        print(f"deps audit: {gap}", file=sys.stderr)
    return 1 if gaps else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
