#pragma once

#include "platform/physics/hkTransform.h"
#include "platform/physics/hkVector4.h"
#include "platform/physics/hkpConstraintData.h"
#include "platform/physics/hkpConstraintMotor.h"

// Holds one point of each body together and limits how far B's frame turns against A's: a twist about the
// twist axis, a cone about it and a plane through the plane axis, each limit with a tau factor (0: the limit
// corrects nothing, the joint is free there). One motor per slot (twist, cone, plane; one motor may fill all
// three) drives the frames back into line while the motors are active. Limits and motors may change while
// the constraint is built.
class hkpRagdollConstraintData : public hkpConstraintData
{
public:
    hkpRagdollConstraintData() = default;

    // Directions are normalised here.
    void setInBodySpace(const hkVector4& pivotA, const hkVector4& pivotB, const hkVector4& planeAxisA,
                        const hkVector4& planeAxisB, const hkVector4& twistAxisA,
                        const hkVector4& twistAxisB);

    // Inside the stand-in only: a file's frames as stored, not normalised again.
    void setStoredFrames(const hkVector4& pivotA, const hkVector4& pivotB, const hkVector4& planeAxisA,
                         const hkVector4& planeAxisB, const hkVector4& twistAxisA,
                         const hkVector4& twistAxisB)
    {
        m_pivotA = pivotA;
        m_pivotB = pivotB;
        m_planeA = planeAxisA;
        m_planeB = planeAxisB;
        m_twistA = twistAxisA;
        m_twistB = twistAxisB;
    }

    void setTwistMinAngularLimit(float radians) { m_twistMin = radians; }
    void setTwistMaxAngularLimit(float radians) { m_twistMax = radians; }
    void setConeAngularLimit(float radians) { m_cone = radians; }
    void setPlaneMinAngularLimit(float radians) { m_planeMin = radians; }
    void setPlaneMaxAngularLimit(float radians) { m_planeMax = radians; }
    float getTwistMinAngularLimit() const { return m_twistMin; }
    float getTwistMaxAngularLimit() const { return m_twistMax; }
    float getConeAngularLimit() const { return m_cone; }
    float getPlaneMinAngularLimit() const { return m_planeMin; }
    float getPlaneMaxAngularLimit() const { return m_planeMax; }
    void setTwistLimitTauFactor(float factor) { m_twistTau = factor; }
    void setConeLimitTauFactor(float factor) { m_coneTau = factor; }
    void setPlaneLimitTauFactor(float factor) { m_planeTau = factor; }
    float getTwistLimitTauFactor() const { return m_twistTau; }
    float getConeLimitTauFactor() const { return m_coneTau; }
    float getPlaneLimitTauFactor() const { return m_planeTau; }
    // Kept and read back: Bullet's limits need no stabilising.
    void setConeLimitStabilization(bool on) { m_coneStabilization = on; }
    bool getConeLimitStabilization() const { return m_coneStabilization; }

    // Each takes a reference.
    void setTwistMotor(hkpConstraintMotor* motor) { hkpConstraintMotor::replace(m_motors[0], motor); }
    void setConeMotor(hkpConstraintMotor* motor) { hkpConstraintMotor::replace(m_motors[1], motor); }
    void setPlaneMotor(hkpConstraintMotor* motor) { hkpConstraintMotor::replace(m_motors[2], motor); }
    hkpConstraintMotor* getTwistMotor() const { return m_motors[0]; }
    hkpConstraintMotor* getConeMotor() const { return m_motors[1]; }
    hkpConstraintMotor* getPlaneMotor() const { return m_motors[2]; }
    void setMotorsActive(bool active) { m_motorsActive = active; }
    bool areMotorsActive() const { return m_motorsActive; }

    const hkVector4& getPivotA() const { return m_pivotA; }
    const hkVector4& getPivotB() const { return m_pivotB; }
    const hkVector4& getTwistAxisA() const { return m_twistA; }
    const hkVector4& getTwistAxisB() const { return m_twistB; }
    const hkVector4& getPlaneAxisA() const { return m_planeA; }
    const hkVector4& getPlaneAxisB() const { return m_planeB; }

    ConstraintType getType() const override { return CONSTRAINT_TYPE_RAGDOLL; }
    std::unique_ptr<btTypedConstraint> createBulletConstraint(btRigidBody& a, btRigidBody& b) const override;
    void updateBulletConstraint(btTypedConstraint& constraint, float deltaTime) const override;

protected:
    ~hkpRagdollConstraintData() override;

private:
    hkVector4 m_pivotA;
    hkVector4 m_pivotB;
    hkVector4 m_planeA = hkVector4(0, 1, 0);
    hkVector4 m_planeB = hkVector4(0, 1, 0);
    hkVector4 m_twistA = hkVector4(1, 0, 0);
    hkVector4 m_twistB = hkVector4(1, 0, 0);
    float m_twistMin = -0.5f;
    float m_twistMax = 0.5f;
    float m_cone = 1.0f;
    float m_planeMin = -1.0f;
    float m_planeMax = 1.0f;
    float m_twistTau = 0.8f;
    float m_coneTau = 0.8f;
    float m_planeTau = 0.8f;
    bool m_coneStabilization = true;
    hkpConstraintMotor* m_motors[3] = {nullptr, nullptr, nullptr};
    bool m_motorsActive = false;
};
