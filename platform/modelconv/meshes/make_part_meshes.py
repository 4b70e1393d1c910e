#!/usr/bin/env python3
"""Writes the part meshes of the model converter: one small glTF binary per part design, named m<design>.glb,
into the folder given. Each is the design's body (its bounding box from the brick archive's primitive) with
its knobs on top, as one surface in the part's own space (y up)."""
import json
import struct
import sys
from pathlib import Path

# design: (size x, y, z of the body, knob columns along x, knob rows along z)
DESIGNS = {
    10: ((0.8, 1.2, 0.8), 2, 1),
    11: ((1.6, 1.2, 0.8), 4, 1),
}
KNOB_SIDE = 0.24
KNOB_HEIGHT = 0.17


def box(low, high, positions, normals, indices):
    for axis in range(3):
        u, v = (axis + 1) % 3, (axis + 2) % 3
        for side in (0, 1):
            first = len(positions) // 3
            for corner in range(4):
                p = [0.0, 0.0, 0.0]
                p[axis] = high[axis] if side else low[axis]
                p[u] = high[u] if corner in (1, 2) else low[u]
                p[v] = high[v] if corner >= 2 else low[v]
                n = [0.0, 0.0, 0.0]
                n[axis] = 1.0 if side else -1.0
                positions.extend(p)
                normals.extend(n)
            if side:
                indices.extend([first, first + 1, first + 2, first, first + 2, first + 3])
            else:
                indices.extend([first, first + 2, first + 1, first, first + 3, first + 2])


def mesh(size, columns, rows):
    positions, normals, indices = [], [], []
    box((0.0, 0.0, 0.0), size, positions, normals, indices)
    pitch_x, pitch_z = size[0] / columns, size[2] / rows
    for column in range(columns):
        for row in range(rows):
            cx, cz = pitch_x * (column + 0.5), pitch_z * (row + 0.5)
            box((cx - KNOB_SIDE / 2, size[1], cz - KNOB_SIDE / 2),
                (cx + KNOB_SIDE / 2, size[1] + KNOB_HEIGHT, cz + KNOB_SIDE / 2), positions, normals, indices)
    return positions, normals, indices


def glb(positions, normals, indices):
    binary = struct.pack("<%df" % len(positions), *positions)
    binary += struct.pack("<%df" % len(normals), *normals)
    binary += struct.pack("<%dI" % len(indices), *indices)
    count = len(positions) // 3
    low = [min(positions[i::3]) for i in range(3)]
    high = [max(positions[i::3]) for i in range(3)]
    document = {
        "asset": {"version": "2.0"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"name": "part", "mesh": 0}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1}, "indices": 2, "material": 0}]}],
        "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1]}}],
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": count, "type": "VEC3", "min": low, "max": high},
            {"bufferView": 1, "componentType": 5126, "count": count, "type": "VEC3"},
            {"bufferView": 2, "componentType": 5125, "count": len(indices), "type": "SCALAR"},
        ],
        "bufferViews": [
            {"buffer": 0, "byteOffset": 0, "byteLength": 12 * count},
            {"buffer": 0, "byteOffset": 12 * count, "byteLength": 12 * count},
            {"buffer": 0, "byteOffset": 24 * count, "byteLength": 4 * len(indices)},
        ],
        "buffers": [{"byteLength": len(binary)}],
    }
    text = json.dumps(document, separators=(",", ":"), sort_keys=True).encode()
    text += b" " * (-len(text) % 4)
    binary += b"\0" * (-len(binary) % 4)
    body = struct.pack("<II", len(text), 0x4E4F534A) + text + struct.pack("<II", len(binary), 0x004E4942) + binary
    return struct.pack("<III", 0x46546C67, 2, 12 + len(body)) + body


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for design, (size, columns, rows) in DESIGNS.items():
        (folder / ("m%d.glb" % design)).write_bytes(glb(*mesh(size, columns, rows)))


if __name__ == "__main__":
    main()
