#include "StructureTestSupport.h"

#include "bricklib/ScenePicker.h"

#include <gtest/gtest.h>

namespace BRIK::SceneTest
{
namespace
{

using Found = BasicMultiset<Scene::PrimitiveElementWithDistance>;

// Elements alone in their structures: rods along x of length 2 (bounding sphere of radius 1 around their
// position) and cubes of half size 1.
struct PickScene : StructureScene
{
    PrimitiveElement* Rod(const Vector3& at)
    {
        return InsertAlone(NewBrick(rod.Get(), Matrix3D::Translation(at)));
    }
    PrimitiveElement* Cube(const Vector3& at)
    {
        return InsertAlone(NewBrick(cube.Get(), Matrix3D::Translation(at)));
    }

    std::vector<PrimitiveElement*> RayPick(const Vector3& origin, const Vector3& direction)
    {
        Found found;
        scene->RayPick(origin, direction, found);
        std::vector<PrimitiveElement*> elements;
        for (const Scene::PrimitiveElementWithDistance& hit : found)
            elements.push_back(hit.element);
        return elements;
    }

    RefPointer<Primitive> rod = BoxShape(1, Vector3(-1, 0, 0), Vector3(1, 0, 0));
    RefPointer<Primitive> cube = BoxShape(2, Vector3(-1, -1, -1), Vector3(1, 1, 1));
};

TEST(ScenePicker, RaysAreHalfLinesThroughTheSpheresStrictly)
{
    PickScene s;
    PrimitiveElement* rod = s.Rod(Vector3(0, 0, 0));
    using List = std::vector<PrimitiveElement*>;
    // Behind the origin only when the origin lies inside the sphere.
    EXPECT_EQ(s.RayPick(Vector3(0.5f, 0, 0), Vector3(1, 0, 0)), List{rod});
    EXPECT_EQ(s.RayPick(Vector3(1.5f, 0, 0), Vector3(1, 0, 0)), List{});
    EXPECT_EQ(s.RayPick(Vector3(1.5f, 0, 0), Vector3(-1, 0, 0)), List{rod});
    // A tangent ray misses, one just inside hits.
    EXPECT_EQ(s.RayPick(Vector3(-5, 1, 0), Vector3(1, 0, 0)), List{});
    EXPECT_EQ(s.RayPick(Vector3(-5, 0.99f, 0), Vector3(1, 0, 0)), List{rod});
    // Nearest first.
    PrimitiveElement* far = s.Rod(Vector3(6, 0, 0));
    EXPECT_EQ(s.RayPick(Vector3(-5, 0, 0), Vector3(1, 0, 0)), (List{rod, far}));
    EXPECT_EQ(s.RayPick(Vector3(10, 0, 0), Vector3(-1, 0, 0)), (List{far, rod}));
}

TEST(ScenePicker, EqualKeysComeInTraversalOrder)
{
    for (bool upperFirst : {true, false})
    {
        SCOPED_TRACE(upperFirst);
        PickScene s;
        PrimitiveElement* first = s.Cube(Vector3(0, upperFirst ? 0.5f : -0.5f, 5));
        PrimitiveElement* second = s.Cube(Vector3(0, upperFirst ? -0.5f : 0.5f, 5));
        EXPECT_EQ(s.RayPick(Vector3(0, 0, 0), Vector3(0, 0, 1)),
                  (std::vector<PrimitiveElement*>{first, second}));
    }
}

TEST(ScenePicker, SpheresThatTouchAreCandidatesHiddenOrNot)
{
    PickScene s;
    PrimitiveElement* rod = s.Rod(Vector3(0, 0, 0));
    rod->hidden = true;
    BasicArray<Pair<PrimitiveElement*, Matrix3D>> candidates;
    Scene::PrimitiveSpherePicker touching(Sphere(Vector3(3, 0, 0), 2.0f), candidates);
    s.scene->Pick(touching);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].first, rod);
    EXPECT_TRUE(candidates[0].second.AlmostEqual(Matrix3D::Translation(Vector3(0, 0, 0)), 1e-6f));
    candidates.clear();
    Scene::PrimitiveSpherePicker apart(Sphere(Vector3(3.01f, 0, 0), 2.0f), candidates);
    s.scene->Pick(apart);
    EXPECT_TRUE(candidates.empty());
    // The hide-aware pickers never see it.
    EXPECT_TRUE(s.RayPick(Vector3(-5, 0, 0), Vector3(1, 0, 0)).empty());
    Found found;
    Scene::HideAwareConePicker cone(PickCone(Vector3(-5, 0, 0), Vector3(1, 0, 0), 0.3f), found);
    s.scene->Pick(cone);
    EXPECT_TRUE(found.empty());
    Scene::ConePicker seeing(PickCone(Vector3(-5, 0, 0), Vector3(1, 0, 0), 0.3f), found);
    s.scene->Pick(seeing);
    EXPECT_EQ(found.size(), 1u);
}

TEST(ScenePicker, ACulledRigidElementHidesItsElements)
{
    PickScene s;
    PrimitiveElement* rod = s.Rod(Vector3(0, 0, 0));
    ASSERT_EQ(s.RayPick(Vector3(-5, 0, 0), Vector3(1, 0, 0)).size(), 1u);
    StructureScene::RigidOf(rod)->sphere = Sphere(Vector3(0, 50, 0), 1.0f);
    EXPECT_TRUE(s.RayPick(Vector3(-5, 0, 0), Vector3(1, 0, 0)).empty());
    // A list pick does not cull above the element.
    Found found;
    Scene::RayPicker picker(Vector3(-5, 0, 0), Vector3(1, 0, 0), found);
    s.scene->PickFromList(picker, BasicArray<PrimitiveElement*>{rod});
    EXPECT_EQ(found.size(), 1u);
    // A scene without hinged elements visits nothing.
    PickScene empty;
    EXPECT_TRUE(empty.RayPick(Vector3(-5, 0, 0), Vector3(1, 0, 0)).empty());
}

TEST(ScenePicker, ACrossingElementPassesTheFrustumOnlyWithEveryCornerStrictlyInside)
{
    // Planes x = ±z and y = ±z through the apex at the origin, inside towards +z.
    Vector3 corners[4] = {Vector3(-1, -1, 1), Vector3(1, -1, 1), Vector3(1, 1, 1), Vector3(-1, 1, 1)};
    PickFrustum frustum(Vector3(0, 0, 0), corners[0], corners[1], corners[2], corners[3]);
    if (frustum.planes[0].SignedDistance(Vector3(0, 0, 5)) < 0.0f)
        frustum = PickFrustum(Vector3(0, 0, 0), corners[3], corners[2], corners[1], corners[0]);
    for (const Plane& plane : frustum.planes)
        ASSERT_GT(plane.SignedDistance(Vector3(0, 0, 5)), 0.0f);

    struct Case
    {
        const char* name;
        float z;
        bool accepted;
    };
    const Case cases[] = {
        {"sphere inside", 5.0f, true},
        {"sphere crossing, box inside", 1.2f, true},
        {"a corner on a plane", 1.0f, false},
        {"a corner outside", 0.9f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PickScene s;
        s.Rod(Vector3(0, 0, c.z));
        Found found;
        s.scene->FrustumPick(frustum, found);
        EXPECT_EQ(found.size(), c.accepted ? 1u : 0u);
        if (c.accepted)
            EXPECT_FLOAT_EQ(found.begin()->key, c.z * c.z);
    }
}

TEST(ScenePicker, SamePlaceFeaturesKeepEveryHitWithinATenThousandth)
{
    struct Case
    {
        const char* name;
        float first, second;
        size_t kept;
        float best;
    };
    const Case cases[] = {
        {"a strictly nearer hit replaces", 2.0f, 1.0f, 1, 1.0f},
        {"a hit within 0.0001 joins", 2.0f, 1.99995f, 2, 1.99995f},
        {"a farther hit within the limit joins", 1.99995f, 2.0f, 2, 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PickScene s;
        PrimitiveElement* rod = s.Rod(Vector3(0, 0, 0));
        for (float distance : {c.first, c.second})
        {
            RefPointer<ScriptedField> field(new ScriptedField(ConnectionFieldFamily::Fixed));
            field->pickDistance = distance;
            field->pickPoint = static_cast<uint32_t>(rod->connectionFields.size());
            rod->connectionFields.push_back(field);
        }
        BasicArray<Scene::Feature> features;
        Scene::HideAwareSamePlaceFeaturesPicker picker(features, Vector3(-5, 0, 0), Vector3(1, 0, 0),
                                                       100000.0f);
        s.scene->Pick(picker);
        ASSERT_EQ(features.size(), c.kept);
        EXPECT_FLOAT_EQ(picker.best, c.best);
        EXPECT_EQ(features.back().field, rod->connectionFields.back().Get());
        EXPECT_EQ(features.back().index, 1u);
        rod->hidden = true;
        Scene::HideAwareSamePlaceFeaturesPicker hidden(features, Vector3(-5, 0, 0), Vector3(1, 0, 0),
                                                       100000.0f);
        s.scene->Pick(hidden);
        EXPECT_TRUE(features.empty());
    }
}

} // namespace
} // namespace BRIK::SceneTest
