"""Writes the seed corpus of the archive fuzz targets (run from this folder)."""
import os
import struct
import zipfile
import zlib

os.makedirs("corpus/zip", exist_ok=True)
os.makedirs("corpus/kif", exist_ok=True)

with zipfile.ZipFile("corpus/zip/mixed.zip", "w") as archive:
    archive.writestr("bricks/", "")
    archive.writestr("bricks/a.xml", "<brick id='1'/>" * 20, compress_type=zipfile.ZIP_DEFLATED)
    archive.writestr("bricks/b.bin", b"\x00\x01\x02\x03", compress_type=zipfile.ZIP_STORED)
    archive.writestr("top.txt", "top", compress_type=zipfile.ZIP_DEFLATED)
    archive.comment = b"seed"
with open("corpus/zip/empty.zip", "wb") as out:
    out.write(b"PK\x05\x06" + bytes(18))


def chunk(minor, leaf, content):
    return struct.pack(">HHQII", 1, minor, 20 + len(content), 1 if leaf else 0, 0) + content


def name(text):
    return text.encode("utf-16-be") + b"\x00\x00"


def file_record(text, size):
    return struct.pack(">HI", 2, 7) + name(text) + struct.pack(">QQQQ", size + 20, 1, 2, 3)


def directory_record(text, children):
    body = b"".join(children)
    return struct.pack(">HI", 1, 7) + name(text) + struct.pack(">QI", 20, len(children)) + body


def kiff(files, nested):
    inner = chunk(3, False, b"".join(chunk(4, True, data) for _, data in nested))
    data = chunk(3, False, b"".join(chunk(4, True, d) for _, d in files) + inner)
    records = [file_record(n, len(d)) for n, d in files]
    records.append(directory_record("sub", [file_record(n, len(d)) for n, d in nested]))
    tree = struct.pack(">HI", 1, 0) + name("") + struct.pack(">QI", 20, len(records)) + b"".join(records)
    root = chunk(1, False, chunk(2, True, struct.pack(">HI", 1, 0)) + data + chunk(5, True, tree))
    return b"KIFF" + struct.pack(">QHI", 18 + len(root), 1, 0) + root




def changes(old, new):
    """The ranges of new that differ from old at the same place (past old's end, all of it)."""
    ranges, at = [], None
    for i in range(len(new)):
        same = i < len(old) and old[i] == new[i]
        if not same and at is None:
            at = i
        if same and at is not None:
            ranges.append((at, i - at))
            at = None
    if at is not None:
        ranges.append((at, len(new) - at))
    # Bytes that happen to stay the same between changed ones go along, as they would in a moved chunk.
    merged = []
    for t, n in ranges:
        if merged and t - (merged[-1][0] + merged[-1][1]) < 24:
            merged[-1] = (merged[-1][0], t + n - merged[-1][0])
        else:
            merged.append((t, n))
    return merged


def staged(old, new, stands):
    """old with an edit to new staged past it: zeros up to the staged bytes, the bytes, the table and the
    footer that says the edit stands (or is under way)."""
    ranges = changes(old, new)
    data = b"".join(new[t:t + n] for t, n in ranges)
    table = b"".join(struct.pack(">QQ", t, n) for t, n in ranges)
    at = max([len(old)] + [t + n for t, n in ranges])
    while (at + len(data) + len(table)) % 4096 > 4096 - 48:
        at += 1
    footer = struct.pack(">QQIQQI", at, len(data), len(ranges), len(new), len(old), zlib.crc32(data))
    crc = zlib.crc32(footer, zlib.crc32(table)) if stands else zlib.crc32(footer)
    return old + bytes(at - len(old)) + data + table + footer + struct.pack(">I", crc) + (b"KIFJ" if stands else b"KIFP")


files = kiff([("a.txt", b"alpha"), ("b.bin", b"\x01\x02")], [("c.txt", b"gamma")])
grown = kiff([("a.txt", b"alpha, grown by an edit"), ("b.bin", b"\x01\x02")], [("c.txt", b"gamma")])
with open("corpus/kif/files.kif", "wb") as out:
    out.write(files)
with open("corpus/kif/empty-subdirectory.kif", "wb") as out:
    out.write(kiff([], []))
# Edits a kill cut short after they stood and before.
with open("corpus/kif/edit-stands.kif", "wb") as out:
    out.write(staged(files, grown, True))
with open("corpus/kif/edit-under-way.kif", "wb") as out:
    out.write(staged(files, grown, False))
