#include "SimplePhysWorld.h"

#include "kyngame/components/physics/KYNProximityMonitorComponent.h"
#include "kynutil/KynStringConvert.h"

#include "gamemessages/GetPosition.h"
#include "gamemessages/ProximityUpdate.h"
#include "gamemessages/SetCollisionGroup.h"
#include "gamemessages/SetProximityRadius.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const GetPosition kGetPosition;
const ProximityUpdate kProximityUpdate;

// The monitor with the physics layer's own sphere phantoms on the stand-in world, under gravity.
class ProximityStandInTest : public SimplePhysWorld
{
protected:
    ProximityStandInTest() { world->getWorld()->setGravity(hkVector4(0.0f, -10.0f, 0.0f)); }
};

TEST_F(ProximityStandInTest, AFallingSphereEntersAndLeavesASpherePhantom)
{
    constexpr KYNOBJID kOwner = 900;
    auto object = Make(kOwner);
    TestComponent& probe = AddComponent(*object, "owner");
    probe.Listen(kGetPosition);
    probe.Listen(kProximityUpdate);
    std::vector<std::string> updates;
    probe.onHandle = [&updates](TestComponent&, GameMessageBase& message)
    {
        if (message.messageID == ProximityUpdate::kID)
        {
            const auto& update = static_cast<ProximityUpdate&>(message);
            updates.push_back((update.status == ProximityStatus::ENTER ? "ENTER " : "LEAVE ") +
                              WStringToString(update.name) + " " + std::to_string(update.objId));
        }
        return true;
    };
    auto owned = std::make_unique<KYNProximityMonitorComponent>(&table);
    KYNProximityMonitorComponent& monitor = *owned;
    object->AddComponent(std::move(owned));
    object->StartComponent(&monitor);
    Enter(std::move(object));
    GameMsgWrapper<SetProximityRadius> set(kOwner);
    set.msg.name = u"near";
    set.msg.radius = 3.0f;
    Send(set);
    ASSERT_NE(monitor.GetRadii().at(0).phantom, nullptr);
    ASSERT_NE(monitor.GetRadii().at(0).phantom->GetOverlapSet(), nullptr);

    // A sphere of radius 1 (row 13) of group 3, one of the groups the phantom senses, falls through it.
    KYNSimplePhysComponent& ball =
        Simple(951, 13, KynNameValue(), true, u"", u"", {}, NiPoint3(0.0f, 8.0f, 0.0f));
    GameMsgWrapper<SetCollisionGroup> group(951);
    group.msg.colGroup = 3;
    Send(group);
    ball.AddToPhysicsWorld();
    Step(180);
    EXPECT_EQ(updates, (std::vector<std::string>{"ENTER near 951", "LEAVE near 951"}));
}
} // namespace
