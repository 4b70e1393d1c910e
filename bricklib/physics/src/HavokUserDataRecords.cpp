/*
 * Links the library's records to kit bodies and shapes through their user-data word, and decides
 * from a shape's filter record whether it ignores another. AttachTo stores the record's address
 * and Of reads it back, with no ownership passing to the kit object.
 */
#include "bricklib/HavokRigidBodyUserData.h"
#include "bricklib/HavokShapeCollisionFilterUserData.h"
#include "bricklib/HavokShapeUserData.h"

#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpShape.h"

#include <algorithm>

namespace BRIK
{

HavokRigidBodyUserData* HavokRigidBodyUserData::Of(const hkpRigidBody* body)
{
    // A body whose word is still zero gives null too, so callers have to test the result.
    return body != nullptr ? reinterpret_cast<HavokRigidBodyUserData*>(body->getUserData()) : nullptr;
}

void HavokRigidBodyUserData::AttachTo(hkpRigidBody* body)
{
    body->setUserData(reinterpret_cast<uint64_t>(this));
}

HavokShapeUserData* HavokShapeUserData::Of(const hkpShape* shape)
{
    return shape != nullptr ? reinterpret_cast<HavokShapeUserData*>(shape->getUserData()) : nullptr;
}

void HavokShapeUserData::AttachTo(const hkpShape* shape)
{
    // The user-data word is the shape's only changeable part; the shape itself stays shared and unchanged.
    const_cast<hkpShape*>(shape)->setUserData(reinterpret_cast<uint64_t>(this));
}

bool HavokShapeCollisionFilterUserData::CanCollideWith(const HavokShapeCollisionFilterUserData& other) const
{
    // Partners are matched by address, ids by value. Just this record's lists are read, not those
    // of the other.
    if (std::find(ignoredPartners.begin(), ignoredPartners.end(), &other) != ignoredPartners.end())
        return false;
    const uint32_t id = static_cast<uint32_t>(other.collisionId);
    return std::find(ignoredIds.begin(), ignoredIds.end(), id) == ignoredIds.end();
}

void HavokShapeCollisionFilterUserData::AddPartner(HavokShapeCollisionFilterUserData* other)
{
    ignoredPartners.push_back(other);
}

bool HavokShapeCollisionFilterUserData::RemovePartner(const HavokShapeCollisionFilterUserData* other)
{
    // Takes out one entry at most, so a partner added twice is still ignored after one removal.
    const auto found = std::find(ignoredPartners.begin(), ignoredPartners.end(), other);
    if (found == ignoredPartners.end())
        return false;
    *found = ignoredPartners.back();
    // The last entry has filled the gap, so order is not kept: removing A from A, B, C leaves C,
    // B.
    ignoredPartners.pop_back();
    return true;
}

} // namespace BRIK
