#pragma once

#include "bricklib/AxisAngleTransform.h"
#include "bricklib/BasicArray.h"
#include "bricklib/PrimitiveBox.h"
#include "bricklib/RefPointer.h"

#include <cstdint>
#include <string>
#include <utility>

namespace BRIK
{
class BrickDatabase;
class Primitive;
} // namespace BRIK

namespace BRIK::Testing
{

// A brick shape made up for tests: one bone with a box, collision volumes and connection fields. The same
// description builds the primitive in code, through the connection fields' own creation functions, and
// writes the primitive file the brick database reads, so both roads give equal primitives. Lengths are in
// the library's units: a knob pitch of 0.8, a brick 0.96 high, a plate 0.32.
struct SyntheticPrimitive
{
    enum class FieldKind
    {
        Planar,
        Hinge,
        Axle,
        Ball,
        Rail,
        Slider,
    };

    struct Volume
    {
        bool sphere = false;
        // Box sizes as the file gives them (sX, sY, sZ); a sphere's radius in x.
        Vector3 size{0, 0, 0};
        AxisAngleTransform placement;
    };

    struct Field
    {
        FieldKind kind = FieldKind::Planar;
        int32_t type = 0;
        uint32_t width = 0;
        uint32_t height = 0;
        float length = 0.0f;
        AxisAngleTransform placement;
    };

    static constexpr float kBrickHeight = 0.96f;
    static constexpr float kPlateHeight = 0.32f;
    static constexpr float kPitch = 0.8f;
    // Planar field types: knobs on top, tubes underneath.
    static constexpr int32_t kKnobs = 3;
    static constexpr int32_t kTubes = 12;

    // A brick or plate of w x d knobs: a box volume, the knob field on top, the tube field below.
    static SyntheticPrimitive Brick(uint32_t designID, uint32_t w, uint32_t d, float height = kBrickHeight);
    static SyntheticPrimitive Plate(uint32_t designID, uint32_t w, uint32_t d);
    // Two sides of a hinge about the x axis at the shape's origin (types 2 and 3).
    static SyntheticPrimitive HingeSide(uint32_t designID, bool second);
    // A ball (type 7) and its socket (type 6), both centred at the origin.
    static SyntheticPrimitive Ball(uint32_t designID);
    static SyntheticPrimitive Socket(uint32_t designID);
    // An axle of length 0.4 (type 2) and a hole of length 1.6 (type 3) along y.
    static SyntheticPrimitive Axle(uint32_t designID);
    static SyntheticPrimitive Hole(uint32_t designID);
    // A rail of length 2 (type 4) along -z and the slider that rides it (rail type 5, length 1).
    static SyntheticPrimitive Rail(uint32_t designID);
    static SyntheticPrimitive RailSlider(uint32_t designID);

    // The primitive for a database (may be null) built in code; null when a field cannot be made.
    RefPointer<Primitive> Build(BrickDatabase* database = nullptr) const;
    // The primitive file of the same shape.
    std::string ToXML() const;

    uint32_t designID = 0;
    uint32_t faces = 1;
    BasicArray<uint32_t> subMaterialRedirect;
    PrimitiveBox bounding;
    BasicArray<Volume> volumes;
    BasicArray<Field> fields;
    // Annotation names and values, in the file's order.
    BasicArray<std::pair<std::string, std::string>> annotations;
};

} // namespace BRIK::Testing
