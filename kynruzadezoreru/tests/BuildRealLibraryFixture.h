#pragma once

#include "BuildEditsFixture.h"
#include "FixtureArchiveResources.h"

#include "kynruzadezoreru/BBBMsg2013.h"

#include "client/KYNMainStateMachine.h"
#include "kyngame/testing/FakeBrickInventory.h"
#include "kyninput/InputMsg6009.h"
#include "kynrender/RenderRunPickerMsg.h"

// The build manager over the real brick library and the fixture archive, driven through its input handler
// as the input interface delivers the player's events, with the bags of a fake inventory: the fixture's
// two-part assembly 100 is paid with brick items of template 1100. The build camera looks down onto the
// ground from above the origin, so that every ray meets it.
class BuildEditsRealLibraryTest : public BrickLibraryBridgeTest
{
protected:
    static constexpr ZIM kBrickItem = 1100;
    static constexpr uint8_t kDeleteAction = 90;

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
        manager = new BBBManager(table, std::make_unique<SilentGrid>());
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
    // A brick item put into the bricks bag and used: the brick is carried, its item already in the build bag.
    void CarryBoughtBrick()
    {
        ASSERT_NE(manager->GetConnectivity().GetScene(), nullptr) << "the fixture archive did not open";
        manager->useInventoryItem(inventory.Add(BBBManager::kBricksBag, kBrickItem, 1),
                                  BBBManager::kBricksBag);
        ASSERT_TRUE(manager->ClickStickCarries());
        EXPECT_EQ(Bag(BBBManager::kBuildBag), one);
        EXPECT_EQ(Bag(BBBManager::kBricksBag), none);
    }

    // What a bag holds: nothing, or the one brick item.
    const std::map<ZIM, uint32_t> none;
    const std::map<ZIM, uint32_t> one = {{kBrickItem, 1}};

    FakeBrickInventory inventory;
    BBBManagerPtr manager;
    NiNodePtr underMouse;
    std::unique_ptr<StateMachine> previousMachine;
};
