#pragma once

#include "bricklib/Vector3.h"

#include <cstdint>

namespace BRIK
{

class BaseBrickPhysicsRigidElement;
class BaseBrickPhysicsScene;

// A joint between two rigid elements as the physics scene handles it: the two sides with their frames in
// their own element's coordinates, and the kit constraint the scene has it build or remove. Joints build
// their constraints when the scene's outermost update bracket closes, so a joint made or changed inside a
// bracket waits as pending until then.
class BaseBrickPhysicsConnectionHelper
{
public:
    // Joined, close (the sides meet roughly), or failed (apart for ten checks running).
    static constexpr int32_t kJoined = 0;
    static constexpr int32_t kClose = 1;
    static constexpr int32_t kFailed = 2;

    BaseBrickPhysicsConnectionHelper() = default;
    BaseBrickPhysicsConnectionHelper(const BaseBrickPhysicsConnectionHelper&) = delete;
    BaseBrickPhysicsConnectionHelper& operator=(const BaseBrickPhysicsConnectionHelper&) = delete;

    virtual int32_t GetKind() const = 0;
    // The kit constraint's user pointer (this helper) while it is built.
    virtual void* GetConstraintOwner() const { return nullptr; }
    virtual bool HasConstraint() const { return false; }
    virtual bool HasSprings() const { return false; }
    virtual int32_t CheckJoined() { return kJoined; }
    virtual bool BuildConstraint() { return true; }
    virtual void RemoveConstraint() {}
    virtual ~BaseBrickPhysicsConnectionHelper() = default;

    // Puts the joint on its scene's pending list once; the scene registers a new joint through it too.
    virtual void MarkPending();
    virtual bool IsPending() const { return m_pending; }
    virtual void ClearPending() { m_pending = false; }

    // Takes the sides (the vectors may be null: zero) and enters both elements' lists and the scene's.
    void Attach(BaseBrickPhysicsRigidElement* a, const Vector3* axisA, const Vector3* perpendicularA,
                const Vector3* pivotA, BaseBrickPhysicsRigidElement* b, const Vector3* axisB,
                const Vector3* perpendicularB, const Vector3* pivotB);
    // New sides for the same scene: the constraint goes, the lists follow and the joint waits to be built.
    void ReattachSides(BaseBrickPhysicsRigidElement* a, const Vector3* axisA, const Vector3* perpendicularA,
                       const Vector3* pivotA, BaseBrickPhysicsRigidElement* b, const Vector3* axisB,
                       const Vector3* perpendicularB, const Vector3* pivotB);
    // Leaves the elements and the scene for good.
    void Detach();

    BaseBrickPhysicsRigidElement* GetSide(bool first) const { return first ? m_a : m_b; }
    BaseBrickPhysicsScene* GetScene() const { return m_scene; }
    // A null out pointer is skipped.
    void CopyLocalFrame(bool first, Vector3* axis, Vector3* perpendicular, Vector3* pivot) const;
    // Side A's frame carried into the scene by A's stored transform.
    void CopyWorldFrame(Vector3* axis, Vector3* perpendicular, Vector3* pivot) const;
    const Vector3& GetAxis(bool first) const { return first ? m_axisA : m_axisB; }
    const Vector3& GetPivot(bool first) const { return first ? m_pivotA : m_pivotB; }
    const Vector3& GetPerpendicular(bool first) const { return first ? m_perpendicularA : m_perpendicularB; }
    int32_t GetJoinedCounter() const { return m_joinedCounter; }
    void ResetJoinedCounter() { m_joinedCounter = 0; }
    // The side across the joint from the element (null when the element is on neither side).
    BaseBrickPhysicsRigidElement* GetOtherSide(const BaseBrickPhysicsRigidElement* element) const;

    // The structure walk's mark.
    bool walkFlag = false;

protected:
    // The two checks of CheckJoined on the simulated transforms: axes in line and pivots together, or pivots
    // together only.
    int32_t CheckHingeJoined();
    int32_t CheckBallJoined();
    // The copies the scene's springs make of a joint move its pivots, or turn B's frame into A's.
    void MovePivots(const Vector3& pivotA, const Vector3& pivotB);
    void SetFrameB(const Vector3& axisB, const Vector3& perpendicularB);

private:
    // Both sides' elements and frames, a null frame read as zero.
    void StoreSides(BaseBrickPhysicsRigidElement* a, const Vector3* axisA, const Vector3* perpendicularA,
                    const Vector3* pivotA, BaseBrickPhysicsRigidElement* b, const Vector3* axisB,
                    const Vector3* perpendicularB, const Vector3* pivotB);
    int32_t Judge(bool joined, bool close);
    void EnterLists();
    void LeaveLists();

    int32_t m_joinedCounter = 0;
    BaseBrickPhysicsRigidElement* m_a = nullptr;
    BaseBrickPhysicsRigidElement* m_b = nullptr;
    BaseBrickPhysicsScene* m_scene = nullptr;
    Vector3 m_axisA;
    Vector3 m_axisB;
    Vector3 m_pivotA;
    Vector3 m_pivotB;
    Vector3 m_perpendicularA;
    Vector3 m_perpendicularB;
    bool m_pending = false;
};

} // namespace BRIK
