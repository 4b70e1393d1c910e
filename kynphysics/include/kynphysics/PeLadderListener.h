#pragma once

#include "platform/physics/hkReferencedObject.h"
#include "platform/physics/hkVector4.h"
#include "platform/physics/hkpCharacterProxyListener.h"

#include <cstdint>

// Tells a character that it touches a climbable surface: a body carrying the climbable property (its value
// the climb type) whose contact normal is not floor-like; it keeps the normal and the body's velocity there.
class PeLadderListener : public hkReferencedObject, public hkpCharacterProxyListener
{
public:
    // The property of climbable bodies; its value is the climb kind below.
    static constexpr uint32_t kClimbableProperty = 2000;
    // The climb kinds, as a body's "climbable" setting names them ("ladder", "wall", "wallstick"): a ladder
    // is climbed up and down only, a wall also sideways, a sticking wall holds the character without climbing
    // movement. Not climbable: 0.
    static constexpr int64_t kClimbNone = 0;
    static constexpr int64_t kClimbLadder = 1;
    static constexpr int64_t kClimbWall = 2;
    static constexpr int64_t kClimbWallStick = 3;
    // A contact normal this near to up is a floor, not a ladder.
    static constexpr float kFloorNormalY = 0.8f;

    void contactPointAddedCallback(const hkpCharacterProxy* proxy, const hkpRootCdPoint& point) override;
    void contactPointRemovedCallback(const hkpCharacterProxy* proxy, const hkpRootCdPoint& point) override;

    bool IsAtLadder() const { return m_atLadder; }
    const hkVector4& GetLadderNormal() const { return m_ladderNormal; }
    const hkVector4& GetLadderVelocity() const { return m_ladderVelocity; }
    int64_t GetClimbType() const { return m_climbType; }

private:
    bool m_atLadder = false;
    hkVector4 m_ladderNormal;
    hkVector4 m_ladderVelocity;
    int64_t m_climbType = 0;
};
