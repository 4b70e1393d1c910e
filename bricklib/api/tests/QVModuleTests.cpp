// The module views: a model file's bricks, parts, bones, groups and camera without a scene.
#include "EntryTestSupport.h"

#include "bricklib/QVModule.h"

#include <string>

namespace BRIK::ApiTest
{
namespace
{

// A model of two bricks (the second of two parts, the first stored with materials {5, 0}) in code.
struct ModuleModel : ::testing::Test
{
    void SetUp() override
    {
        model->name = String(u"Crate");
        for (uint32_t design : {9001u, 9002u})
        {
            RefPointer<StorageScene2::Brick> brick(new StorageScene2::Brick(design));
            // The part count comes from the design number: 9001 gives one part and 9002 gives two.
            for (uint32_t p = 0; p < design - 9000; ++p)
            {
                RefPointer<StorageScene2::Part> part(new StorageScene2::Part(design));
                part->brick = brick.Get();
                RefPointer<StorageScene2::Bone> bone(new StorageScene2::Bone());
                // The bone's x is the part's index, so the tests can tell the second part (x of 1)
                // from the first (x of 0).
                bone->transformation = Matrix3D::Translation(Vector3(static_cast<float>(p), 0, 0));
                part->bones.push_back(bone);
                brick->parts.push_back(part);
            }
            model->bricks.push_back(brick);
        }
        // Materials and decorations run in parallel, one value per surface. The 0 on surface 1 is
        // deliberate data that the view must pass on unchanged.
        model->bricks[0]->parts[0]->materials = {5, 0};
        model->bricks[0]->parts[0]->decoration = {0, 3};
        model->bricks[1]->behaviors.push_back(StorageScene2::Behavior{String(u"Glow"), {}});
    }
    // A group system of top-level groups naming parts of the model.
    StorageScene2::Group& AddGroup(size_t system, const char16_t* name,
                                   BasicArray<RefPointer<StorageScene2::Part>> parts)
    {
        // Taking the larger size means that the list only grows. Systems can thus be filled in any
        // order, and asking for system 1 on an empty model leaves an empty system 0 in front.
        model->groupSystems.resize(std::max(model->groupSystems.size(), system + 1));
        RefPointer<StorageScene2::Group> group(new StorageScene2::Group());
        group->name = String(name);
        group->parts = std::move(parts);
        model->groupSystems[system].groups.push_back(group);
        // The group lives on the heap and the model holds a reference to it, so the returned
        // reference stays good when later calls make the vectors move their contents.
        return *group;
    }
    StorageScene2::Part* StoredPart(size_t brick, size_t part) const
    {
        return model->bricks[brick]->parts[part].Get();
    }
    // Each call builds a new module over the same model. Tests finish changing the model before
    // they build the module they inspect, and they compare views only within one module.
    RefPointer<QVModuleImplementation> Module() const
    {
        return RefPointer<QVModuleImplementation>(new QVModuleImplementation(model.Get()));
    }

    RefPointer<StorageScene2> model{new StorageScene2()};
};

TEST_F(ModuleModel, BricksPartsAndBonesViewTheStoredRecords)
{
    RefPointer<QVModuleImplementation> module = Module();
    EXPECT_EQ(String(module->GetName()), String(u"Crate"));
    ASSERT_EQ(module->GetNumberOfBricks(), 2u);
    QVModuleBrick* second = module->GetBrick(1);
    EXPECT_EQ(second->GetDesignID(), 9002u);
    ASSERT_EQ(second->GetNumberOfParts(), 2u);
    // Part 1 of the second brick has its bone at x of 1, so this value proves that the right part
    // was reached through three levels of views.
    EXPECT_EQ(second->GetPart(1)->GetBone(0)->GetTransformation()->GetTranslation().x, 1.0f);
    EXPECT_EQ(second->GetNumberOfBehaviors(), 1u);
    EXPECT_EQ(String(second->GetBehaviorName(0)), String(u"Glow"));
    QVModulePart* first = module->GetBrick(0)->GetPart(0);
    ASSERT_EQ(first->GetNumberOfMaterials(), 2u);
    EXPECT_EQ(first->GetMaterial(0), 5u);
    EXPECT_EQ(first->GetMaterial(1), 0u) << "as stored, not surface 0's material";
    EXPECT_EQ(first->GetDecoration(1), 3u);
    // An index just past the end gives null instead of failing: the model has two bricks, and the
    // part below has one bone.
    EXPECT_EQ(module->GetBrick(2), nullptr);
    EXPECT_EQ(first->GetBone(1), nullptr);
    // The getters lend their pointers.
    auto* view = static_cast<QVModuleBrickImplementation*>(module->GetBrick(0));
    // AddRef returns the new count. Taking and giving back a reference before and after another
    // GetBrick call yields the same number only if the getter adds none, so callers must not
    // release what it returns.
    const int32_t count = view->AddRef();
    view->Release();
    module->GetBrick(0);
    EXPECT_EQ(view->AddRef(), count);
    view->Release();
}

TEST_F(ModuleModel, GroupsAreTheFirstSystemsAndNameThePartsTheirBricksLend)
{
    // This module is built before any group exists and is dropped at once. A model without group
    // systems reports zero groups.
    EXPECT_EQ(Module()->GetNumberOfGroups(), 0u) << "no group system";
    StorageScene2::Group& outer = AddGroup(0, u"Outer", {model->bricks[1]->parts[0]});
    RefPointer<StorageScene2::Group> inner(new StorageScene2::Group());
    inner->name = String(u"Inner");
    // The inner group names the part that the outer one names too, and then a part of the other
    // brick. That allows both the sharing of views and the order of parts to be checked.
    inner->parts = {model->bricks[1]->parts[0], model->bricks[0]->parts[0]};
    outer.groups.push_back(inner);
    // This group sits in the second system. The count below stays at 1, since only the first
    // system is shown.
    AddGroup(1, u"Elsewhere", {});
    RefPointer<QVModuleImplementation> module = Module();
    ASSERT_EQ(module->GetNumberOfGroups(), 1u);
    QVModuleGroup* group = module->GetGroup(0);
    EXPECT_EQ(String(group->GetName()), String(u"Outer"));
    ASSERT_EQ(group->GetNumberOfGroups(), 1u);
    QVModuleGroup* child = group->GetGroup(0);
    EXPECT_EQ(String(child->GetName()), String(u"Inner"));
    QVModulePart* viaBrick = module->GetBrick(1)->GetPart(0);
    // Pointers are compared, not contents: a caller may match a group's part to a brick's part by
    // address.
    EXPECT_EQ(group->GetPart(0), viaBrick);
    EXPECT_EQ(child->GetPart(0), viaBrick) << "two groups naming one part share its view";
    EXPECT_EQ(child->GetPart(1), module->GetBrick(0)->GetPart(0));
    // The inner group has two parts, so index 2 is out of range and gives null.
    EXPECT_EQ(child->GetPart(2), nullptr);
}

// A group's part reference comes from the file and may name a part no brick of the model holds; that
// reference used to give an unchecked result and now has no view.
TEST_F(ModuleModel, AGroupPartOfNoBrickHasNoView)
{
    RefPointer<StorageScene2::Part> stray(new StorageScene2::Part(9003));
    // The three entries are a part outside the model, an empty reference and a part of the first
    // brick. The count stays 3 and the valid part keeps index 2, so entries without a view are not
    // squeezed out and callers must check for null.
    AddGroup(0, u"Stray", {stray, RefPointer<StorageScene2::Part>(), model->bricks[0]->parts[0]});
    RefPointer<QVModuleImplementation> module = Module();
    QVModuleGroup* group = module->GetGroup(0);
    ASSERT_EQ(group->GetNumberOfParts(), 3u);
    EXPECT_EQ(group->GetPart(0), nullptr);
    EXPECT_EQ(group->GetPart(1), nullptr);
    EXPECT_EQ(group->GetPart(2), module->GetBrick(0)->GetPart(0));
}

TEST_F(ModuleModel, TheCameraIsReadWhenThereIsOne)
{
    // Without a camera the transformation is null, so HasCamera has to be asked before the matrix
    // is used.
    EXPECT_FALSE(Module()->HasCamera());
    EXPECT_EQ(Module()->GetCameraTransformation(), nullptr);
    model->camera = new StorageScene2::Camera();
    model->camera->distance = 12.5f;
    model->camera->fieldOfView = 40.0f;
    model->camera->orthographic = true;
    model->camera->transformation = Matrix3D::Translation(Vector3(0, 3, 0));
    // The module is built once the camera record is complete, and each value is then expected back
    // exactly as stored.
    RefPointer<QVModuleImplementation> module = Module();
    ASSERT_TRUE(module->HasCamera());
    EXPECT_EQ(module->GetCameraDistance(), 12.5f);
    EXPECT_EQ(module->GetCameraFieldOfView(), 40.0f);
    EXPECT_TRUE(module->IsCameraOrthographic());
    EXPECT_EQ(module->GetCameraTransformation()->GetTranslation().y, 3.0f);
}

using ModuleLoad = EntryFixture;

TEST_F(ModuleLoad, LoadModuleReadsAModelFileThroughTheFacade)
{
    RefPointer<QVDBSImplementation> facade = Open(EntryArchive());
    ASSERT_TRUE(facade);
    // The text holds one brick whose part has two materials, no camera, and two group systems.
    // Each group names the part by its refID, 0.
    const std::string text =
        "<?xml version=\"1.0\"?>\n<QBXML versionMajor=\"5\" versionMinor=\"0\" name=\"Pair\">"
        "<Bricks><Brick refID=\"0\" designID=\"9001\"><Part refID=\"0\" designID=\"9001\" "
        "materials=\"5,0\"><Bone refID=\"0\" transformation=\"1,0,0,0,1,0,0,0,1,0,0,0\"/></Part>"
        "</Brick></Bricks><GroupSystems><GroupSystem><Group name=\"G\" partRefs=\"0\"/>"
        "</GroupSystem><GroupSystem><Group name=\"H\" partRefs=\"0\"/></GroupSystem>"
        "</GroupSystems></QBXML>";
    RefPointer<QVModuleImplementation> module =
        Adopt(ImplementationOf(facade->LoadModule(text.data(), static_cast<uint32_t>(text.size()))));
    ASSERT_TRUE(module);
    EXPECT_EQ(String(module->GetName()), String(u"Pair"));
    ASSERT_EQ(module->GetNumberOfBricks(), 1u);
    EXPECT_EQ(module->GetBrick(0)->GetPart(0)->GetMaterial(1), 0u);
    // Both systems hold one group, but only G from the first is visible, as in the test with a
    // model made in code.
    ASSERT_EQ(module->GetNumberOfGroups(), 1u);
    EXPECT_EQ(String(module->GetGroup(0)->GetName()), String(u"G"));
    // The reference read from the file must lead to the same view that the brick lends, not to a
    // second one for the same part.
    EXPECT_EQ(module->GetGroup(0)->GetPart(0), module->GetBrick(0)->GetPart(0));
    EXPECT_FALSE(module->HasCamera());
    // The module outlives the facade: it holds its model, not the database.
    facade = nullptr;
    EXPECT_EQ(module->GetBrick(0)->GetDesignID(), 9001u);
}

} // namespace
} // namespace BRIK::ApiTest
