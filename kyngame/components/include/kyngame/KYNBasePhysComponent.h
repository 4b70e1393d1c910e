#pragma once

#include "kyngame/KYNComponent.h"

#include "platform/engine/NiPoint3.h"

// Base of the physics components of an object, as far as its position and whether it wants physics at all:
// the concrete components make and release their bodies.
class KYNBasePhysComponent : public KYNComponent
{
public:
    virtual bool CreatePhysics() = 0;
    virtual void DestroyPhysics() = 0;
    virtual const NiPoint3& GetPosition() const { return mPosition; }
    // Physics stays away while it was released on leaving scope, and in object world states 1 and 2.
    virtual bool IsPhysicsWanted() const;

    bool LoadConfigData(const KynNameValue& configData) override;
    void SetPosition(const NiPoint3& position) { mPosition = position; }
    void SetReleasedOnLeaveScope(bool released) { mReleasedOnLeaveScope = released; }

private:
    NiPoint3 mPosition;
    bool mReleasedOnLeaveScope = false;
    int32_t mObjectWorldState = 0;
};
