/*
 * Draws the connection fields of a scene's elements as coloured lines for a physics debug view.
 * The walk goes from the hinged elements down to the single field, multiplying the transforms on
 * the way, and the family of the field decides which shape is drawn. Shapes are written in field
 * coordinates; FieldDrawing turns both ends of a line into world coordinates and appends it to the
 * shared info object.
 */
#include "bricklib/Scene.h"

#include "bricklib/ConnectionFieldFixed.h"
#include "bricklib/ConnectionFieldHinge.h"
#include "bricklib/ConnectionFieldLineHelper.h"
#include "bricklib/ConnectionFieldPlanar.h"
#include "bricklib/ConnectionFieldRail.h"
#include "bricklib/HingedElement.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/RigidElement.h"
#include "bricklib/ScenePhysicsSceneDebugInfo.h"

#include <algorithm>
#include <cmath>

namespace BRIK
{

namespace
{

constexpr Color kBlack(0.0f, 0.0f, 0.0f, 1.0f);
constexpr Color kRed(1.0f, 0.0f, 0.0f, 1.0f);
constexpr Color kGreen(0.0f, 1.0f, 0.0f, 1.0f);
constexpr Color kBlue(0.0f, 0.0f, 1.0f, 1.0f);
constexpr Color kYellow(1.0f, 1.0f, 0.0f, 1.0f);
constexpr Color kMagenta(1.0f, 0.0f, 1.0f, 1.0f);
constexpr Color kCyan(0.0f, 1.0f, 1.0f, 1.0f);
// A planar cell without a feature.
constexpr Color kEmptyCell(0.0f, 0.0f, 0.0f, 0.125f);
// Compared with the kind of a cell before its fullness is asked, so such a cell is drawn faint
// either way.
constexpr int8_t kEmptyCellKind = 29;
constexpr float kCellStep = ConnectionFieldPlanar::LatticeStep;

// Lines in field coordinates, appended in world coordinates.
struct FieldDrawing
{
    void Line(const Vector3& from, const Vector3& to, const Color& color) const
    {
        info.lines.push_back(
            PhysicsSceneDebugInfo::Line{frame.TransformPoint(from), frame.TransformPoint(to), color});
    }

    // Both members are references, so the frame and the info object must outlive the drawing.
    const Matrix3D& frame;
    ScenePhysicsSceneDebugInfo& info;
};

// The field lies in its xz plane, from the origin towards +x and +z. It gets an outline, a line of
// length one along y, and a small cross on each lattice point.
void DrawPlanar(const FieldDrawing& draw, const ConnectionFieldPlanar& field)
{
    const float w = kCellStep * static_cast<float>(field.GetWidth());
    const float h = kCellStep * static_cast<float>(field.GetHeight());
    const Vector3 corners[4] = {Vector3(0, 0, 0), Vector3(w, 0, 0), Vector3(w, 0, h), Vector3(0, 0, h)};
    for (int i = 0; i < 4; ++i)
        draw.Line(corners[i], corners[(i + 1) % 4], kBlack);
    draw.Line(Vector3(0, 0, 0), Vector3(0, 1, 0), kBlack);
    const ConnectionPointArray& cells = field.GetPoints();
    // Both loops include the end value, as the points sit on the corners of the lattice squares:
    // width 2 and height 1 give 3 times 2, so 6 crosses.
    for (uint32_t row = 0; row <= field.GetHeight(); ++row)
        for (uint32_t column = 0; column <= field.GetWidth(); ++column)
        {
            const uint32_t index = field.PointIndex(column, row);
            Color color = kGreen;
            // A point beyond the array is still drawn, in the green of a cell that is not full.
            if (index < cells.size())
            {
                const ConnectionPoint& cell = cells[index];
                color = cell.kind == kEmptyCellKind ? kEmptyCell : cell.IsFull() ? kRed : kGreen;
            }
            const float x = kCellStep * static_cast<float>(column);
            const float z = kCellStep * static_cast<float>(row);
            draw.Line(Vector3(x - 0.1f, 0, z - 0.1f), Vector3(x + 0.1f, 0, z + 0.1f), color);
            draw.Line(Vector3(x - 0.1f, 0, z + 0.1f), Vector3(x + 0.1f, 0, z - 0.1f), color);
        }
}

} // namespace

// The object is made with new and not kept here, so the caller takes it over. For a scene without
// elements it comes back with no lines added, not as null.
ScenePhysicsSceneDebugInfo* Scene::CreatePhysicsDebugInfo()
{
    auto* info = new ScenePhysicsSceneDebugInfo();
    for (const RefPointer<HingedElement>& hinged : hingedElements)
        for (const RefPointer<RigidElement>& rigid : hinged->rigidElements)
        {
            Matrix3D world;
            rigid->GetWorldTransform(world);
            AddRigidElementDebugGeometry(*rigid, world, *info);
        }
    return info;
}

void Scene::AddRigidElementDebugGeometry(const RigidElement& rigid, const Matrix3D& world,
                                         ScenePhysicsSceneDebugInfo& info)
{
    for (const RefPointer<PrimitiveRigidElement>& primitiveRigid : rigid.primitiveRigidElements)
        for (const RefPointer<PrimitiveElement>& element : primitiveRigid->primitiveElements)
        {
            // The rightmost transform applies first: element to primitive rigid element, then to
            // rigid element, then to world.
            const Matrix3D frame = world * primitiveRigid->transformation * element->transform;
            for (const RefPointer<ConnectionField>& field : element->connectionFields)
                AddFieldDebugGeometry(frame * field->GetTransformation(), info, *field);
        }
}

void Scene::AddFieldDebugGeometry(const Matrix3D& fieldFrame, ScenePhysicsSceneDebugInfo& info,
                                  const ConnectionField& field)
{
    const FieldDrawing draw{fieldFrame, info};
    // Fields of a family are of its class; one that is not draws only what needs no data of that class.
    // Each axis has a pair of colours; the first when the field answers that it is full.
    const bool full = field.IsFull();
    const Color& xColor = full ? kMagenta : kRed;
    const Color& yColor = full ? kYellow : kGreen;
    const Color& zColor = full ? kCyan : kBlue;
    const Vector3 origin(0, 0, 0);
    switch (field.GetFamily())
    {
    case ConnectionFieldFamily::Planar:
        if (const auto* planar = dynamic_cast<const ConnectionFieldPlanar*>(&field))
            DrawPlanar(draw, *planar);
        break;
    case ConnectionFieldFamily::Hinge:
    {
        const auto* hinge = dynamic_cast<const ConnectionFieldHinge*>(&field);
        // An oriented hinge points to (0, -1, 0); one that is not oriented, or a field of another
        // class, points to (0, 1, 0).
        const float d = hinge && hinge->IsOriented() ? -1.0f : 1.0f;
        draw.Line(Vector3(-0.1f, 0, -0.1f), Vector3(0.1f, 0, 0.1f), yColor);
        draw.Line(Vector3(-0.1f, 0, 0.1f), Vector3(0.1f, 0, -0.1f), yColor);
        draw.Line(origin, Vector3(0, d, 0), yColor);
        break;
    }
    case ConnectionFieldFamily::Axle:
    case ConnectionFieldFamily::Slider:
    {
        const auto* line = dynamic_cast<const ConnectionFieldLineHelper*>(&field);
        // If the cast fails the y line has length zero, while the short x and z lines still show.
        const float length = line ? line->GetLength() : 0.0f;
        draw.Line(origin, Vector3(0.1f, 0, 0), xColor);
        draw.Line(origin, Vector3(0, length, 0), yColor);
        draw.Line(origin, Vector3(0, 0, 0.1f), zColor);
        break;
    }
    case ConnectionFieldFamily::Ball:
        draw.Line(origin, Vector3(0.8f, 0, 0), xColor);
        draw.Line(origin, Vector3(0, 0.8f, 0), yColor);
        draw.Line(origin, Vector3(0, 0, 0.8f), zColor);
        break;
    case ConnectionFieldFamily::Fixed:
    {
        draw.Line(origin, Vector3(0.8f, 0, 0), xColor);
        draw.Line(origin, Vector3(0, 0.8f, 0), yColor);
        const auto* fixed = dynamic_cast<const ConnectionFieldFixed*>(&field);
        // A single axis adds a circle around y in 24 steps of 15 degrees: i = 6 runs from 90 to
        // 105 degrees and starts at (0, 0, 0.4). The last step ends at the full turn, which closes
        // the circle. It stays green even when the field is full.
        if (fixed && fixed->GetAxes() == 1)
        {
            constexpr int kSegments = 24;
            constexpr float kRadius = 0.4f;
            constexpr float kPi = 3.14159265358979f;
            for (int i = 0; i < kSegments; ++i)
            {
                const float a0 = 2.0f * kPi * static_cast<float>(i) / kSegments;
                const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / kSegments;
                draw.Line(Vector3(kRadius * std::cos(a0), 0, kRadius * std::sin(a0)),
                          Vector3(kRadius * std::cos(a1), 0, kRadius * std::sin(a1)), kGreen);
            }
        }
        break;
    }
    case ConnectionFieldFamily::Rail:
    {
        const auto* rail = dynamic_cast<const ConnectionFieldRail*>(&field);
        const float length = rail ? rail->GetLength() : 0.0f;
        draw.Line(origin, Vector3(0.1f, 0, 0), xColor);
        draw.Line(origin, Vector3(0, 0.1f, 0), yColor);
        // The rail runs towards -z and is drawn at least 0.1 long: length 3 ends at z = -3, length
        // 0 at z = -0.1.
        draw.Line(origin, Vector3(0, 0, -std::max(length, 0.1f)), zColor);
        break;
    }
    // Any other family adds no lines.
    default:
        break;
    }
}

} // namespace BRIK
