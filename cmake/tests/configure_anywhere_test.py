#!/usr/bin/env python3
"""A copy of the source tree configures wherever it lies: below folders named as a module's own test,
benchmark, fuzz and world-helper folders, in a path with a space and a non-ASCII letter; and it finds the
fetched Lua source where scripts/deps.sh puts it for a user whose cache folder is not ~/.cache.

usage: configure_anywhere_test.py SOURCE_DIR LUA_SOURCE_DIR

The copy (the tree without its build folders and its history) goes to a temporary folder
.../tests/bench/fuzz/world/clone é/ and is configured there with the benchmarks and tests off, with an empty
home folder and XDG_CACHE_HOME naming a cache folder whose kyn-deps/lua5.1 is the given Lua source; the
configure step must succeed and give every library its sources.
"""
import os
import shutil
import subprocess
import sys
import tempfile


def copy_tree(source, target):
    def ignored(folder, names):
        if os.path.samefile(folder, source):
            return [name for name in names if name == ".git" or name.startswith("build")]
        return []

    shutil.copytree(source, target, ignore=ignored, symlinks=True)


def main(arguments):
    if len(arguments) != 2:
        sys.stderr.write(__doc__)
        return 2
    source = os.path.abspath(arguments[0])
    home = tempfile.mkdtemp(prefix="kyn-configure-")
    try:
        os.makedirs(os.path.join(home, "home"))
        deps = os.path.join(home, "cache", "kyn-deps")
        os.makedirs(deps)
        os.symlink(os.path.abspath(arguments[1]), os.path.join(deps, "lua5.1"))
        environment = dict(os.environ, HOME=os.path.join(home, "home"), XDG_CACHE_HOME=os.path.join(home, "cache"))
        environment.pop("KYN_DEPS_DIR", None)
        clone = os.path.join(home, "tests", "bench", "fuzz", "world", "clone \u00e9")
        copy_tree(source, clone)
        build = os.path.join(home, "build")
        done = subprocess.run(["cmake", "-S", clone, "-B", build, "-G", "Ninja", "-DKYN_BUILD_TESTS=OFF",
                               "-DKYN_BUILD_BENCHMARKS=OFF"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              text=True, errors="replace", env=environment)
        output = done.stdout
        if done.returncode != 0 or "No SOURCES given" in output:
            sys.stdout.write(output)
            sys.stderr.write("FAIL: a copy of the tree in %s does not configure (exit %d, %d targets without "
                             "sources)\n" % (clone, done.returncode, output.count("No SOURCES given")))
            return 1
        print("a copy of the tree in %s configures" % clone)
        return 0
    finally:
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
