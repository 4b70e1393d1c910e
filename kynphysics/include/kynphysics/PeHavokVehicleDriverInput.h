#pragma once

#include "platform/physics/hkpVehicleDriverInput.h"

#include <cstdint>

class KynFrameTimer;

// The kit vehicle's driver input: steering shaped by a curve of two slopes past a dead zone, and a reverse
// request once the brake has been held at a standstill for a moment.
class PeHavokVehicleDriverInput : public hkpVehicleDriverInput
{
public:
    static constexpr float kReverseSpeedLimit = 1.25f;
    // The pedal axis counts as pressed above this.
    static constexpr float kPressing = 0.1f;
    static constexpr uint32_t kReverseDelayMs = 350;
    static constexpr float kBackwards = 1.1920929e-7f;

    explicit PeHavokVehicleDriverInput(const KynFrameTimer& timer);

    void calcDriverInput(const hkStepInfo& stepInfo, const hkpVehicleInstance& vehicle,
                         const hkpVehicleDriverInputStatus* deviceStatus,
                         FilteredDriverInputOutput& out) override;

    // Sets the curve and the two values it derives from it.
    void SetCurve(float slopeChangePoint, float slope, float zone);
    // The steering wheel input of the stick's x.
    float CalcSteeringInput(float x) const;

    float slopeChangePointX = 0.0f;
    float initialSlope = 0.0f;
    float deadZone = 0.0f;
    float reverseSpeedLimit = kReverseSpeedLimit;
    float valueAtChangePoint = 0.0f;
    float secondSlope = 0.0f;
    // When the reverse request began; 0 while none runs.
    uint32_t reverseTimerMs = 0;

private:
    bool CalcTryingToReverse(const hkpVehicleInstance& vehicle,
                             const hkpVehicleDriverInputAnalogStatus& status);

    const KynFrameTimer* m_timer;
};
