/*
 * Finds network objects by number without owning them; the first object entered under a number
 * keeps it.
 */
#include "platform/network/KynNetObjectMap.h"

#include "platform/network/KynNetObject.h"

bool KynNetObjectMap::Add(KynNetObject* object)
{
    if (object == nullptr || object->GetNumber() == KynNetObject::kNoNumber)
    {
        return false;
    }
    return mObjects.emplace(object->GetNumber(), object).second;
}

void KynNetObjectMap::Remove(const KynNetObject* object)
{
    auto found = mObjects.find(object->GetNumber());
    // The number may belong to another object, whose entry must stay.
    if (found != mObjects.end() && found->second == object)
    {
        mObjects.erase(found);
    }
}

KynNetObject* KynNetObjectMap::Find(int32_t number) const
{
    auto found = mObjects.find(number);
    return found == mObjects.end() ? nullptr : found->second;
}
