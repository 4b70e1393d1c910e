#pragma once

#include "bricklib/ConnectionField.h"

namespace BRIK
{

// A hinge half at a point: two halves of one pair id join and turn about their common normal.
class ConnectionFieldHinge : public ConnectionField
{
public:
    ConnectionFieldHinge(const Matrix3D& transformation, int32_t type, bool oriented);
    bool CanConnect(uint32_t ownPoint, const ConnectionField& other, uint32_t otherPoint) const override;
    bool IsCompatible(const ConnectionField& other) const override;
    ConnectionResult Snap(const Matrix3D& ownWorld, const ConnectionField& other, const Matrix3D& otherWorld,
                          const Vector3& rayOrigin, const Vector3& rayDirection, float maxDistanceSquared,
                          float& outDistanceSquared, Matrix3D& outTransformation) const override;
    ConnectionResult TestConnection(const Matrix3D& ownWorld, const ConnectionField& other,
                                    const Matrix3D& otherWorld, PointPairList* pairs) const override;
    bool Connect(ConnectionField& other, const PointPairList& pairs, JointDescription& joint) override;
    void Disconnect(ConnectionField& other, const PointPairList& pairs) override;
    ConnectionField* Clone(ConnectionField** out = nullptr) const override;
    bool Pick(const Matrix3D& ownWorld, const Vector3& rayOrigin, const Vector3& rayDirection,
              float maxDistanceSquared, float& outDistanceSquared, uint32_t& outPointIndex,
              Matrix3D& outLocalTransformation) const override;
    bool IsFull() const override;
    void GetConnectionFrame(bool useOwnSide, const ConnectionField& other, const PointPairList& pairs,
                            Vector3& outAxis, Vector3& outDirection, Vector3& outAnchor) const override;
    ConnectionResult GetConnectionKind(const ConnectionField& other,
                                       const PointPairList& pairs) const override;
    bool IsRigid(const ConnectionField& other, const PointPairList& pairs) const override;
    uint32_t EvaluatePointRules(uint32_t mode, uint32_t count, const PointRule* rules) const override;

    bool IsOriented() const { return m_oriented; }
    bool IsFlipped() const { return m_flipped; }

private:
    bool m_occupied = false;
    // An oriented hinge joins only with its normal along the other's.
    bool m_oriented;
    // Joined the other way up, so the joint axis is the field's +Y instead of -Y.
    bool m_flipped = false;
};

} // namespace BRIK
