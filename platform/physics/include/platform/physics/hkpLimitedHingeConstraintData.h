#pragma once

#include "platform/physics/hkpHingeConstraintData.h"

class hkpConstraintMotor;

// A hinge whose angle (A's turn against B about the axis, 0 where it was built) stays between two limits,
// with a position motor that drives the angle toward a target. Limits and motor may change while the
// constraint is built: they reach the solver at the next step.
class hkpLimitedHingeConstraintData : public hkpHingeConstraintData
{
public:
    hkpLimitedHingeConstraintData() = default;

    using hkpHingeConstraintData::setInBodySpace;
    // With each body's perpendicular of the axis as the reference of the angle: 0 where the two
    // perpendiculars are in line, positive where A has turned past B about A's axis (right-handed).
    void setInBodySpace(const hkVector4& pivotA, const hkVector4& pivotB, const hkVector4& axisA,
                        const hkVector4& axisB, const hkVector4& perpendicularA,
                        const hkVector4& perpendicularB);
    bool hasPerpendiculars() const { return m_hasPerpendiculars; }
    const hkVector4& getPerpendicularA() const { return m_perpendicularA; }
    const hkVector4& getPerpendicularB() const { return m_perpendicularB; }
    // Inside the stand-in only: a file's perpendiculars as stored.
    void setStoredPerpendiculars(const hkVector4& perpendicularA, const hkVector4& perpendicularB)
    {
        m_perpendicularA = perpendicularA;
        m_perpendicularB = perpendicularB;
        m_hasPerpendiculars = true;
    }

    // Radians; the defaults leave the hinge free, as do limits reaching past -pi and pi both.
    void setMinAngularLimit(float radians) { m_minAngle = radians; }
    void setMaxAngularLimit(float radians) { m_maxAngle = radians; }
    float getMinAngularLimit() const { return m_minAngle; }
    float getMaxAngularLimit() const { return m_maxAngle; }

    void setMotorActive(bool active) { m_motorActive = active; }
    bool isMotorActive() const { return m_motorActive; }
    void setMotorTargetAngle(float radians) { m_motorTargetAngle = radians; }
    float getMotorTargetAngle() const { return m_motorTargetAngle; }
    // The largest torque the motor applies (newton metres).
    void setMaxMotorForce(float force) { m_maxMotorForce = force; }
    float getMaxMotorForce() const { return m_maxMotorForce; }
    // A position motor (takes a reference; null: the plain motor above) drives the angle with its own tau and
    // forces, read before every step.
    void setMotor(hkpConstraintMotor* motor);
    hkpConstraintMotor* getMotor() const { return m_motor; }

    ConstraintType getType() const override { return CONSTRAINT_TYPE_LIMITEDHINGE; }
    std::unique_ptr<btTypedConstraint> createBulletConstraint(btRigidBody& a, btRigidBody& b) const override;
    void updateBulletConstraint(btTypedConstraint& constraint, float deltaTime) const override;

protected:
    ~hkpLimitedHingeConstraintData() override;

private:
    hkpConstraintMotor* m_motor = nullptr;
    bool m_hasPerpendiculars = false;
    hkVector4 m_perpendicularA;
    hkVector4 m_perpendicularB;
    float m_minAngle = -3.14159265f;
    float m_maxAngle = 3.14159265f;
    bool m_motorActive = false;
    float m_motorTargetAngle = 0.0f;
    float m_maxMotorForce = 1000.0f;
};
