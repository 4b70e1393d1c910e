/*
 * Drives Scene::SnapAlongRay with scripted fields, so that the test fixes each snap answer,
 * distance and frame, and reads the search order back from the fields' records. A test fills the
 * main scene through Target, builds the carried scene with Hold, starts a placement and casts a
 * ray straight down. ContentFor turns the frame of a snapped held field into the transform of the
 * whole held content, which is what the results are compared with. The held scene has to be
 * complete before BeginPlacement, because Hold replaces it.
 */
#include "StructureTestSupport.h"

#include <gtest/gtest.h>

namespace BRIK::SceneTest
{
namespace
{

using F = ConnectionFieldFamily;

// A main scene with snap targets and a held scene of cubes in a row along x, each with one field; the
// placement of the held scene starts with the grip given.
struct SnapScene : StructureScene
{
    // A cube of the main scene at x with one scripted field per given snap distance (negative: no snap);
    // a snap puts the held content's grip field above it at 0.2 + 0.1 x the distance, near enough to meet it.
    PrimitiveElement* Target(const Vector3& at, std::initializer_list<float> snaps)
    {
        bricks.push_back(NewBrick(cube.Get(), Matrix3D::Translation(at)));
        PrimitiveElement* element = ElementOf(bricks.back());
        for (float distance : snaps)
        {
            // A field left at its defaults answers None, so a negative distance still yields a
            // field that records who was tried against it.
            RefPointer<ScriptedField> field(new ScriptedField(F::Fixed));
            if (distance >= 0.0f)
            {
                field->snapAnswer = ConnectionResult::Rigid;
                field->snapDistance = distance;
                // The height encodes the distance, which lets a test tell from the result which
                // field won: distance 2 gives 0.4 above the cube's centre, distance 5 gives 0.7.
                field->snapFrame = Matrix3D::Translation(at + Vector3(0, 0.2f + 0.1f * distance, 0));
            }
            element->connectionFields.push_back(field);
        }
        InsertAlone(bricks.back());
        return element;
    }
    // Held cubes at x = 0, 1, ..., their field offset by (0, 0.1, 0) inside the element.
    void Hold(uint32_t count)
    {
        // Call this once per SnapScene: the held scene is replaced while heldBricks and heldFields
        // only grow, and ContentFor pairs elements and fields by index.
        held = f.NewScene();
        for (uint32_t i = 0; i < count; ++i)
        {
            heldBricks.push_back(f.NewBrick(cube.Get()));
            PrimitiveElement* element = ElementOf(heldBricks.back());
            element->transform = Matrix3D::Translation(Vector3(static_cast<float>(i), 0, 0));
            RefPointer<ScriptedField> field(new ScriptedField(F::Fixed, ScriptedFrame(), ScriptedFrame(), false,
                                                              Matrix3D::Translation(Vector3(0, 0.1f, 0))));
            heldFields.push_back(field);
            element->connectionFields.push_back(field);
            // The cubes are 0.4 wide and stand 1 apart, leaving gaps of 0.6, and each goes in with
            // an empty result, so they stay unconnected.
            Scene::ConnectionResult alone;
            alone.Reset(element->transform);
            held->InsertPrimitiveElement(element, alone);
            held->bricks.push_back(heldBricks.back());
        }
    }
    PrimitiveElement* HeldElement(uint32_t i) const { return held->primitiveElements[i].Get(); }
    // The unchecked cast relies on the element carrying only scripted fields.
    static ScriptedField& FieldOf(PrimitiveElement* element, uint32_t i = 0)
    {
        return static_cast<ScriptedField&>(*element->connectionFields[i]);
    }
    // The ray points along -y, so a target is reached only from an origin above it.
    bool Snap(const Vector3& origin, Scene::ConnectionResult& result)
    {
        return scene->SnapAlongRay(origin, Vector3(0, -1, 0), Matrix3D(), 1000000.0f, result);
    }
    // The content transform that puts held element i's field at the frame.
    Matrix3D ContentFor(const Matrix3D& frame, uint32_t i) const
    {
        Matrix3D inverse;
        // The held field sits at element transform times field transform within the content. The
        // content transform must carry that onto the frame, hence frame times the inverse. For
        // element 0 and a frame at y = 0.4, the field offset of 0.1 leaves the content at y = 0.3;
        // element 2 would also shift it by -2 in x.
        inverse.Invert(HeldElement(i)->transform * heldFields[i]->GetTransformation());
        return frame * inverse;
    }

    RefPointer<Primitive> cube = BoxShape(5, Vector3(-0.2f, -0.2f, -0.2f), Vector3(0.2f, 0.2f, 0.2f));
    RefPointer<Primitive> large = BoxShape(6, Vector3(-50, -50, -50), Vector3(50, 50, 50));
    std::vector<RefPointer<Brick>> bricks;
    RefPointer<Scene> held;
    std::vector<RefPointer<Brick>> heldBricks;
    std::vector<RefPointer<ScriptedField>> heldFields;
};

TEST(SnapAlongRay, NothingIsFoundWithoutPlacementOrContent)
{
    SnapScene s;
    s.Target(Vector3(0, 0, 0), {0.5f});
    Scene::ConnectionResult result;
    EXPECT_FALSE(s.Snap(Vector3(0, 10, 0), result));
    // Now a placement is active, but its scene has no elements and so offers no grip.
    s.held = s.f.NewScene();
    s.scene->BeginPlacement(s.held.Get());
    EXPECT_FALSE(s.Snap(Vector3(0, 10, 0), result));
    // The target would have snapped at 0.5, so its empty record shows that no field was asked in
    // either call.
    EXPECT_TRUE(SnapScene::FieldOf(s.scene->primitiveElements[0].Get()).snapped.empty());
}

TEST(SnapAlongRay, OneGripOrEveryGripFromTheGripOnWrappingAround)
{
    struct Case
    {
        bool single;
        std::vector<uint32_t> order;
    };
    // Grip 2 of four is the start. A single-grip placement stops after it; the other goes on to 3
    // and wraps to 0 and 1.
    for (const Case& c : {Case{true, {2}}, Case{false, {2, 3, 0, 1}}})
    {
        SnapScene s;
        // A large target reaches into every grip's cone; it never snaps.
        s.bricks.push_back(s.NewBrick(s.large.Get(), Matrix3D::Translation(Vector3(0, -60, 0))));
        // The cube spans y from -110 to -10, so its top lies 20 below the ray's origin.
        PrimitiveElement* target = s.ElementOf(s.bricks.back());
        RefPointer<ScriptedField> field(new ScriptedField(F::Fixed));
        target->connectionFields.push_back(field);
        s.InsertAlone(s.bricks.back());
        s.Hold(4);
        s.scene->BeginPlacement(s.held.Get(), s.HeldElement(2), c.single);
        Scene::ConnectionResult result;
        // No snap is accepted, so nothing cuts the search short and the record shows the full grip
        // order.
        EXPECT_FALSE(s.Snap(Vector3(1.5f, 10, 0), result));
        // This has to be fatal, because the loop below indexes snapped by position in the expected
        // order.
        ASSERT_EQ(field->snapped.size(), c.order.size()) << c.single;
        for (size_t i = 0; i < c.order.size(); ++i)
            EXPECT_EQ(field->snapped[i], s.heldFields[c.order[i]].Get()) << c.single << " grip " << i;
    }
}

TEST(SnapAlongRay, OfTwoAcceptedSnapsOnOneElementTheShorterWins)
{
    // Both orders are run because a search that kept the first accepted snap would fail on (5, 2),
    // and one that kept the last would fail on (2, 5).
    for (const auto& distances : {std::pair<float, float>(5.0f, 2.0f), std::pair<float, float>(2.0f, 5.0f)})
    {
        SnapScene s;
        s.scene->physicsCollisionCheck = false;
        PrimitiveElement* target = s.Target(Vector3(0, 0, 0), {distances.first, distances.second});
        s.Hold(1);
        s.scene->BeginPlacement(s.held.Get(), s.HeldElement(0), true);
        Scene::ConnectionResult result;
        ASSERT_TRUE(s.Snap(Vector3(0, 10, 0), result));
        // Distance 2 must win both times: its frame is at y = 0.4 and the content at 0.3, while
        // distance 5 would put the content at 0.6.
        const Matrix3D expected = s.ContentFor(Matrix3D::Translation(Vector3(0, 0.4f, 0)), 0);
        EXPECT_FALSE(result.transformation.IsDifferent(expected)) << distances.first;
        EXPECT_FALSE(result.connections.empty());
        // An accepted snap is also stored in the scene as the current placement, not just
        // returned.
        EXPECT_FALSE(s.scene->currentPlacement.transformation.IsDifferent(expected));
        // The second field was asked within the limit the first accepted snap left.
        EXPECT_EQ(SnapScene::FieldOf(target, 1).limits.back(), distances.first);
    }
}

TEST(SnapAlongRay, AFartherElementIsNotTriedAfterANearerAnswer)
{
    SnapScene s;
    s.scene->physicsCollisionCheck = false;
    // The far target is inserted first, so insertion order cannot be what makes the near one come
    // first. From y = 10 the two centres are 30 and 10 away.
    PrimitiveElement* far = s.Target(Vector3(0, -20, 0), {0.5f});
    PrimitiveElement* near = s.Target(Vector3(0, 0, 0), {0.5f});
    s.Hold(1);
    s.scene->BeginPlacement(s.held.Get(), nullptr, false);
    Scene::ConnectionResult result;
    ASSERT_TRUE(s.Snap(Vector3(0, 10, 0), result));
    EXPECT_EQ(SnapScene::FieldOf(near).snapped.size(), 1u);
    EXPECT_TRUE(SnapScene::FieldOf(far).snapped.empty());
}

TEST(SnapAlongRay, RefusedSnapsNeverAnswerAndTheNearestBecomesTheResultTransform)
{
    SnapScene s;
    // Two snaps, both refused (the held field is blocked by what it meets); the second lies nearer the eye.
    PrimitiveElement* target = s.Target(Vector3(0, 0, 0), {0.5f, 3.0f});
    s.Hold(1);
    s.heldFields[0]->testAnswer = ConnectionResult::Blocked;
    s.scene->BeginPlacement(s.held.Get(), nullptr, false);
    Scene::ConnectionResult result;
    // A marker entry that must survive the call, since a refused search leaves the caller's
    // connections alone.
    result.connections.push_back(PrimitiveConnectionInfo());
    EXPECT_FALSE(s.Snap(Vector3(0, 10, 0), result));
    // Distance 3 puts its frame at y = 0.5, which is 9.5 from the eye; distance 0.5 puts it at
    // 0.25, which is 9.75 away. Nearness to the eye decides here, although the snap distance of
    // the chosen one is longer.
    EXPECT_FALSE(result.transformation.IsDifferent(s.ContentFor(Matrix3D::Translation(Vector3(0, 0.5f, 0)), 0)));
    EXPECT_EQ(result.connections.size(), 1u) << "only the transform is written";
    EXPECT_TRUE(s.scene->currentPlacement.connections.empty());
    // The refusal of the first snap must not end the search, so the second field is asked as well.
    EXPECT_EQ(SnapScene::FieldOf(target, 1).snapped.size(), 1u);
}

TEST(SnapAlongRay, ABrickOnAnAxleFollowsTheRayAlongItWithoutAConePick)
{
    SnapScene s;
    s.scene->physicsCollisionCheck = false;
    PrimitiveElement* axle = s.Target(Vector3(0, 0, 0), {});
    RefPointer<ScriptedField> along(new ScriptedField(F::Axle));
    along->snapAnswer = ConnectionResult::Rigid;
    along->snapDistance = 1.0f;
    along->snapFrame = Matrix3D::Translation(Vector3(0.3f, 0.4f, 0));
    axle->connectionFields.push_back(along);
    // A decoy under the axle that would snap at 0.5 if the search went on to other elements.
    PrimitiveElement* other = s.Target(Vector3(0, -5, 0), {0.5f});
    s.Hold(1);
    s.scene->BeginPlacement(s.held.Get(), s.HeldElement(0), false);
    // The held axle field hangs on the scene's axle.
    RefPointer<ScriptedField> heldAxle(new ScriptedField(F::Axle));
    s.HeldElement(0)->connectionFields.push_back(heldAxle);
    PrimitiveConnectionInfo joint;
    joint.elementA = s.HeldElement(0);
    joint.fieldA = heldAxle.Get();
    joint.elementB = axle;
    joint.fieldB = along.Get();
    // The joint is added after BeginPlacement and before Snap, with the held side as A and the
    // scene's side as B. It is what ties the held brick to the axle.
    s.scene->currentPlacement.connections.push_back(joint);
    Scene::ConnectionResult result;
    ASSERT_TRUE(s.Snap(Vector3(0, 10, 0), result));
    // The held axle field has no offset and its element stands at the origin, so the content
    // transform equals the snap frame itself.
    EXPECT_FALSE(result.transformation.IsDifferent(Matrix3D::Translation(Vector3(0.3f, 0.4f, 0))));
    ASSERT_EQ(along->snapped.size(), 1u);
    EXPECT_EQ(along->snapped[0], heldAxle.Get());
    EXPECT_TRUE(SnapScene::FieldOf(other).snapped.empty()) << "no cone pick";
}

} // namespace
} // namespace BRIK::SceneTest
