/*
 * Saves small scenes into a StorageScene2 model and checks the records: rigid systems with their
 * joints, bricks with parts and bones, groups and behaviours. The fixture places cubes with
 * scripted connections, and Save fills both the model and the maps that lead from scene objects to
 * their records. The tests use those maps to find a record without depending on its index. World
 * transforms are what bones are expected to hold.
 */
#include "StructureTestSupport.h"

#include <gtest/gtest.h>

namespace BRIK::SceneTest
{
namespace
{

using F = ConnectionFieldFamily;
using Model = StorageScene2;

Matrix3D At(float x)
{
    return Matrix3D::Translation(Vector3(x, 0, 0));
}

// Cubes along x, each a brick of its own unless said otherwise.
struct SaveScene : StructureScene
{
    // Inserted without any connection, so the cube forms a rigid element of its own.
    PrimitiveElement* Cube(float x)
    {
        bricks.push_back(NewBrick(cube.Get(), At(x)));
        return InsertAlone(bricks.back());
    }
    // The connection is handed over ready-made and not searched for, so the family alone decides
    // how the cubes are joined. The other element must already be in the scene.
    PrimitiveElement* JoinedTo(float x, PrimitiveElement* other, F family)
    {
        bricks.push_back(NewBrick(cube.Get(), At(x)));
        PrimitiveElement* element = ElementOf(bricks.back());
        return InsertWith(bricks.back(), {Scripted(element, other, family, YLine(), YLine())});
    }
    // Fills the maps along with the model. Each fixture here saves once, so its maps describe just
    // that model.
    RefPointer<Model> Save()
    {
        RefPointer<Model> model(new Model());
        scene->SaveTo(*model, maps);
        return model;
    }

    RefPointer<Primitive> cube = BoxShape(5, Vector3(-0.2f, -0.2f, -0.2f), Vector3(0.2f, 0.2f, 0.2f));
    std::vector<RefPointer<Brick>> bricks;
    Scene::SaveMaps maps;
};

TEST(SceneSave, AHingePairIsOneSystemOfTwoRigidsAndOneJoint)
{
    SaveScene s;
    PrimitiveElement* a = s.Cube(0);
    // At 0.4 the two cubes of half-width 0.2 touch face to face without overlapping.
    PrimitiveElement* b = s.JoinedTo(0.4f, a, F::Hinge);
    s.bricks[1]->itemNumbers = String(u"3001");
    const RefPointer<Model> model = s.Save();
    ASSERT_EQ(model->rigidSystems.size(), 1u);
    const Model::RigidSystem& system = model->rigidSystems[0];
    ASSERT_EQ(system.rigids.size(), 2u);
    ASSERT_EQ(system.joints.size(), 1u);
    const Model::Joint& joint = system.joints[0];
    RigidConnection* connection = StructureScene::Between(a, b);
    EXPECT_EQ(joint.type, Model::kHinge);
    // Either rigid element may be end A of the connection, so the expected record depends on it:
    // index 0 if end A belongs to the first cube, otherwise 1. This relies on the rigids being
    // saved in the order the cubes went in.
    EXPECT_EQ(joint.rigid1.Get(),
              system.rigids[connection->endA == StructureScene::RigidOf(a) ? 0 : 1].Get());
    EXPECT_NE(joint.rigid1.Get(), joint.rigid2.Get());
    // Side 1 of the joint comes from frame A and side 2 from frame B. One value of each kind is
    // compared: axis, direction and anchor.
    EXPECT_EQ(joint.a1, connection->frameA.axis);
    EXPECT_EQ(joint.z2, connection->frameB.direction);
    EXPECT_EQ(joint.t2, connection->frameB.anchor);
    for (PrimitiveElement* element : {a, b})
    {
        Matrix3D world;
        element->GetWorldTransform(world);
        const Model::Bone* bone = s.maps.bones.at(element);
        // Compared exactly and not within a tolerance: the bone has to carry the element's world
        // transform itself.
        EXPECT_EQ(bone->transformation, world);
        EXPECT_EQ(bone->part, s.maps.parts.at(element->part));
    }
    ASSERT_EQ(model->bricks.size(), 2u);
    EXPECT_EQ(s.maps.bricks.at(b->part->brick)->itemNos, String(u"3001"));
    EXPECT_EQ(model->bricks[0]->parts[0]->brick, model->bricks[0].Get());
}

TEST(SceneSave, ASliderIsNotSavedAndOtherJointsKeepTheDefaultKind)
{
    struct Case
    {
        const char* name;
        F family;
        size_t joints;
        // Read only when a joint is expected, so the slider's 0 is never compared.
        int32_t kind;
    };
    const Case cases[] = {{"slider", F::Rail, 0, 0}, {"ball", F::Ball, 1, Model::kBall}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SaveScene s;
        PrimitiveElement* a = s.Cube(0);
        s.JoinedTo(0.4f, a, c.family);
        const RefPointer<Model> model = s.Save();
        ASSERT_EQ(model->rigidSystems.size(), 1u);
        // Leaving out the slider's joint must not lose or split anything: both rigids stay in the
        // one system.
        EXPECT_EQ(model->rigidSystems[0].rigids.size(), 2u);
        ASSERT_EQ(model->rigidSystems[0].joints.size(), c.joints);
        if (c.joints)
            EXPECT_EQ(model->rigidSystems[0].joints[0].type, c.kind);
    }
}

// The first two bones of one part are fixed together and the third hangs on a hinge, so the part's
// bone records end up under different rigids. The part record must still list all three in the
// part's own order.
TEST(SceneSave, APartSpreadOverTwoRigidElementsFillsEveryBoneSlot)
{
    SaveScene s;
    RefPointer<Primitive> threeBones = BoxShape(9, Vector3(-0.2f, -0.2f, -0.2f), Vector3(0.2f, 0.2f, 0.2f));
    // Repeating the first bone gives the part three primitive elements, which are then placed and
    // connected separately.
    threeBones->bones.push_back(threeBones->bones[0]);
    threeBones->bones.push_back(threeBones->bones[0]);
    RefPointer<Brick> brick = s.f.NewBrick(threeBones.Get());
    Part* part = brick->parts[0].Get();
    PrimitiveElement* e[3];
    for (uint32_t i = 0; i < 3; ++i)
    {
        e[i] = part->primitiveElements[i].Get();
        e[i]->transform = At(0.4f * static_cast<float>(i));
    }
    s.scene->BeginStructuralChange();
    Scene::ConnectionResult result;
    // The same result object serves all three insertions, so its transform and connections are set
    // anew before each.
    result.Reset(e[0]->transform);
    s.scene->InsertPrimitiveElement(e[0], result);
    result.Reset(e[1]->transform);
    result.connections = {s.Scripted(e[1], e[0], F::Fixed, YLine(), YLine())};
    s.scene->InsertPrimitiveElement(e[1], result);
    result.Reset(e[2]->transform);
    result.connections = {s.Scripted(e[2], e[1], F::Hinge, YLine(), YLine())};
    s.scene->InsertPrimitiveElement(e[2], result);
    // The calls above insert elements, so the brick is added to the scene's list by hand.
    s.scene->bricks.push_back(brick);
    s.scene->EndStructuralChange();
    ASSERT_EQ(CountStructure(*s.scene).rigid, 2u);

    const RefPointer<Model> model = s.Save();
    ASSERT_EQ(model->bricks.size(), 1u);
    ASSERT_EQ(model->bricks[0]->parts.size(), 1u);
    const Model::Part& record = *model->bricks[0]->parts[0];
    ASSERT_EQ(record.bones.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        // An empty slot would mean that a bone under the other rigid had been missed.
        ASSERT_NE(record.bones[i].Get(), nullptr);
        EXPECT_EQ(record.bones[i].Get(), s.maps.bones.at(e[i]));
        EXPECT_TRUE(record.bones[i]->transformation.AlmostEqual(At(0.4f * static_cast<float>(i)), 1e-6f));
    }
    const Model::RigidSystem& system = model->rigidSystems[0];
    ASSERT_EQ(system.rigids.size(), 2u);
    EXPECT_EQ(system.rigids[0]->bones.size() + system.rigids[1]->bones.size(), 3u);
    // The bones divide 2 and 1, but which rigid comes first is left open: a sum of 3 with a
    // minimum of 1 allows both orders.
    EXPECT_EQ(std::min(system.rigids[0]->bones.size(), system.rigids[1]->bones.size()), 1u);
}

TEST(SceneSave, WithoutGroupsThereIsStillOneEmptyGroupSystem)
{
    SaveScene s;
    s.Cube(0);
    RefPointer<Model> model = s.Save();
    ASSERT_EQ(model->groupSystems.size(), 1u);
    EXPECT_TRUE(model->groupSystems[0].groups.empty());

    // Groups nest as in the scene, each part record once.
    SaveScene g;
    PrimitiveElement* a = g.Cube(0);
    PrimitiveElement* b = g.Cube(3);
    BrickGroup* outer = g.scene->CreateBrickGroup(nullptr, {a->part});
    outer->name = String(u"outer");
    outer->vector = Vector3(1, 2, 3);
    // The second group is created inside the first, so its part must appear in the nested record
    // and not in the outer one.
    g.scene->CreateBrickGroup(outer, {b->part});
    model = g.Save();
    ASSERT_EQ(model->groupSystems.size(), 1u);
    ASSERT_EQ(model->groupSystems[0].groups.size(), 1u);
    const Model::Group& record = *model->groupSystems[0].groups[0];
    EXPECT_EQ(record.name, String(u"outer"));
    EXPECT_EQ(record.pivot, Vector3(1, 2, 3));
    ASSERT_EQ(record.parts.size(), 1u);
    EXPECT_EQ(record.parts[0].Get(), g.maps.parts.at(a->part));
    ASSERT_EQ(record.groups.size(), 1u);
    ASSERT_EQ(record.groups[0]->parts.size(), 1u);
    EXPECT_EQ(record.groups[0]->parts[0].Get(), g.maps.parts.at(b->part));
}

TEST(SceneSave, BehavioursKeepTheirListOrderWithAttributesInKeyOrder)
{
    SaveScene s;
    PrimitiveElement* a = s.Cube(0);
    RefPointer<Behavior> first(new Behavior(String(u"first")));
    // Set in reverse alphabetical order, so a save that kept the order of insertion would fail.
    first->SetAttribute(String(u"zeta"), String(u"1"));
    first->SetAttribute(String(u"alpha"), String(u"2"));
    RefPointer<Behavior> second(new Behavior(String(u"second")));
    a->AddBehavior(first.Get());
    a->AddBehavior(second.Get());
    // Added to the scene itself, so it has to come out in the model's own list and not on a bone.
    s.scene->BehaviorElement::AddBehavior(new Behavior(String(u"scene")));
    const RefPointer<Model> model = s.Save();
    const BasicArray<Model::Behavior>& saved = s.maps.bones.at(a)->behaviors;
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].name, String(u"first"));
    EXPECT_EQ(saved[1].name, String(u"second"));
    ASSERT_EQ(saved[0].attributes.size(), 2u);
    EXPECT_EQ(saved[0].attributes[0].key, String(u"alpha"));
    EXPECT_EQ(saved[0].attributes[0].value, String(u"2"));
    EXPECT_EQ(saved[0].attributes[1].key, String(u"zeta"));
    ASSERT_EQ(model->behaviors.size(), 1u);
    EXPECT_EQ(model->behaviors[0].name, String(u"scene"));
}

} // namespace
} // namespace BRIK::SceneTest
