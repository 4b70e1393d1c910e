#pragma once

#include "gamemessages/GameIds.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiPoint2.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiScreenElements.h"

#include <cstdint>

class KYNInterfaceTable;

// The speech bubble shown over one object: the render component keeps one, places it over the speaker's
// head each time the render interface asks and times it out (shown for its display time, faded over one
// second, gone 1.5 seconds after its time).
class ChatBubbleInfo
{
public:
    static constexpr uint32_t kRemovalDelayMs = 1500;
    static constexpr float kFadeSeconds = 1.0f;

    // Null table: the process's.
    void SetTable(KYNInterfaceTable* table) { mTable = table; }
    // Takes the bubble picture made for the speaker's text, in place of any shown; the bubble shows for
    // displayTime milliseconds from its first frame.
    void Add(KYNOBJID speakerID, NiScreenElements* element, const NiPoint2& size, uint32_t displayTime);
    // Takes a shown bubble out of the render pipe.
    void Remove();
    // Keeps the bubble over the anchor above the speaker's head; hidden while the point cannot be projected.
    void UpdatePosit(const NiPoint3& anchor);
    // Advances the shown time, in unsigned milliseconds of the game's clock.
    void UpdateTime(uint32_t timeMs);
    bool IsActive() const { return mAdded; }

    NiNode* GetNode() const { return mNode; }
    NiScreenElements* GetElement() const { return mElement; }
    bool IsFading() const { return mFading; }
    uint32_t GetDisplayTime() const { return mDisplayTime; }
    KYNOBJID GetSpeakerID() const { return mSpeakerID; }

private:
    KYNInterfaceTable* mTable = nullptr;
    NiNodePtr mNode;
    NiScreenElementsPtr mElement;
    bool mStarted = false;
    bool mFading = false;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    uint32_t mStartTime = 0;
    uint32_t mDisplayTime = 0;
    KYNOBJID mSpeakerID = 0;
    bool mAdded = false;
};
