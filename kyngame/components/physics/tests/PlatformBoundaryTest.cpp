// The platform boundary: riders switched into the platform's local space and out, removals deferred to the
// next frame, riders re-placed after a jump, the component type answer and the report.
#include "PlatformWorld.h"

#include "kyngame/components/physics/KYNPlatformBoundaryComponent.h"
#include "kynphysics/PePhantomBase.h"

#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/GetLinearVelocity.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/OffCollisionPhantom.h"
#include "gamemessages/SetLocalSpaceState.h"
#include "gamemessages/SetPositionToLocalPos.h"
#include "kynutil/GFxValue.h"

#include <gtest/gtest.h>

namespace
{
const ::GetPosition kGetPosition;
const GetLinearVelocity kGetLinearVelocity;
const SetLocalSpaceState kSetLocalSpaceState;
const SetPositionToLocalPos kSetPositionToLocalPos;

// A platform object with a body and a boundary, and a rider whose probe answers with fixed values
// and logs what the boundary sends it. The constructor leaves the rider outside the boundary; a
// test moves it in and out with Enter(true) and Enter(false).
class PlatformBoundaryTest : public PlatformWorldTest
{
protected:
    static constexpr KYNOBJID kRider = 801;

    PlatformBoundaryTest()
    {
        auto object = Make(kPlatformID);
        auto ownedBody = std::make_unique<PlatformBody>(false);
        // The object takes ownership in the next line, so the plain pointer has to be fetched
        // first. The boundary below is handled in the same way.
        body = ownedBody.get();
        object->AddComponent(std::move(ownedBody));
        object->StartComponent(body);
        auto ownedBoundary = std::make_unique<KYNPlatformBoundaryComponent>(1, &table);
        boundary = ownedBoundary.get();
        object->AddComponent(std::move(ownedBoundary));
        object->StartComponent(boundary);
        Enter(std::move(object));
        // Position and velocity are chosen to make the rider's local values easy to check: the
        // rider answers 103, 6, 1 and 2, 0, 3, so relative to the platform it is at 3, 1, 1 and
        // moves at 0, 0, 3.
        body->position = NiPoint3(100.0f, 5.0f, 0.0f);
        body->velocity = NiPoint3(2.0f, 0.0f, 0.0f);

        Enter(kRider, "rider",
              {&kGetPosition, &kGetLinearVelocity, &kSetLocalSpaceState, &kSetPositionToLocalPos});
        components[kRider]->onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            switch (message.messageID)
            {
            case ::GetPosition::kID:
                static_cast<::GetPosition&>(message).pos = NiPoint3(103.0f, 6.0f, 1.0f);
                break;
            case GetLinearVelocity::kID:
                static_cast<GetLinearVelocity&>(message).linVelocity = NiPoint3(2.0f, 0.0f, 3.0f);
                break;
            case SetLocalSpaceState::kID:
            {
                const auto& local = static_cast<SetLocalSpaceState&>(message);
                // Both directions of the switch arrive as the same message, told apart by its
                // flag.
                riderLog.push_back(local.bLocalSpaceState ? "local" : "world");
                // Overwritten by a switch to world space as well, so a test has to read it before
                // the rider leaves.
                lastLocal = {local.objIDLocalSpace, local.localInitPos, local.localInitLinVel};
                break;
            }
            case SetPositionToLocalPos::kID:
                riderLog.push_back("replaced");
                break;
            default:
                break;
            }
            return true;
        };
    }

    // Plays the phantom collision that reports the rider, sent to the platform with the rider as
    // both object and sender. Declaring this overload hides the inherited ones, which the
    // constructor needs to bring objects into the world; the using-declaration below makes them
    // visible again.
    void Enter(bool on)
    {
        if (on)
        {
            GameMsgWrapper<CollisionPhantom> in(kPlatformID);
            in.msg.objectID = kRider;
            in.msg.senderID = kRider;
            Send(in);
            return;
        }
        GameMsgWrapper<OffCollisionPhantom> out(kPlatformID);
        out.msg.objectID = kRider;
        out.msg.senderID = kRider;
        Send(out);
    }
    using PlatformWorldTest::Enter;

    KYNPlatformBoundaryComponent* boundary = nullptr;
    std::vector<std::string> riderLog;
    struct Local
    {
        KYNOBJID objIDLocalSpace = 0;
        NiPoint3 localInitPos;
        NiPoint3 localInitLinVel;
    } lastLocal;
};

// Leaving has two stages. The rider is told to go back to world space at once, but its entry among
// the riding objects lasts until the next Run, which also empties the list of pending removals.
TEST_F(PlatformBoundaryTest, ARiderEnteringAndLeavingInOneFrameGoesAtTheNextRun)
{
    Enter(true);
    EXPECT_EQ(lastLocal.objIDLocalSpace, kPlatformID);
    // 103, 6, 1 less the platform's 100, 5, 0.
    EXPECT_EQ(lastLocal.localInitPos, NiPoint3(3.0f, 1.0f, 1.0f));
    // The platform's own 2 along x is taken off the rider's 2, 0, 3, leaving the part that is the
    // rider's own.
    EXPECT_EQ(lastLocal.localInitLinVel, NiPoint3(0.0f, 0.0f, 3.0f));
    Enter(true);
    EXPECT_EQ(boundary->GetRidingObjects().size(), 1u) << "one entry however often it enters";
    Enter(false);
    // The second entry sends the rider another "local" although the set of riders does not grow.
    EXPECT_EQ(riderLog, (std::vector<std::string>{"local", "local", "world"}));
    EXPECT_EQ(boundary->GetRidingObjects().size(), 1u);
    boundary->Run(0, 0.1f);
    EXPECT_TRUE(boundary->GetRidingObjects().empty());
    EXPECT_TRUE(boundary->GetPendingRemovals().empty());
}

// A jump announced between the leaving and the next Run cancels the pending removal: that Run
// re-places the rider and keeps its entry. The rider gets no second "local", so the log ends with
// "replaced".
TEST_F(PlatformBoundaryTest, ARiderThatLeftBeforeAJumpIsReplacedAndStays)
{
    Enter(true);
    Enter(false);
    AllowLocalSpaceUpdate jump;
    boundary->GetOwner()->iSendMessage(jump);
    boundary->Run(0, 0.1f);
    EXPECT_EQ(riderLog, (std::vector<std::string>{"local", "world", "replaced"}));
    EXPECT_EQ(boundary->GetRidingObjects().count(kRider), 1u);
}

TEST_F(PlatformBoundaryTest, FollowsThePlatformAndAnswersItsType)
{
    // The phantom's position is checked after a Run, since the body was moved to 100, 5, 0 after
    // the boundary had started.
    boundary->Run(0, 0.1f);
    ASSERT_NE(boundary->GetPhantom(), nullptr);
    EXPECT_EQ(boundary->GetPhantom()->GetPosition(), body->position);
    HasComponentType has;
    // The type that must be denied is asked first. The message is used again for 27, and a flag
    // already raised would make the check on 25 worthless.
    has.iComponent = 25;
    boundary->GetOwner()->iSendMessage(has);
    EXPECT_FALSE(has.bHasComponent);
    has.iComponent = 27;
    boundary->GetOwner()->iSendMessage(has);
    EXPECT_TRUE(has.bHasComponent);

    Enter(true);
    GFxValue info;
    GetObjectReportInfo report;
    report.info = &info;
    boundary->GetOwner()->iSendMessage(report);
    GFxValue& tree = info.GetMember("Platform Boundary");
    // The report gives 27, the type answered above, and not the 1 passed to the constructor.
    EXPECT_EQ(tree.GetMember("Component ID").GetNumber(), 27.0);
    EXPECT_TRUE(tree.GetMember("Has Objects In Boundary").GetBool());
    // The riders are listed under names counted from 1, with their ids as text.
    EXPECT_STREQ(tree.GetMember("Object IDs in Boundary").GetMember("Object 1").GetString(), "801");
}

// The platform component joins an object that is already in the world and has a boundary. One
// report message then reaches the object, and the platform's section must be in the same tree,
// with type 25.
TEST_F(PlatformBoundaryTest, APlatformReportsAsAPlatformOnlyWithItsBoundary)
{
    AddPath(u"P", LevelPath::PATH_BEHAVIOR_LOOP, 4);
    auto ownedPlatform = std::make_unique<KYNPlatformComponent>(1, u"P", 0, &table);
    KYNPlatformComponent* onBoundary = ownedPlatform.get();
    KYNGameObject* object = boundary->GetOwner();
    object->AddComponent(std::move(ownedPlatform));
    object->StartComponent(onBoundary);
    GFxValue info;
    GetObjectReportInfo report;
    report.info = &info;
    object->iSendMessage(report);
    GFxValue& tree = info.GetMember("Moving Platform");
    EXPECT_EQ(tree.GetMember("Component ID").GetNumber(), 25.0);
    EXPECT_EQ(tree.GetMember("Waypoint Info")
                  .GetMember("Rotation info")
                  .GetMember("Upcoming Waypoint")
                  .GetMember("W")
                  .GetNumber(),
              1.0);
}
} // namespace
