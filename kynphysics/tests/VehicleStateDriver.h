#pragma once

#include "kynphysics/PeVehicleAirState.h"
#include "kynphysics/PeVehicleContext.h"
#include "kynphysics/PeVehicleGroundState.h"
#include "kynphysics/VehicleStepInput.h"
#include "kynphysics/VehicleStepOutput.h"
#include "platform/physics/hkpCharacterMovementUtil.h"
#include "platform/physics/hkpCharacterStateManager.h"

#include <optional>

// The kit's movement utility, keeping the desired velocity and surface velocity each call was given.
class RecordingMovementUtil : public hkpCharacterMovementUtil
{
public:
    void calculateMovement(const hkpMovementUtilInput& input, hkVector4& velocityOut) const override
    {
        desired = input.m_desiredVelocity;
        surfaceVelocity = input.m_surfaceVelocity;
        ++calls;
        hkpCharacterMovementUtil::calculateMovement(input, velocityOut);
    }

    mutable hkVector4 desired;
    mutable hkVector4 surfaceVelocity;
    mutable int calls = 0;
};

// A vehicle's two states on their own context, moved without a world at dt = 1/60: each step's answer is the
// next step's velocity exactly (a wall may cut its length), and the support is what the test says.
class VehicleStateDriver
{
public:
    static constexpr float kDt = 1.0f / 60.0f;

    struct Wishes
    {
        float throttle = 0.0f;
        float turn = 0.0f;
        float climb = 0.0f;
        bool jump = false;
        bool boost = false;
    };

    explicit VehicleStateDriver(int32_t state,
                                const VehicleMotionParams& start = VehicleMotionParams::Ground())
        : motion(start)
    {
        // The ground state's memory belongs to the process; each driver starts it afresh.
        PeVehicleGroundState::ResetMemory();
        auto* manager = new hkpCharacterStateManager();
        PeVehicleStateBase* states[] = {new PeVehicleGroundState(), new PeVehicleAirState()};
        for (PeVehicleStateBase* s : states)
        {
            s->SetMovementUtil(&utility);
            manager->registerState(s, s->getType());
            s->removeReference();
        }
        context = new PeVehicleContext(manager, state);
        manager->removeReference();
    }
    ~VehicleStateDriver() { context->removeReference(); }
    VehicleStateDriver(const VehicleStateDriver&) = delete;
    VehicleStateDriver& operator=(const VehicleStateDriver&) = delete;

    const VehicleStepOutput& Step(const Wishes& wishes)
    {
        VehicleStepInput input;
        input.m_inputLR = wishes.turn;
        input.m_inputUD = wishes.climb;
        input.m_wantJump = wishes.jump;
        input.m_up = up;
        input.m_forward = forward;
        input.m_side = side;
        input.m_supported = supported;
        input.m_surfaceInfo.m_supportedState =
            supported ? hkpSurfaceInfo::SUPPORTED : hkpSurfaceInfo::UNSUPPORTED;
        input.m_surfaceInfo.m_surfaceNormal = up;
        input.m_stepInfo = hkStepInfo(kDt, 1.0f / kDt);
        input.m_velocity = velocity;
        input.m_throttle = wishes.throttle;
        input.m_boost = wishes.boost;
        input.m_motion = &motion;
        output = VehicleStepOutput();
        output.m_motion = motion;
        context->Update(input, output);
        motion = output.m_motion;
        forward = output.m_forward;
        side = output.m_side;
        up = output.m_up;
        velocity = output.m_velocity;
        if (wall && velocity.length3() > *wall)
            velocity = velocity.getNormalized3() * *wall;
        return output;
    }
    const PeVehicleGroundState::Memory& Memory() const { return PeVehicleGroundState::GetMemory(); }

    RecordingMovementUtil utility;
    PeVehicleContext* context = nullptr;
    VehicleMotionParams motion;
    hkVector4 velocity;
    hkVector4 forward = hkVector4(0.0f, 0.0f, 1.0f);
    hkVector4 side = hkVector4(1.0f, 0.0f, 0.0f);
    hkVector4 up = hkVector4(0.0f, 1.0f, 0.0f);
    bool supported = true;
    // The speed a wall lets through.
    std::optional<float> wall;
    VehicleStepOutput output;
};
