"""Independent check of a zip archive written by the library: every member must read back with its CRC."""
import sys
import zipfile

try:
    with zipfile.ZipFile(sys.argv[1]) as archive:
        bad = archive.testzip()
        if bad is not None:
            print("bad member:", bad)
            sys.exit(1)
except zipfile.BadZipFile as error:
    print("not a zip:", error)
    sys.exit(1)
