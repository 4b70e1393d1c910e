#pragma once

#include "bricklib/IUnknown.h"

#include <cstdint>

namespace BRIK
{

// One placed brick shape as the physics sees it: its solids, numbered by the order they were given in, and
// what the collision filter reads. The scene core keeps its own primitive element as the user data.
class PhysicsPrimitiveElement : public IUnknown
{
public:
    // A solid taken into (or out of) its rigid element's body shape at the body's next rebuild.
    virtual void IncludeGeometry(uint32_t index) = 0;
    virtual void ExcludeGeometry(uint32_t index) = 0;
    virtual void* GetUserData() = 0;
    virtual void SetUserData(void* value) = 0;
    virtual void SetCollisionIds(int32_t id, const uint32_t* ignoredIds, uint32_t count) = 0;
    // The two elements never collide with each other while paired; both sides are changed.
    virtual void AddIgnoredPartner(PhysicsPrimitiveElement* other) = 0;
    virtual void RemoveIgnoredPartner(PhysicsPrimitiveElement* other) = 0;
};

} // namespace BRIK
