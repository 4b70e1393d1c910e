#include "BrickLibraryBridgeFixture.h"
#include "FixtureArchiveResources.h"

#include "kynruzadezoreru/B3Tools.h"
#include "kynruzadezoreru/BBBManager.h"
#include "kynruzadezoreru/BBBMsg2013.h"

#include "client/KYNMainStateMachine.h"
#include "kyngame/testing/FakeBrickInventory.h"
#include "kyninput/InputMsg6009.h"
#include "kynrender/RenderRunPickerMsg.h"

namespace
{
constexpr ZIM kBrickItem = 1100;
constexpr uint8_t kDeleteAction = 90;

class QuietGrid : public BBBVisualGrid
{
public:
    void Create(int32_t) override {}
    void Hide(int32_t) override {}
    void Show(int32_t) override {}
    void Attach(NiNode*) override {}
    void SetSize(const NiPoint3&) override {}
    NiPoint3 GetPosition() const override { return NiPoint3::ZERO; }
    void SetPosition(const NiPoint3&) override {}
    void SetCells(int32_t, int32_t, int32_t) override {}
    void Shutdown() override {}
};

// The build manager over the real brick library and the fixture archive, driven through its input handler
// as the input interface delivers the player's events, with the bags of a fake inventory: the fixture's
// two-part assembly 100 is paid with brick items of template 1100. The build camera looks down onto the
// ground from above the origin, so that every ray meets it.
class BuildEditsRealLibraryTest : public BrickLibraryBridgeTest
{
protected:
    BuildEditsRealLibraryTest() : inventory(objects, character.objectID)
    {
        bbb.Answer<BBBMsg2014>(
            [](BBBMsg2014& design)
            {
                design.objectID = design.brickID == 100 ? kBrickItem : -1;
                return true;
            });
        bbb.Answer<BBBMsg2013>(
            [](BBBMsg2013& design)
            {
                design.brickID = design.objectID == kBrickItem ? 100 : -1;
                return true;
            });
        camera.Answer<CameraMsg3088>(
            [this](CameraMsg3088& ray)
            {
                ray.origin = NiPoint3(0.0f, 20.0f, 0.0f);
                ray.direction = NiPoint3(static_cast<float>(ray.x - 320) / 320.0f, -1.0f,
                                         static_cast<float>(ray.y - 200) / 320.0f);
                return true;
            });
        render.Answer<RenderRunPickerMsg>(
            [this](RenderRunPickerMsg& pick)
            {
                pick.pickedNode = underMouse;
                pick.hitPoint = NiPoint3::ZERO;
                return true;
            });
        input.Answer<InputMsg6009>([](InputMsg6009&) { return true; });
        previousMachine = std::move(GetKYNMainStateMachine());
        GetKYNMainStateMachine() = std::make_unique<KYNMainStateMachine>();
        GetKYNMainStateMachine()->PushState(BBBManager::kBuildState);
        manager = new BBBManager(table, std::make_unique<QuietGrid>());
        manager->CreateTools();
        Deliver(FixtureArchiveResources::ReadArchive());
        manager->GetConnectivity().initialize(root);
        manager->switchTool(manager->GetTool(B3Tool::kSelect));
        handler().SetManager(manager);
    }
    ~BuildEditsRealLibraryTest() override
    {
        underMouse = nullptr;
        handler().SetManager(nullptr);
        manager->clearSceneState();
        manager->GetUndoStack().Clear();
        manager->GetConnectivity().releaseLibraryObjects();
        manager = nullptr;
        GetKYNMainStateMachine() = std::move(previousMachine);
    }
    BBBInputHandler& handler() { return manager->GetInputHandler(); }
    // The cursor moves there and a frame runs.
    void MoveTo(int32_t x, int32_t y)
    {
        cursorX = x;
        cursorY = y;
        handler().Run(0.016f);
    }
    void Press() { handler().ButtonPressed(BBBInputHandler::kLeftButton, true); }
    void Hold() { handler().ButtonHeld(BBBInputHandler::kLeftButton, true); }
    void Release() { handler().ButtonReleased(BBBInputHandler::kLeftButton, true); }
    std::map<ZIM, uint32_t> Bag(int32_t bag) const { return inventory.Bag(bag); }

    FakeBrickInventory inventory;
    BBBManagerPtr manager;
    NiNodePtr underMouse;
    std::unique_ptr<StateMachine> previousMachine;
};

TEST_F(BuildEditsRealLibraryTest, PlacePickUpDeleteAndUndoKeepTheBagsInStep)
{
    ASSERT_NE(manager->GetConnectivity().GetScene(), nullptr) << "the fixture archive did not open";
    const std::map<ZIM, uint32_t> none;
    const std::map<ZIM, uint32_t> one = {{kBrickItem, 1}};
    const KYNOBJID item = inventory.Add(BBBManager::kBricksBag, kBrickItem, 1);

    // The brick item used: the brick is carried, its item already in the build bag.
    manager->useInventoryItem(item, BBBManager::kBricksBag);
    ASSERT_TRUE(manager->ClickStickCarries());
    EXPECT_EQ(Bag(BBBManager::kBuildBag), one);
    EXPECT_EQ(Bag(BBBManager::kBricksBag), none);

    // Moved over the ground and clicked: placed.
    MoveTo(330, 210);
    ASSERT_TRUE(manager->GetConnectivity().CanInsert()) << "the ground takes the brick";
    Press();
    Release();
    ASSERT_EQ(manager->GetPlacedBricks().size(), 1u);
    EXPECT_FALSE(manager->ClickStickCarries());
    EXPECT_EQ(Bag(BBBManager::kBuildBag), one);
    const B3BrickPtr brick = *manager->GetPlacedBricks().begin();
    EXPECT_TRUE(brick->GetLibraryBrick() != nullptr);

    // Pressed on and dragged beyond three pixels: picked up, still paid; released elsewhere: placed again.
    GiveModels(1);
    brick->GetPart(0)->getModelNode(underMouse);
    ASSERT_NE(underMouse, nullptr);
    Press();
    MoveTo(340, 210);
    Hold();
    ASSERT_TRUE(manager->ClickStickCarries());
    EXPECT_TRUE(manager->GetPlacedBricks().empty());
    EXPECT_EQ(Bag(BBBManager::kBuildBag), one);
    MoveTo(300, 180);
    Release();
    EXPECT_EQ(manager->GetPlacedBricks(), B3Brick::Set{brick});
    EXPECT_EQ(Bag(BBBManager::kBuildBag), one);

    // Clicked (selected) and deleted: refunded.
    Press();
    Release();
    ASSERT_TRUE(manager->isSelected(brick->GetPart(0)));
    handler().VirtualActionPressed(kDeleteAction, false);
    handler().VirtualActionReleased(kDeleteAction, false);
    EXPECT_TRUE(manager->GetPlacedBricks().empty());
    EXPECT_EQ(manager->GetConnectivity().GetScene()->GetNumberOfBricks(), 0u);
    EXPECT_EQ(Bag(BBBManager::kBuildBag), none);
    EXPECT_EQ(Bag(BBBManager::kBricksBag), one);

    // Ctrl+Z: the brick is back in the library's scene and paid again.
    handler().KeyPressed(29);
    handler().KeyPressed(44);
    handler().KeyReleased(29);
    EXPECT_EQ(manager->GetPlacedBricks(), B3Brick::Set{brick});
    EXPECT_EQ(manager->GetConnectivity().GetScene()->GetNumberOfBricks(), 1u);
    EXPECT_EQ(Bag(BBBManager::kBuildBag), one);
    EXPECT_EQ(Bag(BBBManager::kBricksBag), none);
}
} // namespace
