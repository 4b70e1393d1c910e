#pragma once

#include "gamemessages/GameIds.h"
#include "kyngame/AbstractAggregateBehavior.h"

// Checks an attack that the server decided against the local character: when the server's view of the
// character (blocking, charging up) differs from the client's own, the client decides the child anew and
// sends that stream back (VerifyAck); otherwise the child replays the server's decisions.
class VerifyBehavior : public AbstractAggregateBehavior
{
public:
    // Any attack type, for GetBlocking.
    static constexpr int32_t kAnyAttack = 255;

    using AbstractAggregateBehavior::AbstractAggregateBehavior;

    int32_t GetTemplateID() const override { return 54; }
    // The child's result.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;

    // The client's own view of an object.
    static bool isBlocking(KYNOBJID objectID);
    static bool isCharging(KYNOBJID objectID);
};
