"""The window-dump reader against dumps made here in every layout an X server may use."""
import os
import struct
import sys
import tempfile
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xwdimage  # noqa: E402

WIDTH, HEIGHT = 5, 3


def colour_at(x, y):
    return (40 * x + 7) % 256, (90 * y + 3 * x) % 256, (17 * x * y + 200) % 256


def make_dump(bits, byte_order, masks, pad=0, colours=0, header_extra=0):
    """A ZPixmap dump of WIDTH x HEIGHT pixels whose colours are colour_at, laid out as asked."""
    step = bits // 8
    bytes_per_line = WIDTH * step + pad
    header_size = 100 + header_extra
    fields = [0] * 25
    fields[0], fields[1], fields[2] = header_size, 7, 2
    fields[3], fields[4], fields[5] = 24, WIDTH, HEIGHT
    fields[7], fields[11], fields[12] = byte_order, bits, bytes_per_line
    fields[14], fields[15], fields[16] = masks
    fields[19] = colours
    out = bytearray(struct.pack(">25I", *fields) + b"\0" * header_extra + b"\0" * (12 * colours))
    order = "little" if byte_order == 0 else "big"

    def place(value, mask):
        shift = (mask & -mask).bit_length() - 1
        return (value << shift) & mask

    for y in range(HEIGHT):
        for x in range(WIDTH):
            r, g, b = colour_at(x, y)
            pixel = place(r, masks[0]) | place(g, masks[1]) | place(b, masks[2])
            out += pixel.to_bytes(step, order)
        out += b"\xAB" * pad
    return bytes(out)


class ReadsEveryLayout(unittest.TestCase):
    LAYOUTS = [
        # bits, byte order (0 little, 1 big), red, green, blue masks
        (32, 0, (0xFF0000, 0x00FF00, 0x0000FF)),
        (32, 1, (0xFF0000, 0x00FF00, 0x0000FF)),
        (32, 0, (0x0000FF, 0x00FF00, 0xFF0000)),
        (32, 1, (0xFF000000, 0x00FF0000, 0x0000FF00)),
        (24, 0, (0xFF0000, 0x00FF00, 0x0000FF)),
        (24, 1, (0xFF0000, 0x00FF00, 0x0000FF)),
        (24, 1, (0x0000FF, 0x00FF00, 0xFF0000)),
        (32, 0, (0x3FC00000, 0x003FC000, 0x00003FC0)),  # colours not on byte bounds
    ]

    def test_each_layout_gives_the_colours_it_was_made_with(self):
        for bits, byte_order, masks in self.LAYOUTS:
            for pad, colours, extra in ((0, 0, 0), (3, 2, 8)):
                with self.subTest(bits=bits, byte_order=byte_order, masks=[hex(m) for m in masks], pad=pad):
                    image = xwdimage.read_xwd(make_dump(bits, byte_order, masks, pad, colours, extra))
                    self.assertEqual((image.width, image.height), (WIDTH, HEIGHT))
                    for y in range(HEIGHT):
                        for x in range(WIDTH):
                            self.assertEqual(image.pixel(x, y), colour_at(x, y), (x, y))

    def test_the_png_holds_the_same_pixels(self):
        image = xwdimage.read_xwd(make_dump(32, 0, (0xFF0000, 0x00FF00, 0x0000FF)))
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "shot.png")
            image.write_png(path)
            with open(path, "rb") as png:
                data = png.read()
        self.assertTrue(data.startswith(b"\x89PNG\r\n\x1a\n"))
        length = struct.unpack(">I", data[33:37])[0]
        raw = zlib.decompress(data[41:41 + length])
        line = 1 + 3 * WIDTH
        for y in range(HEIGHT):
            self.assertEqual(raw[y * line], 0)
            self.assertEqual(raw[y * line + 1:(y + 1) * line],
                             bytes(v for x in range(WIDTH) for v in colour_at(x, y)))


class RefusesWhatItCannotRead(unittest.TestCase):
    def test_refusals(self):
        good = make_dump(32, 0, (0xFF0000, 0x00FF00, 0x0000FF))

        def with_field(index, value):
            data = bytearray(good)
            data[4 * index:4 * index + 4] = struct.pack(">I", value)
            return bytes(data)

        cases = {
            "too short": good[:60],
            "another version": with_field(1, 6),
            "not a ZPixmap": with_field(2, 1),
            "16 bits a pixel": with_field(11, 16),
            "pixels cut off": good[:-1],
            "lines shorter than the width": with_field(12, 4 * WIDTH - 1),
        }
        for name, data in cases.items():
            with self.subTest(name):
                with self.assertRaises(ValueError):
                    xwdimage.read_xwd(data)


if __name__ == "__main__":
    unittest.main()
