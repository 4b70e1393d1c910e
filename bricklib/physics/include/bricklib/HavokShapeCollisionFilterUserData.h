#pragma once

#include "bricklib/BasicArray.h"

#include <cstdint>

namespace BRIK
{

// The collision filter's view of one primitive element: its id, the ids it never collides with and the
// elements it never collides with (its partners, always paired both ways).
class HavokShapeCollisionFilterUserData
{
public:
    // False when the other is one of the partners or its id is one of the ignored ids.
    bool CanCollideWith(const HavokShapeCollisionFilterUserData& other) const;
    void AddPartner(HavokShapeCollisionFilterUserData* other);
    // The first entry of the other is replaced by the last one; false when it is not a partner.
    bool RemovePartner(const HavokShapeCollisionFilterUserData* other);

    int32_t collisionId = 0;
    BasicArray<uint32_t> ignoredIds;
    // As many as the element is paired with (a fixed seven-entry table would overflow on the eighth).
    BasicArray<HavokShapeCollisionFilterUserData*> ignoredPartners;
};

} // namespace BRIK
