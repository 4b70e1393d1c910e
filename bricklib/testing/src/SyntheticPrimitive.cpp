/*
 * Describes small made-up bricks as plain data and turns one description into either a live
 * Primitive or the XML text of a primitive file. The factory functions fill in a bounding box,
 * collision volumes and connection fields. Build and ToXML then walk the same lists, through
 * MakeField and FieldXML for the fields, so both forms must be kept in step when a field kind or a
 * volume shape is added. Either conversion leaves the description unchanged.
 */
#include "bricklib/SyntheticPrimitive.h"

#include "bricklib/ConnectionFieldCreation.h"
#include "bricklib/ConnectionFieldPlanar.h"
#include "bricklib/Primitive.h"

#include <cstdio>

namespace BRIK::Testing
{

namespace
{

AxisAngleTransform At(float x, float y, float z, float angle = 0.0f, const Vector3& axis = Vector3(0, 1, 0))
{
    AxisAngleTransform t;
    t.angle = angle;
    t.axis = axis;
    t.translation.Set(x, y, z);
    return t;
}

// Makes a field without a grid: width and height keep their defaults, and kinds that have no
// length are given 0, which neither MakeField nor FieldXML reads for them.
SyntheticPrimitive::Field Line(SyntheticPrimitive::FieldKind kind, int32_t type, float length,
                               const AxisAngleTransform& placement = AxisAngleTransform())
{
    SyntheticPrimitive::Field field;
    field.kind = kind;
    field.type = type;
    field.length = length;
    field.placement = placement;
    return field;
}

// Starts a shape centred on the origin, where size is a half extent: 0.2 gives a bounding box from
// -0.2 to 0.2 and one box volume with half extents of 0.2. Callers rely on volumes[0] being there.
SyntheticPrimitive Shape(uint32_t designID, float size)
{
    SyntheticPrimitive shape;
    shape.designID = designID;
    shape.bounding = PrimitiveBox(-size, -size, -size, size, size, size);
    SyntheticPrimitive::Volume volume;
    volume.size.Set(size, size, size);
    shape.volumes.push_back(volume);
    return shape;
}

// Nine significant digits are enough for a float to come back unchanged when the text is parsed,
// so 0.1f is written as 0.100000001. The longest such text, with sign and exponent, fits well
// within the 32 characters.
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
    return text;
}

std::string Placement(const AxisAngleTransform& t)
{
    return " angle=\"" + Number(t.angle) + "\" ax=\"" + Number(t.axis.x) + "\" ay=\"" + Number(t.axis.y) +
           "\" az=\"" + Number(t.axis.z) + "\" tx=\"" + Number(t.translation.x) + "\" ty=\"" +
           Number(t.translation.y) + "\" tz=\"" + Number(t.translation.z) + "\"";
}

// Returns null for a kind outside the enumeration, which makes Build fail as a whole. The caller
// takes over the field that is returned.
ConnectionField* MakeField(const SyntheticPrimitive::Field& field)
{
    const Matrix3D m = field.placement.Build();
    using Kind = SyntheticPrimitive::FieldKind;
    switch (field.kind)
    {
    case Kind::Planar:
        return CreatePlanarField(m, field.type, field.width, field.height);
    case Kind::Hinge:
        return CreateHingeField(m, field.type, false);
    case Kind::Axle:
        return CreateAxleField(m, field.type, field.length, false, false, false);
    case Kind::Ball:
        return CreateBallField(m, field.type);
    case Kind::Rail:
        return CreateRailField(m, field.type, field.length);
    case Kind::Slider:
        return CreateSliderField(m, field.type, field.length, false, false);
    }
    return nullptr;
}

// Writes the values that MakeField passes on: the grid size for planar fields, the length for
// axles, rails and sliders, neither for hinges and balls. Two tags differ from the names of their
// kinds, Simple2DField and Axel. An unknown kind gives empty text, so the field is left out
// instead of failing.
std::string FieldXML(const SyntheticPrimitive::Field& field)
{
    using Kind = SyntheticPrimitive::FieldKind;
    const std::string type = " type=\"" + std::to_string(field.type) + "\"";
    const std::string length = " length=\"" + Number(field.length) + "\"";
    const std::string placement = Placement(field.placement);
    switch (field.kind)
    {
    case Kind::Planar:
        return "<Simple2DField" + type + " width=\"" + std::to_string(field.width) + "\" height=\"" +
               std::to_string(field.height) + "\"" + placement + "/>";
    case Kind::Hinge:
        return "<Hinge" + type + placement + "/>";
    case Kind::Axle:
        return "<Axel" + type + length + placement + "/>";
    case Kind::Ball:
        return "<Ball" + type + placement + "/>";
    case Kind::Rail:
        return "<Rail" + type + length + placement + "/>";
    case Kind::Slider:
        return "<Slider" + type + length + placement + "/>";
    }
    return std::string();
}

} // namespace

// Unlike the shapes made by Shape, a brick has its corner at the origin and grows along the
// positive axes. The box volume takes half extents, so it is placed at the centre to fill the
// bounding box exactly.
SyntheticPrimitive SyntheticPrimitive::Brick(uint32_t designID, uint32_t w, uint32_t d, float height)
{
    SyntheticPrimitive shape;
    shape.designID = designID;
    const float x = kPitch * static_cast<float>(w);
    const float z = kPitch * static_cast<float>(d);
    shape.bounding = PrimitiveBox(0, 0, 0, x, height, z);
    Volume body;
    body.size.Set(x / 2, height / 2, z / 2);
    body.placement = At(x / 2, height / 2, z / 2);
    shape.volumes.push_back(body);
    // Knobs lie at the top face and tubes at the bottom face. Both grids have two cells per unit
    // of size, so a 2 x 4 brick gets fields of 4 by 8.
    for (const auto& [type, y] : {std::pair<int32_t, float>(kKnobs, height), {kTubes, 0.0f}})
    {
        Field field;
        field.type = type;
        field.width = 2 * w;
        field.height = 2 * d;
        field.placement = At(0, y, 0);
        shape.fields.push_back(field);
    }
    return shape;
}

SyntheticPrimitive SyntheticPrimitive::Plate(uint32_t designID, uint32_t w, uint32_t d)
{
    return Brick(designID, w, d, kPlateHeight);
}

SyntheticPrimitive SyntheticPrimitive::HingeSide(uint32_t designID, bool second)
{
    SyntheticPrimitive shape = Shape(designID, 0.2f);
    shape.fields.push_back(Line(FieldKind::Hinge, second ? 3 : 2, 0.0f));
    return shape;
}

SyntheticPrimitive SyntheticPrimitive::Ball(uint32_t designID)
{
    SyntheticPrimitive shape = Shape(designID, 0.2f);
    // Turns the box volume from Shape into a sphere. Build and ToXML take the radius from size.x
    // alone.
    shape.volumes[0].sphere = true;
    shape.volumes[0].size.Set(0.2f, 0.2f, 0.2f);
    shape.fields.push_back(Line(FieldKind::Ball, 7, 0.0f));
    return shape;
}

SyntheticPrimitive SyntheticPrimitive::Socket(uint32_t designID)
{
    SyntheticPrimitive shape = Shape(designID, 0.3f);
    shape.fields.push_back(Line(FieldKind::Ball, 6, 0.0f));
    return shape;
}

SyntheticPrimitive SyntheticPrimitive::Axle(uint32_t designID)
{
    SyntheticPrimitive shape = Shape(designID, 0.2f);
    shape.fields.push_back(Line(FieldKind::Axle, 2, 0.4f));
    return shape;
}

SyntheticPrimitive SyntheticPrimitive::Hole(uint32_t designID)
{
    SyntheticPrimitive shape = Shape(designID, 0.8f);
    // The field is as long as the whole box: 1.6 is twice the half extent of 0.8. The axle and
    // both rail shapes keep the same proportion.
    shape.fields.push_back(Line(FieldKind::Axle, 3, 1.6f));
    return shape;
}

SyntheticPrimitive SyntheticPrimitive::Rail(uint32_t designID)
{
    SyntheticPrimitive shape = Shape(designID, 1.0f);
    shape.fields.push_back(Line(FieldKind::Rail, 4, 2.0f));
    return shape;
}

SyntheticPrimitive SyntheticPrimitive::RailSlider(uint32_t designID)
{
    SyntheticPrimitive shape = Shape(designID, 0.5f);
    shape.fields.push_back(Line(FieldKind::Rail, 5, 1.0f));
    return shape;
}

// Makes a primitive with a single bone that carries every volume and field. The primitive, its
// geometry and the bone share one bounding box. Returns null when a field can't be made, and the
// half-built primitive is then released by its RefPointer.
RefPointer<Primitive> SyntheticPrimitive::Build(BrickDatabase* database) const
{
    RefPointer<Primitive> primitive(new Primitive(database, designID));
    primitive->faceCount = faces;
    primitive->subMaterialRedirect = subMaterialRedirect;
    // Fills the table up so that each remaining face maps to itself: with three faces, a table of
    // {4} becomes {4, 1, 2}. A table that already covers the faces is kept as it is.
    for (uint32_t i = static_cast<uint32_t>(subMaterialRedirect.size()); i < faces; ++i)
        primitive->subMaterialRedirect.push_back(i);
    primitive->bounding = bounding;
    primitive->geometryBounding = bounding;
    Primitive::Bone bone;
    bone.bounding = bounding;
    for (const Volume& volume : volumes)
    {
        Primitive::CollisionVolume record;
        record.type = volume.sphere ? 1 : 0;
        record.size = volume.sphere ? Vector3(volume.size.x, volume.size.x, volume.size.x) : volume.size;
        record.transformation = volume.placement.Build();
        bone.collisionVolumes.push_back(record);
    }
    for (const Field& field : fields)
    {
        RefPointer<ConnectionField> made(MakeField(field));
        if (!made)
            return nullptr;
        bone.connectionFields.push_back(made);
    }
    primitive->bones.push_back(std::move(bone));
    for (const auto& [name, value] : annotations)
        primitive->annotations[String(name.c_str())] = String(value.c_str());
    return primitive;
}

std::string SyntheticPrimitive::ToXML() const
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BRIKPrimitive versionMajor=\"1\" "
                      "versionMinor=\"0\">\n";
    xml += "<Bounding><AABB minX=\"" + Number(bounding.minX) + "\" minY=\"" + Number(bounding.minY) +
           "\" minZ=\"" + Number(bounding.minZ) + "\" maxX=\"" + Number(bounding.maxX) + "\" maxY=\"" +
           Number(bounding.maxY) + "\" maxZ=\"" + Number(bounding.maxZ) + "\"/></Bounding>\n";
    // Empty volume, field and annotation lists leave out their whole element, while the bounding
    // box and the decoration are always written.
    if (!volumes.empty())
    {
        xml += "<Collision>";
        for (const Volume& volume : volumes)
            xml +=
                volume.sphere
                    ? "<Sphere radius=\"" + Number(volume.size.x) + "\"" + Placement(volume.placement) + "/>"
                    : "<Box sX=\"" + Number(volume.size.x) + "\" sY=\"" + Number(volume.size.y) + "\" sZ=\"" +
                          Number(volume.size.z) + "\"" + Placement(volume.placement) + "/>";
        xml += "</Collision>\n";
    }
    if (!fields.empty())
    {
        xml += "<Connectivity>";
        for (const Field& field : fields)
            xml += FieldXML(field);
        xml += "</Connectivity>\n";
    }
    xml += "<Decoration faces=\"" + std::to_string(faces) + "\"";
    // Only the entries that were given are written, without the filling up that Build does, so a
    // short table reaches the reader short.
    if (!subMaterialRedirect.empty())
    {
        xml += " subMaterialRedirectLookupTable=\"";
        for (size_t i = 0; i < subMaterialRedirect.size(); ++i)
            xml += (i ? "," : "") + std::to_string(subMaterialRedirect[i]);
        xml += "\"";
    }
    xml += "/>\n";
    if (!annotations.empty())
    {
        xml += "<Annotations>";
        // The name becomes the attribute itself, as in Category="Decor", one element per
        // annotation. Names and values go in as they stand, so they must already be valid in XML.
        for (const auto& [name, value] : annotations)
            xml += "<Annotation " + name + "=\"" + value + "\"/>";
        xml += "</Annotations>\n";
    }
    xml += "</BRIKPrimitive>\n";
    return xml;
}

} // namespace BRIK::Testing
