#include "bricklib/HavokPhysicsScene.h"
#include "bricklib/HavokShapeCollisionFilterUserData.h"

#include "platform/physics/hkpCollidable.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpShapeCollection.h"

namespace BRIK
{

namespace
{
constexpr uint32_t kFender = HavokPhysicsScene::kFilterFender;
constexpr uint32_t kNothing = HavokPhysicsScene::kFilterNothing;

// Two shapes' records allow each other when both switches are on and their filter data agree; shapes
// without a record of the library take part as ordinary solids.
bool SwitchesOn(const HavokShapeUserData* a, const HavokShapeUserData* b)
{
    return (a == nullptr || a->collisionEnabled) && (b == nullptr || b->collisionEnabled);
}

bool FilterDataAllow(const HavokShapeUserData* a, const HavokShapeUserData* b)
{
    if (a == nullptr || b == nullptr || a->filterData == nullptr || b->filterData == nullptr)
        return true;
    return a->filterData->CanCollideWith(*b->filterData);
}

// The body-data kind of the rigid body a root collidable belongs to, or -1 when it is no rigid body (a
// phantom, a temporary collidable) or the body carries no record.
int32_t BodyKindOf(const hkpCollidable& collidable)
{
    const auto* body = dynamic_cast<const hkpRigidBody*>(collidable.getRootCollidable()->getOwner());
    if (body == nullptr)
        return -1;
    const HavokRigidBodyUserData* data = HavokRigidBodyUserData::Of(body);
    return data != nullptr ? data->kind : 0;
}

bool BelongsToRigidBody(const hkpCollidable& collidable)
{
    return dynamic_cast<const hkpRigidBody*>(collidable.getRootCollidable()->getOwner()) != nullptr;
}
} // namespace

int32_t HavokPhysicsScene::Fender::Release()
{
    const int32_t count = --m_count;
    if (count == 0)
        delete this;
    return count;
}

// Rule A.
bool HavokPhysicsScene::MyCollisionFilter::isCollisionEnabled(const hkpCollidable& a,
                                                              const hkpCollidable& b) const
{
    const uint32_t infoA = a.getCollisionFilterInfo();
    const uint32_t infoB = b.getCollisionFilterInfo();
    if (infoA == kNothing || infoB == kNothing)
        return false;
    return !(infoA == kFender && infoB == kFender);
}

// Rule B.
bool HavokPhysicsScene::MyCollisionFilter::isCollisionEnabled(const hkpCollidable& a,
                                                              const hkpShapeCollection& collection,
                                                              int32_t key) const
{
    if (a.getParent() != nullptr)
    {
        const HavokShapeUserData* first = HavokShapeUserData::Of(a.getShape());
        const HavokShapeUserData* second = HavokShapeUserData::Of(collection.getChildShape(key));
        const bool bothOn =
            first != nullptr && second != nullptr && first->collisionEnabled && second->collisionEnabled;
        return !bothOn || FilterDataAllow(first, second);
    }
    // A fender body may only touch the shape its fender recorded; no fender is ever made.
    return a.getCollisionFilterInfo() != kFender;
}

// Rule C.
bool HavokPhysicsScene::MyCollisionFilter::isCollisionEnabled(const hkpShapeCollection& collectionA,
                                                              int32_t keyA,
                                                              const hkpShapeCollection& collectionB,
                                                              int32_t keyB) const
{
    const HavokShapeUserData* a = HavokShapeUserData::Of(collectionA.getChildShape(keyA));
    const HavokShapeUserData* b = HavokShapeUserData::Of(collectionB.getChildShape(keyB));
    return SwitchesOn(a, b) && FilterDataAllow(a, b);
}

// Rule T.
bool HavokPhysicsScene::TerrainCollisionFilter::isCollisionEnabled(const hkpCollidable& a,
                                                                   const hkpCollidable& b) const
{
    if (a.getCollisionFilterInfo() == kNothing || b.getCollisionFilterInfo() == kNothing)
        return false;
    if (BelongsToRigidBody(b))
        return BodyKindOf(b) == HavokRigidBodyUserData::kTerrain;
    if (BelongsToRigidBody(a))
        return BodyKindOf(a) == HavokRigidBodyUserData::kTerrain;
    return false;
}

// Rule R.
bool HavokPhysicsScene::TerrainCollisionFilter::isCollisionEnabled(const hkpWorldRayCastInput&,
                                                                   const hkpCollidable& collidable) const
{
    if (collidable.getCollisionFilterInfo() == kNothing)
        return false;
    return BodyKindOf(collidable) == HavokRigidBodyUserData::kTerrain;
}

} // namespace BRIK
