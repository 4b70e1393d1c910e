/*
 * Gives a motor's largest force magnitude and swaps reference-counted motors in a slot.
 */
#include "platform/physics/hkpConstraintMotor.h"

#include <algorithm>
#include <cmath>

float hkpConstraintMotor::getForceBound() const
{
    return std::max(std::fabs(m_minForce), std::fabs(m_maxForce));
}

void hkpConstraintMotor::replace(hkpConstraintMotor*& slot, hkpConstraintMotor* motor)
{
    // New before old, in case both are the same motor.
    if (motor != nullptr)
        motor->addReference();
    if (slot != nullptr)
        slot->removeReference();
    slot = motor;
}
