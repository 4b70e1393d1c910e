#pragma once

#include "kyngame/KYNComponent.h"

#include "platform/engine/NiMatrix3.h"
#include "platform/engine/NiPoint3.h"

class KYNInterfaceTable;

// The world editor's handle on the zone's light: the object starts turned so that its +Z axis points along
// the light, and turning it sets the light's direction to its +Z axis. Outside the editor it does nothing.
class KYNQMLightDirectionGadgetComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 66;

    // Null table: the process's.
    explicit KYNQMLightDirectionGadgetComponent(int32_t componentID = -1, KYNInterfaceTable* table = nullptr);

    void Startup(KYNGameObject* owner) override;
    bool OnSetRotation(GameMessageBase& message);

    // The rotation whose +Z axis is the direction (unit or nothing); the identity for no direction.
    static NiMatrix3 RotationAlong(const NiPoint3& direction);

private:
    KYNInterfaceTable& Table() const;

    KYNInterfaceTable* mTable = nullptr;
};
