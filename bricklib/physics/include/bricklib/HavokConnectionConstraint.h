#pragma once

class hkpConstraintData;
class hkpConstraintInstance;

namespace BRIK
{

class BaseBrickPhysicsConnectionHelper;

// One kit constraint of a joint, between its two sides' kit bodies in their scene's kit world, with the
// joint's helper as user pointer. Holds one kit reference while built.
class HavokConnectionConstraint
{
public:
    HavokConnectionConstraint() = default;
    HavokConnectionConstraint(const HavokConnectionConstraint&) = delete;
    HavokConnectionConstraint& operator=(const HavokConnectionConstraint&) = delete;
    ~HavokConnectionConstraint() { Remove(); }

    // Takes over the caller's reference to the data. Without both kit bodies or a kit world nothing is
    // built and the answer is false.
    bool Build(BaseBrickPhysicsConnectionHelper& owner, hkpConstraintData* data);
    void Remove();
    // A body leaving the kit world (a rebuilt element) takes the constraint out with it.
    bool IsBuilt() const;
    hkpConstraintInstance* GetInstance() const { return m_instance; }

private:
    hkpConstraintInstance* m_instance = nullptr;
};

} // namespace BRIK
