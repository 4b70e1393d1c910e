#!/usr/bin/env python3
"""Reads every COLLADA document of a folder with an XML reader of its own and checks it against the COLLADA
1.4.1 schema's element and attribute table for the elements such a document uses: each element's name under
its parent, each attribute among those the schema declares for it, every id unique and every "#" reference
naming an id of the document."""

import pathlib
import sys
import xml.etree.ElementTree as ElementTree

NAMESPACE = "{http://www.collada.org/2005/11/COLLADASchema}"

# Element: (children the schema allows, attributes it declares), from the COLLADA 1.4.1 schema.
SCHEMA = {
    "COLLADA": ({"asset", "library_animations", "library_animation_clips", "library_cameras",
                 "library_controllers", "library_effects", "library_force_fields", "library_geometries",
                 "library_images", "library_lights", "library_materials", "library_nodes",
                 "library_physics_materials", "library_physics_models", "library_physics_scenes",
                 "library_visual_scenes", "scene", "extra"}, {"version", "base"}),
    "library_geometries": ({"asset", "geometry", "extra"}, {"id", "name"}),
    "geometry": ({"asset", "convex_mesh", "mesh", "spline", "extra"}, {"id", "name"}),
    "mesh": ({"source", "vertices", "lines", "linestrips", "polygons", "polylist", "triangles", "trifans",
              "tristrips", "extra"}, set()),
    "source": ({"asset", "IDREF_array", "Name_array", "bool_array", "float_array", "int_array",
                "technique_common", "technique"}, {"id", "name"}),
    "float_array": (set(), {"id", "name", "count", "digits", "magnitude"}),
    "technique_common": ({"accessor"}, set()),
    "accessor": ({"param"}, {"count", "offset", "source", "stride"}),
    "param": (set(), {"name", "sid", "semantic", "type"}),
    "vertices": ({"input", "extra"}, {"id", "name"}),
    "input": (set(), {"offset", "semantic", "source", "set"}),
    "triangles": ({"input", "p", "extra"}, {"name", "count", "material"}),
    "p": (set(), set()),
    "library_visual_scenes": ({"asset", "visual_scene", "extra"}, {"id", "name"}),
    "visual_scene": ({"asset", "node", "evaluate_scene", "extra"}, {"id", "name"}),
    "node": ({"asset", "lookat", "matrix", "rotate", "scale", "skew", "translate", "instance_camera",
              "instance_controller", "instance_geometry", "instance_light", "instance_node", "node", "extra"},
             {"id", "name", "sid", "type", "layer"}),
    "translate": (set(), {"sid"}),
    "rotate": (set(), {"sid"}),
    "scale": (set(), {"sid"}),
    "instance_geometry": ({"bind_material", "extra"}, {"sid", "name", "url"}),
    "scene": ({"instance_physics_scene", "instance_visual_scene", "extra"}, set()),
    "instance_visual_scene": ({"extra"}, {"sid", "name", "url"}),
}
# Inputs of vertices take no offset or set; those of the primitives do.
UNSHARED_INPUT = {"semantic", "source"}
REFERENCES = {"source", "url"}


def check(path):
    problems = []
    root = ElementTree.parse(path).getroot()
    if root.tag != NAMESPACE + "COLLADA" or root.get("version") != "1.4.1":
        problems.append("the root is not a COLLADA 1.4.1 element")
    ids = {}
    references = []

    def walk(element, parent_name):
        if not element.tag.startswith(NAMESPACE):
            problems.append(f"{element.tag} is outside the COLLADA namespace")
            return
        name = element.tag[len(NAMESPACE):]
        if name not in SCHEMA:
            problems.append(f"{name} is not an element of the table")
            return
        if parent_name is not None and name not in SCHEMA[parent_name][0]:
            problems.append(f"{name} may not stand in {parent_name}")
        allowed = SCHEMA[name][1]
        if name == "input" and parent_name == "vertices":
            allowed = UNSHARED_INPUT
        for attribute, value in element.attrib.items():
            if attribute not in allowed:
                problems.append(f"{name} has no attribute {attribute}")
            if attribute == "id":
                if value in ids:
                    problems.append(f"the id {value} is used twice")
                ids[value] = name
            if attribute in REFERENCES and value.startswith("#"):
                references.append(value[1:])
        for child in element:
            walk(child, name)

    walk(root, None)
    for reference in references:
        if reference not in ids:
            problems.append(f"#{reference} names no id")
    return problems


def main():
    folder = pathlib.Path(sys.argv[1])
    documents = sorted(folder.glob("*.dae"))
    if not documents:
        print(f"no documents in {folder}")
        return 1
    failed = False
    for document in documents:
        for problem in check(document):
            print(f"{document.name}: {problem}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
