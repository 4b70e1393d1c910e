#include "kyngame/KYNComponent.h"

#include "GameObjProfileScope.h"
#include "kyngame/KYNGameObject.h"

#include "gamemessages/GameMessageBase.h"

bool KYNComponent::iSendMessage(GameMessageBase& message)
{
    auto found = mHandlers.find(message.messageID);
    if (found == mHandlers.end() || found->second == nullptr)
    {
        return false;
    }
    return (this->*(found->second))(message);
}

bool KYNComponent::LoadDataFromTemplate(bool)
{
    return false;
}

void KYNComponent::PrepareConfigData(KynNameValue&) {}

bool KYNComponent::LoadConfigData(const KynNameValue&)
{
    return false;
}

void KYNComponent::Unserialize(BitStream&, bool) {}

void KYNComponent::Run(uint32_t, float) {}

void KYNComponent::Shutdown()
{
    if (mOwner == nullptr)
    {
        return;
    }
    for (const auto& entry : mHandlers)
    {
        mOwner->UnregisterComponentForMessage(static_cast<uint32_t>(entry.first), this);
    }
}

void KYNComponent::RegisterMessage(const GameMessageBase* prototype, Handler handler, bool noDuplicate)
{
    GameObjProfileScope scope("RegisterMessage");
    if (mOwner == nullptr || prototype == nullptr)
    {
        return;
    }
    mOwner->RegisterComponentForMessage(prototype, this, noDuplicate);
    mHandlers[prototype->messageID] = handler;
}

void KYNComponent::UnregisterMessage(int32_t messageID)
{
    if (mOwner == nullptr)
    {
        return;
    }
    mHandlers.erase(messageID);
    mOwner->UnregisterComponentForMessage(static_cast<uint32_t>(messageID), this);
}

int32_t KYNComponent::CountOwnerListeners(int32_t messageID) const
{
    return mOwner == nullptr ? 0 : mOwner->CountListeners(static_cast<uint32_t>(messageID));
}

void KYNComponent::Activate()
{
    if (mActive)
    {
        return;
    }
    if (mOwner != nullptr)
    {
        mOwner->ActivateComponent(this);
    }
    else
    {
        mActive = true;
    }
}

void KYNComponent::Deactivate()
{
    if (!mActive)
    {
        return;
    }
    if (mOwner != nullptr)
    {
        mOwner->DeactivateComponent(this);
    }
    else
    {
        mActive = false;
    }
}
