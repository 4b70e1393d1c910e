"""Independent check of a zip archive written by the library: every member must read back with its CRC.

With --each, the paths of archives come one per line on standard input; each is checked and removed, every
refusal is named on standard error, and the exit status counts them."""
import os
import sys
import zipfile


def problem(path):
    try:
        with zipfile.ZipFile(path) as archive:
            bad = archive.testzip()
            return None if bad is None else "bad member: " + bad
    except zipfile.BadZipFile as error:
        return "not a zip: " + str(error)


if sys.argv[1:] == ["--each"]:
    refused = 0
    for line in sys.stdin:
        path = line.rstrip("\n")
        found = problem(path)
        os.remove(path)
        if found is not None:
            refused += 1
            print(os.path.basename(path) + ": " + found, file=sys.stderr)
    sys.exit(min(refused, 255))
found = problem(sys.argv[1])
if found is not None:
    print(found)
    sys.exit(1)
