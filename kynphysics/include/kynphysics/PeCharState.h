#pragma once

#include "kynphysics/PeCharacterInput.h"
#include "kynphysics/PeCharacterOutput.h"
#include "platform/physics/hkpCharacterState.h"

class hkpCharacterMovementUtil;

// The base of the layer's character states: the kit's calls with the layer's records (the character hands
// the context nothing else), the movement utility the state moves with, and the moves the states share.
class PeCharState : public hkpCharacterState
{
public:
    // Kit state ids of the layer's states.
    static constexpr int32_t kOnGround = 0;
    static constexpr int32_t kJumping = 1;
    static constexpr int32_t kInAir = 2;
    static constexpr int32_t kClimbing = 3;
    static constexpr int32_t kDoubleJump = 10;
    static constexpr int32_t kInAirAfterAirMovement = 11;
    static constexpr int32_t kJetPack = 12;
    static constexpr int32_t kLaunched = 13;
    static constexpr int32_t kAirMovement = 14;

    // Null: the kit's own.
    void SetMovementUtil(const hkpCharacterMovementUtil* utility);
    // Only the air-movement state uses it.
    virtual void SetGravityScale(float) {}

    void enterState(hkpCharacterContext& context, int32_t previousState, const hkpCharacterInput& input,
                    hkpCharacterOutput& output) final;
    void leaveState(hkpCharacterContext& context, int32_t nextState, const hkpCharacterInput& input,
                    hkpCharacterOutput& output) final;
    void update(hkpCharacterContext& context, const hkpCharacterInput& input,
                hkpCharacterOutput& output) final;
    void change(hkpCharacterContext& context, const hkpCharacterInput& input,
                hkpCharacterOutput& output) final;

    // min(1, (step time / (1/60)) x rate).
    static float GainFromRate(float stepTime, float rate);
    // The movement utility's answer (null: the kit's own), shared with the vehicle's states.
    static hkVector4 CalculateMovement(const hkpCharacterMovementUtil* utility, float gain,
                                       const hkVector4& forward, const hkVector4& up,
                                       const hkVector4& surfaceNormal, const hkVector4& velocity,
                                       const hkVector4& desired, float maxVelocityDelta,
                                       const hkVector4& surfaceVelocity);

protected:
    virtual void Enter(hkpCharacterContext&, int32_t /*previousState*/, const PeCharacterInput&,
                       PeCharacterOutput&)
    {
    }
    virtual void Leave(hkpCharacterContext&, int32_t /*nextState*/, const PeCharacterInput&,
                       PeCharacterOutput&)
    {
    }
    virtual void Update(hkpCharacterContext& context, const PeCharacterInput& input,
                        PeCharacterOutput& output) = 0;
    virtual void Change(hkpCharacterContext&, const PeCharacterInput&, PeCharacterOutput&) {}

    // The movement utility's answer, into the output's velocity.
    void Move(float gain, const hkVector4& forward, const hkVector4& up, const hkVector4& surfaceNormal,
              const hkVector4& velocity, const hkVector4& desired, float maxVelocityDelta,
              const hkVector4& surfaceVelocity, PeCharacterOutput& output) const;
    // Up from base at the speed that rises h under gravity of length g, relative to the surface; a body
    // already rising faster keeps its speed.
    static void Launch(float height, float gravity, const hkVector4& base, const PeCharacterInput& input,
                       PeCharacterOutput& output);
    // The output's component along up replaced by the input's.
    static void KeepVertical(const PeCharacterInput& input, PeCharacterOutput& output);
    static void Steer(float speed, const PeCharacterInput& input, PeCharacterOutput& output);
    static void ClampHorizontal(float maximum, PeCharacterOutput& output);
    // Air control: toward the air-speed wish (plus the carried velocity on a platform, when asked) with the
    // gain from rate 0.025 and at most 100 of change, the vertical speed kept.
    void AirControl(float airSpeed, bool withCarried, const PeCharacterInput& input,
                    PeCharacterOutput& output) const;
    // Letting go of the movement keys slows the jump to 0.35 in x and z, once per jump.
    static void SlowOnRelease(bool& done, const PeCharacterInput& input, PeCharacterOutput& output);

    static constexpr float kAirGainRate = 0.025f;

private:
    const hkpCharacterMovementUtil* m_movementUtil = nullptr;
};
