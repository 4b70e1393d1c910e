#pragma once

#include "bricklib/ConnectionField.h"

#include <vector>

namespace BRIK::SceneTest
{

// A connection field whose joint answers are set by the test: its family, whether it locks rotation, and
// the frames of its own and its partner's side. It records the knob-state tables it is handed.
struct ScriptedFrame
{
    Vector3 axis{0, 1, 0}, direction{1, 0, 0}, anchor{0, 0, 0};
};

class ScriptedField : public ConnectionField
{
public:
    using Frame = ScriptedFrame;

    ScriptedField(ConnectionFieldFamily family, const Frame& own_ = Frame(), const Frame& other_ = Frame(),
                  bool rigid_ = false, const Matrix3D& placement = Matrix3D(), int32_t type = 0)
        : ConnectionField(placement, family, type), own(own_), other(other_), rigid(rigid_)
    {
    }

    bool CanConnect(uint32_t, const ConnectionField&, uint32_t) const override { return true; }
    bool IsCompatible(const ConnectionField&) const override { return true; }
    // Answers snapAnswer with snapFrame at snapDistance while that lies within the limit; records the
    // fields it was asked to snap and the limits it was given.
    ConnectionResult Snap(const Matrix3D&, const ConnectionField& moving, const Matrix3D&, const Vector3&,
                          const Vector3&, float limit, float& distance, Matrix3D& frame) const override
    {
        snapped.push_back(&moving);
        limits.push_back(limit);
        if (!IsJoined(snapAnswer) || snapDistance > limit)
            return ConnectionResult::None;
        distance = snapDistance;
        frame = snapFrame;
        return snapAnswer;
    }
    ConnectionResult TestConnection(const Matrix3D&, const ConnectionField&, const Matrix3D&,
                                    PointPairList* pairs) const override
    {
        ++tests;
        if (pairs && IsJoined(testAnswer))
            pairs->push_back(PointPair(0, 0));
        return testAnswer;
    }
    bool Connect(ConnectionField&, const PointPairList&, JointDescription& joint) override
    {
        joint = engaged;
        ++connects;
        return true;
    }
    void Disconnect(ConnectionField&, const PointPairList&) override { ++disconnects; }
    ConnectionField* Clone(ConnectionField** out) const override
    {
        return StoreClone(new ScriptedField(*this), out);
    }
    bool Pick(const Matrix3D&, const Vector3&, const Vector3&, float, float& distance, uint32_t& point,
              Matrix3D&) const override
    {
        if (pickDistance < 0.0f)
            return false;
        distance = pickDistance;
        point = pickPoint;
        return true;
    }
    bool IsFull() const override { return false; }
    void GetConnectionFrame(bool useOwnSide, const ConnectionField&, const PointPairList&, Vector3& axis,
                            Vector3& direction, Vector3& anchor) const override
    {
        const Frame& f = useOwnSide ? own : other;
        axis = f.axis;
        direction = f.direction;
        anchor = f.anchor;
    }
    ConnectionResult GetConnectionKind(const ConnectionField&, const PointPairList&) const override
    {
        return ConnectionResult::Rigid;
    }
    bool IsRigid(const ConnectionField&, const PointPairList&) const override { return rigid; }
    uint32_t EvaluatePointRules(uint32_t, uint32_t, const PointRule*) const override { return 0; }
    void ApplyKnobStates(const KnobStateTable& table) override { tables.push_back(table); }

    Frame own, other;
    bool rigid;
    ConnectionResult testAnswer = ConnectionResult::Rigid;
    mutable int tests = 0;
    // A ray hit at this distance on this point; negative: no hit.
    float pickDistance = -1.0f;
    uint32_t pickPoint = 0;
    ConnectionResult snapAnswer = ConnectionResult::None;
    float snapDistance = 0.0f;
    Matrix3D snapFrame;
    mutable std::vector<const ConnectionField*> snapped;
    mutable std::vector<float> limits;
    JointDescription engaged;
    int connects = 0;
    int disconnects = 0;
    std::vector<KnobStateTable> tables;
};

} // namespace BRIK::SceneTest
