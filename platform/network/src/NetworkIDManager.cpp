/*
 * Keeps a map from int32_t ids to replica pointers, filled either from a rolling counter or with
 * ids the caller brings.
 */
#include "platform/network/NetworkIDManager.h"

namespace PlatformNetwork
{
int32_t NetworkIDManager::Allocate(Replica* replica)
{
    // Ids taken through Enter can lie ahead of the counter, so it steps past them.
    while (mReplicas.count(mNextID) != 0)
    {
        mNextID = mNextID == INT32_MAX ? 0 : mNextID + 1;
    }
    const int32_t id = mNextID;
    mReplicas[id] = replica;
    mNextID = mNextID == INT32_MAX ? 0 : mNextID + 1;
    return id;
}

bool NetworkIDManager::Enter(int32_t id, Replica* replica)
{
    if (id < 0 || replica == nullptr)
    {
        return false;
    }
    return mReplicas.emplace(id, replica).second;
}

void NetworkIDManager::Remove(int32_t id)
{
    mReplicas.erase(id);
}

Replica* NetworkIDManager::Find(int32_t id) const
{
    auto found = mReplicas.find(id);
    return found == mReplicas.end() ? nullptr : found->second;
}

} // namespace PlatformNetwork
