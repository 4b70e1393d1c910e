/*
 * Checks how an old StorageScene is turned into a StorageScene2. The first test takes the whole
 * way, from a version 4 fixture through ModelLoaderQBXML4 to the finished model. The next two
 * build a StorageScene by hand and pass it straight to ConvertStorageScene through ConvertOnly,
 * which allows scenes such as a joint across two models. The last test needs no loader: it pins
 * the values of new StorageScene2 records and what Clear empties.
 */
#include "ModelTestSupport.h"
#include "bricklib/ModelLoaderQBXML4.h"

#include <gtest/gtest.h>

namespace BrikTest
{
namespace
{

using BRIK::ModelLoaderQBXML4;
using BRIK::RefPointer;
using BRIK::StorageScene;
using BRIK::StorageScene2;
using BRIK::Vector3;

Vector3 Translation(const BRIK::Matrix3D& m)
{
    return m.GetTranslation();
}

// One fixture serves all the checks because they depend on each other: rigids, joints and steps
// must point to the parts and bones that the conversion created for the bricks.
TEST(ModelLoaderStorageSceneTest, ConvertsAssembliesFlexesDecorationsAndSteps)
{
    RefPointer<ModelLoaderQBXML4> loader(new ModelLoaderQBXML4());
    RefPointer<StorageScene2> model(new StorageScene2());
    ASSERT_TRUE(loader->Load(Fixture("v4_assembly_flex.qbxml"), *model, 0));

    ASSERT_EQ(1u, model->cameras.size());
    EXPECT_EQ(model->cameras[0], model->camera);
    EXPECT_EQ(2u, model->meta.size());

    // The assembly of three parts is one brick; the single part and the flexible element get their own.
    ASSERT_EQ(3u, model->bricks.size());
    const StorageScene2::Brick& assembly = *model->bricks[0];
    // The assembly brings its own design, 42, which is not that of its first part, 3001.
    EXPECT_EQ(42u, assembly.designID);
    EXPECT_EQ(u"300121", Text(assembly.itemNos));
    ASSERT_EQ(3u, assembly.parts.size());
    EXPECT_EQ(3001u, assembly.parts[0]->designID);
    EXPECT_EQ(&assembly, assembly.parts[2]->brick);
    EXPECT_EQ(3004u, model->bricks[1]->designID);
    ASSERT_EQ(1u, model->bricks[1]->parts.size());

    // A later decoration of the same surface overwrites the earlier one.
    EXPECT_EQ((BRIK::BasicArray<uint32_t>{0, 0, 9}), assembly.parts[2]->decoration);
    // Entries go by position, so 0 fills the places between: 5 has to stay at index 3, just as 9
    // stays at index 2 of the decoration.
    EXPECT_EQ((BRIK::BasicArray<uint32_t>{23, 0, 0, 5}), assembly.parts[2]->materials);

    ASSERT_EQ(1u, model->rigidSystems.size());
    const StorageScene2::RigidSystem& system = model->rigidSystems[0];
    // The first rigid carries four bones, and the other three each begin with one bone of the
    // flexible element, as checked further down.
    ASSERT_EQ(4u, system.rigids.size());
    ASSERT_EQ(4u, system.rigids[0]->bones.size());
    // The part's placement in its group applies first, then the group's.
    EXPECT_EQ(Vector3(0.4f, 3.2f, 0.0f), Translation(system.rigids[0]->bones[0]->transformation));
    // The rigid keeps the group's placement for itself too: the 3.2 here is the same 3.2 that is
    // in the y translation of its first bone.
    EXPECT_FLOAT_EQ(3.2f, system.rigids[0]->transformation.m[13]);

    // Three control points in three groups: one part of the first part's design, bones in control-point
    // order.
    const StorageScene2::Brick& flex = *model->bricks[2];
    // The new brick and its single part both take the design of the first part, 6021.
    EXPECT_EQ(6021u, flex.designID);
    ASSERT_EQ(1u, flex.parts.size());
    const StorageScene2::Part& flexPart = *flex.parts[0];
    EXPECT_EQ(6021u, flexPart.designID);
    ASSERT_EQ(3u, flexPart.bones.size());
    // The x values 10, 30, 20 show that the bones were put in the order of the control points.
    // Sorted in the order of the rigids they would be 10, 20, 30.
    EXPECT_FLOAT_EQ(10.0f, flexPart.bones[0]->transformation.m[12]);
    EXPECT_FLOAT_EQ(30.0f, flexPart.bones[1]->transformation.m[12]);
    EXPECT_FLOAT_EQ(20.0f, flexPart.bones[2]->transformation.m[12]);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(&flexPart, flexPart.bones[i]->part);
    // The rigids keep their own order, so the indices cross: rigid 2 holds the bone at x = 20,
    // which is bone 2, and rigid 3 the bone at x = 30, which is bone 1.
    EXPECT_EQ(flexPart.bones[0], system.rigids[1]->bones[0]);
    EXPECT_EQ(flexPart.bones[2], system.rigids[2]->bones[0]);
    EXPECT_EQ(flexPart.bones[1], system.rigids[3]->bones[0]);

    ASSERT_EQ(1u, system.joints.size());
    // The joint must name the converted rigids of this system, not records of the old scene.
    EXPECT_EQ(system.rigids[0], system.joints[0].rigid1);
    EXPECT_EQ(system.rigids[1], system.joints[0].rigid2);
    EXPECT_EQ(0, system.joints[0].type);
    EXPECT_EQ(u"Axle", Text(system.joints[0].name));

    // A step with a camera gives the camera event, then the step; the instruction's camera is not carried.
    ASSERT_EQ(2u, model->buildingInstructions.size());
    const auto& events = model->buildingInstructions[0].events;
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(StorageScene2::kCameraEvent, events[0]->kind);
    EXPECT_EQ(model->cameras[0], static_cast<StorageScene2::BICamera&>(*events[0]).camera);
    // ASSERT on the kind, since the static_cast in the next statement is valid just for a real
    // step.
    ASSERT_EQ(StorageScene2::kStepEvent, events[1]->kind);
    const auto& step = static_cast<StorageScene2::BIStep&>(*events[1]);
    EXPECT_EQ(u"First", Text(step.name));
    ASSERT_EQ(2u, step.parts.size());
    EXPECT_EQ(assembly.parts[0], step.parts[0].part);
    // The whole flexible element counts as one part in the step, whatever number of old parts it
    // was made from.
    EXPECT_EQ(flex.parts[0], step.parts[1].part);
    ASSERT_EQ(1u, step.events.size());

    // The flexible element was placed by the first instruction; naming another of its parts later is dropped.
    const auto& second = static_cast<StorageScene2::BIStep&>(*model->buildingInstructions[1].events[0]);
    ASSERT_EQ(1u, second.parts.size());
    EXPECT_EQ(assembly.parts[1], second.parts[0].part);
}

// A loader whose reader is not under test: the conversion is fed a hand-built scene.
struct ConvertOnly : BRIK::ModelLoaderStorageScene
{
    // Not reached by these tests, which call ConvertStorageScene themselves instead of going
    // through Load.
    bool ReadStorageScene(const BRIK::AString&, StorageScene&, uint32_t) override { return false; }
};

TEST(ModelLoaderStorageSceneTest, JointsKeepOnlyTheirOwnModelsRigidsAndBallForUnknownTypes)
{
    RefPointer<StorageScene> source(new StorageScene());
    RefPointer<StorageScene::Rigid> first(new StorageScene::Rigid());
    RefPointer<StorageScene::Rigid> second(new StorageScene::Rigid());
    // Two models with one rigid each. The joint lies in the second model but names the first
    // model's rigid as rigid1, so one end is foreign and the other its own.
    source->models.resize(2);
    source->models[0].rigids.push_back(first);
    source->models[1].rigids.push_back(second);
    StorageScene::Joint joint;
    joint.rigid1 = first;
    joint.rigid2 = second;
    // Not a type the conversion knows; it must come out as 1.
    joint.type = 7;
    joint.t2 = Vector3(1, 2, 3);
    source->models[1].joints.push_back(joint);

    RefPointer<ConvertOnly> loader(new ConvertOnly());
    RefPointer<StorageScene2> target(new StorageScene2());
    loader->ConvertStorageScene(*source, *target);
    // Each old model becomes a rigid system of its own, at the same index.
    ASSERT_EQ(2u, target->rigidSystems.size());
    const StorageScene2::Joint& converted = target->rigidSystems[1].joints[0];
    // The foreign end becomes null instead of pointing into another system, so users of a
    // converted joint must allow for a missing rigid.
    EXPECT_FALSE(converted.rigid1);
    EXPECT_EQ(target->rigidSystems[1].rigids[0], converted.rigid2);
    EXPECT_EQ(1, converted.type);
    EXPECT_EQ(Vector3(1, 2, 3), converted.t2);
    // Left unset in the source joint, this one arrives with the value (0, 1, 0), which a new joint
    // holds.
    EXPECT_EQ(Vector3(0, 1, 0), converted.a1);
}

TEST(ModelLoaderStorageSceneTest, ASceneWithoutModelsKeepsCamerasAndMeta)
{
    RefPointer<StorageScene> source(new StorageScene());
    RefPointer<StorageScene2::Camera> camera(new StorageScene2::Camera());
    source->cameras.push_back(camera);
    source->camera = camera;
    source->meta.emplace_back();
    source->meta[0].name = BRIK::String(u"Brand");

    RefPointer<ConvertOnly> loader(new ConvertOnly());
    RefPointer<StorageScene2> target(new StorageScene2());
    loader->ConvertStorageScene(*source, *target);
    // The target takes over the same camera record, without making a copy.
    EXPECT_EQ(camera, target->camera);
    ASSERT_EQ(1u, target->cameras.size());
    // The list is moved out of the source. The conversion therefore changes its input, and a
    // second conversion of the same scene would find no cameras.
    EXPECT_TRUE(source->cameras.empty());
    EXPECT_EQ(u"Brand", Text(target->meta[0].name));
    EXPECT_TRUE(target->bricks.empty() && target->rigidSystems.empty() &&
                target->buildingInstructions.empty());
}

// These defaults matter beyond this test: a reader that finds no attribute leaves them in place,
// and the saver writes the 80 of an untouched camera as its fieldOfView.
TEST(ModelLoaderStorageSceneTest, RecordDefaultsAndClear)
{
    RefPointer<StorageScene2::Camera> camera(new StorageScene2::Camera());
    EXPECT_FLOAT_EQ(80.0f, camera->fieldOfView);
    EXPECT_FALSE(camera->orthographic);
    EXPECT_TRUE(camera->transformation.IsIdentity());
    StorageScene2::Joint joint;
    EXPECT_EQ(Vector3(0, 1, 0), joint.a2);
    EXPECT_EQ(Vector3(0, 0, 1), joint.z2);
    EXPECT_EQ(1, joint.type);

    RefPointer<StorageScene2> model(new StorageScene2());
    model->name = BRIK::String(u"m");
    model->cameras.push_back(camera);
    model->camera = camera;
    model->behaviors.emplace_back();
    model->meta.emplace_back();
    model->Clear();
    // Clear must drop the camera reference along with the list; otherwise the scene would go on
    // holding a camera that it no longer lists.
    EXPECT_TRUE(model->name.IsEmpty() && model->cameras.empty() && !model->camera &&
                model->behaviors.empty() && model->meta.empty());
}

} // namespace
} // namespace BrikTest
