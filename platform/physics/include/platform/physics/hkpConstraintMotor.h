#pragma once

#include "platform/physics/hkReferencedObject.h"

#include <cstdint>

// What drives a constraint's free direction: shared by the constraints (and slots) that use it, read by the
// solver before every step, so its settings may change while the constraint is built.
class hkpConstraintMotor : public hkReferencedObject
{
public:
    enum MotorType : int32_t
    {
        TYPE_INVALID = 0,
        TYPE_POSITION = 1,
        TYPE_VELOCITY = 2,
    };

    MotorType getType() const { return m_type; }
    // The force (or torque) the motor may apply each way.
    void setMinForce(float force) { m_minForce = force; }
    void setMaxForce(float force) { m_maxForce = force; }
    float getMinForce() const { return m_minForce; }
    float getMaxForce() const { return m_maxForce; }
    // The larger of the two forces, as Bullet's motors take one bound both ways.
    float getForceBound() const;
    // A constraint's motor slot takes a reference to the new motor and lets the old one go.
    static void replace(hkpConstraintMotor*& slot, hkpConstraintMotor* motor);

protected:
    explicit hkpConstraintMotor(MotorType type) : m_type(type) {}

private:
    MotorType m_type;
    float m_minForce = -1000000.0f;
    float m_maxForce = 1000000.0f;
};
