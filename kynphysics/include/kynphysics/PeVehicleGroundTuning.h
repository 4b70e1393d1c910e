/*
 * Supplies the car's numbers as default member initializers, which lets PeVehicleGroundState build
 * its constexpr kTuning from empty braces; each default must therefore stay a constant expression.
 */
#pragma once

// The car's constants: speeds and accelerations, the boost, steering, drifting and the jump.
struct PeVehicleGroundTuning
{
    float groundGraceTime = 0.6f;
    float forwardAcceleration = 50.0f;
    float topForwardSpeed = 100.0f;
    float reverseAcceleration = 50.0f;
    float topReverseSpeed = 50.0f;
    float coastingDeceleration = 20.0f;
    float overSpeedDeceleration = 50.0f;
    float boostDuration = 2.5f;
    float boostAcceleration = 75.0f;
    float boostTopSpeed = 180.0f;
    float steeringAtStandstill = 1.0f;
    float steeringAtTopSpeed = 0.75f;
    float steeringRate = 3.0f;
    float driftMinimumSpeed = 20.0f;
    float driftMinimumSteering = 0.2f;
    float driftAmountLow = 0.2f;
    float driftAmountHigh = 1.0f;
    float driftSteering = 1.2f;
    // A cosine, so raising it narrows the angle: 0.9 is about 25.8 degrees, 1 would be 0.
    float slideCosine = 0.9f;
    float fullSteeringSpeed = 25.0f;
    float jumpVelocity = 15.0f;
    float maxVelocityChange = 100000.0f;
    float smallValue = 0.0001f;
};
