/*
 * Keeps a component's message handlers in a table sorted by message id, in step with the owner's
 * list of listeners, and passes activation, waking and resting on to the owner. Registering and
 * unregistering edit a private copy of the table; the next message sent shares it again with other
 * holders of equal entries. Without an owner, registration does nothing and activation is a plain
 * flag.
 */
#include "kyngame/KYNComponent.h"

#include "GameObjProfileScope.h"
#include "kyngame/KYNGameObject.h"

#include "gamemessages/GameMessageBase.h"

#include <algorithm>
#include <cstring>

size_t KYNComponent::HandlerHash::operator()(const HandlerEntry& entry) const
{
    size_t hash = static_cast<uint32_t>(entry.messageID);
    // A null handler may carry any adjustment, so only a set one is hashed by its bytes.
    if (entry.handler != nullptr)
    {
        uint64_t words[sizeof(Handler) / sizeof(uint64_t)] = {};
        std::memcpy(words, &entry.handler, sizeof(words));
        for (uint64_t word : words)
        {
            hash = (hash ^ word) * 0x100000001b3ull;
        }
    }
    return hash;
}

const KYNComponent::HandlerEntry* KYNComponent::FindHandler(int32_t messageID) const
{
    // The search gives the end when every id is lower, so the end is tested before the entry is
    // read.
    const HandlerEntry* found =
        mHandlers.begin() + mHandlers.LowerBound(messageID, [](const HandlerEntry& entry) { return entry.messageID; });
    return found != mHandlers.end() && found->messageID == messageID ? found : nullptr;
}

bool KYNComponent::IsMessageRegistered(int32_t messageID) const
{
    return FindHandler(messageID) != nullptr;
}

bool KYNComponent::iSendMessage(GameMessageBase& message)
{
    // Sharing must come before the lookup: it can free this component's own list and switch to the
    // pooled one, which would leave an entry found earlier dangling.
    mHandlers.Share();
    const HandlerEntry* found = FindHandler(message.messageID);
    if (found == nullptr || found->handler == nullptr)
    {
        return false;
    }
    return (this->*(found->handler))(message);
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
    // The owner is told once for each entry; this method does not edit the table itself.
    for (const HandlerEntry& entry : mHandlers)
    {
        mOwner->UnregisterComponentForMessage(static_cast<uint32_t>(entry.messageID), this);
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
    const HandlerEntry* found = FindHandler(prototype->messageID);
    // Registering the same handler again ends here, before Edit would detach the table from the
    // shared list.
    if (found != nullptr && found->handler == handler)
    {
        return;
    }
    std::vector<HandlerEntry>& handlers = mHandlers.Edit();
    const auto at = std::lower_bound(handlers.begin(), handlers.end(), prototype->messageID,
                                     EntryBefore);
    if (at != handlers.end() && at->messageID == prototype->messageID)
    {
        // An id has one entry, so a later registration replaces the handler.
        at->handler = handler;
    }
    else
    {
        // Inserting at the lower bound keeps the ids sorted, which FindHandler's halving search
        // relies on.
        handlers.insert(at, {prototype->messageID, handler});
    }
}

void KYNComponent::UnregisterMessage(int32_t messageID)
{
    if (mOwner == nullptr)
    {
        return;
    }
    // An unknown id skips Edit, so the shared list is not copied for nothing. The owner is told in
    // either case.
    if (FindHandler(messageID) != nullptr)
    {
        std::vector<HandlerEntry>& handlers = mHandlers.Edit();
        handlers.erase(std::lower_bound(handlers.begin(), handlers.end(), messageID,
                                        EntryBefore));
    }
    mOwner->UnregisterComponentForMessage(static_cast<uint32_t>(messageID), this);
}

void KYNComponent::UnregisterAllMessages()
{
    if (mOwner == nullptr)
    {
        return;
    }
    if (!mHandlers.empty())
    {
        mHandlers.Edit().clear();
    }
    mOwner->RemoveComponentFromAllMessages(this);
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
    // With an owner the change is left to it, and the flag is not touched here.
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

void KYNComponent::Wake()
{
    if (mResting && mOwner != nullptr)
    {
        mOwner->WakeComponent(this);
    }
}

bool KYNComponent::Rest(uint64_t (*wakeCount)(), uint64_t seenCount, const float* clock)
{
    return mOwner != nullptr && mOwner->RestComponent(this, wakeCount, seenCount, clock);
}

float KYNComponent::CarriedClock(float own) const
{
    // A component that is not resting, or has no owner, gets its own clock back unchanged.
    return mResting && mOwner != nullptr ? mOwner->CarriedClock(this, own) : own;
}
