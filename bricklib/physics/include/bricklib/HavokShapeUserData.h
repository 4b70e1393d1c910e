#pragma once

#include <cstdint>

class hkpShape;

namespace BRIK
{

class HavokShapeCollisionFilterUserData;

// What every kit shape the library makes or takes in points to through its user-data word: its kind, whether
// it takes part in collisions at all, and the filter data of its element.
class HavokShapeUserData
{
public:
    static constexpr int32_t kPlacedGeometry = 0;
    static constexpr int32_t kTerrain = 1;
    static constexpr int32_t kEnvironment = 2;

    HavokShapeUserData(int32_t kind_, HavokShapeCollisionFilterUserData* filterData_)
        : kind(kind_), filterData(filterData_)
    {
    }
    HavokShapeUserData(const HavokShapeUserData&) = default;
    HavokShapeUserData& operator=(const HavokShapeUserData&) = default;
    virtual ~HavokShapeUserData() = default;

    // The record of a kit shape, or null when it carries none.
    static HavokShapeUserData* Of(const hkpShape* shape);
    void AttachTo(const hkpShape* shape);

    int32_t kind;
    bool collisionEnabled = true;
    HavokShapeCollisionFilterUserData* filterData;
};

} // namespace BRIK
