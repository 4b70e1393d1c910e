// The vendor's hiding cylinder on the stand-in physics world: another player's character walking past the
// vendor while its window is open fades out and in as its capsule enters and leaves the cylinder.
#include "ConductWalkerWorld.h"

#include "kyngame/components/inventory/KYNVendorComponent.h"
#include "kynphysics/PePhantomBase.h"

#include "gamemessages/VendorCloseWindow.h"
#include "gamemessages/VendorOpenWindow.h"
#include "gamemessages/VendorStatusUpdate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class VendorStandInTest : public ConductWalkerWorld
{
protected:
    // The vendor stands where the captain would, at (10, 0, 20), turned as the identity.
    KYNVendorComponent& AddVendor()
    {
        auto object = Make(kCaptain, 0, kMailboxTemplate);
        TestComponent& probe = AddComponent(*object, "vendor");
        probe.Listen(kGiverPosition);
        probe.Listen(kGiverRotation);
        probe.onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            if (message.messageID == GetPosition::kID)
            {
                static_cast<GetPosition&>(message).pos = giverAt;
            }
            else
            {
                static_cast<GetRotation&>(message).w = 1.0f;
            }
            return true;
        };
        auto owned = std::make_unique<KYNVendorComponent>(301, &table, &translator);
        KYNVendorComponent& vendor = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&vendor);
        Enter(std::move(object));
        GameMsgWrapper<SetName> name(kCaptain);
        name.msg.name = u"Trader";
        Send(name);
        return vendor;
    }

    // The server opens the vendor for the local player, who interacts with it, and sends its stock.
    void OpenWindow()
    {
        interaction = kCaptain;
        ToGiver<VendorOpenWindow>();
        ToGiver<VendorStatusUpdate>(
            [](VendorStatusUpdate& update)
            {
                update.inventoryList[9].id = 9;
                update.inventoryList[9].templateID = 3001;
            });
    }

    // The walker's fades since the last call.
    std::vector<std::string> TakeFades()
    {
        std::vector<std::string> fades;
        for (const std::string& line : TakeTrace())
        {
            if (line.rfind(std::to_string(kWalker) + ":", 0) == 0)
            {
                fades.push_back(line);
            }
        }
        return fades;
    }

    const NiPoint3 outside = NiPoint3(60.0f, 0.0f, 20.0f);
    const NiPoint3 inside = NiPoint3(15.0f, 0.0f, 20.0f);
};

TEST_F(VendorStandInTest, ACharacterWalkingPastTheOpenVendorIsHiddenAndShownAgain)
{
    KYNVendorComponent& vendor = AddVendor();
    AddWalker(outside);
    // Before the window opens the vendor has no cylinder: walking by tells it nothing.
    WalkTo(inside);
    WalkTo(outside);
    EXPECT_EQ(vendor.GetHidingPhantom(), nullptr);
    EXPECT_TRUE(overlaps.empty());

    OpenWindow();
    ASSERT_EQ(KYNVendorComponent::GetOpenVendorID(), kCaptain);
    const PePhantomBase* cylinder = vendor.GetHidingPhantom();
    ASSERT_NE(cylinder, nullptr);
    ASSERT_TRUE(cylinder->IsInWorld());
    // Group 0, marked: it meets every unmarked collidable without a zone's leave, the character's body and
    // its capsule among them; its own listener hears only marked phantoms, so the body's contacts and the
    // capsule's listener tell the vendor, each once a crossing, and the character fades once.
    EXPECT_EQ(cylinder->GetCollisionFilterInfo(), PePhantomBase::kMarkedBit);
    EXPECT_EQ(cylinder->GetPosition(), NiPoint3(10.0f, -10.0f, 20.0f));
    TakeFades();

    const std::vector<std::string> entered = {"CollisionPhantom to 2 of 40", "CollisionPhantom to 2 of 40"};
    WalkTo(inside);
    EXPECT_EQ(overlaps, entered);
    EXPECT_EQ(TakeFades(), std::vector<std::string>{"40:SetVisible false 1"});
    EXPECT_EQ(vendor.GetHiddenObjects().count(kWalker), 1u);
    // Moving about inside tells nothing new.
    WalkTo(NiPoint3(14.0f, 0.0f, 22.0f));
    WalkTo(NiPoint3(3.0f, 0.0f, 12.0f));
    EXPECT_EQ(overlaps, entered);
    EXPECT_TRUE(TakeFades().empty());
    WalkTo(outside);
    EXPECT_EQ(overlaps,
              (std::vector<std::string>{"CollisionPhantom to 2 of 40", "CollisionPhantom to 2 of 40",
                                        "OffCollisionPhantom to 2 of 40", "OffCollisionPhantom to 2 of 40"}));
    EXPECT_EQ(TakeFades(), std::vector<std::string>{"40:SetVisible true 1"});
    EXPECT_TRUE(vendor.GetHiddenObjects().empty());

    // Hidden again, then the window closes: shown once, and the cylinder leaves the world, so walking
    // through it afterwards fades nobody.
    WalkTo(inside);
    EXPECT_EQ(TakeFades(), std::vector<std::string>{"40:SetVisible false 1"});
    ToGiver<VendorCloseWindow>();
    EXPECT_EQ(TakeFades(), std::vector<std::string>{"40:SetVisible true 1"});
    EXPECT_FALSE(cylinder->IsInWorld());
    EXPECT_TRUE(vendor.GetHiddenObjects().empty());
    WalkTo(outside);
    WalkTo(inside);
    EXPECT_TRUE(TakeFades().empty());

    // The window opening again with the character standing beside the vendor hides it at once.
    overlaps.clear();
    OpenWindow();
    EXPECT_TRUE(cylinder->IsInWorld());
    EXPECT_EQ(TakeFades(), std::vector<std::string>{"40:SetVisible false 1"});
    WalkTo(outside);
    EXPECT_EQ(TakeFades(), std::vector<std::string>{"40:SetVisible true 1"});
}
} // namespace
