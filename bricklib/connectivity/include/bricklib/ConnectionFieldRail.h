/*
 * Declares the connection field for a straight rail, adding a length and one occupancy flag to the
 * placement, family and type held by its base. Callers work through the base interface: they snap
 * or test a placement first, then hand the resulting pair list to Connect and later to Disconnect.
 * The parity of the type decides which role a field plays in a join.
 */
#pragma once

#include "bricklib/ConnectionField.h"

namespace BRIK
{

// A rail along the local -Z axis: the even type is the track, the odd type the runner that slides and turns
// on it.
class ConnectionFieldRail : public ConnectionField
{
public:
    ConnectionFieldRail(const Matrix3D& transformation, int32_t type, float length);
    bool CanConnect(uint32_t ownPoint, const ConnectionField& other, uint32_t otherPoint) const override;
    bool IsCompatible(const ConnectionField& other) const override;
    // The distance limit and the distance given back are both squared, so a caller must square its
    // reach before passing it.
    ConnectionResult Snap(const Matrix3D& ownWorld, const ConnectionField& other, const Matrix3D& otherWorld,
                          const Vector3& rayOrigin, const Vector3& rayDirection, float maxDistanceSquared,
                          float& outDistanceSquared, Matrix3D& outTransformation) const override;
    // The verdict is the return value; pairs is the output list that Connect, Disconnect and the
    // frame queries take as input.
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

    float GetLength() const { return m_length; }

private:
    // Whether the runner (origin of the other) lies on the track (the even-type rail).
    ConnectionResult MatchRailPosition(const Vector3& ownOrigin, const Vector3& otherOrigin,
                                       const Vector3& ownDirection, const Vector3& otherDirection,
                                       const ConnectionFieldRail& other) const;
    // Gives a mutable reference, so a caller can write join state on the chosen rail, which may be
    // the other field.
    ConnectionFieldRail& OddSide(ConnectionFieldRail& other);

    float m_length;
    // A flag and not a count, so it can record that the rail is taken but not by how many
    // partners.
    bool m_occupied = false;
};

} // namespace BRIK
