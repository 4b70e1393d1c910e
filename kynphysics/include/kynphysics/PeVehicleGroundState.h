#pragma once

#include "kynphysics/PeVehicleGroundTuning.h"
#include "kynphysics/PeVehicleStateBase.h"

// The car: throttle speed with acceleration, top speeds and coasting, steering that weakens with speed, a
// timed boost, a drift started with the jump key while turning, and a jump; the body turns about its own up.
// Each vehicle's state machine has its own ground state, so what one vehicle's boost, drift, jump and grace
// timer remember never reaches the next vehicle.
class PeVehicleGroundState : public PeVehicleStateBase
{
public:
    using Tuning = PeVehicleGroundTuning;
    static constexpr Tuning kTuning{};

    // What the state keeps from step to step.
    struct Memory
    {
        float groundGraceTimer = 0.0f;
        bool boostActive = false;
        float boostTimer = 0.0f;
        bool boostReady = true;
        bool driftActive = false;
        bool driftDirection = false;
        bool jumpReady = true;
        bool jumpLatch = false;
        bool jumping = false;
    };

    int32_t getType() const override { return kGround; }
    void CalcMovement(PeVehicleContext& context, const VehicleStepInput& input,
                      VehicleStepOutput& output) override;

    const Memory& GetMemory() const { return m_memory; }

private:
    Memory m_memory;
};
