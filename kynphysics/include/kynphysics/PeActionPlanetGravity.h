#pragma once

#include "platform/physics/hkVector4.h"
#include "platform/physics/hkpAction.h"

class PeGravityPhantom;

// Gravity toward a planet body in place of the world's, for one body inside a gravity phantom: each step it
// cancels the world gravity the phantom handed over and pulls the body toward the planet's nearest surface
// point (within 16 units of it).
class PeActionPlanetGravity : public hkpUnaryAction
{
public:
    // What the gravity phantom writes into the user data of its actions.
    static constexpr uint64_t kTag = 0x28021978;

    PeActionPlanetGravity(hkpRigidBody* body, hkpRigidBody* planet, const PeGravityPhantom* phantom,
                          float strength, const hkVector4& cancelledGravity);

    void applyAction(const hkStepInfo& stepInfo) override;

    const PeGravityPhantom* GetPhantom() const { return m_phantom; }
    const hkVector4& GetPlanetGravity() const { return m_planetGravity; }
    // The tolerance of the query that found the planet in the last step; 0 when none did.
    float GetLastTolerance() const { return m_lastTolerance; }

private:
    hkpRigidBody* m_planet;
    const PeGravityPhantom* m_phantom;
    float m_strength;
    hkVector4 m_cancelledGravity;
    hkVector4 m_planetGravity;
    float m_lastTolerance = 0.0f;
};
