#pragma once

#include "kyngame/KYNBasePhysComponent.h"

// The physics of an object that moves like a character.
class KYNControllablePhysComponent : public KYNBasePhysComponent
{
public:
    static constexpr int32_t kComponentType = 1;

    // The rotation arrives x, y, z, w. Null table: the owner's, or the process's before there is an owner.
    KYNControllablePhysComponent(int32_t componentID, const NiPoint3& position, float rotationX,
                                 float rotationY, float rotationZ, float rotationW,
                                 KYNInterfaceTable* table = nullptr);

    bool iSendMessage(GameMessageBase& message) override;
    void Startup(KYNGameObject* owner) override;
    void AddToPhysicsWorld() override {}
    void RemoveFromPhysicsWorld() override {}
    bool CanBeInPhysicsWorld() const override
    {
        return KYNBasePhysComponent::CanBeInPhysicsWorld() && IsPhysicsActiveValue();
    }
};
