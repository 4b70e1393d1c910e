"""Reads the X server's window dumps (xwd) of a 24- or 32-bit TrueColor screen and writes them as PNG."""
import struct
import zlib


class Image:
    """RGB pixels, rows from the top."""

    def __init__(self, width, height, rows):
        self.width = width
        self.height = height
        self.rows = rows

    def pixel(self, x, y):
        row = self.rows[y]
        return row[3 * x], row[3 * x + 1], row[3 * x + 2]

    def write_png(self, path):
        raw = b"".join(b"\0" + bytes(row) for row in self.rows)

        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data +
                    struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n")
            out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            out.write(chunk(b"IDAT", zlib.compress(raw, 6)))
            out.write(chunk(b"IEND", b""))


def _shift(mask):
    shift = 0
    while mask and not mask & 1:
        mask >>= 1
        shift += 1
    return shift


def _byte_places(masks, shifts, step, order):
    """Where each colour lies in a pixel's bytes when each is a whole byte of it, else None."""
    places = []
    for mask, shift in zip(masks, shifts):
        if shift % 8 or mask >> shift != 0xFF or shift // 8 >= step:
            return None
        places.append(shift // 8 if order == "little" else step - 1 - shift // 8)
    return places


def read_xwd(data):
    """The dump as an Image; ValueError for anything but a ZPixmap of 24 or 32 bits a pixel."""
    if len(data) < 100:
        raise ValueError("too short for a window dump")
    fields = struct.unpack(">25I", data[:100])
    header_size, version, pixmap_format = fields[0], fields[1], fields[2]
    width, height, byte_order = fields[4], fields[5], fields[7]
    bits_per_pixel, bytes_per_line = fields[11], fields[12]
    masks = fields[14:17]
    colours = fields[19]
    if version != 7 or pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise ValueError("not a 24- or 32-bit ZPixmap dump")
    if bytes_per_line < width * (bits_per_pixel // 8):
        raise ValueError("the dump's lines are shorter than its width")
    start = header_size + 12 * colours
    if start + bytes_per_line * height > len(data):
        raise ValueError("the dump holds fewer pixels than its header says")
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"
    shifts = [_shift(mask) for mask in masks]
    places = _byte_places(masks, shifts, step, order)
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
        row = bytearray(3 * width)
        if places is not None:
            # Each colour a whole byte of the pixel: cut it out of the line as a slice.
            for c in range(3):
                row[c::3] = line[places[c]::step]
            rows.append(row)
            continue
        for x in range(width):
            value = int.from_bytes(line[x * step:(x + 1) * step], order)
            for c in range(3):
                row[3 * x + c] = (value & masks[c]) >> shifts[c]
        rows.append(row)
    return Image(width, height, rows)
