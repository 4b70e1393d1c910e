#pragma once

#include "gamemessages/GameIds.h"

#include <cstdint>
#include <string>

// Base of what a timer fires: components and scripts derive their own. A callback with an object id and a
// name is a named timer of that object.
class KYNTimerCallback
{
public:
    KYNTimerCallback() = default;
    KYNTimerCallback(KYNOBJID id, std::string timerName) : objectID(id), name(std::move(timerName)) {}
    virtual ~KYNTimerCallback() = default;

    KYNTimerCallback(const KYNTimerCallback&) = delete;
    KYNTimerCallback& operator=(const KYNTimerCallback&) = delete;

    // The timer fired. 1: the manager deletes the callback afterwards.
    virtual int32_t timerCall() = 0;
    // The timer was cancelled; the answer is kept until the cancelled entry falls due. 1: delete then.
    virtual int32_t timerCancelled() { return 1; }

    bool IsNamed() const { return objectID != 0 && !name.empty(); }

    KYNOBJID objectID = 0;
    std::string name;
    bool cancelled = false;
};
