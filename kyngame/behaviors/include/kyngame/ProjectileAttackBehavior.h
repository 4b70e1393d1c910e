#pragma once

#include "gamemessages/GameIds.h"
#include "kyngame/KYNBehavior.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

// Launches one projectile object, or a fan of them, from the caster at its target, the clicked point or
// straight ahead. The target and the id the deciding client gives each projectile travel in the stream, so
// that every client creates the same projectiles and knows them by the caster's ids.
class ProjectileAttackBehavior : public KYNBehavior
{
public:
    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return 4; }
    // Always 1.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;

    // The launch velocity for a ballistic flight from start to aim at the speed under the world's
    // gravity (the high or low arc; 45 degrees when the aim is out of reach).
    static NiPoint3 DoBallisticProjectile(const NiPoint3& start, const NiPoint3& aim, float speed,
                                          bool highArc);
    // The unit direction that meets a target moving at a constant velocity; false when there is none.
    static bool LeadDirection(const NiPoint3& start, float speed, const NiPoint3& target,
                              const NiPoint3& velocity, NiPoint3& direction);
    // A rotation that faces along the velocity (identity for one shorter than 0.000001).
    static NiQuaternion FacingRotation(const NiPoint3& velocity);
    // The projectile's life in seconds: range over speed, within 3 to 10.
    static float LifeSpan(float maxDistance, float speed);

private:
    struct Settings
    {
        int32_t templateID = 0;
        bool useMousePosition = false;
        bool trackTarget = false;
        bool usePrediction = false;
        bool unauthImpact = true;
        bool useHighArc = true;
        float trackRadius = 5.0f;
        float speed = 0.0f;
        int32_t type = 0;
    };

    bool AquireTarget(const BehaviorArgs* args, const Settings& settings, const NiPoint3& launch,
                      const NiQuaternion& rotation, NiPoint3& velocity) const;
    void LoadProjectile(const BehaviorArgs* args, BitStream* stream, const Settings& settings, float lifeSpan,
                        const NiPoint3& launch, const NiPoint3& velocity) const;
};
