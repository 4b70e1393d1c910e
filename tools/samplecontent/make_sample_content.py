#!/usr/bin/env python3
"""Writes the sample zone's models as glTF binaries from the short descriptions beside this script.

usage: make_sample_content.py DESCRIPTION OUTPUT_FOLDER [STAMP]

DESCRIPTION is one description file or a folder, of which every "*.json" file is read in name order as one
description (their models, images and shared sequence sets together).

Four kinds of model: "boxes" (coloured boxes, one material each; with a "mesh" name the boxes of one colour
are a single geometry of that name), "dome" (the sky: a sphere seen from inside, zenith colour above 20
degrees, horizon colour down to the horizon, ground colour below it), "figure" (boxes skinned to a tree of
joints, one joint per box, with sequences that swing joints by the given angles) and "rigid" (boxes on one
body node below the top node, with named nodes and named parts, each a mesh of its own, on the body, and
sequences that move and turn the body through the given keys; with no boxes it is a sequence file). Every
box face carries texture coordinates over the whole image. A text in a model's sequence list names a set of
sequences shared by several models ("sequence_sets"). "images" are pictures of coloured rectangles: PNG
(the front end's face and torso designs), for a ".tga" file an uncompressed 32-bit TGA (the world editor's
brush) or, for a ".dds" file, an uncompressed 32-bit DDS (the textures the
shader kinds name). "cursors" are the input's cursor files (".cur", 32-bit with their mask) drawn the same way
with a hotspot; a rectangle list may name a shared one ("shapes"), and a cursor "like" another is that one in
grey. Sequences loop unless "clamp" is set; their
text keys, which the skinned render component reads, and their clamping are "textkeys.<sequence>" and
"cycle.<sequence>" extras of the top node. Only the standard library is used, so the build needs nothing
beyond python3.
"""
import json
import math
import os
import struct
import sys
import zlib

FLOAT, USHORT = 5126, 5123
ARRAY_BUFFER, ELEMENT_ARRAY_BUFFER = 34962, 34963


class Gltf:
    """Collects buffer views, accessors, materials and meshes of one binary."""

    def __init__(self):
        self.bin = bytearray()
        self.doc = {"asset": {"version": "2.0", "generator": "make_sample_content.py"},
                    "buffers": [], "bufferViews": [], "accessors": [], "materials": [], "meshes": [],
                    "nodes": [], "scenes": [{"nodes": [0]}], "scene": 0}

    def view(self, data, target=None):
        while len(self.bin) % 4:
            self.bin.append(0)
        view = {"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)}
        if target is not None:
            view["target"] = target
        self.bin.extend(data)
        self.doc["bufferViews"].append(view)
        return len(self.doc["bufferViews"]) - 1

    def accessor(self, values, kind, component=FLOAT, target=ARRAY_BUFFER, bounds=False):
        width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}[kind]
        flat = [v for item in values for v in (item if isinstance(item, (list, tuple)) else [item])]
        fmt = "<%d%s" % (len(flat), "f" if component == FLOAT else "H")
        accessor = {"bufferView": self.view(struct.pack(fmt, *flat), target), "componentType": component,
                    "count": len(flat) // width, "type": kind}
        if bounds:
            accessor["min"] = [min(flat[i::width]) for i in range(width)]
            accessor["max"] = [max(flat[i::width]) for i in range(width)]
        self.doc["accessors"].append(accessor)
        return len(self.doc["accessors"]) - 1

    def material(self, colour, double_sided=False):
        self.doc["materials"].append({"pbrMetallicRoughness": {"baseColorFactor": list(colour) + [1.0],
                                                                "metallicFactor": 0.0},
                                      "doubleSided": double_sided})
        return len(self.doc["materials"]) - 1

    def primitive(self, positions, normals, indices, material, joint=None, uvs=None):
        attributes = {"POSITION": self.accessor(positions, "VEC3", bounds=True),
                      "NORMAL": self.accessor(normals, "VEC3")}
        if uvs is not None:
            attributes["TEXCOORD_0"] = self.accessor(uvs, "VEC2")
        if joint is not None:
            attributes["JOINTS_0"] = self.accessor([[joint, 0, 0, 0]] * len(positions), "VEC4", USHORT)
            attributes["WEIGHTS_0"] = self.accessor([[1.0, 0.0, 0.0, 0.0]] * len(positions), "VEC4")
        return {"attributes": attributes, "material": material,
                "indices": self.accessor(indices, "SCALAR", USHORT, ELEMENT_ARRAY_BUFFER)}

    def node(self, **fields):
        self.doc["nodes"].append(fields)
        return len(self.doc["nodes"]) - 1

    def write(self, path):
        self.doc["buffers"] = [{"byteLength": len(self.bin)}]
        # glTF lists hold at least one item: a sequence file has no materials or meshes, a view no data.
        if not self.bin:
            for kind in ("buffers", "bufferViews", "accessors"):
                self.doc[kind] = []
        for kind in ("materials", "meshes", "buffers", "bufferViews", "accessors"):
            if not self.doc[kind]:
                del self.doc[kind]
        text = json.dumps(self.doc, separators=(",", ":")).encode()
        text += b" " * (-len(text) % 4)
        while len(self.bin) % 4:
            self.bin.append(0)
        body = struct.pack("<II", len(text), 0x4E4F534A) + text
        if self.bin:
            body += struct.pack("<II", len(self.bin), 0x004E4942) + bytes(self.bin)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(struct.pack("<III", 0x46546C67, 2, 12 + len(body)) + body)


def box(centre, size):
    """24 vertices with flat normals, each face's texture coordinates over the whole image, and 12
    counter-clockwise triangles facing out."""
    positions, normals, uvs, indices = [], [], [], []
    for axis in range(3):
        for sign in (1.0, -1.0):
            u, v = [(axis + 1) % 3, (axis + 2) % 3][::1 if sign > 0 else -1]
            base = len(positions)
            for a, b in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                uvs.append([(a + 1) * 0.5, (1 - b) * 0.5])
                p = [0.0, 0.0, 0.0]
                p[axis] = sign * 0.5
                p[u] = a * 0.5
                p[v] = b * 0.5
                positions.append([centre[i] + p[i] * size[i] for i in range(3)])
                n = [0.0, 0.0, 0.0]
                n[axis] = sign
                normals.append(n)
            indices += [base, base + 1, base + 2, base, base + 2, base + 3]
    return positions, normals, uvs, indices


def make_boxes_mesh(model, gltf, mesh_name):
    primitives = []
    for part in model["boxes"]:
        positions, normals, uvs, indices = box(part["centre"], part["size"])
        primitives.append(gltf.primitive(positions, normals, indices, gltf.material(part["colour"]), uvs=uvs))
    gltf.doc["meshes"].append({"name": mesh_name, "primitives": primitives})
    return len(gltf.doc["meshes"]) - 1


def make_named_mesh(model, gltf):
    """One primitive per colour, so that the mesh is a single geometry of the model's "mesh" name when its
    boxes share a colour (a hair style, which the avatar finds by that name and colours as the player chose)."""
    by_colour = {}
    for part in model["boxes"]:
        by_colour.setdefault(tuple(part["colour"]), []).append(part)
    primitives = []
    for colour, parts in by_colour.items():
        positions, normals, uvs, indices = [], [], [], []
        for part in parts:
            p, n, u, i = box(part["centre"], part["size"])
            indices += [len(positions) + k for k in i]
            positions += p
            normals += n
            uvs += u
        primitives.append(gltf.primitive(positions, normals, indices, gltf.material(list(colour)), uvs=uvs))
    gltf.doc["meshes"].append({"name": model["mesh"], "primitives": primitives})


def make_boxes(model, gltf):
    if "mesh" in model:
        make_named_mesh(model, gltf)
    else:
        make_boxes_mesh(model, gltf, "shape")
    gltf.node(name=os.path.splitext(os.path.basename(model["file"]))[0], mesh=0)


def make_dome(model, gltf):
    radius, rings, segments = model["radius"], 18, 24
    bands = {"zenith": ([], [], []), "horizon": ([], [], []), "ground": ([], [], [])}
    for ring in range(rings):
        # A whole sphere, ten degrees a ring: past the terrain's edge a camera that looks down sees the far
        # ground's colour below the horizon, never the clear colour or the sky.
        lat0 = math.radians(90.0 - ring * 180.0 / rings)
        lat1 = math.radians(90.0 - (ring + 1) * 180.0 / rings)
        upper = math.degrees(lat1)
        band = bands["zenith" if upper >= 20.0 - 1e-6 else "horizon" if upper >= -1e-6 else "ground"]
        for seg in range(segments):
            lon0 = 2.0 * math.pi * seg / segments
            lon1 = 2.0 * math.pi * (seg + 1) / segments
            corners = [(lat0, lon0), (lat1, lon0), (lat1, lon1), (lat0, lon1)]
            base = len(band[0])
            for lat, lon in corners:
                d = [math.cos(lat) * math.cos(lon), math.sin(lat), math.cos(lat) * math.sin(lon)]
                band[0].append([radius * c for c in d])
                band[1].append([-c for c in d])
            # Wound to face the centre.
            band[2].extend([base, base + 1, base + 2, base, base + 2, base + 3])
    primitives = [gltf.primitive(p, n, i, gltf.material(model[name], True))
                  for name, (p, n, i) in bands.items()]
    gltf.doc["meshes"].append({"name": "sky", "primitives": primitives})
    gltf.node(name="skydome", mesh=0)


def quaternion(degrees):
    """Rotation about x, then y, then z, as glTF's x, y, z, w."""
    q = [0.0, 0.0, 0.0, 1.0]
    for axis, angle in enumerate(degrees):
        half = math.radians(angle) * 0.5
        r = [0.0, 0.0, 0.0, math.cos(half)]
        r[axis] = math.sin(half)
        x1, y1, z1, w1 = r
        x2, y2, z2, w2 = q
        q = [w1 * x2 + x1 * w2 + y1 * z2 - z1 * y2, w1 * y2 - x1 * z2 + y1 * w2 + z1 * x2,
             w1 * z2 + x1 * y2 - y1 * x2 + z1 * w2, w1 * w2 - x1 * x2 - y1 * y2 - z1 * z2]
    return q


def sequence_extras(animations):
    """The text keys and the clamping of each sequence, as the engine reads them from the top node."""
    extras = {}
    for animation in animations:
        extras["textkeys." + animation["name"]] = "\n".join(animation["keys"])
        if animation.get("clamp"):
            extras["cycle." + animation["name"]] = "clamp"
    return extras


def make_figure(model, gltf):
    name = os.path.splitext(os.path.basename(model["file"]))[0]
    joints = model["joints"]
    index_of = {joint["name"]: i for i, joint in enumerate(joints)}
    absolute = []
    for joint in joints:
        parent = joint["parent"]
        origin = absolute[index_of[parent]] if parent is not None else [0.0, 0.0, 0.0]
        absolute.append([origin[i] + joint["at"][i] for i in range(3)])

    root = gltf.node(name=name, children=[], extras=sequence_extras(model["animations"]))
    first_joint = len(gltf.doc["nodes"])
    for joint in joints:
        gltf.node(name=joint["name"], translation=joint["at"], children=[])
    for i, joint in enumerate(joints):
        if joint["parent"] is None:
            gltf.doc["nodes"][root]["children"].append(first_joint + i)
        else:
            gltf.doc["nodes"][first_joint + index_of[joint["parent"]]]["children"].append(first_joint + i)
    for node in gltf.doc["nodes"]:
        if node.get("children") == []:
            del node["children"]

    primitives = []
    for part in model["boxes"]:
        joint = index_of[part["joint"]]
        centre = [absolute[joint][i] + part["centre"][i] for i in range(3)]
        positions, normals, uvs, indices = box(centre, part["size"])
        primitives.append(gltf.primitive(positions, normals, indices, gltf.material(part["colour"]), joint,
                                         uvs))
    gltf.doc["meshes"].append({"name": name + "_body", "primitives": primitives})
    inverse_binds = [[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -p[0], -p[1], -p[2], 1] for p in absolute]
    gltf.doc["skins"] = [{"joints": [first_joint + i for i in range(len(joints))], "skeleton": first_joint,
                          "inverseBindMatrices": gltf.accessor(inverse_binds, "MAT4", target=None)}]
    body = gltf.node(name=name + "_body", mesh=0, skin=0)
    gltf.doc["nodes"][root]["children"].append(body)

    gltf.doc["animations"] = []
    steps = 8
    for animation in model["animations"]:
        length = animation["length"]
        times = gltf.accessor([length * k / steps for k in range(steps + 1)], "SCALAR", target=None,
                              bounds=True)
        samplers, channels = [], []
        for joint_name, swing in sorted(animation["swing"].items()):
            keys = []
            for k in range(steps + 1):
                phase = math.sin(2.0 * math.pi * k / steps)
                keys.append(quaternion([a * phase for a in swing]))
            samplers.append({"input": times, "output": gltf.accessor(keys, "VEC4", target=None),
                             "interpolation": "LINEAR"})
            channels.append({"sampler": len(samplers) - 1,
                             "target": {"node": first_joint + index_of[joint_name], "path": "rotation"}})
        gltf.doc["animations"].append({"name": animation["name"], "samplers": samplers, "channels": channels})


def make_rigid(model, gltf):
    name = os.path.splitext(os.path.basename(model["file"]))[0]
    root = gltf.node(name=name, children=[], extras=sequence_extras(model["animations"]))
    body_fields = {"name": model["body"]}
    if model.get("boxes"):
        make_boxes_mesh(model, gltf, model["body"])
        body_fields["mesh"] = 0
    body = gltf.node(**body_fields)
    gltf.doc["nodes"][root]["children"].append(body)
    points = [gltf.node(name=point, translation=at) for point, at in sorted(model.get("points", {}).items())]
    # Named sub-objects: each part's boxes are one mesh of the part's name (the geometry a program finds by
    # that name), on a node of its own below the body.
    for part in model.get("parts", []):
        mesh = make_boxes_mesh(part, gltf, part["name"])
        node = gltf.node(name=part["name"] + "_part", mesh=mesh, **({"translation": part["at"]} if "at" in part else {}))
        # A part "on" the top node stays put while the body moves.
        if part.get("on") == "top":
            gltf.doc["nodes"][root]["children"].append(node)
        else:
            points.append(node)
    if points:
        gltf.doc["nodes"][body]["children"] = points
    if "camera" in model:
        gltf.doc["nodes"][root]["children"] += add_view(model, gltf)
    named = {gltf.doc["nodes"][n].get("name"): n for n in range(len(gltf.doc["nodes"]))}

    # Each sequence moves the body through its keys (time, place, angles in degrees), linearly.
    gltf.doc["animations"] = []
    for animation in model["animations"]:
        keys = animation["moves"]
        times = gltf.accessor([key["at"] for key in keys], "SCALAR", target=None, bounds=True)
        places = gltf.accessor([key["to"] for key in keys], "VEC3", target=None)
        turns = gltf.accessor([quaternion(key["turn"]) for key in keys], "VEC4", target=None)
        samplers = [{"input": times, "output": places, "interpolation": "LINEAR"},
                    {"input": times, "output": turns, "interpolation": "LINEAR"}]
        # A sequence naming a node moves that node (a part's "<name>_part") instead of the body.
        moved = named[animation["node"]] if "node" in animation else body
        channels = [{"sampler": 0, "target": {"node": moved, "path": "translation"}},
                    {"sampler": 1, "target": {"node": moved, "path": "rotation"}}]
        gltf.doc["animations"].append({"name": animation["name"], "samplers": samplers, "channels": channels})


def make_view(model, gltf):
    """A camera and the lights it sees by: the camera looks down its node's -z (turned by the given degrees
    about x, y and z), an "ambient" light lights every side, a "directional" one shines down its node's -z.
    A view may also stand on a set: "boxes" made into one mesh "set" and named empty "points"."""
    root = gltf.node(name=os.path.splitext(os.path.basename(model["file"]))[0], children=[])
    scenery = []
    if model.get("boxes"):
        scenery.append(gltf.node(name="set", mesh=make_boxes_mesh(model, gltf, "set")))
    scenery += [gltf.node(name=point, translation=at) for point, at in sorted(model.get("points", {}).items())]
    gltf.doc["nodes"][root]["children"] = add_view(model, gltf) + scenery


def add_view(model, gltf):
    """The camera and lights of a view (or of a rigid model that carries them); their nodes."""
    camera = model["camera"]
    gltf.doc["cameras"] = [{"type": "perspective",
                            "perspective": {"yfov": math.radians(camera["yfov"]), "znear": camera["near"],
                                            "zfar": camera["far"], "aspectRatio": camera["aspect"]}}]
    children = [gltf.node(name=camera["name"], translation=camera["at"], rotation=quaternion(camera["turn"]),
                          camera=0)]
    lights = []
    for light in model.get("lights", []):
        lights.append({"type": light["type"], "color": light["colour"], "intensity": 1.0})
        children.append(gltf.node(name=light["name"], rotation=quaternion(light.get("turn", [0, 0, 0])),
                                  extensions={"KHR_lights_punctual": {"light": len(lights) - 1}}))
    if lights:
        gltf.doc["extensionsUsed"] = ["KHR_lights_punctual"]
        gltf.doc["extensions"] = {"KHR_lights_punctual": {"lights": lights}}
    return children


def draw(picture, shapes, grey=False):
    """The RGBA rows of a picture of the given size, transparent but for the listed rectangles ([x, y, width,
    height] in pixels from the top left, with an 8-bit RGB colour, opaque, or RGBA; a text names a shared list
    of them), drawn in order, each replacing what lies below it; in grey, each colour is its luminance."""
    width, height = picture["size"]
    pixels = [[(0, 0, 0, 0)] * width for _ in range(height)]
    rects = [rect for entry in picture["rects"] for rect in (shapes[entry] if isinstance(entry, str) else [entry])]
    for x0, y0, w, h, colour in rects:
        alpha = colour[3] if len(colour) > 3 else 255
        colour = colour[:3]
        if grey:
            colour = [round(0.3 * colour[0] + 0.59 * colour[1] + 0.11 * colour[2])] * 3
        for y in range(max(0, y0), min(height, y0 + h)):
            for x in range(max(0, x0), min(width, x0 + w)):
                pixels[y][x] = tuple(colour) + (alpha,)
    return pixels


def write_file(path, data):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def png(pixels):
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def dds(pixels):
    """An uncompressed 32-bit DDS without mip levels: caps, height, width, pitch and pixel format given, the
    pixels top-down as blue, green, red, alpha."""
    height, width = len(pixels), len(pixels[0])
    header = struct.pack("<4s7I44x", b"DDS ", 124, 0x100F, height, width, width * 4, 0, 0)
    header += struct.pack("<8I", 32, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    header += struct.pack("<5I", 0x1000, 0, 0, 0, 0)
    return header + b"".join(bytes((b, g, r, a)) for row in pixels for r, g, b, a in row)


def tga(pixels):
    """An uncompressed 32-bit TGA: the header with the top-left origin bit, the pixels top-down as blue, green,
    red, alpha."""
    height, width = len(pixels), len(pixels[0])
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    return header + b"".join(bytes((b, g, r, a)) for row in pixels for r, g, b, a in row)


def cursor(pixels, hotspot):
    """A cursor file of one 32-bit image: the directory, its entry with the hotspot, the bitmap header (twice
    the height: colour rows and mask rows), the colour rows bottom-up and the mask (set where transparent)."""
    height, width = len(pixels), len(pixels[0])
    colours = b"".join(bytes((b, g, r, a)) for row in reversed(pixels) for r, g, b, a in row)
    stride = (width + 31) // 32 * 4
    mask = b""
    for row in reversed(pixels):
        bits = bytearray(stride)
        for x, pixel in enumerate(row):
            if pixel[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    image = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 32, 0, len(colours) + len(mask), 0, 0, 0, 0)
    image += colours + mask
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, hotspot[0], hotspot[1], len(image), 6 + 16)
    return directory + entry + image


def write_image(image, path, shapes):
    pixels = draw(image, shapes)
    kind = os.path.splitext(path.lower())[1]
    write_file(path, dds(pixels) if kind == ".dds" else tga(pixels) if kind == ".tga" else png(pixels))


def write_cursors(cursors, folder, shapes):
    named = {entry["file"]: entry for entry in cursors}
    for entry in cursors:
        drawn = named[entry["like"]] if "like" in entry else entry
        write_file(os.path.join(folder, entry["file"]),
                   cursor(draw(drawn, shapes, grey="like" in entry), drawn.get("hotspot", [0, 0])))


def read_descriptions(path):
    """One description file, or every description of a folder joined in name order."""
    paths = [path]
    if os.path.isdir(path):
        paths = [os.path.join(path, name) for name in sorted(os.listdir(path)) if name.endswith(".json")]
    joined = {"sequence_sets": {}, "shapes": {}, "models": [], "images": [], "cursors": []}
    for each in paths:
        with open(each, encoding="utf-8") as source:
            part = json.load(source)
        for shared in ("sequence_sets", "shapes"):
            joined[shared].update(part.get(shared, {}))
        for listed in ("models", "images", "cursors"):
            joined[listed] += part.get(listed, [])
    return joined


def main(arguments):
    if len(arguments) not in (2, 3):
        sys.stderr.write(__doc__)
        return 2
    description = read_descriptions(arguments[0])
    makers = {"boxes": make_boxes, "dome": make_dome, "figure": make_figure, "rigid": make_rigid, "view": make_view}
    sets = description.get("sequence_sets", {})
    for model in description["models"]:
        # A text among the sequences names a shared set of them, listed in its place.
        if "animations" in model:
            model["animations"] = [a for entry in model["animations"]
                                   for a in (sets[entry] if isinstance(entry, str) else [entry])]
        gltf = Gltf()
        makers[model["kind"]](model, gltf)
        gltf.write(os.path.join(arguments[1], model["file"]))
    for image in description["images"]:
        write_image(image, os.path.join(arguments[1], image["file"]), description["shapes"])
    write_cursors(description["cursors"], arguments[1], description["shapes"])
    if len(arguments) == 3:
        with open(arguments[2], "w", encoding="utf-8") as stamp:
            files = [entry["file"] for entry in description["models"] + description["images"] +
                     description["cursors"]]
            stamp.write("\n".join(files) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
