#pragma once

#include "gamemessages/GameIds.h"
#include "kyngame/KYNBehavior.h"
#include "kyngame/KYNTimerCallback.h"

// Lays a temporary brick in front of the originator, continuing a row or a stack of bricks of its template
// that lie nearby. Every client lays its own copy, so nothing travels in the stream; a timer deletes the
// brick again.
class LayBrickBehavior : public KYNBehavior
{
public:
    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return 28; }
    // 1 when a brick was laid (or only the stream is wanted), 0 otherwise.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;

    // Deletes the laid brick when the timer fires.
    class DeleteBrickTimer : public KYNTimerCallback
    {
    public:
        explicit DeleteBrickTimer(KYNOBJID brick) : brickID(brick) {}
        // Always 1: the timer manager deletes the entry.
        int32_t timerCall() override;

        KYNOBJID brickID = 0;
    };
};
