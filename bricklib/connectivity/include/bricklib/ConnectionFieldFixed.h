#pragma once

#include "bricklib/ConnectionField.h"

namespace BRIK
{

// A fixed snap point: two halves of one pair id lock together, by their normals alone or by their whole
// frames.
class ConnectionFieldFixed : public ConnectionField
{
public:
    ConnectionFieldFixed(const Matrix3D& transformation, int32_t type, int32_t axes);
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

    int32_t GetAxes() const { return m_axes; }
    float GetSnapDistanceLimit() const { return m_snapDistanceLimit; }
    float GetSnapAngleLimit() const { return m_snapAngleLimit; }

private:
    // 1: only the normals must agree; otherwise the x axes as well.
    int32_t m_axes;
    bool m_occupied = false;
    // Squared distance of the pointing ray, and angle in radians between the normals, within which a drag
    // snaps.
    float m_snapDistanceLimit;
    float m_snapAngleLimit;
};

} // namespace BRIK
