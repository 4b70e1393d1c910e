#pragma once

#include "gamemessages/GameIds.h"

#include <cstdint>
#include <string>

class KYNInterfaceTable;

// The bubble that can enclose a character during a bubble buff: shows and removes its particle effect, counts
// down to its pop and then asks the server to pop it. The character's physics component owns one and drives
// it. Main thread only.
class BubbleHelper
{
public:
    static constexpr int32_t kStateNone = 0;
    static constexpr int32_t kStateRequested = 1;
    static constexpr int32_t kStateActive = 2;
    static constexpr int32_t kStateRemovalRequested = 3;

    static constexpr int32_t kKindSoap = 0;
    static constexpr int32_t kKindEnergy = 1;
    static constexpr int32_t kKindSkunk = 2;

    static constexpr int32_t kSpecialAnimationCount = 23;
    // A bubble lasts this long, plus up to half a second more.
    static constexpr float kPopDelayMs = 19500.0f;
    static constexpr uint32_t kPopSpreadMs = 500;

    // Null table: the process's.
    explicit BubbleHelper(KYNInterfaceTable* table = nullptr);
    ~BubbleHelper() = default;
    BubbleHelper(const BubbleHelper&) = delete;
    BubbleHelper& operator=(const BubbleHelper&) = delete;

    // now: the owner's clock in milliseconds. Kinds other than 1 and 2 are the soap bubble.
    void Init(KYNOBJID character, int32_t kind, float now, bool specialAnimations);
    // "energy" 1, "skunk" 2, any other name 0 (exact).
    static int32_t BubbleKindFromName(const std::u16string& name);

    void RequestBubble();
    bool IsBubbleRequested() const { return mState == kStateRequested; }
    // Shows the effect once; every call starts the pop countdown again.
    void StartBubble();
    void Reset();
    void RequestRemoval() { mState = kStateRemovalRequested; }
    bool IsRemovalRequested() const { return mState == kStateRemovalRequested; }
    void Update(float now);
    bool UsesSpecialAnimations() const { return mSpecialAnimations; }
    // The bubble's animation in place of the owner's movement animation of that index; empty past the table.
    static std::u16string GetSpecialAnimationName(int32_t index);

    void AddBubbleParticleEffect();
    void CancelBubbleParticleEffect();
    // The server ends the buff; the effect stays until the owner hears of it and resets the bubble.
    void SendServerMsgToPopTheBubble();

    int32_t GetState() const { return mState; }
    int32_t GetKind() const { return mKind; }
    float GetPopTime() const { return mPopTime; }
    bool IsEffectShown() const { return mEffectShown; }

private:
    void SchedulePop();
    void CheckPop();

    KYNInterfaceTable* mTable;
    int32_t mState = kStateNone;
    int32_t mKind = kKindSoap;
    float mPopTime = 0.0f;
    bool mEffectShown = false;
    float mNow = 0.0f;
    KYNOBJID mCharacter = 0;
    bool mSpecialAnimations = false;
};
