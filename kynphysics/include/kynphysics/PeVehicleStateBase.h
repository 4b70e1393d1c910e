#pragma once

#include "platform/physics/hkpCharacterState.h"

class PeVehicleContext;
class hkpCharacterMovementUtil;
struct VehicleStepInput;
struct VehicleStepOutput;
struct hkVector4;

// The base of a vehicle's two states: the kit's update and change do nothing, since the vehicle's own context
// drives the states through the transition hook and CalcMovement with the vehicle's step records.
class PeVehicleStateBase : public hkpCharacterState
{
public:
    static constexpr int32_t kGround = 0;
    static constexpr int32_t kAir = 2;

    void update(hkpCharacterContext&, const hkpCharacterInput&, hkpCharacterOutput&) final {}
    void change(hkpCharacterContext&, const hkpCharacterInput&, hkpCharacterOutput&) final {}

    virtual void CalcMovement(PeVehicleContext& context, const VehicleStepInput& input,
                              VehicleStepOutput& output) = 0;
    // Called just before CalcMovement; neither vehicle state changes anything there.
    virtual void Transition(PeVehicleContext&, const VehicleStepInput&, VehicleStepOutput&) {}

    // Null: the kit's own.
    void SetMovementUtil(const hkpCharacterMovementUtil* utility) { m_movementUtil = utility; }

protected:
    // The movement utility's answer: the desired velocity is given along minus forward, side and up.
    hkVector4 Move(float gain, const hkVector4& forward, const hkVector4& up, const hkVector4& surfaceNormal,
                   const hkVector4& velocity, const hkVector4& desired, float maxVelocityChange,
                   const hkVector4& surfaceVelocity) const;

private:
    const hkpCharacterMovementUtil* m_movementUtil = nullptr;
};

// Without an increment the value returns toward 0 at rate x dt, stopping there; with one the increment is
// added only while |value| <= limit, and the value is then held within [-limit, limit].
float RateLimitedAdd(float value, float increment, float rate, float limit, float dt);
