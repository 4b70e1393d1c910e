#include "kyngame/KYNComponent.h"

#include "GameObjProfileScope.h"
#include "kyngame/KYNGameObject.h"

#include "gamemessages/GameMessageBase.h"

#include <algorithm>

std::vector<std::pair<int32_t, KYNComponent::Handler>>::iterator KYNComponent::FindHandler(int32_t messageID)
{
    return std::lower_bound(mHandlers.begin(), mHandlers.end(), messageID,
                            [](const std::pair<int32_t, Handler>& entry, int32_t id) { return entry.first < id; });
}

bool KYNComponent::IsMessageRegistered(int32_t messageID) const
{
    const auto found = const_cast<KYNComponent*>(this)->FindHandler(messageID);
    return found != mHandlers.end() && found->first == messageID;
}

bool KYNComponent::iSendMessage(GameMessageBase& message)
{
    auto found = FindHandler(message.messageID);
    if (found == mHandlers.end() || found->first != message.messageID || found->second == nullptr)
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
    const auto found = FindHandler(prototype->messageID);
    if (found != mHandlers.end() && found->first == prototype->messageID)
    {
        found->second = handler;
    }
    else
    {
        mHandlers.insert(found, {prototype->messageID, handler});
    }
}

void KYNComponent::UnregisterMessage(int32_t messageID)
{
    if (mOwner == nullptr)
    {
        return;
    }
    const auto found = FindHandler(messageID);
    if (found != mHandlers.end() && found->first == messageID)
    {
        mHandlers.erase(found);
    }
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
