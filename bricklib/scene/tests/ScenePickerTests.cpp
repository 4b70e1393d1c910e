#include "StructureTestSupport.h"

#include "bricklib/ScenePicker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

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

// A scene large enough for an index several levels deep, and as many elements again joining during the
// session: every sphere query, through the chunks' boxes, finds exactly the elements whose world sphere
// touches it, and the rays what the traversal finds.
TEST(ScenePickIndex, SphereQueriesOverADeepIndexAndManyAdditionsFindEveryTouchingElement)
{
    PickScene s;
    // Cubes (spheres of radius about 1.73) 2.5 apart on a flat grid, as a wall of bricks stands.
    for (int i = 0; i < 720; ++i)
        s.Cube(Vector3(2.5f * static_cast<float>(i % 40), 2.5f * static_cast<float>(i / 40), 0.0f));
    const auto touching = [&s](const Sphere& query)
    {
        std::set<PrimitiveElement*> found;
        for (const RefPointer<PrimitiveElement>& element : s.scene->primitiveElements)
        {
            Matrix3D world;
            element->GetWorldTransform(world);
            if (query.Overlaps(world.TransformSphere(element->boundingSphere)))
                found.insert(element.Get());
        }
        return found;
    };
    const auto expectSameAnswers = [&](const char* when)
    {
        SCOPED_TRACE(when);
        ASSERT_TRUE(s.scene->pickIndex != nullptr);
        for (float x = -3.0f; x < 105.0f; x += 7.3f)
            for (float y = -3.0f; y < 50.0f; y += 5.1f)
                for (const float radius : {0.2f, 1.73f, 4.0f})
                {
                    const Sphere query(Vector3(x, y, (radius > 1.0f) ? 1.5f : 0.0f), radius);
                    BasicArray<Pair<PrimitiveElement*, Matrix3D>> candidates;
                    Scene::PrimitiveSpherePicker picker(query, candidates);
                    s.scene->Pick(picker);
                    std::set<PrimitiveElement*> found;
                    for (const auto& candidate : candidates)
                        found.insert(candidate.first);
                    EXPECT_EQ(found, touching(query)) << x << " " << y << " " << radius;
                }
    };
    s.scene->BeginStructuralChange();
    {
        Scene::PickSession session(*s.scene);
        for (int pick = 0; pick < 10 && !s.scene->pickIndex; ++pick)
            s.RayPick(Vector3(5, 5, 20), Vector3(0, 0, -1));
        expectSameAnswers("ordered by place");
        // Fewer than the ordered ones, so the index keeps them in the order they came, on top of the wall.
        for (int i = 0; i < 600; ++i)
        {
            const RefPointer<Brick> brick =
                s.NewBrick(s.cube.Get(),
                           Matrix3D::Translation(Vector3(2.5f * static_cast<float>(i % 40) + 1.25f,
                                                         2.5f * static_cast<float>(i / 40) + 1.25f, 1.5f)));
            PrimitiveElement* element = StructureScene::ElementOf(brick);
            Scene::ConnectionResult result;
            result.Reset(element->transform);
            s.scene->InsertPrimitiveElement(element, result);
            s.scene->bricks.push_back(brick);
        }
        expectSameAnswers("with the added ones");
    }
    s.scene->EndStructuralChange();
}

} // namespace
} // namespace BRIK::SceneTest

namespace BRIK::SceneTest
{
namespace
{

// What a pick hands its picker, in the order it hands it.
struct Visit
{
    PrimitiveElement* element;
    Matrix3D world;
    Sphere sphere;
};

// Records every visit of the pick it wraps, and counts on the wrapped test.
class RecordingPicker : public Scene::Picker
{
public:
    explicit RecordingPicker(Scene::Picker& inner_) : inner(inner_) {}
    void VisitPrimitiveElement(PrimitiveElement* element, const Matrix3D& world,
                               const Sphere& sphere) override
    {
        visits.push_back({element, world, sphere});
        inner.VisitPrimitiveElement(element, world, sphere);
    }
    bool TestBoundingSphere(const Sphere& sphere) override { return inner.TestBoundingSphere(sphere); }
    bool CullsBySphere() const override { return inner.CullsBySphere(); }
    const Sphere* QuerySphere() const override { return inner.QuerySphere(); }

    Scene::Picker& inner;
    std::vector<Visit> visits;
};

void ExpectSameVisits(const std::vector<Visit>& plain, const std::vector<Visit>& indexed)
{
    ASSERT_EQ(plain.size(), indexed.size());
    for (size_t i = 0; i < plain.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(plain[i].element, indexed[i].element);
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(plain[i].world.m[k], indexed[i].world.m[k]);
        EXPECT_EQ(plain[i].sphere.centre.x, indexed[i].sphere.centre.x);
        EXPECT_EQ(plain[i].sphere.radius, indexed[i].sphere.radius);
    }
}

// A wall of bricks joined into one rigid structure (through the batch insertion), lone cubes beside it, one
// of them culled by a wrong rigid sphere.
struct IndexedScene : PickScene
{
    IndexedScene()
    {
        long2x4 = Testing::SyntheticPrimitive::Brick(7, 4, 2).Build();
        BasicArray<RefPointer<Brick>> wall;
        for (int i = 0; i < 60; ++i)
        {
            const int row = i / 10;
            const float x = 3.2f * static_cast<float>(i % 10) + ((row % 2) ? 1.6f : 0.0f);
            wall.push_back(NewBrick(
                long2x4.Get(),
                Matrix3D::Translation(Vector3(x, Testing::SyntheticPrimitive::kBrickHeight * row, 0))));
        }
        BasicArray<RefPointer<Brick>> rejected;
        scene->InsertBricks(wall, rejected, nullptr, false);
        for (int i = 0; i < 40; ++i)
            cubes.push_back(
                Cube(Vector3(2.5f * static_cast<float>(i % 8), 1.5f * static_cast<float>(i / 8), 6.0f)));
        StructureScene::RigidOf(cubes[13])->sphere = Sphere(Vector3(0, 50, 0), 1.0f);
    }

    // The picker's visits through the plain traversal and then inside a pick session, whose first picks walk
    // the structure until one makes the index, and whose next pick goes through it.
    template <class Make> void Compare(Make make)
    {
        auto plainInner = make();
        RecordingPicker plain(*plainInner);
        scene->Pick(plain);
        {
            Scene::PickSession session(*scene);
            for (int pick = 0; pick < 10 && !scene->pickIndex; ++pick)
            {
                auto walkedInner = make();
                RecordingPicker walked(*walkedInner);
                scene->Pick(walked);
                ExpectSameVisits(plain.visits, walked.visits);
            }
            ASSERT_TRUE(scene->pickIndex != nullptr);
            auto indexedInner = make();
            RecordingPicker indexed(*indexedInner);
            scene->Pick(indexed);
            ExpectSameVisits(plain.visits, indexed.visits);
        }
        EXPECT_TRUE(scene->pickIndex == nullptr);
    }

    RefPointer<Primitive> long2x4;
    std::vector<PrimitiveElement*> cubes;
};

// A pick session answers every kind of pick with the plain traversal's visits: the same elements in the same
// order, with the same world transforms, the culling of rigid elements included.
TEST(ScenePickIndex, PicksInASessionVisitWhatThePlainTraversalVisits)
{
    IndexedScene s;
    ASSERT_GT(s.scene->primitiveElements.size(), 90u);
    Found found;
    BasicArray<Pair<PrimitiveElement*, Matrix3D>> candidates;
    BasicArray<Scene::Feature> features;
    const Vector3 origins[] = {Vector3(-5, 1, 30), Vector3(8, 2, -20), Vector3(40, 4, 6), Vector3(3, 20, 3)};
    const Vector3 targets[] = {Vector3(10, 2, 0), Vector3(5, 4, 6), Vector3(0, 1.5f, 6), Vector3(9, 0, 1)};
    for (const Vector3& origin : origins)
        for (const Vector3& target : targets)
        {
            SCOPED_TRACE(testing::Message() << origin.x << " " << origin.y << " " << origin.z << " to "
                                            << target.x << " " << target.y << " " << target.z);
            const Vector3 direction = (target - origin).Normalized();
            s.Compare([&] { return std::make_unique<Scene::RayPicker>(origin, direction, found); });
            s.Compare(
                [&]
                { return std::make_unique<Scene::ConePicker>(PickCone(origin, direction, 0.1f), found); });
            s.Compare(
                [&]
                { return std::make_unique<Scene::PrimitiveSpherePicker>(Sphere(target, 2.0f), candidates); });
            s.Compare(
                [&] {
                    return std::make_unique<Scene::HideAwareSamePlaceFeaturesPicker>(features, origin,
                                                                                     direction, 1000.0f);
                });
            const Vector3 side = direction.Cross(Vector3(0, 1, 0)).Normalized() * 3.0f;
            const Vector3 up = side.Cross(direction).Normalized() * 3.0f;
            const Vector3 ahead = origin + direction * 10.0f;
            const PickFrustum frustum(origin, ahead - side + up, ahead + side + up, ahead + side - up,
                                      ahead - side - up);
            s.Compare([&] { return std::make_unique<Scene::FrustumPicker>(frustum, found); });
        }
}

// The pick index keeps world spheres; whatever moves, leaves or joins the scene during a session is found
// where it is now.
TEST(ScenePickIndex, ASessionFindsMovedRemovedAndInsertedElementsWhereTheyAreNow)
{
    IndexedScene s;
    PrimitiveElement* cube = s.cubes[2];
    const Vector3 before(5, 0, 6), after(60, 0, 6), elsewhere(-30, 0, 6), batchPlace(-40, 0, 6);
    Scene::PickSession session(*s.scene);
    // Whether the ray down onto the place (through the wall behind it) meets the element, asked until the
    // index answers: after an edit that dropped the index the first picks walk the structure, then one makes
    // the index again.
    const auto meets = [&](const Vector3& place, PrimitiveElement* element)
    {
        const std::vector<PrimitiveElement*> walked = s.RayPick(place + Vector3(0, 0, 20), Vector3(0, 0, -1));
        for (int pick = 0; pick < 10 && !s.scene->pickIndex; ++pick)
            EXPECT_EQ(s.RayPick(place + Vector3(0, 0, 20), Vector3(0, 0, -1)), walked);
        EXPECT_TRUE(s.scene->pickIndex != nullptr);
        const std::vector<PrimitiveElement*> indexed =
            s.RayPick(place + Vector3(0, 0, 20), Vector3(0, 0, -1));
        EXPECT_EQ(walked, indexed);
        return std::find(indexed.begin(), indexed.end(), element) != indexed.end();
    };
    ASSERT_TRUE(meets(before, cube));
    ASSERT_TRUE(s.scene->pickIndex != nullptr);

    ASSERT_TRUE(
        s.scene->MovePrimitiveElements({Scene::ElementTransform(cube, Matrix3D::Translation(after))}, false));
    EXPECT_FALSE(meets(before, cube));
    EXPECT_TRUE(meets(after, cube));

    // A body the physics moved (as a solve step moves it), told to the scene.
    PrimitiveElement* carried = s.cubes[5];
    const Vector3 carriedFrom(12.5f, 0, 6), carriedTo(80, 0, 6);
    ASSERT_TRUE(meets(carriedFrom, carried));
    static_cast<Testing::TestPhysicsRigidElement*>(StructureScene::RigidOf(carried)->body.Get())->transform =
        Matrix3D::Translation(carriedTo);
    s.scene->NotifyElementsMoved();
    EXPECT_FALSE(meets(carriedFrom, carried));
    EXPECT_TRUE(meets(carriedTo, carried));

    s.scene->RemovePrimitiveElements({RefPointer<PrimitiveElement>(cube)}, true);
    EXPECT_FALSE(meets(after, cube));

    PrimitiveElement* added = s.Cube(elsewhere);
    EXPECT_TRUE(meets(elsewhere, added));
    BasicArray<RefPointer<Brick>> rejected;
    const RefPointer<Brick> batch = s.NewBrick(s.cube.Get(), Matrix3D::Translation(batchPlace));
    s.scene->InsertBricks({batch}, rejected, nullptr, false);
    EXPECT_TRUE(meets(batchPlace, StructureScene::ElementOf(batch)));
}

// Elements that join during a session (a batch insertion, whose connection searches pick between the
// insertions) are added to the index in the order they come. Once they outnumber the ones it ordered by
// place, the index is made anew at the next pick, and it still finds every one of them, far apart as they
// came, and nothing else on their rays.
TEST(ScenePickIndex, ABatchThatAddsManyElementsRemakesTheIndexAndFindsThemAll)
{
    IndexedScene s;
    Scene::PickSession session(*s.scene);
    const Vector3 down(0, 0, -1);
    const auto insert = [&s](const Vector3& place)
    {
        const RefPointer<Brick> brick = s.NewBrick(s.cube.Get(), Matrix3D::Translation(place));
        PrimitiveElement* element = StructureScene::ElementOf(brick);
        Scene::ConnectionResult result;
        result.Reset(element->transform);
        s.scene->InsertPrimitiveElement(element, result);
        s.scene->bricks.push_back(brick);
        return element;
    };
    s.scene->BeginStructuralChange();
    for (int pick = 0; pick < 10 && !s.scene->pickIndex; ++pick)
        s.RayPick(Vector3(5, 0, 26), down);
    ASSERT_TRUE(s.scene->pickIndex != nullptr);
    const size_t ordered = s.scene->primitiveElements.size();
    // Each one far from the one before: on alternate sides of the wall, further out each time.
    std::vector<std::pair<Vector3, PrimitiveElement*>> added;
    bool remade = false;
    for (int i = 0; added.size() < ordered + 40; ++i)
    {
        const float out = 100.0f + 4.0f * static_cast<float>(i);
        const Vector3 place((i % 2) ? -out : out, 3.0f * static_cast<float>(i % 5), 6.0f);
        added.emplace_back(place, insert(place));
        remade = remade || s.scene->pickIndex == nullptr;
        s.RayPick(place + Vector3(0, 0, 20), down);
        ASSERT_TRUE(s.scene->pickIndex != nullptr) << "the pick after the index was dropped makes it again";
    }
    EXPECT_TRUE(remade);
    for (const auto& [place, element] : added)
    {
        const std::vector<PrimitiveElement*> indexed = s.RayPick(place + Vector3(0, 0, 20), down);
        EXPECT_EQ(indexed, std::vector<PrimitiveElement*>{element}) << place.x << " " << place.y;
    }
    s.scene->EndStructuralChange();
}

} // namespace
} // namespace BRIK::SceneTest
