#pragma once

#include "BrickLibraryBridgeFixture.h"

#include "kynruzadezoreru/B3Tools.h"
#include "kynruzadezoreru/BBBManager.h"

#include "kyngame/testing/FakeBrickInventory.h"
#include "kyninput/InputMsg6020.h"
#include "kynrender/RenderRunPickerMsg.h"
#include "kynutil/KynStringConvert.h"

#include <filesystem>

// The grid does nothing.
class SilentGrid : public BBBVisualGrid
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

// A one-part brick of a design at a place.
inline Fake::Brick EditBrick(uint32_t design, float x = 0.0f)
{
    return Fake::Brick{design,
                       {Fake::Part{{BRIK::Matrix3D::Translation(BRIK::Vector3(x, 0.0f, 0.0f))},
                                   {21},
                                   {},
                                   {BRIK::BoundingBox(-0.5f, 0.0f, -0.5f, 0.5f, 1.0f, 0.5f)},
                                   design + 1}}};
}

// The build manager over the fake brick library with the tools made and tool 0 current, the local
// character's bags answered by a fake inventory, and the render picker answering the node the case puts
// under the mouse. Designs 3000 and up are paid with template design + 10000; lower designs are free.
class BuildEditsTest : public BrickLibraryBridgeTest
{
protected:
    BuildEditsTest() : inventory(objects, character.objectID)
    {
        counts->canInsert = [](const BRIK::Vector3&, const BRIK::Vector3&) { return true; };
        manager = new BBBManager(table, std::make_unique<SilentGrid>());
        manager->GetConnectivity().SetDatabaseOpener(
            [this](const void*, int32_t, const char16_t*, int32_t, int32_t) -> BRIK::QVDBS*
            {
                database = new Fake::Database(models, counts);
                return database;
            });
        Deliver(std::string(40, 'z'));
        manager->CreateTools();
        manager->GetConnectivity().initialize(root);
        for (uint32_t design : {3000u, 3001u, 100u})
        {
            database->AddDesign(EditBrick(design));
        }
        manager->switchTool(manager->GetTool(B3Tool::kSelect));
        render.Answer<RenderRunPickerMsg>(
            [this](RenderRunPickerMsg& pick)
            {
                pick.pickedNode = underMouse;
                pick.hitPoint = NiPoint3(1.0f, 2.0f, 3.0f);
                return true;
            });
        ui.onMessage = [this, tooltipsToo = ui.onMessage](BaseMessage& message)
        {
            tooltipsToo(message);
            if (message.msgID == UISendMessage::kID)
            {
                auto& send = static_cast<UISendMessage&>(message);
                const std::string name = send.name.GetString();
                if (name == "SendChat")
                {
                    chats.push_back(send.args.GetMember("chatVal").GetStringW());
                }
                if (name == "B3UpdateQuantityCursorHelper")
                {
                    GFxValue& args = send.args;
                    quantityCursor = {args.GetMember("display").GetBool(),
                                      args.FindMember("quantity") != nullptr
                                          ? args.FindMember("quantity")->GetNumber()
                                          : -1.0};
                }
                sent.push_back(name);
            }
        };
        input.Answer<InputMsg6020>(
            [this](InputMsg6020&)
            {
                ++consumed;
                return true;
            });
    }
    ~BuildEditsTest() override
    {
        underMouse = nullptr;
        manager->clearSceneState();
        manager->GetUndoStack().Clear();
        manager->GetConnectivity().releaseLibraryObjects();
        manager = nullptr;
    }

    // A new brick of the design carried and placed; the placed brick.
    B3BrickPtr Place(uint32_t design)
    {
        manager->putBrickOnClickStick(static_cast<int32_t>(design));
        return PlaceCarried();
    }
    // What the click stick carries placed; the first new placed brick, or null.
    B3BrickPtr PlaceCarried()
    {
        manager->GetConnectivity().updateCanInsert(10, 10);
        const B3Brick::Set before = manager->GetPlacedBricks();
        manager->placeClickStickContent();
        for (const B3BrickPtr& brick : manager->GetPlacedBricks())
        {
            if (!before.contains(brick))
            {
                return brick;
            }
        }
        return nullptr;
    }
    // A brick bought from the bricks bag (as the bag's brick item is used) and placed.
    B3BrickPtr Buy(uint32_t design)
    {
        const KYNOBJID item = inventory.Add(BBBManager::kBricksBag, static_cast<ZIM>(design + 10000), 1);
        InventoryItem entry = inventory.items[item];
        manager->useInventoryBrick(entry, BBBManager::kBricksBag, static_cast<int32_t>(design));
        return PlaceCarried();
    }
    // The model node of a brick's first part is under the mouse.
    void PointAt(B3Brick* brick)
    {
        underMouse = nullptr;
        if (brick != nullptr)
        {
            GiveModels(1);
            brick->GetPart(0)->getModelNode(underMouse);
        }
    }
    std::map<ZIM, uint32_t> Bag(int32_t bag) const { return inventory.Bag(bag); }
    // The build bag as the placed bricks and the new carried ones should have paid it.
    std::map<ZIM, uint32_t> Owed()
    {
        std::map<ZIM, uint32_t> owed;
        B3Brick::Set paid = manager->GetPlacedBricks();
        for (const B3BrickPtr& brick : manager->GetConnectivity().GetHeldBricks())
        {
            paid.insert(brick);
        }
        for (const auto& [templateID, count] : manager->convertBrickSetToInvoice(paid))
        {
            owed[templateID] += static_cast<uint32_t>(count);
        }
        return owed;
    }

    FakeBrickInventory inventory;
    BBBManagerPtr manager;
    NiNodePtr underMouse;
    int consumed = 0;
    std::vector<ZIM> modelLookups;
    std::vector<std::u16string> chats;
    // The clone tool's last quantity cursor: shown, and its number (-1 when it has none).
    std::pair<bool, double> quantityCursor{false, -1.0};
    // The UI services sent (not posted), by name.
    std::vector<std::string> sent;
};
