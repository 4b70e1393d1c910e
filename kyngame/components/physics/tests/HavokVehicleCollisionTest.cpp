/*
 * Checks how the car answers contact points: whether a crash asks the server for a wreck, which
 * sounds and effects it sets off, which points stay tracked, and what dying and resurrection
 * change. Each test builds a car from a tuning row, sends it game messages, then reads the car's
 * getters and the lines gathered in serverLines, uiLines, carHeard and wheelHeard. The tests that
 * expect a wreck request first make the car the controlled object. Time moves only when a test
 * moves it, so time windows can be checked to the millisecond.
 */
#include "HavokVehicleWorld.h"

#include "kynutil/KynFrameTimer.h"
#include "platform/engine/NiMatrix3.h"
#include "platform/physics/hkpRigidBody.h"

#include "gamemessages/CollisionPointAdded.h"
#include "gamemessages/CollisionPointRemoved.h"
#include "gamemessages/Die.h"
#include "gamemessages/Resurrect.h"
#include "gamemessages/VehicleCanWreck.h"
#include "gamemessages/VehicleDebugCollisions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Car = KYNHavokVehiclePhysicsComponent;
constexpr const char* kHeavyHit = "{aaaaaaaa-0000-0000-0000-000000000001}";
constexpr const char* kLightHit = "{aaaaaaaa-0000-0000-0000-000000000002}";
constexpr const char* kStart = "{aaaaaaaa-0000-0000-0000-000000000003}";
constexpr const char* kEngine = "{aaaaaaaa-0000-0000-0000-000000000004}";

class HavokVehicleCollisionTest : public HavokVehicleWorld
{
protected:
    // The kit's car with a wreck speed of 10, a wreck angle of 60 degrees and hit sounds.
    Car& WreckingCar(bool wrecks = true)
    {
        KynNameValue row = KitRow();
        // With wrecks false these two columns are not set here, and the car runs on a wreck speed
        // of 0 and a minimum cosine of 1.
        if (wrecks)
        {
            row.SetFloat(u"fWreckSpeedBase", 10.0f);
            // The car keeps this angle as a cosine, so 60 degrees becomes 0.5 and a head-on
            // contact, with a cosine of 1, passes it.
            row.SetFloat(u"fWreckMinAngle", 60.0f);
        }
        row.SetString(u"AudioEventHeavyHit", kHeavyHit);
        row.SetString(u"AudioEventLightHit", kLightHit);
        row.SetString(u"AudioEventStart", kStart);
        row.SetString(u"AudioEventEngine", kEngine);
        // The tests' closing speed of 20 is over the heavy threshold, while 0.5 and 1 stay under
        // the light one too.
        row.SetFloat(u"AudioSpeedThresholdHeavyHit", 10.0f);
        row.SetFloat(u"AudioSpeedThresholdLightHit", 3.0f);
        row.SetFloat(u"AudioTimeoutHeavyHit", 1.0f);
        row.SetFloat(u"AudioTimeoutLightHit", 0.5f);
        // The row has to be in place before the car is added, because the car reads its tuning
        // while it loads.
        SetRow(row);
        return AddCar();
    }

    // The default normal and velocity point in opposite directions along x, which makes a straight
    // head-on hit at speed 30. The closing speed is a separate value, so a test can tell which of
    // the two the car used.
    void Contact(uint32_t pointID, KYNOBJID hit, float closingSpeed,
                 const NiPoint3& normal = NiPoint3(1, 0, 0), const NiPoint3& velocity = NiPoint3(-30, 0, 0),
                 bool removed = false, const NiPoint3& position = NiPoint3(2, 1, 0))
    {
        GameMsgWrapper<CollisionPointAdded> added(kCar);
        added.msg.pointUniqueID = pointID;
        added.msg.objectHitID = hit;
        added.msg.closingSpeed = closingSpeed;
        added.msg.normal = normal;
        added.msg.velocity = velocity;
        added.msg.removedSameFrame = removed;
        added.msg.position = position;
        Send(added);
    }
    void Removed(uint32_t pointID)
    {
        GameMsgWrapper<CollisionPointRemoved> removed(kCar);
        removed.msg.pointUniqueID = pointID;
        Send(removed);
    }
    // The frame timer moved on to the given milliseconds after a mark it read.
    void AdvanceTo(uint32_t mark, uint32_t after)
    {
        // The unsigned difference stays right even if the millisecond counter wraps.
        // One-millisecond steps stop at the first reading that is far enough, and a mark already
        // that old leaves the clock alone.
        while (GetKynFrameTimer().GetTimeMs() - mark < after)
        {
            clock.AdvanceMs(1);
        }
    }
};

TEST_F(HavokVehicleCollisionTest, TheDefaultTuningNeverWrecksTheCar)
{
    WreckingCar(false);
    SetControlledObject(kCar);
    clock.SetMs(10000);
    // The hit is straight on, so its cosine is exactly 1. That equals the default limit without
    // passing it, so even a closing speed of 250 against a wreck speed of 0 asks for nothing.
    Contact(1, 900, 250.0f, NiPoint3(1, 0, 0), NiPoint3(-300, 0, 0));
    EXPECT_TRUE(serverLines.empty()) << "the contact's direction can never be past a cosine of 1";
    // Shows that the contact did reach the car, so the empty server list comes from the wreck rule
    // and not from a lost message.
    EXPECT_FALSE(carHeard.empty());
}

TEST_F(HavokVehicleCollisionTest, AHardHeadOnCrashWrecksTheDrivenCarOncePerThreeSecondsAndLighterOnesScrapeIt)
{
    Car& car = WreckingCar();
    SetControlledObject(kCar);
    clock.SetMs(10000);
    Contact(1, 900, 20.0f);
    // The force is the length of the velocity, 30, and not the closing speed of 20.
    EXPECT_EQ(serverLines, std::vector<std::string>{"RequestDie 30"}) << "forced by the contact's speed";
    EXPECT_EQ(Heard(carHeard, "PlayFXEffect  onCrash"), 1);
    EXPECT_TRUE(car.IsInputLocked()) << "the car's own Die ran";
    EXPECT_EQ(car.GetVehicleBase()->getChassisCollisionGroup(), Car::kDeathCollisionGroup);
    EXPECT_FALSE(car.IsContactPointMapped(1)) << "the driven car's contacts are tests, not tracked";
    // The car's own wreck time is the start of the three-second window, so the steps below are
    // measured from it and not from the test's clock.
    const uint32_t wreck = car.GetLastWreckMs();

    Contact(2, 900, 20.0f);
    EXPECT_EQ(serverLines.size(), 1u);
    AdvanceTo(wreck, 2999);
    // At 2999 ms the crash is still refused. The refusal does not renew the window, or the query
    // one millisecond later would fail as well.
    Contact(3, 900, 20.0f);
    EXPECT_EQ(serverLines.size(), 1u);
    AdvanceTo(wreck, 3000);
    GameMsgWrapper<VehicleCanWreck> ask(kCar);
    // Asking is not a plain read: a granted VehicleCanWreck also marks the time as a wreck, which
    // is why contact 4 right after it is refused.
    Send(ask);
    EXPECT_TRUE(ask.msg.bCanWreck);
    Contact(4, 900, 20.0f);
    EXPECT_EQ(serverLines.size(), 1u) << "the query opened a new window";

    struct Case
    {
        const char* what;
        float closingSpeed;
        NiPoint3 normal;
    };
    EXPECT_FALSE(car.IsContactPointMapped(4)) << "nor is a crash whose wreck was not granted";

    // Contacts that do not wreck scrape the driven car as they scrape every other.
    uint32_t pointID = 10;
    // Each case misses one condition. 9.9 is under the wreck speed of 10; the second normal gives
    // a cosine of 0.4 against the needed 0.5; the third passes both with 20 and 0.6, so only its
    // upward part of 0.8 keeps it from wrecking.
    for (const Case& c : {Case{"too slow", 9.9f, NiPoint3(1, 0, 0)},
                          Case{"a glancing blow", 20.0f, NiPoint3(0.4f, 0, 0.9165151f)},
                          Case{"landing on the roof", 20.0f, NiPoint3(0.6f, 0.8f, 0)}})
    {
        // Goes past the three-second window each time, so a missing wreck is due to the case
        // itself and not to the window.
        clock.AdvanceMs(3100);
        Contact(++pointID, 900, c.closingSpeed, c.normal);
        EXPECT_EQ(serverLines.size(), 1u) << c.what;
        EXPECT_TRUE(car.IsContactPointMapped(pointID)) << c.what;
    }
    // Three points on the same object share one effect: the first starts it and the later two only
    // raise the count.
    EXPECT_EQ(Heard(carHeard, "PlayFXEffect collide900 onCollide"), 1);
    EXPECT_EQ(car.GetContactCount(900), 3u);
}

TEST_F(HavokVehicleCollisionTest, ACarOnItsSideInTheAirForASecondWrecks)
{
    Car& car = WreckingCar();
    SetControlledObject(kCar);
    PeHavokVehicleBase& vehicle = *car.GetVehicleBase();
    NiMatrix3 tilt;
    // The factor turns degrees into radians, so the tilt is about 0.873.
    tilt.MakeZRotation(50.0f * 0.017453292f);
    NiQuaternion rotation;
    rotation.FromRotation(tilt);
    vehicle.setNiRotation(rotation);
    clock.SetMs(20000);
    EXPECT_FALSE(car.CheckUpsideDown());
    // The first check of a tilted car only starts the timer and reports false. Zero stands for a
    // timer that is not running, so the mark itself must not be zero.
    const uint32_t since = car.GetUpsideDownSinceMs();
    EXPECT_NE(since, 0u);
    AdvanceTo(since, 999);
    EXPECT_FALSE(car.CheckUpsideDown());
    AdvanceTo(since, 1000);
    EXPECT_TRUE(car.CheckUpsideDown());
    // Reporting the wreck clears the timer, so the next check starts a new second instead of
    // reporting again.
    EXPECT_EQ(car.GetUpsideDownSinceMs(), 0u);

    // Turning upright in the air keeps the timer; only the wheels reset it.
    EXPECT_FALSE(car.CheckUpsideDown());
    vehicle.setNiRotation(NiQuaternion::IDENTITY);
    const uint32_t again = car.GetUpsideDownSinceMs();
    EXPECT_FALSE(car.CheckUpsideDown());
    // The mark is unchanged after a check in the upright position, so the second that began while
    // tilted goes on counting.
    EXPECT_EQ(car.GetUpsideDownSinceMs(), again);

    // Through the frame: the tilt wreck is forced by half the speed.
    vehicle.setNiRotation(rotation);
    clock.AdvanceMs(1000);
    FrameAt(car, 8.0f);
    // A single line also shows that the earlier direct call that returned true sent no request by
    // itself; the request comes from the frame, here with half of 8.
    EXPECT_EQ(serverLines, std::vector<std::string>{"RequestDie 4"});
}

TEST_F(HavokVehicleCollisionTest, HitsSoundAndPrintWhileTheOtherCarsContactsAreTracked)
{
    Car& car = WreckingCar();
    Possess(kDriver);
    GameMsgWrapper<VehicleDebugCollisions> debug(kCar);
    // Hits with a closing speed below 1 are left out of the chat output; the car's handling of
    // them is not changed by this.
    debug.msg.fMinTolerance = 1.0f;
    Send(debug);
    // The last argument marks the point as removed in the same frame. The hit still sounds and
    // prints, but no later removal message is needed to clean it up.
    Contact(1, 900, 20.0f, NiPoint3(1, 0, 0), NiPoint3(-30, 0, 0), true);
    EXPECT_EQ(Heard(carHeard, std::string("PlayKVAudioEmitter ") + kHeavyHit), 1);
    EXPECT_EQ(uiLines, std::vector<std::string>{"SendChat chatChannel=0 chatVal=20.00 (removed)"});
    EXPECT_FALSE(car.IsContactPointMapped(1)) << "a point gone in the same frame is not tracked";
    EXPECT_TRUE(serverLines.empty()) << "another car's crash is not this client's to wreck";

    Contact(2, 900, 0.5f);
    EXPECT_EQ(uiLines.size(), 1u) << "below the debug tolerance";
    EXPECT_EQ(car.GetContactCount(900), 1u);
    EXPECT_EQ(Heard(carHeard, "PlayFXEffect collide900 onCollide"), 1);
    EXPECT_TRUE(car.IsCollideEffectOn());
    // Held here, so that the node can still be asked about its parent once the car has let it go.
    const NiNodePtr node = car.GetCollideNode(900);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetParent(), carNode.data());
    EXPECT_EQ(node->GetName(), "collide0");
    // The effect node sits at 95 percent of the way from the car's position to the contact point,
    // so slightly inside the point that was hit.
    const NiPoint3 offset = (NiPoint3(2, 1, 0) - car.GetPosition()) * 0.95f;
    EXPECT_NEAR(node->GetTranslate().x, offset.x, 1e-5f);
    EXPECT_NEAR(node->GetTranslate().y, offset.y, 1e-5f);

    Contact(3, 900, 0.5f);
    // Only one object at a time has a count and an effect. While 900 holds that place, a point on
    // 901 is remembered by its id alone.
    Contact(4, 901, 0.5f);
    EXPECT_EQ(car.GetContactCount(900), 2u);
    EXPECT_EQ(car.GetContactCount(901), 0u) << "a second object is only mapped";
    EXPECT_TRUE(car.IsContactPointMapped(4));
    Removed(4);
    EXPECT_FALSE(car.IsContactPointMapped(4));
    // Point 3 still touches 900, so removing point 2 must not stop the effect.
    Removed(2);
    EXPECT_EQ(Heard(carHeard, "StopFXEffect collide900"), 0);
    Removed(3);
    EXPECT_EQ(Heard(carHeard, "StopFXEffect collide900"), 1) << "the last point stops the effect";
    EXPECT_EQ(node->GetParent(), nullptr);
    EXPECT_EQ(car.GetCollideObjectID(), 0u);
    EXPECT_EQ(car.GetTrackedObjectCount(), 0u);
}

TEST_F(HavokVehicleCollisionTest, TheScrapeEffectFollowsTheSpeedAndNeedsASceneNode)
{
    Car& car = WreckingCar();
    Contact(1, 900, 1.0f);
    // Below 5 the running effect stops although the contact is still there, and above 5 it plays
    // again, which brings the count of plays to 2.
    FrameAt(car, 4.0f);
    EXPECT_EQ(Heard(carHeard, "StopFXEffect collide900"), 1);
    FrameAt(car, 6.0f);
    EXPECT_EQ(Heard(carHeard, "PlayFXEffect collide900 onCollide"), 2);
    FrameAt(car, 5.0f);
    EXPECT_TRUE(car.IsCollideEffectOn()) << "5 exactly changes nothing";
    // Frees the tracked place first. Otherwise 902 below would go uncounted just for being a
    // second object, and the missing node would prove nothing.
    Removed(1);

    carNode = nullptr;
    Contact(2, 902, 1.0f);
    EXPECT_TRUE(car.IsContactPointMapped(2));
    EXPECT_EQ(car.GetTrackedObjectCount(), 0u);
    EXPECT_EQ(Heard(carHeard, "PlayFXEffect collide902 onCollide"), 0);
}

TEST_F(HavokVehicleCollisionTest, ADeadCarIgnoresContactsAndDyingTwiceIsHarmless)
{
    Car& car = WreckingCar();
    Possess(kDriver);
    // The hit is hard enough for the heavy sound, so the silence and the unmapped point both come
    // from the car being dead.
    carDead = true;
    Contact(1, 900, 20.0f);
    EXPECT_EQ(Heard(carHeard, std::string("PlayKVAudioEmitter ") + kHeavyHit), 0);
    EXPECT_FALSE(car.IsContactPointMapped(1));
    // The second Die repeats the messages to the wheels and the engine sound, hence the counts of
    // 2 below, but leaves the car in the same state.
    for (int i = 0; i < 2; ++i)
    {
        GameMsgWrapper<::Die> die(kCar);
        Send(die);
    }
    EXPECT_TRUE(car.IsInputLocked());
    EXPECT_EQ(car.GetLastGaugeSpeed(), Car::kNoGauge);
    EXPECT_FALSE(car.GetVehicleBase()->GetChassis()->isActive());
    for (KYNOBJID wheel : car.GetWheelIDs())
    {
        EXPECT_EQ(Heard(wheelHeard[wheel], "SetVisible 0 0"), 2);
    }
    EXPECT_EQ(Heard(carHeard, std::string("StopKVAudioEmitter ") + kEngine), 2);
}

TEST_F(HavokVehicleCollisionTest, ResurrectionBlinksForFiveSecondsInTheDeathGroup)
{
    Car& car = WreckingCar();
    Possess(kDriver);
    GameMsgWrapper<::Die> die(kCar);
    Send(die);
    // Drops what the car heard while dying, so the exact list below holds only what resurrection
    // sends.
    carHeard.clear();
    AdvanceTimers(0.0f);
    GameMsgWrapper<::Resurrect> resurrect(kCar);
    Send(resurrect);
    EXPECT_FALSE(car.IsInputLocked());
    // Resurrection sets the wreck mark to the present, so the three-second window also covers a
    // car that has just come back.
    EXPECT_EQ(car.GetLastWreckMs(), GetKynFrameTimer().GetTimeMs());
    // The whole list is compared, so the order counts too: the render effect, then the start
    // sound, then the engine sound.
    EXPECT_EQ(Told(carHeard), (std::vector<std::string>{"AttachRenderEffect 4 0.5 0 0.6 1111 00",
                                                        std::string("PlayKVAudioEmitter ") + kStart,
                                                        std::string("PlayKVAudioEmitter ") + kEngine}));
    EXPECT_EQ(car.GetVehicleBase()->getChassisCollisionGroup(), Car::kDeathCollisionGroup);
    for (KYNOBJID wheel : car.GetWheelIDs())
    {
        EXPECT_EQ(wheelHeard[wheel].back(), "SetVisible 1 0");
    }
    AdvanceTimers(4.9f);
    EXPECT_EQ(car.GetVehicleBase()->getChassisCollisionGroup(), Car::kDeathCollisionGroup);
    // The two steps add up to 5.1 seconds, just past the end of the blinking, while 4.9 was just
    // short of it.
    AdvanceTimers(0.2f);
    EXPECT_EQ(car.GetVehicleBase()->getChassisCollisionGroup(), 12) << "the row's group is back";
}
} // namespace
