/*
 * The car is run frame by frame here, covering what it does by itself: locking and parking,
 * gauges, packets, replicated state and real driving on a plane. Two roles are set against each
 * other. A car made the controlled object reads local input, feeds the gauges and sends packets,
 * while any other car follows what Unserialize read from a stream. FrameAt runs a frame at a
 * chosen speed to hit limits exactly, and Drive lets the physics run for a time. Results are read
 * from the controller and from the recorded uiLines, serverLines and packets.
 */
#include "HavokVehicleWorld.h"

#include "kynphysics/PeHavokVehicleInstance.h"
#include "kynphysics/PeUtilities.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/testing/KynLogCapture.h"
#include "platform/physics/hkpRigidBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using Car = KYNHavokVehiclePhysicsComponent;

// Adds the locally driven car and a view of the bits the vehicle puts behind the common physics
// state.
class HavokVehicleRunTest : public HavokVehicleWorld
{
protected:
    // The car of the kit's row, loaded, as the object the local player drives.
    Car& DrivenCar()
    {
        SetRow(KitRow());
        Car& car = AddCar();
        SetControlledObject(kCar);
        return car;
    }

    // The bits a state write adds behind the base's physics block.
    static std::string ExtensionBits(const Car& car)
    {
        // The base block is written a second time by itself from the same stats, just to learn its
        // length. That many bits are then skipped in the full write, so the result does not depend
        // on the layout of the base.
        PhysFrameStats stats;
        BitStream written;
        car.WritePhysicsState(stats, written);
        BitStream base;
        stats.Write(base);
        BitStream reader(written.GetData(), written.GetNumberOfBytesUsed(), false);
        std::string bits;
        for (uint32_t i = 0; i < written.GetNumberOfBitsUsed(); ++i)
        {
            // Read even for the bits that are skipped, since reading is what moves the stream
            // forward.
            const bool bit = reader.ReadBit();
            if (i >= base.GetNumberOfBitsUsed())
            {
                bits += bit ? '1' : '0';
            }
        }
        return bits;
    }
};

// The average takes in the new entry together with those still inside the window, and the limit
// itself is inside.
TEST_F(HavokVehicleRunTest, TheSpeedWindowKeeps750MillisecondsAndSetsTheTolerances)
{
    SetRow(KitRow());
    Car& car = AddCar(false);
    car.UpdateSpeedWindow(10.0f, 0);
    car.UpdateSpeedWindow(20.0f, 400);
    // The 10 of 0 ms has dropped out, leaving (20 + 30) / 2 = 25.
    EXPECT_EQ(car.UpdateSpeedWindow(30.0f, 760), 25.0f) << "the entry of 0 ms is 760 ms old";
    EXPECT_EQ(car.GetSpeedHistorySize(), 2u);
    // At exactly 750 ms the 20 still counts: (20 + 30 + 30) / 3.
    EXPECT_FLOAT_EQ(car.UpdateSpeedWindow(30.0f, 1150), 80.0f / 3.0f) << "400 is 750 ms old and stays";

    struct Case
    {
        float average;
        float tolerance;
        float snap;
    };
    // In these cases the tolerance is 2 plus a quarter of the average: 40 gives 12, 52 gives 15
    // and 60 gives 17. The snap distance is 15 unless the tolerance is larger, as it is at 60.
    for (const Case& c : {Case{40.0f, 12.0f, 15.0f}, Case{60.0f, 17.0f, 17.0f}, Case{52.0f, 15.0f, 15.0f}})
    {
        // A new car for each case has an empty history, so its single entry is the average. The
        // object id is derived from the speed to keep the cars apart.
        Car& fresh = AddCar(false, kCar + 10 + static_cast<KYNOBJID>(c.average));
        fresh.UpdateSpeedWindow(c.average, 5000);
        EXPECT_EQ(fresh.GetPositionTolerance(), c.tolerance) << c.average;
        EXPECT_EQ(fresh.GetSnapDistance(), c.snap) << c.average;
    }
}

TEST_F(HavokVehicleRunTest, BelowTheSlowSpeedTheWheelsLockWithExtraFrictionAndTheServerHearsItOnce)
{
    Car& car = DrivenCar();
    PeHavokVehicleBase& vehicle = *car.GetVehicleBase();
    // Starts from a released lock, so the lock seen later must come from the speed.
    vehicle.setInputLock(false, false);
    FrameAt(car, 1.25f);
    EXPECT_FALSE(vehicle.inputLocked) << "1.25 is not below the slow speed";
    EXPECT_EQ(Heard(serverLines, "VehicleSetWheelLockState 1 1"), 0);
    // Two frames below the limit: the lock is still in place on the second, so the server must not
    // be told again.
    FrameAt(car, 1.24f);
    FrameAt(car, 1.24f);
    EXPECT_TRUE(vehicle.inputLocked);
    // This flag stands for the extra friction and is the second number of the server line; parking
    // sends the same line with 0 there.
    EXPECT_TRUE(vehicle.lockReachesVehicle);
    EXPECT_TRUE(vehicle.GetVehicle()->locked);
    EXPECT_EQ(Heard(serverLines, "VehicleSetWheelLockState 1 1"), 1);
}

TEST_F(HavokVehicleRunTest, AnIdleCarParksAfterMoreThanTwoSecondsWithoutInput)
{
    Car& car = DrivenCar();
    Possess(kDriver);
    Drive(1.0f);
    ASSERT_TRUE(car.AreWheelsSupported());
    PeHavokVehicleBase& vehicle = *car.GetVehicleBase();
    input.fInputStateX = 1.0f;
    // A speed of 3 is well over the slow limit of 1.25, so the slow-speed lock cannot interfere
    // with the idle timing.
    FrameAt(car, 3.0f);
    EXPECT_FALSE(vehicle.inputLocked) << "input wakes the car";
    const uint32_t inputMs = car.GetLastInputMs();
    EXPECT_EQ(inputMs, GetKynFrameTimer().GetTimeMs());
    input.fInputStateX = 0.0f;
    serverLines.clear();
    // One long frame comes close to the limit, and frames of 1 ms then walk up to it. The
    // assertion below makes sure it was met exactly and not stepped over.
    FrameAt(car, 3.0f, 1900);
    while (GetKynFrameTimer().GetTimeMs() - inputMs < 2000)
    {
        FrameAt(car, 3.0f, 1);
    }
    ASSERT_EQ(GetKynFrameTimer().GetTimeMs() - inputMs, 2000u);
    EXPECT_FALSE(vehicle.inputLocked) << "2,000 ms idle is not yet parked";
    // At 2001 ms the idle time is greater than the limit, and the car parks.
    FrameAt(car, 3.0f, 1);
    EXPECT_TRUE(vehicle.inputLocked);
    EXPECT_FALSE(vehicle.lockReachesVehicle) << "parking locks without the extra friction";
    // Parking is not input, so the time of the last input stays as it was.
    EXPECT_EQ(car.GetLastInputMs(), inputMs);
    EXPECT_EQ(serverLines, std::vector<std::string>{"VehicleSetWheelLockState 1 0"});
}

TEST_F(HavokVehicleRunTest, TheGaugesGoToTheUIWhenTheirWholeValuesChange)
{
    Car& car = DrivenCar();
    PeHavokVehicleBase& vehicle = *car.GetVehicleBase();
    // Divided by the factor the gauge multiplies with, so the gauge value is 57.9 and has to be
    // shown as 57.
    const float speedFor579 = 57.9f / Car::kGameSpeedFactor;
    FrameAt(car, speedFor579);
    EXPECT_EQ(uiLines, (std::vector<std::string>{"RaceGage mph=57", "RaceBoost boost=0"}))
        << "the first frame sends both";
    // The same whole values again send nothing.
    FrameAt(car, speedFor579);
    EXPECT_EQ(uiLines.size(), 2u);
    // Half of the kit's tank of 10, shown as 50 per cent.
    vehicle.imagination = 5.0f;
    FrameAt(car, 58.2f / Car::kGameSpeedFactor);
    EXPECT_EQ(uiLines, (std::vector<std::string>{"RaceGage mph=57", "RaceBoost boost=0", "RaceGage mph=58",
                                                 "RaceBoost boost=50"}));
    // The level is over zero and the size is zero, so a plain division would give infinity.
    vehicle.imaginationTankSize = 0.0f;
    vehicle.imagination = 3.0f;
    FrameAt(car, 58.2f / Car::kGameSpeedFactor);
    EXPECT_EQ(uiLines.back(), "RaceBoost boost=0") << "a tank of no size shows empty, not infinity";
}

TEST_F(HavokVehicleRunTest, ACarWithoutATopSpeedSoundsAsStanding)
{
    KynNameValue row = KitRow();
    // The speed factor relates the speed to the top speed, so a top speed of zero needs an answer
    // that does not come from a division.
    row.SetFloat(u"fMaxSpeed", 0.0f);
    SetRow(row);
    Car& car = AddCar();
    SetControlledObject(kCar);
    FrameAt(car, 20.0f);
    // Has to come before the index below, which would create a missing entry as 0 and let the
    // check pass.
    ASSERT_EQ(parameters.count("SpeedFactor"), 1u);
    EXPECT_EQ(parameters["SpeedFactor"], 0.0f);
    EXPECT_EQ(car.GetSpeedFactor(), 0.0f);
}

TEST_F(HavokVehicleRunTest, TheDrivenCarsPacketsLeaveAtLeast66MillisecondsApartWithItsInput)
{
    SetRow(KitRow());
    Car& early = AddCar(false);
    // 66 bits are two floats of 32 bits and two single bits.
    EXPECT_EQ(ExtensionBits(early), std::string(66, '0')) << "before the controller: no input, all the same";
    // The first car goes, and the driver with it, so the driver's probe object is added again
    // before the next car.
    DeleteAllObjects();
    components.clear();
    AddProbeObject(kDriver, "driver", driverHeard);

    Car& car = DrivenCar();
    car.GetVehicleBase()->setDriverInputDirect(0.5f, -0.25f, true, false, false);
    // The floats appear with their lowest byte first: 0.5 is 3F000000 in hex, so its 3F comes
    // last, and -0.25 is BE800000, which ends in 80 BE. The two single bits close the string.
    EXPECT_EQ(ExtensionBits(car), "00000000000000000000000000111111"
                                  "00000000000000001000000010111110"
                                  "01");
    for (int i = 0; i < 30; ++i)
    {
        FrameAt(car, 10.0f);
    }
    // Makes sure there are gaps to measure; with fewer than two packets the loop below would check
    // nothing.
    ASSERT_GE(packets.size(), 6u);
    for (size_t i = 1; i < packetTimes.size(); ++i)
    {
        EXPECT_GE(packetTimes[i] - packetTimes[i - 1], 66u);
        EXPECT_LE(packetTimes[i] - packetTimes[i - 1], 68u) << "each frame forces one as soon as it may";
    }
}

TEST_F(HavokVehicleRunTest, AStateForTheOwnCarStillUpdatesTheRemoteInputButNotAnInputThatIsNoNumber)
{
    SetRow(KitRow());
    Car& car = AddCar();
    SetControlledObject(kCar);
    const NiPoint3 before = car.GetPosition();
    BitStream stream;
    // After the flag that input is present come steering, throttle, boost, powerslide, wheel lock
    // and extra friction.
    WriteReplica(stream, true, 0.5f, -1.0f, true, false, false, true);
    car.Unserialize(stream, false);
    EXPECT_EQ(car.GetPosition(), before) << "the own car's state is this client's";
    EXPECT_EQ(car.GetRemoteInputX(), 0.5f);
    EXPECT_EQ(car.GetRemoteInputY(), -1.0f);
    EXPECT_TRUE(car.GetRemoteBoost());
    EXPECT_FALSE(car.GetRemotePowerslide());

    BitStream bad;
    // The steering is not a number, and the valid throttle of 0.25 beside it is dropped too: the
    // pair is taken whole or not at all. The buttons stand apart and still change.
    WriteReplica(bad, true, NAN, 0.25f, false, true, false, true);
    car.Unserialize(bad, false);
    EXPECT_EQ(car.GetRemoteInputX(), 0.5f);
    EXPECT_EQ(car.GetRemoteInputY(), -1.0f);
    EXPECT_TRUE(car.GetRemotePowerslide()) << "the buttons are still read";
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"driver input", 3));
}

TEST_F(HavokVehicleRunTest, TheWheelLockBitsReachOtherCarsControllers)
{
    struct Case
    {
        bool locked;
        bool extraFriction;
        bool expectLocked;
        bool expectExtra;
    };
    SetRow(KitRow());
    Car& car = AddCar();
    PeHavokVehicleBase& vehicle = *car.GetVehicleBase();
    // The extra friction bit matters only together with a lock. Unlocked, the flag ends up true
    // although the stream said false. The last case leaves the car locked, which the check after
    // the loop relies on.
    for (const Case& c :
         {Case{false, false, false, true}, Case{true, false, true, false}, Case{true, true, true, true}})
    {
        BitStream stream;
        WriteReplica(stream, false, 0.0f, 0.0f, false, false, c.locked, c.extraFriction);
        car.Unserialize(stream, false);
        EXPECT_EQ(vehicle.inputLocked, c.expectLocked) << c.locked << c.extraFriction;
        EXPECT_EQ(vehicle.lockReachesVehicle, c.expectExtra) << c.locked << c.extraFriction;
    }
    SetControlledObject(kCar);
    BitStream own;
    // Says unlocked, the opposite of the present state, so a lock that remains proves the bits
    // were ignored.
    WriteReplica(own, false, 0.0f, 0.0f, false, false, false, true);
    car.Unserialize(own, false);
    EXPECT_TRUE(vehicle.inputLocked) << "the own car's lock is its own";
}

TEST_F(HavokVehicleRunTest, AnotherCarDrivesByItsReplicatedInputUnshaped)
{
    SetRow(KitRow());
    Car& car = AddCar();
    BitStream stream;
    WriteReplica(stream, true, 0.5f, -1.0f, true, false, false, true);
    car.Unserialize(stream, true);
    Drive(0.1f);
    PeHavokVehicleBase& vehicle = *car.GetVehicleBase();
    // Exact equality is meant: the replicated values arrive without smoothing or scaling, even
    // after several frames.
    EXPECT_EQ(vehicle.GetSteerInput(), 0.5f);
    EXPECT_EQ(vehicle.GetThrottleInput(), -1.0f);
    EXPECT_TRUE(vehicle.GetBoostButton());
    EXPECT_FALSE(vehicle.GetVehicle()->sendCameraMessages) << "only the driven car tells the camera";
    EXPECT_TRUE(packets.empty()) << "another car sends no packets";
    EXPECT_TRUE(uiLines.empty()) << "nor gauges";
}

TEST_F(HavokVehicleRunTest, TheWheelObjectsFollowTheKitsWheels)
{
    SetRow(KitRow());
    Car& car = AddCar();
    Drive(0.5f);
    const PeHavokVehicleInstance& kit = *car.GetVehicleBase()->GetVehicle();
    for (size_t i = 0; i < car.GetWheelIDs().size(); ++i)
    {
        hkVector4 position;
        hkQuaternion rotation;
        // Index i of the kit's wheels and index i of the wheel ids must mean the same wheel; the
        // transform is returned through the last two arguments.
        kit.calcCurrentWheelTransform(static_cast<int8_t>(i), position, rotation);
        EXPECT_EQ(positions[car.GetWheelIDs()[i]], NiPoint3(position.x, position.y, position.z)) << i;
    }
    EXPECT_EQ(car.GetPosition(),
              PeUtilities::ConvertHkVector4ToNiPoint3(car.GetVehicleBase()->GetChassis()->getPosition()))
        << "the object stands on the chassis";
}

TEST_F(HavokVehicleRunTest, OnAPlaneTheDrivenCarAcceleratesSteersParksAndStandsOnItsWheels)
{
    Car& car = DrivenCar();
    Possess(kDriver);
    // The car drops onto its wheels first, so the distance measured from the start is driving and
    // not settling.
    Drive(1.0f);
    EXPECT_TRUE(car.AreWheelsSupported());
    EXPECT_GE(car.GetVehicleBase()->GetWheelsInContact(), 2);
    const NiPoint3 start = car.GetPosition();
    input.fInputStateY = 1.0f;
    Drive(2.0f);
    EXPECT_GT(car.GetSpeed(), 5.0f) << "throttle drives the car";
    const NiPoint3 heading = car.GetVehicleBase()->getForwardVector();
    // The distance is projected on the heading, so rolling backwards or sideways would not pass.
    EXPECT_GT((car.GetPosition() - start).Dot(heading), 3.0f) << "forwards";
    // Throttle stays on, since a standing car would not turn by its steering.
    input.fInputStateX = 1.0f;
    Drive(1.0f);
    const NiPoint3 turned = car.GetVehicleBase()->getForwardVector();
    // A dot product of 0.99 between unit vectors is an angle of about 8 degrees, the least turn
    // accepted.
    EXPECT_LT(turned.Dot(heading), 0.99f) << "steering turns it";
    input.fInputStateX = 0.0f;
    input.fInputStateY = 0.0f;
    // Six seconds leave room for the car to roll out and for the idle limit of two seconds to
    // pass.
    Drive(6.0f);
    EXPECT_LT(car.GetSpeed(), Car::kSlowSpeed);
    EXPECT_TRUE(car.GetVehicleBase()->inputLocked) << "a standing car is parked";
    EXPECT_TRUE(car.AreWheelsSupported());
    EXPECT_FALSE(uiLines.empty());
}
} // namespace
