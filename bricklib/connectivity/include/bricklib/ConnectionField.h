#pragma once

#include "bricklib/ConnectionTypes.h"
#include "bricklib/HugePagePool.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/Object.h"
#include "bricklib/Vector3.h"

#include <cstdint>

namespace BRIK
{

class ConnectionFieldContext;

// One joining feature of a brick shape, placed in its bone's frame; pairs of fields of two placed bricks
// decide whether and how the bricks join. Transformations passed to the tests are world transformations.
class ConnectionField : public virtual Object, public HugePageObject
{
public:
    ConnectionField(const Matrix3D& transformation, ConnectionFieldFamily family, int32_t type);
    ConnectionField(const ConnectionField&) = default;
    ConnectionField& operator=(const ConnectionField&) = delete;

    // May these two join now (point indices matter to planar fields only).
    virtual bool CanConnect(uint32_t ownPoint, const ConnectionField& other, uint32_t otherPoint) const = 0;
    // Same family and complementary types.
    virtual bool IsCompatible(const ConnectionField& other) const = 0;
    // Where the other (dragged) field must go to join this one, judged along the pointing ray.
    virtual ConnectionResult Snap(const Matrix3D& ownWorld, const ConnectionField& other,
                                  const Matrix3D& otherWorld, const Vector3& rayOrigin,
                                  const Vector3& rayDirection, float maxDistanceSquared,
                                  float& outDistanceSquared, Matrix3D& outTransformation) const = 0;
    // Whether two placed fields join or are blocked; appends the joined point pairs when given a list.
    virtual ConnectionResult TestConnection(const Matrix3D& ownWorld, const ConnectionField& other,
                                            const Matrix3D& otherWorld, PointPairList* pairs) const = 0;
    virtual ConnectionResult GetRotationAngle(const Matrix3D& ownWorld, const ConnectionField& other,
                                              const Matrix3D& otherWorld, const Vector3& axis,
                                              const Vector3& referenceDirection, const Vector3& point,
                                              float& outAngle) const;
    // Books the occupancy of a joint found by TestConnection of the same two fields.
    virtual bool Connect(ConnectionField& other, const PointPairList& pairs, JointDescription& joint) = 0;
    virtual void Disconnect(ConnectionField& other, const PointPairList& pairs) = 0;
    // A copy that shares nothing with this field, with a count of 0; also stored through out when given.
    // Null when memory runs out.
    virtual ConnectionField* Clone(ConnectionField** out = nullptr) const = 0;
    virtual bool Pick(const Matrix3D& ownWorld, const Vector3& rayOrigin, const Vector3& rayDirection,
                      float maxDistanceSquared, float& outDistanceSquared, uint32_t& outPointIndex,
                      Matrix3D& outLocalTransformation) const = 0;
    virtual bool IsFull() const = 0;
    // The joint's axis, direction and anchor in the bone frame of this field (own side) or the other.
    virtual void GetConnectionFrame(bool useOwnSide, const ConnectionField& other, const PointPairList& pairs,
                                    Vector3& outAxis, Vector3& outDirection, Vector3& outAnchor) const = 0;
    virtual ConnectionResult GetConnectionKind(const ConnectionField& other,
                                               const PointPairList& pairs) const = 0;
    // Whether the joint locks rotation.
    virtual bool IsRigid(const ConnectionField& other, const PointPairList& pairs) const = 0;
    // 0, 1 or 2 for the rule records against the points' partners.
    virtual uint32_t EvaluatePointRules(uint32_t mode, uint32_t count, const PointRule* rules) const = 0;
    virtual void ApplyKnobStates(const KnobStateTable& table);
    virtual void SetKnobMark(bool mark);

    const Matrix3D& GetTransformation() const { return m_transformation; }
    ConnectionFieldContext* GetContext() const { return m_context; }
    void SetContext(ConnectionFieldContext* context) { m_context = context; }
    ConnectionFieldFamily GetFamily() const { return m_family; }
    int32_t GetType() const { return m_type; }

    bool IsSameFamily(const ConnectionField& other) const { return m_family == other.m_family; }
    // The two sides of a hinge, ball, fixed, rail or slider pair differ in bit 0 of the type only.
    bool IsComplementaryType(const ConnectionField& other) const { return (m_type ^ other.m_type) == 1; }

protected:
    // Stores the copy through out and hands it back; for Clone of the concrete classes.
    static ConnectionField* StoreClone(ConnectionField* copy, ConnectionField** out);

private:
    Matrix3D m_transformation;
    ConnectionFieldContext* m_context = nullptr;
    ConnectionFieldFamily m_family;
    int32_t m_type;
};

} // namespace BRIK
