#pragma once

#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"

#include <cstdint>

class KYNTrigger;

// The triggers of one scene, by trigger id.
class KYNTriggerSet : public NiRefObject
{
public:
    // Null when no trigger has the id.
    virtual KYNTrigger* FindTrigger(int32_t triggerID);
    // Stores a copy under the set's next id, or under id 0 with useIDZero (the next id then stays); answers
    // the id it was stored under, -1 when it was not stored.
    virtual int32_t AddTrigger(const KYNTrigger& trigger, bool useIDZero);
    // False when no trigger has the id.
    virtual bool RemoveTrigger(int32_t triggerID);
};

using KYNTriggerSetPtr = NiPointer<KYNTriggerSet>;
