/*
 * Passes the network library's replica calls on to the component behind a ghost, and does without
 * one once that component is detached. Each forwarding method tests the pointer first.
 * Destruction, whether local or received, ends in the destructor, which tells a component still
 * attached that its replica is gone.
 */
#include "kyngame/KYNGhostReplica.h"

void KYNGhostReplica::SendConstruction(uint32_t currentTime, PlatformNetwork::NetConnection* connection,
                                       uint32_t& flags, BitStream& out, bool& includeTimestamp)
{
    if (mGhostComponent != nullptr)
    {
        mGhostComponent->OnGhostSendConstruction(currentTime, connection, flags, out, includeTimestamp);
    }
}

KYNGhostReplica::~KYNGhostReplica()
{
    TellComponentItIsGone();
}

void KYNGhostReplica::TellComponentItIsGone()
{
    // The pointer is cleared before the call, so anything the component calls back into finds the
    // replica already detached, and a second call here does nothing.
    KYNGhostReplicaHandler* component = mGhostComponent;
    mGhostComponent = nullptr;
    if (component != nullptr)
    {
        component->OnGhostDestroyed(this);
    }
}

void KYNGhostReplica::ReceiveDestruction(BitStream&, PlatformNetwork::NetConnection* sender, uint32_t)
{
    if (mGhostComponent != nullptr)
    {
        mGhostComponent->OnGhostReceiveDestruction(this, sender);
    }
    DereplicateSelf();
    // The replica frees itself, so it must have been made with new, and neither this method nor
    // its caller may touch it afterwards.
    delete this;
}

bool KYNGhostReplica::Serialize(bool& sendTimestamp, uint32_t reliable, BitStream& out, uint32_t lastSendTime,
                                int32_t& priority, int32_t& reliability, uint32_t currentTime,
                                PlatformNetwork::NetConnection* connection, uint32_t& flags)
{
    // Without a component there is nothing to write, and the output parameters stay as they were.
    if (mGhostComponent == nullptr)
    {
        return false;
    }
    priority = kPriority;
    reliability = reliable != 0 ? kReliable : kUnreliable;
    mGhostComponent->OnGhostSerialize(sendTimestamp, out, lastSendTime, currentTime, connection, flags);
    return true;
}

void KYNGhostReplica::Deserialize(BitStream& in, uint32_t, uint32_t, PlatformNetwork::NetConnection*)
{
    if (mGhostComponent != nullptr)
    {
        mGhostComponent->OnGhostDeserialize(this, in);
    }
}

int32_t KYNGhostReplica::GetSortPriority(PlatformNetwork::Replica* other, int32_t value)
{
    if (mGhostComponent == nullptr)
    {
        return 0;
    }
    auto* ghost = dynamic_cast<KYNGhostReplica*>(other);
    // Another replica that is not of this class is passed to the component as null.
    return mGhostComponent->GetSortPriority(ghost != nullptr ? ghost->GetGhostComponent() : nullptr, value);
}
