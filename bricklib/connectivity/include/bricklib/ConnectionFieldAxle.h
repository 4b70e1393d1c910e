/*
 * Declares the axle kind of connection field, a line whose partners come from a type table instead
 * of the bit 0 rule that pairs hinges, balls or rails. The const methods judge a placed pair
 * without changing this field's count or flip flag; only Connect and Disconnect may change the
 * state of the two fields. The pairs that TestConnection finds are handed to Connect, and
 * Disconnect takes such a list again to release the joint.
 */
#pragma once

#include "bricklib/ConnectionFieldLineHelper.h"

namespace BRIK
{

// An axle or axle hole along local +Y: the axle type table and the special rules of some types decide the
// join.
class ConnectionFieldAxle : public ConnectionFieldLineHelper
{
public:
    ConnectionFieldAxle(const Matrix3D& transformation, int32_t type, float length, bool startCapped,
                        bool endCapped, bool grapping);
    bool CanConnect(uint32_t ownPoint, const ConnectionField& other, uint32_t otherPoint) const override;
    bool IsCompatible(const ConnectionField& other) const override;
    ConnectionResult Snap(const Matrix3D& ownWorld, const ConnectionField& other, const Matrix3D& otherWorld,
                          const Vector3& rayOrigin, const Vector3& rayDirection, float maxDistanceSquared,
                          float& outDistanceSquared, Matrix3D& outTransformation) const override;
    // A null list is fine when only the verdict matters. Booking the joint needs a real one,
    // because Connect takes it by reference.
    ConnectionResult TestConnection(const Matrix3D& ownWorld, const ConnectionField& other,
                                    const Matrix3D& otherWorld, PointPairList* pairs) const override;
    bool Connect(ConnectionField& other, const PointPairList& pairs, JointDescription& joint) override;
    void Disconnect(ConnectionField& other, const PointPairList& pairs) override;
    // The copy starts with a count of 0, so the caller must take a reference to keep it, and must
    // expect null when memory runs out.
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
    ConnectionResult GetRotationAngle(const Matrix3D& ownWorld, const ConnectionField& other,
                                      const Matrix3D& otherWorld, const Vector3& axis,
                                      const Vector3& referenceDirection, const Vector3& point,
                                      float& outAngle) const override;

    // For a type-2 axle of length 0.8 the step is 0.8, which puts its stops at 0, 0.8, 1.6 and so
    // on.
    float GetStep() const { return m_step; }
    int32_t GetConnectionCount() const { return m_connectionCount; }
    bool IsFlipped() const { return m_flipped; }

private:
    ConnectionResult TypeValue(const ConnectionField& other) const;
    // Takes the other field as an axle, not as the base class, which opens its private step and
    // grapping flag to the match. The caller must therefore have settled the family before it
    // converts the reference.
    ConnectionResult MatchAxleFields(bool sameDirection, const Vector3& ownOrigin, const Vector3& otherOrigin,
                                     const Vector3& ownAxis, const Vector3& otherAxis,
                                     const ConnectionFieldAxle& other) const;

    // Offsets of a type-2 axle snap to multiples of its step, which is its length.
    float m_step;
    // Whether this line may sit in a line capped at both ends.
    bool m_grapping;
    // Starts at 0 together with a cleared flip flag, so a newly built axle holds no joints.
    int32_t m_connectionCount = 0;
    bool m_flipped = false;
};

} // namespace BRIK
