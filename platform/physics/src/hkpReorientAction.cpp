/*
 * Turns one body about a single axis fixed in it until its up direction points against gravity, in
 * the manner of a damped spring. Each call measures the signed angle still to close and the spin
 * about the axis, then hands the body a torque scaled by its inertia, so equal settings turn light
 * and heavy bodies alike.
 */
#include "platform/physics/hkpReorientAction.h"

#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

#include <algorithm>
#include <cmath>

hkpReorientAction::hkpReorientAction(hkpRigidBody* body, const hkVector4& rotationAxis,
                                     const hkVector4& upAxis, float strength, float damping)
    : hkpUnaryAction(body), m_rotationAxis(rotationAxis.getNormalized3()), m_upAxis(upAxis.getNormalized3()),
      m_strength(strength), m_damping(damping)
{
}

void hkpReorientAction::applyAction(const hkStepInfo& stepInfo)
{
    hkpRigidBody* body = getEntity();
    if (body == nullptr || body->isFixed())
        return;
    const hkRotation rotation = body->getTransform().rotation;
    const hkVector4 axis = rotation.multiplyVector(m_rotationAxis);
    hkVector4 worldUp(0.0f, 1.0f, 0.0f);
    if (body->getWorld() != nullptr && body->getWorld()->getGravity().lengthSquared3() > 0.0f)
        worldUp = body->getWorld()->getGravity().getNormalized3() * -1.0f;
    // Both ups seen in the plane the axis turns in.
    const hkVector4 up = rotation.multiplyVector(m_upAxis);
    const hkVector4 current = (up - axis * up.dot3(axis)).getNormalized3();
    const hkVector4 wanted = (worldUp - axis * worldUp.dot3(axis)).getNormalized3();
    // With the axis parallel to either up, nothing is left in the plane and there is no angle to
    // close.
    if (current.lengthSquared3() == 0.0f || wanted.lengthSquared3() == 0.0f)
        return;
    // The sign follows the right-hand rule about the axis, from current to wanted.
    const float angle =
        std::atan2(current.cross(wanted).dot3(axis), std::clamp(current.dot3(wanted), -1.0f, 1.0f));
    const float spin = body->getAngularVelocity().dot3(axis);
    // The inertia about the axis, from the diagonal in the body's own space.
    const hkVector4& inertia = body->getInertiaDiagonal();
    const float inertiaAboutAxis = inertia.x * m_rotationAxis.x * m_rotationAxis.x +
                                   inertia.y * m_rotationAxis.y * m_rotationAxis.y +
                                   inertia.z * m_rotationAxis.z * m_rotationAxis.z;
    // Inertia 2, strength 10, angle 0.5, damping 1 and spin 1 give 2 * (5 - 1) = 8.
    const float torque = inertiaAboutAxis * (m_strength * angle - m_damping * spin);
    body->applyTorque(stepInfo.m_deltaTime, axis * torque);
}
