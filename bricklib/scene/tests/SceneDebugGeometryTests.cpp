/*
 * Checks the debug geometry a scene produces for its connection fields, and the reference counting
 * of the object that carries it. AddFieldDebugGeometry appends the lines of one field at a given
 * pose, and CreatePhysicsDebugInfo gathers them for the whole scene. Lines are addressed by index,
 * so their drawing order is part of what is tested. A new info object starts with one reference,
 * which has to be released once a RefPointer holds it.
 */
#include "StructureTestSupport.h"

#include "bricklib/ConnectionFieldCreation.h"
#include "bricklib/ConnectionFieldPlanar.h"
#include "bricklib/ScenePhysicsSceneDebugInfo.h"

#include <gtest/gtest.h>

#include <functional>

namespace BRIK::SceneTest
{
namespace
{

using Line = PhysicsSceneDebugInfo::Line;

// The pointer must take hold before Release is called: the count goes from 1 to 2 and back to 1.
// Releasing first would drop it to 0 and delete the object.
RefPointer<ScenePhysicsSceneDebugInfo> Adopt(ScenePhysicsSceneDebugInfo* info)
{
    RefPointer<ScenePhysicsSceneDebugInfo> held(info);
    info->Release(); // the creation reference is the pointer's own
    return held;
}

TEST(SceneDebugGeometry, AnEmptySceneGivesThreeEmptyArrays)
{
    StructureScene s;
    const RefPointer<ScenePhysicsSceneDebugInfo> info = Adopt(s.scene->CreatePhysicsDebugInfo());
    EXPECT_EQ(info->GetNumberOfPoints(), 0);
    EXPECT_EQ(info->GetNumberOfLines(), 0);
    EXPECT_EQ(info->GetNumberOfTriangles(), 0);
}

TEST(SceneDebugGeometry, OnlyItsOwnIdIsAnsweredAndTheLastReleaseDeletesOnce)
{
    // Reports its destruction through a counter outside the object, which can still be read after
    // the object is gone.
    struct Counted : ScenePhysicsSceneDebugInfo
    {
        explicit Counted(int& deletions_) : deletions(deletions_) {}
        ~Counted() override { ++deletions; }
        int& deletions;
    };
    int deletions = 0;
    auto* info = new Counted(deletions);
    // Starts out non-null so that the failed query below is seen to clear it.
    void* out = info;
    // An unknown id gives the general COM failure code, cast because the result is signed. It must
    // not add a reference.
    EXPECT_EQ(info->QueryInterface(PhysicsHingeConnectionInterfaceId(), &out),
              static_cast<int32_t>(0x80004005u));
    EXPECT_EQ(out, nullptr);
    // A successful query adds a reference, so the count is 2 and two releases are needed: the
    // first returns 1, the second returns 0 and deletes.
    ASSERT_EQ(info->QueryInterface(PhysicsSceneDebugInfoInterfaceId(), &out), 0);
    EXPECT_EQ(out, static_cast<PhysicsSceneDebugInfo*>(info));
    EXPECT_EQ(info->Release(), 1);
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(info->Release(), 0);
    EXPECT_EQ(deletions, 1);
}

// In the axis figures red, green and blue stand for x, y and z. Planar cells reuse red for full
// and green for open, and black draws their outline and normal.
const Color kRed(1.0f, 0.0f, 0.0f, 1.0f);
const Color kGreen(0.0f, 1.0f, 0.0f, 1.0f);
const Color kBlue(0.0f, 0.0f, 1.0f, 1.0f);
const Color kBlack(0.0f, 0.0f, 0.0f, 1.0f);

TEST(SceneDebugGeometry, EachFieldKindDrawsItsFigure)
{
    struct Case
    {
        const char* name;
        // A function rather than a ready field, so that the field is created and owned within the
        // case that uses it.
        std::function<ConnectionField*()> make;
        size_t lines;
        // A line that must be drawn at that index.
        size_t index;
        Line expected;
    };
    // All three coordinates differ, so a swapped axis in a figure shows up.
    const Matrix3D at = Matrix3D::Translation(Vector3(1, 2, 3));
    // The planar field gives 4 outline lines, 1 normal and 2 lines for each of its 3 * 5 = 15
    // points, 35 in all. Its corner is at x = 1 + 2 * 0.4 and z = 3 + 4 * 0.4. The circle has
    // radius 0.4 and 24 segments of 15 degrees, so its first segment ends at the cosine 0.9659 and
    // sine 0.2588 of that angle. The rail of length 0.05 is still drawn 0.1 long.
    const Case cases[] = {
        {"a 2 x 4 planar field", [] { return CreatePlanarField(Matrix3D(), 23, 2, 4); }, 5 + 30, 2,
         Line{Vector3(1.8f, 2, 4.6f), Vector3(1, 2, 4.6f), kBlack}},
        {"its normal", [] { return CreatePlanarField(Matrix3D(), 23, 2, 4); }, 35, 4,
         Line{Vector3(1, 2, 3), Vector3(1, 3, 3), kBlack}},
        {"a short rail", [] { return CreateRailField(Matrix3D(), 1, 0.05f); }, 3, 2,
         Line{Vector3(1, 2, 3), Vector3(1, 2, 2.9f), kBlue}},
        {"a hinge with the direction flag", [] { return CreateHingeField(Matrix3D(), 1, true); }, 3, 2,
         Line{Vector3(1, 2, 3), Vector3(1, 1, 3), kGreen}},
        {"a hinge without it", [] { return CreateHingeField(Matrix3D(), 1, false); }, 3, 2,
         Line{Vector3(1, 2, 3), Vector3(1, 3, 3), kGreen}},
        {"an axle", [] { return CreateAxleField(Matrix3D(), 2, 2.0f, false, false, false); }, 3, 1,
         Line{Vector3(1, 2, 3), Vector3(1, 4, 3), kGreen}},
        {"a ball", [] { return CreateBallField(Matrix3D(), 1); }, 3, 0,
         Line{Vector3(1, 2, 3), Vector3(1.8f, 2, 3), kRed}},
        {"a fixed field of type 1 with its circle", [] { return CreateFixedField(Matrix3D(), 1, 1); }, 2 + 24,
         2, Line{Vector3(1.4f, 2, 3), Vector3(1 + 0.4f * 0.9659258f, 2, 3 + 0.4f * 0.2588190f), kGreen}},
        {"a fixed field of another type", [] { return CreateFixedField(Matrix3D(), 1, 2); }, 2, 1,
         Line{Vector3(1, 2, 3), Vector3(1, 2.8f, 3), kGreen}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RefPointer<ConnectionField> field(c.make());
        ASSERT_NE(field.Get(), nullptr);
        const RefPointer<ScenePhysicsSceneDebugInfo> info(new ScenePhysicsSceneDebugInfo());
        info->Release();
        Scene::AddFieldDebugGeometry(at, *info, *field);
        // Stops the test on a wrong count, which also protects the indexed access below.
        ASSERT_EQ(info->lines.size(), c.lines);
        const Line& line = info->lines[c.index];
        EXPECT_TRUE(line.start.AlmostEqual(c.expected.start, 1e-5f));
        EXPECT_TRUE(line.end.AlmostEqual(c.expected.end, 1e-5f));
        EXPECT_EQ(line.color, c.expected.color);
    }
}

TEST(SceneDebugGeometry, PlanarCellsShowWhetherTheyAreFullOrEmpty)
{
    RefPointer<ConnectionFieldPlanar> field(CreatePlanarField(Matrix3D(), 23, 2, 2));
    ASSERT_NE(field.Get(), nullptr);
    // GetPoint returns the point inside the field, so these edits change what is drawn. No free
    // part of its capacity left means full.
    ConnectionPoint* full = field->GetPoint(field->PointIndex(1, 1));
    full->kind = 0;
    full->capacity = 4;
    full->free = 0;
    ConnectionPoint* empty = field->GetPoint(field->PointIndex(2, 0));
    // This kind alone marks the cell as empty, drawn as a faint black cross whatever its capacity.
    empty->kind = 29;
    ConnectionPoint* open = field->GetPoint(field->PointIndex(0, 0));
    open->kind = 0;
    open->capacity = 4;
    open->free = 4;
    const RefPointer<ScenePhysicsSceneDebugInfo> info(new ScenePhysicsSceneDebugInfo());
    info->Release();
    Scene::AddFieldDebugGeometry(Matrix3D(), *info, *field);
    // Outline and normal take 5 lines, and the 3 by 3 points take two each, 23 in total.
    ASSERT_EQ(info->lines.size(), 5u + 2 * 9);
    // Crosses in row order after the outline and the normal, two lines each.
    const auto crossColour = [&](uint32_t column, uint32_t row)
    { return info->lines[5 + 2 * (column + 3 * row)].color; };
    EXPECT_EQ(crossColour(1, 1), kRed);
    EXPECT_EQ(crossColour(2, 0), Color(0.0f, 0.0f, 0.0f, 0.125f));
    EXPECT_EQ(crossColour(0, 0), kGreen);
    // Cell 4 is column 1, row 1, centred at 0.4, 0.4. Its cross reaches 0.1 to each side, so this
    // arm runs from 0.3 to 0.5.
    const Line& centre = info->lines[5 + 2 * 4];
    EXPECT_TRUE(centre.start.AlmostEqual(Vector3(0.3f, 0, 0.3f), 1e-6f));
    EXPECT_TRUE(centre.end.AlmostEqual(Vector3(0.5f, 0, 0.5f), 1e-6f));
}

TEST(SceneDebugGeometry, TheSceneDrawsEveryFieldAtItsElementsPose)
{
    StudScene s;
    s.Insert(s.upper);
    const RefPointer<ScenePhysicsSceneDebugInfo> info = Adopt(s.scene->CreatePhysicsDebugInfo());
    // Built up by drawing the fields one by one at their own world pose, as an independent count
    // to hold against the scene's result.
    size_t expected = 0;
    for (PrimitiveElement* element : {s.Lower(), s.Upper()})
    {
        const RefPointer<ScenePhysicsSceneDebugInfo> alone(new ScenePhysicsSceneDebugInfo());
        alone->Release();
        Matrix3D world;
        element->GetWorldTransform(world);
        for (const RefPointer<ConnectionField>& field : element->connectionFields)
            Scene::AddFieldDebugGeometry(world * field->GetTransformation(), *alone, *field);
        expected += alone->lines.size();
    }
    // Without this, a scene that drew nothing would match an expected count of zero.
    ASSERT_GT(expected, 0u);
    EXPECT_EQ(info->lines.size(), expected);
    EXPECT_EQ(static_cast<size_t>(info->GetNumberOfLines()), expected);
    // The getter hands out the array's own storage, so the pointer is good while info lives and
    // its lines do not change.
    EXPECT_EQ(info->GetLines(), info->lines.data());
}

} // namespace
} // namespace BRIK::SceneTest
