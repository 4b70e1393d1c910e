#pragma once

#include "gamemessages/GameIds.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiPoint2.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiScreenElements.h"

#include <cstdint>

// The speech bubble shown over one object: the render component keeps one, places it every frame and times
// it out. Not drawn yet: it stays inactive, so every call leaves it as it is.
class ChatBubbleInfo
{
public:
    // Takes the bubble picture made for the speaker's text; the bubble shows for displayTime milliseconds.
    void Add(KYNOBJID speakerID, NiScreenElements* element, const NiPoint2& size, uint32_t displayTime);
    // Takes an active bubble out of the render pipe.
    void Remove();
    // Keeps the bubble over the anchor above the speaker's head.
    void UpdatePosit(const NiPoint3& anchor);
    // Advances the shown time; the bubble fades out and goes when it is over.
    void UpdateTime(uint32_t timeMs);
    bool IsActive() const { return mNode != nullptr; }

private:
    NiNodePtr mNode;
};
