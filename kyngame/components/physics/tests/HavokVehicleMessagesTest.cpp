/*
 * These tests send game messages to the car's object and check the answer, the component's stored
 * values and the Havok chassis behind it. A message is wrapped, sent, and its fields then read
 * back as the reply. Most tests use LoadedCar, whose controller exists; AddCar(false) makes a car
 * without one, for the answers given before the vehicle file is loaded. The camera is played by
 * handlers the test registers, and one test loads real stat data into process-wide caches, which
 * it empties again at the end.
 */
#include "HavokVehicleWorld.h"

#include "kyncamera/CameraMsg3024.h"
#include "kyncamera/CameraMsg3028.h"
#include "kyncamera/CameraMsg3039.h"
#include "kyngame/HavokVehicleStatsDataCache.h"
#include "kyngame/KYNDataCacheService.h"
#include "kynphysics/PeHavokVehicleInstance.h"
#include "kynphysics/PeHavokVehicleSteering.h"
#include "kynphysics/PeUtilities.h"
#include "kynutil/testing/KynLogCapture.h"
#include "platform/physics/hkpRigidBody.h"

#include "gamemessages/ActivatePhysics.h"
#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetCollisionGroup.h"
#include "gamemessages/GetIsSupported.h"
#include "gamemessages/GetPlayerForward.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/SetGravityScale.h"
#include "gamemessages/Teleport.h"
#include "gamemessages/VehicleApplyStatChange.h"
#include "gamemessages/VehicleGetDebugInfo.h"
#include "gamemessages/VehicleGetMaxGameSpeed.h"
#include "gamemessages/VehicleGetStateInfo.h"
#include "gamemessages/VehicleImaginationAdjust.h"
#include "gamemessages/VehicleImaginationGetCurrent.h"
#include "gamemessages/VehicleImaginationSetCurrent.h"
#include "gamemessages/VehicleImaginationSetMax.h"
#include "gamemessages/VehicleLockInput.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Car = KYNHavokVehiclePhysicsComponent;

class HavokVehicleMessagesTest : public HavokVehicleWorld
{
protected:
    // A car with its controller loaded, so GetVehicleBase may be used without a null check.
    Car& LoadedCar()
    {
        SetRow(KitRow());
        return AddCar();
    }
};

TEST_F(HavokVehicleMessagesTest, TheTransformSettersTakeTheDirtySnapshotOnlyForAChange)
{
    Car& car = LoadedCar();
    // The clock and the frame agree on 500 ms, which gives the sent stats a known state to compare
    // with.
    clock.SetMs(500);
    Frame(500);
    const uint32_t sent = car.GetSentStatsTime();
    GameMsgWrapper<SetPosition> same(kCar);
    // Taken from the car itself, so the values are identical and the setter must see no change.
    same.msg.pos = car.GetPosition();
    Send(same);
    EXPECT_EQ(car.GetSentStatsTime(), sent) << "the same position leaves the sent stats";
    GameMsgWrapper<SetPosition> move(kCar);
    move.msg.pos = NiPoint3(4.0f, 3.0f, 2.0f);
    Send(move);
    EXPECT_EQ(car.GetSentStats().position, NiPoint3(4.0f, 3.0f, 2.0f));
    // The chassis is asked as well, since a move that reached only the component would be undone
    // by the next physics frame.
    EXPECT_EQ(PeUtilities::ConvertHkVector4ToNiPoint3(car.GetVehicleBase()->GetChassis()->getPosition()),
              NiPoint3(4.0f, 3.0f, 2.0f));

    GameMsgWrapper<SetRotation> turn(kCar);
    // Only the direction of a quaternion counts: a w of 2 with nothing else has length 2 and
    // normalises to 1, 0, 0, 0.
    turn.msg.w = 2.0f;
    Send(turn);
    EXPECT_EQ(car.GetRotation(), NiQuaternion::IDENTITY) << "a turn that normalises to the current one";
    // With w at 0 and y at 3 the length is 3, which gives 0, 0, 1, 0 in the order w, x, y, z.
    turn.msg.w = 0.0f;
    turn.msg.y = 3.0f;
    Send(turn);
    EXPECT_EQ(car.GetRotation(), NiQuaternion(0.0f, 0.0f, 1.0f, 0.0f));
    // A zero quaternion has no length to divide by, and NaN would spread through every later
    // transform. Each time the message is new, so the y of the earlier turn is gone, and the car
    // must keep its rotation.
    for (float w : {0.0f, NAN})
    {
        GameMsgWrapper<SetRotation> bad(kCar);
        bad.msg.w = w;
        Send(bad);
        EXPECT_EQ(car.GetRotation(), NiQuaternion(0.0f, 0.0f, 1.0f, 0.0f)) << w;
    }
}

TEST_F(HavokVehicleMessagesTest, TeleportsLandAtTheSpawnHeightAboveTheGroundOrTheGivenHeight)
{
    struct Case
    {
        float y;
        bool ignoreY;
        float endY;
    };
    Car& car = LoadedCar();
    const float spawn = car.GetSpawnHeight();
    EXPECT_FLOAT_EQ(spawn, 1.1f);
    // The ground lies at 0 and the spawn height of 1.1 is added in each case. A target of -3 is
    // lifted to the ground and ends at 1.1, a target of 10 ends at 11.1, and with the height
    // ignored the same 10 ends at 1.1 again.
    for (const Case& c :
         {Case{-3.0f, false, spawn}, Case{10.0f, false, 10.0f + spawn}, Case{10.0f, true, spawn}})
    {
        GameMsgWrapper<::Teleport> teleport(kCar);
        teleport.msg.pos = NiPoint3(2.0f, c.y, 4.0f);
        teleport.msg.bIgnoreY = c.ignoreY;
        Send(teleport);
        EXPECT_EQ(car.GetPosition(), NiPoint3(2.0f, c.endY, 4.0f)) << c.y << " " << c.ignoreY;
    }
    GameMsgWrapper<::Teleport> turning(kCar);
    turning.msg.bSetRotation = true;
    // Asks for a rotation while leaving the quaternion at zero length.
    turning.msg.w = 0.0f;
    Send(turning);
    EXPECT_EQ(car.GetRotation(), NiQuaternion::IDENTITY) << "a rotation without a length keeps the car's";
}

TEST_F(HavokVehicleMessagesTest, TheTankIsKeptWithinItsSizeUnlessTheMaximumIsIgnored)
{
    Car& car = LoadedCar();
    struct Case
    {
        bool adjust;
        int32_t amount;
        bool ignoreMax;
        float start;
        int32_t expected;
    };
    // With a size of 60, setting 80 gives 60, and setting -5 gives 0. Adjusting works from the
    // start level: 30 - 100 is cut to 0, and 30 + 20 gives 50. Ignoring the maximum lifts the
    // lower bound too, which is why -5 and -70 are expected.
    for (const Case& c :
         {Case{false, 80, false, 0, 60}, Case{false, 80, true, 0, 80}, Case{false, -5, false, 0, 0},
          Case{false, -5, true, 0, -5}, Case{true, -100, false, 30, 0}, Case{true, -100, true, 30, -70},
          Case{true, 20, false, 30, 50}})
    {
        GameMsgWrapper<VehicleImaginationSetMax> size(kCar);
        size.msg.iMaxImagination = 60;
        Send(size);
        // Written straight into the controller after the size is set, so each case starts from its
        // own level and not from the result of the one before.
        car.GetVehicleBase()->imagination = c.start;
        if (c.adjust)
        {
            GameMsgWrapper<VehicleImaginationAdjust> adjust(kCar);
            adjust.msg.iAmount = c.amount;
            adjust.msg.bIgnoreMax = c.ignoreMax;
            EXPECT_TRUE(Send(adjust));
        }
        else
        {
            GameMsgWrapper<VehicleImaginationSetCurrent> set(kCar);
            set.msg.iImagination = c.amount;
            set.msg.bIgnoreMax = c.ignoreMax;
            EXPECT_TRUE(Send(set));
        }
        GameMsgWrapper<VehicleImaginationGetCurrent> level(kCar);
        Send(level);
        EXPECT_EQ(level.msg.iImagination, c.expected) << c.adjust << c.amount << c.ignoreMax;
    }
    // The level is a float but is reported whole, and 59.9 must come out as 59: the fraction is
    // cut off, not rounded.
    car.GetVehicleBase()->imagination = 59.9f;
    GameMsgWrapper<VehicleGetStateInfo> state(kCar);
    Send(state);
    EXPECT_EQ(state.msg.uiCurrentImagination, 59u);
    EXPECT_EQ(state.msg.uiMaxImagination, 60u);

    // A second car with its own object and component row, made without a controller and placed
    // away from the first.
    SetRow(KitRow(), 31);
    AddCar(false, 702, NiPoint3(9, 1, 9), 31);
    GameMsgWrapper<VehicleImaginationGetCurrent> none(702);
    EXPECT_FALSE(Send(none)) << "without a controller the handler answers false";
}

// The stat map of fixtures/vehicle_gamedata.xml: a point of TopSpeed adds 5 to fMaxSpeed, so twice the
// stat takes the kit car's 30 to 40, and every later speed answer follows.
TEST_F(HavokVehicleMessagesTest, AStatChangeRaisesTheCarsTuningAndItsSpeeds)
{
    // Makes the service read its tables from the XML fixture instead of a database.
    settings.SetBool(u"USEDB", false);
    settings.SetWString(u"DBFILE", u"fixtures/vehicle_gamedata.xml");
    settings.SetBool(u"LOADQVPDB", false);
    KYNDataCacheService::Environment environment;
    environment.table = &table;
    // A failed load would end the process; here it is recorded as a test failure instead.
    environment.exitProcess = [](int) { ADD_FAILURE() << "the vehicle game data did not load"; };
    ASSERT_TRUE(GetKYNDataCacheService().CreateDataCache(environment));
    // This cache outlives a single test, so anything kept from earlier tables is dropped before
    // the car asks for its stats.
    HavokVehicleStatsDataCache::Get().ClearCache();

    Car& car = LoadedCar();
    GameMsgWrapper<VehicleGetMaxGameSpeed> before(kCar);
    Send(before);
    // A speed of zero would make the ratio checked at the end true whatever happened.
    ASSERT_GT(before.msg.fSpeed, 0.0f);
    // The second name is no known stat. The message is still answered with true, but it leaves an
    // entry in the log and must not change the tuning.
    for (const char16_t* name : {u"TopSpeed", u"speed"})
    {
        GameMsgWrapper<VehicleApplyStatChange> change(kCar);
        change.msg.wsStatName = name;
        change.msg.fMultiplier = 2.0f;
        EXPECT_TRUE(Send(change));
    }
    EXPECT_FALSE(KynLogCapture::Get().Contains(u"invalid stat name: topspeed", 3));
    EXPECT_TRUE(KynLogCapture::Get().Contains(
        u"Attempting to VehicleApplyStatChange with invalid stat name: speed", 3));
    // 30 plus 2 times 5 gives 40; the unknown stat has added nothing.
    EXPECT_FLOAT_EQ(car.GetTuning().GetFloat(u"fMaxSpeed"), 40.0f);
    GameMsgWrapper<VehicleGetMaxGameSpeed> after(kCar);
    Send(after);
    // The game speed follows in proportion, by 40 / 30.
    EXPECT_FLOAT_EQ(after.msg.fSpeed, before.msg.fSpeed * 40.0f / 30.0f);

    // The derived cache goes first, then the data it was filled from, so later tests find neither.
    HavokVehicleStatsDataCache::Get().ClearCache();
    GetKYNDataCacheService().DeleteDataCache();
}

TEST_F(HavokVehicleMessagesTest, TheQueriesAnswerFromTheChassisOrTheStoredValues)
{
    SetRow(KitRow());
    // Without a controller the queries have to fall back on stored or default values: group 23
    // with a warning, and bounds of radius 0.
    Car& bare = AddCar(false);
    GameMsgWrapper<GetCollisionGroup> group(kCar);
    Send(group);
    EXPECT_EQ(group.msg.colGroup, 23);
    EXPECT_TRUE(KynLogCapture::Get().Contains(
        u"Trying to GetCollisionGroup on HavokVehicleComponent with no VehicleBase", 2));
    GameMsgWrapper<GetBoundingInfo> noBounds(kCar);
    Send(noBounds);
    EXPECT_EQ(noBounds.msg.radius, 0.0f);
    (void)bare;

    // The same object now gets its controller, so the answers before and after loading come from
    // one component.
    LoadFile();
    Car& car = bare;
    // The chassis is woken and given a second to settle, because the support query below needs
    // wheels on the ground.
    car.GetVehicleBase()->activateChassis();
    Drive(1.0f);
    GameMsgWrapper<GetCollisionGroup> loaded(kCar);
    Send(loaded);
    // The controller answers only a group given to it after the chassis was made, and 0 before one is.
    EXPECT_EQ(loaded.msg.colGroup, 0);
    // Once a group has been handed to the controller, the same query returns it.
    car.GetVehicleBase()->updateChassisCollisionGroup(14);
    Send(loaded);
    EXPECT_EQ(loaded.msg.colGroup, 14);
    GameMsgWrapper<GetBoundingInfo> bounds(kCar);
    Send(bounds);
    NiPoint3 maximum;
    NiPoint3 minimum;
    // The maximum is the first output and the minimum the second; swapped, the height below would
    // turn negative.
    car.GetVehicleBase()->getChassisBounds(maximum, minimum);
    EXPECT_EQ(bounds.msg.topCorner, maximum);
    EXPECT_EQ(bounds.msg.botCorner, minimum);
    EXPECT_EQ(bounds.msg.height, maximum.y - minimum.y);
    // The radius reaches to whichever corner lies farther from the origin, so it covers an
    // off-centre chassis as well.
    EXPECT_EQ(bounds.msg.radius, std::max(maximum.Length(), minimum.Length()));
    GameMsgWrapper<GetIsSupported> supported(kCar);
    Send(supported);
    EXPECT_TRUE(supported.msg.isSupported);
    GameMsgWrapper<GetPlayerForward> forward(kCar);
    Send(forward);
    EXPECT_EQ(forward.msg.fwd, car.GetVehicleBase()->getForwardVector());

    // The scale has to arrive in three places: the stored value, the mark that it was changed, and
    // the gravity factor of the rigid body.
    GameMsgWrapper<SetGravityScale> gravity(kCar);
    gravity.msg.scale = 0.5f;
    Send(gravity);
    EXPECT_EQ(car.GetGravityScale(), 0.5f);
    EXPECT_TRUE(car.IsScaleChanged());
    EXPECT_EQ(car.GetVehicleBase()->GetChassis()->getGravityFactor(), 0.5f);

    GameMsgWrapper<VehicleLockInput> lock(kCar);
    // Sent with its default fields, the message locks, and the lock reaches the vehicle itself and
    // not just the component.
    Send(lock);
    EXPECT_TRUE(car.IsInputLocked());
    EXPECT_TRUE(car.GetVehicleBase()->GetVehicle()->locked);

    GameMsgWrapper<ActivatePhysics> off(kCar);
    off.msg.bActivate = false;
    Send(off);
    // Switching physics off takes the vehicle out of its world but keeps the controller, so
    // switching it on can put it back.
    EXPECT_EQ(car.GetVehicleBase()->GetVehicle()->getWorld(), nullptr);
    GameMsgWrapper<ActivatePhysics> on(kCar);
    Send(on);
    EXPECT_NE(car.GetVehicleBase()->GetVehicle()->getWorld(), nullptr);

    // Counted over the whole life of the car, so the AddedtoWorld message below has to bring the
    // total to exactly 2.
    EXPECT_EQ(Heard(carHeard, "SetUpdatable"), 1) << "on entering the world";
    GameMsgWrapper<AddedtoWorld> added(kCar);
    Send(added);
    EXPECT_EQ(Heard(carHeard, "SetUpdatable"), 2);
}

TEST_F(HavokVehicleMessagesTest, TheDebugSnapshotReadsTheControllerInDegreesAndAsksTheCamera)
{
    Car& car = LoadedCar();
    Drive(0.5f);
    int32_t askedCamera = 0;
    // The three handlers form a chain and must be registered before the query is sent. This one
    // turns the camera asked for into index 7, the next expects that 7 and gives the rotation, and
    // the last names the followed object.
    camera.Answer<CameraMsg3028>(
        [&askedCamera](CameraMsg3028& ask)
        {
            // Stored in a local captured by reference, so the number can be checked after the
            // query has returned.
            askedCamera = ask.cameraIndex;
            ask.index = 7;
            return true;
        });
    camera.Answer<CameraMsg3024>(
        [](CameraMsg3024& ask)
        {
            EXPECT_EQ(ask.cameraIndex, 7);
            // The request arrives holding the identity rotation, which remains if no camera
            // replaces it.
            EXPECT_EQ(ask.w, 1.0f);
            ask.w = 0.0f;
            ask.y = 1.0f;
            return true;
        });
    camera.Answer<CameraMsg3039>(
        [](CameraMsg3039& ask)
        {
            // The car is named as its own target, so the target rotation in the reply can be
            // compared with the car's.
            ask.targetId = kCar;
            return true;
        });
    GameMsgWrapper<VehicleGetDebugInfo> info(kCar);
    EXPECT_TRUE(Send(info));
    EXPECT_EQ(askedCamera, 2);
    EXPECT_EQ(info.msg.cameraRotation, NiQuaternion(0.0f, 0.0f, 1.0f, 0.0f));
    EXPECT_EQ(info.msg.targetRotation, car.GetRotation()) << "the followed object's rotation";
    // The steering is held through its base type, and the angle belongs to the derived one; the
    // null check below guards the cast.
    const auto* steering =
        dynamic_cast<const PeHavokVehicleSteering*>(car.GetVehicleBase()->GetVehicle()->m_steering);
    ASSERT_NE(steering, nullptr);
    // The controller keeps radians and the reply gives degrees, hence the factor 180 / pi.
    EXPECT_FLOAT_EQ(info.msg.fMaxSteeringAngle, steering->maxSteeringAngle * 57.295776f);
    EXPECT_NEAR(info.msg.fMaxSteeringAngle, 30.0f, 1e-3f);
    EXPECT_EQ(info.msg.fMaxSpeed, 30.0f);
    EXPECT_EQ(info.msg.iMaxImagination, 10);
    EXPECT_EQ(info.msg.uiNumWheelsSupported, car.GetVehicleBase()->GetWheelsInContact());

    SetRow(KitRow(), 31);
    AddCar(false, 702, NiPoint3(9, 1, 9), 31);
    GameMsgWrapper<VehicleGetDebugInfo> none(702);
    EXPECT_FALSE(Send(none));
}
} // namespace
