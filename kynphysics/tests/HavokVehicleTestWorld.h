#pragma once

#include "kyncamera/CameraMsg3007.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PeHavokVehicleBase.h"
#include "kynphysics/PeHavokVehicleInstance.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "kynphysics/testing/KitVehicleTuning.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynNameValue.h"
#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"
#include "platform/system/ManualClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

// The camera interface as the vehicle's notices reach it: (camera, set) of each CameraMsg3007.
class VehicleCameraRecorder : public KYNMainInterface
{
public:
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID != CameraMsg3007::kID)
            return false;
        const auto& set = static_cast<const CameraMsg3007&>(*message);
        notices.emplace_back(set.cameraIndex, set.set);
        return true;
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return KYN_INTERFACE_CAMERA; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    std::vector<std::pair<int32_t, int32_t>> notices;
};

// A zone of the stand-in world under gravity 30 with a floor of group 3 (which the wheel rays see) whose top
// is y = 0, a camera interface that records the vehicle's notices, and a frame timer over a manual clock
// that starts at 10 s.
struct HavokVehicleWorld : ::testing::Test
{
    static constexpr float kStep = 1.0f / 60.0f;
    static constexpr uint32_t kFloorInfo = 3;
    static constexpr KYNOBJID kOwner = 7001;

    void SetUp() override
    {
        hkBaseSystem::init([](uint32_t, const char*) {});
        GetKYNInterfaceTable().Reset();
        GetKYNInterfaceTable().RegisterInterface(&camera);
        world = std::make_unique<PeGameWorld>();
        world->init(30.0f, 2000.0f);
        Advance(10.0f);
        floor = Box(hkVector4(150.0f, 1.0f, 150.0f), hkVector4(0.0f, -1.0f, 0.0f));
    }
    void TearDown() override
    {
        vehicles.clear();
        shapes.clear();
        for (hkpRigidBody* body : bodies)
        {
            if (body->getWorld() != nullptr)
                body->getWorld()->removeEntity(body);
            body->removeReference();
        }
        world->shutdown();
        world.reset();
        GetKYNInterfaceTable().Reset();
        hkBaseSystem::quit();
    }

    void Advance(float seconds)
    {
        clock.AdvanceSeconds(seconds);
        timer.UpdateTime();
    }
    // A fixed box of the floor's group (or another motion) that the fixture releases.
    hkpRigidBody* Box(const hkVector4& halfExtents, const hkVector4& at,
                      hkpMotion::MotionType motion = hkpMotion::MOTION_FIXED, float mass = 1.0f,
                      const hkQuaternion& rotation = hkQuaternion::getIdentity())
    {
        auto* shape = new hkpBoxShape(halfExtents, 0.0f);
        hkpRigidBodyCinfo info;
        info.m_shape = shape;
        info.m_position = at;
        info.m_rotation = rotation;
        info.m_motionType = motion;
        info.m_mass = mass;
        info.m_friction = 1.0f;
        info.m_collisionFilterInfo = kFloorInfo;
        auto* body = new hkpRigidBody(info);
        shape->removeReference();
        world->getWorld()->addEntity(body);
        bodies.push_back(body);
        return body;
    }
    // A configured vehicle of the tuning (the fixture's own row unless another is given) made at the
    // position; it keeps the row and the physics object as long as the fixture.
    PeHavokVehicleBase& Vehicle(const hkVector4& at, const KynNameValue* row = nullptr)
    {
        if (row == nullptr)
        {
            rows.push_back(std::make_unique<KynNameValue>(KitVehicleTuning()));
            row = rows.back().get();
        }
        auto shape = std::make_unique<PeRigidBodyBase>();
        shape->Init(world.get(), kOwner);
        shape->createRigidBodyFromShape(new hkpBoxShape(hkVector4(1.0f, 0.5f, 2.0f), 0.0f), NiPoint3::ZERO,
                                        12, false, false, NiQuaternion::IDENTITY);
        vehicles.push_back(std::make_unique<PeHavokVehicleBase>(world.get(), kOwner, timer));
        PeHavokVehicleBase& car = *vehicles.back();
        car.setupVehicleConfig(row);
        EXPECT_NE(car.createVehicle(at, shape.get()), nullptr);
        shapes.push_back(std::move(shape));
        return car;
    }
    // Steps of the world, each after one frame of the clock.
    void Run(float seconds)
    {
        const int steps = static_cast<int>(seconds / kStep + 0.5f);
        for (int i = 0; i < steps; ++i)
        {
            Advance(kStep);
            world->getWorld()->stepDeltaTime(kStep);
        }
    }
    // Frames of the owner: input, the world step and the per-frame update.
    void Drive(PeHavokVehicleBase& car, float seconds, float steer, float throttle, bool powerslide = false,
               bool boost = false)
    {
        const int steps = static_cast<int>(seconds / kStep + 0.5f);
        for (int i = 0; i < steps; ++i)
        {
            Advance(kStep);
            car.updateDriverInput(kStep, steer, throttle, powerslide, boost, false);
            world->getWorld()->stepDeltaTime(kStep);
            car.update();
        }
    }
    // Rests the car on the floor (awake, its lock kept).
    void Settle(PeHavokVehicleBase& car)
    {
        car.activateChassis();
        Run(1.5f);
        car.update();
    }

    VehicleCameraRecorder camera;
    ManualClock clock{1000000, 0};
    KynFrameTimer timer{1, clock};
    std::unique_ptr<PeGameWorld> world;
    hkpRigidBody* floor = nullptr;
    std::vector<hkpRigidBody*> bodies;
    std::vector<std::unique_ptr<KynNameValue>> rows;
    std::vector<std::unique_ptr<PeRigidBodyBase>> shapes;
    std::vector<std::unique_ptr<PeHavokVehicleBase>> vehicles;
};
