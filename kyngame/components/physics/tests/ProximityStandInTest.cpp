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

// The monitor (object 900, at the origin) with the physics layer's own sphere phantoms on the stand-in world,
// under gravity, noting every ProximityUpdate it sends.
class ProximityStandInTest : public SimplePhysWorld
{
protected:
    static constexpr KYNOBJID kOwner = 900;

    ProximityStandInTest()
    {
        world->getWorld()->setGravity(hkVector4(0.0f, -10.0f, 0.0f));
        auto object = Make(kOwner);
        TestComponent& probe = AddComponent(*object, "owner");
        probe.Listen(kGetPosition);
        probe.Listen(kProximityUpdate);
        probe.onHandle = [this](TestComponent&, GameMessageBase& message)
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
        monitor = owned.get();
        object->AddComponent(std::move(owned));
        object->StartComponent(monitor);
        Enter(std::move(object));
    }

    // The objects go while the notes are still there: a body leaving the world still tells the monitor.
    ~ProximityStandInTest() override { DeleteAllObjects(); }

    void SetRadius(const std::u16string& name, float radius)
    {
        GameMsgWrapper<SetProximityRadius> set(kOwner);
        set.msg.name = name;
        set.msg.radius = radius;
        Send(set);
    }

    // A sphere of radius 1 (row 13) of group 3, one of the groups the phantom senses.
    KYNSimplePhysComponent& Ball(KYNOBJID id, const NiPoint3& at)
    {
        KYNSimplePhysComponent& ball = Simple(id, 13, KynNameValue(), true, u"", u"", {}, at);
        GameMsgWrapper<SetCollisionGroup> group(id);
        group.msg.colGroup = 3;
        Send(group);
        return ball;
    }

    KYNProximityMonitorComponent* monitor = nullptr;
    std::vector<std::string> updates;
};

TEST_F(ProximityStandInTest, AFallingSphereEntersAndLeavesASpherePhantom)
{
    SetRadius(u"near", 3.0f);
    ASSERT_NE(monitor->GetRadii().at(0).phantom, nullptr);
    ASSERT_NE(monitor->GetRadii().at(0).phantom->GetOverlapSet(), nullptr);

    KYNSimplePhysComponent& ball = Ball(951, NiPoint3(0.0f, 8.0f, 0.0f));
    ball.AddToPhysicsWorld();
    Step(180);
    EXPECT_EQ(updates, (std::vector<std::string>{"ENTER near 951", "LEAVE near 951"}));
}

// The phantom tells of an object as the physics layer sees it, not at the monitor's next look: one that
// comes and goes again before that look is announced both ways, and one already there when the radius is
// set is announced at once.
TEST_F(ProximityStandInTest, ObjectsAreAnnouncedAsThePhysicsLayerSeesThem)
{
    SetRadius(u"near", 3.0f);
    KYNSimplePhysComponent& passing = Ball(951, NiPoint3(1.0f, 0.0f, 0.0f));
    passing.AddToPhysicsWorld();
    EXPECT_EQ(updates, std::vector<std::string>{"ENTER near 951"});
    passing.RemoveFromPhysicsWorld();
    EXPECT_EQ(updates, (std::vector<std::string>{"ENTER near 951", "LEAVE near 951"}));

    updates.clear();
    KYNSimplePhysComponent& standing = Ball(952, NiPoint3(-1.0f, 0.0f, 0.0f));
    standing.AddToPhysicsWorld();
    updates.clear();
    SetRadius(u"wide", 6.0f);
    EXPECT_EQ(updates, std::vector<std::string>{"ENTER wide 952"});
    // Nor does a look announce it again.
    RunFrame(0.31f);
    RunFrame(0.31f);
    EXPECT_EQ(updates, std::vector<std::string>{"ENTER wide 952"});
}
} // namespace
