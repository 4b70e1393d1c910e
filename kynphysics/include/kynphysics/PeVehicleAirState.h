#pragma once

#include "kynphysics/PeVehicleStateBase.h"

// The flying vehicle: banks with the turn input and turns by its bank, pitches with the climb input within
// its limits, and flies at its constant speed along the nose; its up stays world up.
class PeVehicleAirState : public PeVehicleStateBase
{
public:
    // How fast the bank follows the turn input and returns without it.
    static constexpr float kRollRate = 0.7853982f;
    static constexpr float kReferenceStep = 1.0f / 60.0f;

    int32_t getType() const override { return kAir; }
    void CalcMovement(PeVehicleContext& context, const VehicleStepInput& input,
                      VehicleStepOutput& output) override;
};
