#pragma once

#include "kyngame/KYNComponent.h"

#include <cstdint>

class BitStream;
class GameMessageBase;

// Marks its object as one that can be equipped: it takes ItemEquipped and does nothing else with it.
class KYNEquippableComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 13;

    KYNEquippableComponent() = default;
    explicit KYNEquippableComponent(int32_t componentID) : KYNComponent(componentID) {}

    bool LoadConfigData(const KynNameValue&) override { return true; }
    void Unserialize(BitStream&, bool) override {}
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t, float) override {}
    // A hook for equippable kinds; the plain component has nothing to do.
    virtual void OnEquipped() {}

    bool msgItemEquipped(GameMessageBase& message);
};
