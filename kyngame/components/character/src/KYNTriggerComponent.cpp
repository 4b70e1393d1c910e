/*
 * Holds a trigger's pick type as replicated from the network and offers it to pick type queries.
 * Unserialize stores the value and has the owner send out an update request; the query handler
 * then answers with it, and -1 stands for no pick type.
 */
#include "kyngame/components/character/KYNTriggerComponent.h"

#include "kyngame/KYNGameObject.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/RequestPickTypeUpdate.h"
#include "kynutil/KynLogger.h"

KYNTriggerComponent::KYNTriggerComponent() : KYNComponent(-1) {}

void KYNTriggerComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    static const GetPriorityPickListType pickListType;
    RegisterMessage(pickListType, &KYNTriggerComponent::msgGetPriorityPickListType);
}

void KYNTriggerComponent::Unserialize(BitStream& stream, bool)
{
    ReadReplicatedState(stream);
}

// A leading bit tells whether a value follows; if clear, nothing more is read. The result is true
// only when a value was stored and the owner's iSendMessage returned true.
bool KYNTriggerComponent::ReadReplicatedState(BitStream& stream)
{
    if (!stream.ReadBit())
    {
        return false;
    }
    int32_t pickType = -1;
    // A stream cut inside the value leaves the pick type as it was rather than half read.
    if (!stream.Read(pickType))
    {
        GetKynLogger().LogF(3, u"Trigger pick type of object %lld cut short; kept %d",
                            static_cast<long long>(GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0),
                            mPickType);
        return false;
    }
    // Stored before the update goes out, so a query made in response sees the new value.
    mPickType = pickType;
    if (GetOwner() == nullptr)
    {
        return false;
    }
    RequestPickTypeUpdate update;
    return GetOwner()->iSendMessage(update);
}

bool KYNTriggerComponent::msgGetPriorityPickListType(GameMessageBase& message)
{
    auto& pick = static_cast<GetPriorityPickListType&>(message);
    // An equal priority does not replace an answer already given.
    if (pick.fCurrentPickTypePriority < kPickPriority && mPickType != -1)
    {
        pick.ePickType = mPickType;
        pick.fCurrentPickTypePriority = kPickPriority;
    }
    return true;
}
