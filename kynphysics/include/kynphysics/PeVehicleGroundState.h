#pragma once

#include "kynphysics/PeVehicleGroundTuning.h"
#include "kynphysics/PeVehicleStateBase.h"

// The car: throttle speed with acceleration, top speeds and coasting, steering that weakens with speed, a
// timed boost, a drift started with the jump key while turning, and a jump; the body turns about its own up.
// What the state remembers between steps is one set for the whole process, whichever vehicle's state machine
// runs it: only the driven vehicle steps, and a boost, drift, jump or grace time it leaves running goes on in
// the next vehicle driven.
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

    static const Memory& GetMemory() { return Shared(); }
    // Back to the values the process starts with; for a test that needs a fresh start.
    static void ResetMemory() { Shared() = Memory(); }

private:
    static Memory& Shared();
};
