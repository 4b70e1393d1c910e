#include "kyngame/components/shared/ComponentTimers.h"

#include "kyngame/KYNMsg5019.h"
#include "kyngame/KYNTimerCallback.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "gamemessages/GetAnimationTime.h"

bool ComponentTimers::Start(float delay, std::unique_ptr<KYNTimerCallback> callback, KYNInterfaceTable* table)
{
    KYNMsg5019 add;
    add.delay = delay;
    add.callback = callback.release();
    const bool taken = TableOrProcess(table).SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
    // The interface clears the pointer once it owns the callback.
    std::unique_ptr<KYNTimerCallback> left(add.callback);
    return taken && left == nullptr;
}

float ComponentTimers::AnimationLength(KYNOBJID objectID, const std::u16string& animation, float fallback,
                                       KYNInterfaceTable* table)
{
    GameMsgWrapper<GetAnimationTime> length(objectID);
    length.msg.animationID = animation;
    // Answerers write the length and may still answer false (the skinned render component passes the message
    // on to its base), so the answer is whatever the message holds afterwards; one that knows no such
    // animation leaves the fallback in place.
    length.msg.time = fallback;
    SendToGameObjects(table, length);
    return length.msg.time;
}
