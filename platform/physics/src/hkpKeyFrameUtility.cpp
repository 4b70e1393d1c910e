/*
 * Drives a body towards a pose by velocity: it sets the linear and angular speeds that would close
 * the whole gap within one step, then wakes the body.
 */
#include "platform/physics/hkpKeyFrameUtility.h"

#include "platform/physics/hkpRigidBody.h"

#include <cmath>

void hkpKeyFrameUtility::ApplyHardKeyFrame(const hkVector4& nextPosition, const hkQuaternion& nextOrientation,
                                           float invDeltaTime, hkpRigidBody* body)
{
    // A step rate that is NaN, infinite, zero or negative leaves the body's velocities as they
    // are.
    if (body == nullptr || !std::isfinite(invDeltaTime) || !(invDeltaTime > 0.0f))
    {
        return;
    }
    const hkVector4 position = body->getPosition();
    body->setLinearVelocity((nextPosition - position) * invDeltaTime);

    hkQuaternion target = nextOrientation;
    target.normalize();
    hkQuaternion inverse;
    inverse.setInverse(body->getRotation());
    hkQuaternion turn;
    // Target times inverse of the current rotation is the turn still to make, in world space: from
    // 10 to 40 degrees about one axis it is 30.
    turn.setMul(target, inverse);
    hkVector4 angular;
    if (turn.hasValidAxis())
    {
        hkVector4 axis;
        turn.getAxis(axis);
        // The axis is turned so that the angle is at most half a turn: the shorter arc.
        angular = axis * (turn.getAngle() * invDeltaTime);
    }
    body->setAngularVelocity(angular);
    body->activate();
}
