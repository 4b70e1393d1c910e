#pragma once

#include <cstdint>

class hkpRigidBody;

namespace BRIK
{

// What every kit body the library makes points to through its user-data word: what kind of body it is.
class HavokRigidBodyUserData
{
public:
    static constexpr int32_t kRigidElement = 1;
    static constexpr int32_t kTestBody = 2;
    static constexpr int32_t kFender = 3;
    static constexpr int32_t kMoveHelper = 4;
    static constexpr int32_t kTerrain = 5;
    static constexpr int32_t kEnvironment = 6;

    explicit HavokRigidBodyUserData(int32_t kind_) : kind(kind_) {}
    virtual ~HavokRigidBodyUserData() = default;

    // The record of a kit body, or null when the body carries none.
    static HavokRigidBodyUserData* Of(const hkpRigidBody* body);
    void AttachTo(hkpRigidBody* body);

    int32_t kind;
};

} // namespace BRIK
