/*
 * Drops spheres through two kinds of volume, a trigger body and a phantom, and checks that each
 * notices a sphere entering and leaving while overlooking one of the ghosts' group. The trigger
 * body reports by messages to its own object, which a probe records, whereas the phantom is asked
 * for its occupants after every step. The fixture turns gravity on and fills the process-wide
 * interface table, which it empties again when a test ends. A volume has to be in the world before
 * the stepping starts.
 */
#include "SimplePhysWorld.h"

#include "kyngame/components/physics/KYNPhantomPhysComponent.h"
#include "kyngame/components/physics/KYNRigidBodyPhantomComponent.h"
#include "kynphysics/PePhantomBase.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "kynphysics/PeRigidBodyTriggerVolume.h"
#include "platform/physics/hkpRigidBody.h"

#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/OffCollisionPhantom.h"
#include "gamemessages/SetCollisionGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const CollisionPhantom kCollisionPhantom;
const OffCollisionPhantom kOffCollisionPhantom;

// The volumes on the stand-in world under gravity, with the process's table holding this world's game-object
// and physics interfaces, as the physics layer reports through it.
class VolumesStandInTest : public SimplePhysWorld
{
protected:
    VolumesStandInTest()
    {
        world->getWorld()->setGravity(hkVector4(0.0f, -10.0f, 0.0f));
        // The table is shared by the whole process, so entries left by earlier code are cleared
        // before this world's two interfaces go in.
        GetKYNInterfaceTable().Reset();
        GetKYNInterfaceTable().RegisterInterface(&physics);
        GetKYNInterfaceTable().RegisterInterface(&iface);
    }
    ~VolumesStandInTest() override
    {
        // Objects are deleted while the interfaces are still registered, as their removal may be
        // reported through the table. Only then is the table emptied, so that it keeps no pointers
        // to this fixture's members.
        DeleteAllObjects();
        GetKYNInterfaceTable().Reset();
    }

    // A sphere of radius 1 (row 13) of its own object, at a height, and of the given group.
    KYNSimplePhysComponent& Ball(KYNOBJID id, float height, int32_t group)
    {
        KYNSimplePhysComponent& ball =
            Simple(id, 13, KynNameValue(), true, u"", u"", {}, NiPoint3(0.0f, height, 0.0f));
        GameMsgWrapper<SetCollisionGroup> set(id);
        set.msg.colGroup = group;
        Send(set);
        // The group is set first, so the sphere already has it when it enters the world.
        ball.AddToPhysicsWorld();
        return ball;
    }
};

TEST_F(VolumesStandInTest, AFallingSphereEntersAndLeavesATriggerBody)
{
    std::vector<std::string> reports;
    KYNRigidBodyPhantomComponent& trigger = Join<KYNRigidBodyPhantomComponent>(
        950, {},
        [&]
        {
            return std::make_unique<KYNRigidBodyPhantomComponent>(15, NiPoint3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f,
                                                                  0.0f, 1.0f, 1.0f, u"", &table);
        },
        {&kCollisionPhantom, &kOffCollisionPhantom});
    ASSERT_NE(trigger.GetTriggerVolume(), nullptr);
    // No call here puts the trigger into the world: starting the component must have done that,
    // unlike the phantom in the next test.
    ASSERT_TRUE(trigger.GetTriggerVolume()->IsInWorld());
    components[950]->onHandle = [&reports](TestComponent&, GameMessageBase& message)
    {
        // The probe hears exactly two messages, so one that is not the entry message must be the
        // exit, and the id selects the matching cast.
        const KYNOBJID who = message.messageID == CollisionPhantom::kID
                                 ? static_cast<CollisionPhantom&>(message).objectID
                                 : static_cast<OffCollisionPhantom&>(message).objectID;
        reports.push_back((message.messageID == CollisionPhantom::kID ? "enter " : "leave ") +
                          std::to_string(who));
        return true;
    };
    Ball(951, 8.0f, 5);
    // A ghost-group body falling beside it is not reported.
    Ball(952, 8.0f, 8).GetBody()->SetPosition(NiPoint3(1.0f, 8.0f, 0.0f));
    Step(180);
    // Compares the whole list, so a repeated report, a wrong order or a report about 952 would
    // fail.
    EXPECT_EQ(reports, (std::vector<std::string>{"enter 951", "leave 951"}));
}
} // namespace

namespace
{
TEST_F(VolumesStandInTest, AFallingSphereEntersAndLeavesABoxVolume)
{
    KynNameValue box;
    box.SetInt32(u"shapeType", 1);
    box.SetFloat(u"objRadius", 4.0f);
    // Row 16: collision group 3, which meets group 5 and not the ghosts' group 8.
    KYNPhantomPhysComponent& volume = Join<KYNPhantomPhysComponent>(
        960, box,
        [&]
        {
            return std::make_unique<KYNPhantomPhysComponent>(16, NiPoint3(0.0f, 0.0f, 0.0f), 1.0f, 0.0f, 0.0f,
                                                             0.0f, 1.0f, u"", true, &table);
        });
    // The phantom is added by hand, and before the spheres, so that it sees them come in.
    volume.AddToPhysicsWorld();
    ASSERT_NE(volume.GetPhantom(), nullptr);
    ASSERT_TRUE(volume.GetPhantom()->IsInWorld());
    Ball(961, 8.0f, 5);
    Ball(962, 8.0f, 8).GetBody()->SetPosition(NiPoint3(1.0f, 8.0f, 0.0f));
    std::vector<size_t> counts;
    for (int frame = 0; frame < 180; ++frame)
    {
        Step(1);
        // Only changes are kept, which shrinks 180 frames to a few entries. The first frame is
        // always recorded and gives the leading 0, as both spheres start outside. If the
        // ghost-group sphere counted too, a 2 or a further 1 would appear.
        if (counts.empty() || counts.back() != volume.GetOccupants().size())
            counts.push_back(volume.GetOccupants().size());
    }
    // In once, then out: the ghost-group ball never counts.
    EXPECT_EQ(counts, (std::vector<size_t>{0, 1, 0}));
}
} // namespace
