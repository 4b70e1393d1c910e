/*
 * Keeps one character's bubble as a small state machine: none, requested or active. RequestBubble
 * only marks the wish; StartBubble makes the bubble active, shows its particle effect and starts a
 * randomised countdown, and Update compares the caller's millisecond clock with that countdown.
 * When the countdown runs out, a message asks for the bubble to be popped, while the state itself
 * does not change. Init must come first, since it supplies the character, the clock and the kind
 * that the later calls use.
 */
#include "kyngame/components/physics/BubbleHelper.h"

#include "kyngame/components/shared/ComponentMessages.h"

#include "gamemessages/DectivateBubbleBuff.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/StopFXEffect.h"
#include "kynutil/KynRandom.h"

namespace
{
constexpr const char kEffectName[] = "bubble";
constexpr float kEffectPriority = 1.07f;

struct BubbleEffect
{
    const char16_t* effectType;
    int32_t effectID;
};
// Indexed by the bubble kind, so the row order must follow the kind constants and a new kind needs
// its own row.
constexpr BubbleEffect kEffects[] = {{u"soapBubble", 223}, {u"arcade", 169}, {u"bubble", 244}};

// A list shorter than the count would still compile and leave null entries for
// GetSpecialAnimationName to convert.
constexpr const char16_t* kSpecialAnimations[BubbleHelper::kSpecialAnimationCount] = {
    u"ball-forward",
    u"ball-forward",
    u"jump",
    u"ball-idle",
    u"build-loop",
    u"doublejump",
    u"jumpflip",
    u"fall",
    u"land",
    u"ball-reverse",
    u"ball-left",
    u"ball-right",
    u"backjumpflip",
    u"backjump",
    u"sprint",
    u"turn-left",
    u"turn-right",
    u"jetpack-idle",
    u"jetpack-back",
    u"jetpack-strafe-left",
    u"jetpack-strafe-right",
    u"jetpack-turn-left",
    u"jetpack-turn-right",
};
} // namespace

BubbleHelper::BubbleHelper(KYNInterfaceTable* table) : mTable(table) {}

void BubbleHelper::Init(KYNOBJID character, int32_t kind, float now, bool specialAnimations)
{
    mCharacter = character;
    mNow = now;
    mSpecialAnimations = specialAnimations;
    Reset();
    // An unknown kind falls back to soap, which keeps the kind a valid index into the effect
    // table.
    mKind = kind == kKindEnergy || kind == kKindSkunk ? kind : kKindSoap;
}

int32_t BubbleHelper::BubbleKindFromName(const std::u16string& name)
{
    if (name == u"energy")
    {
        return kKindEnergy;
    }
    if (name == u"skunk")
    {
        return kKindSkunk;
    }
    return kKindSoap;
}

void BubbleHelper::RequestBubble()
{
    if (mState == kStateNone || mState == kStateActive)
    {
        mState = kStateRequested;
    }
}

void BubbleHelper::StartBubble()
{
    // A second start while active leaves the effect alone and only begins a new countdown.
    if (mState != kStateActive)
    {
        mState = kStateActive;
        AddBubbleParticleEffect();
    }
    SchedulePop();
}

void BubbleHelper::Reset()
{
    mState = kStateNone;
    mPopTime = 0.0f;
    CancelBubbleParticleEffect();
}

void BubbleHelper::Update(float now)
{
    mNow = now;
    CheckPop();
}

std::u16string BubbleHelper::GetSpecialAnimationName(int32_t index)
{
    if (index < 0 || index >= kSpecialAnimationCount)
    {
        return std::u16string();
    }
    return kSpecialAnimations[index];
}

void BubbleHelper::AddBubbleParticleEffect()
{
    // The shown flag pairs the messages: one play, then none until CancelBubbleParticleEffect has
    // sent its stop.
    if (mEffectShown || mKind < kKindSoap || mKind > kKindSkunk)
    {
        return;
    }
    GameMsgWrapper<PlayFXEffect> play(mCharacter);
    play.msg.name = kEffectName;
    play.msg.effectType = kEffects[mKind].effectType;
    play.msg.effectID = kEffects[mKind].effectID;
    play.msg.priority = kEffectPriority;
    play.msg.secondary = 0;
    SendToGameObjects(mTable, play);
    mEffectShown = true;
}

void BubbleHelper::CancelBubbleParticleEffect()
{
    if (!mEffectShown)
    {
        return;
    }
    GameMsgWrapper<StopFXEffect> stop(mCharacter);
    stop.msg.name = kEffectName;
    SendToGameObjects(mTable, stop);
    mEffectShown = false;
}

void BubbleHelper::SchedulePop()
{
    mPopTime = mNow + kPopDelayMs + static_cast<float>(KynRandom::Get().RandInt(kPopSpreadMs));
}

void BubbleHelper::CheckPop()
{
    if (mState != kStateActive)
    {
        mPopTime = 0.0f;
        return;
    }
    // A pop time of 0 is no countdown: the server is asked once per countdown.
    if (mPopTime != 0.0f && mNow >= mPopTime)
    {
        mPopTime = 0.0f;
        SendServerMsgToPopTheBubble();
    }
}

void BubbleHelper::SendServerMsgToPopTheBubble()
{
    if (mCharacter == 0)
    {
        return;
    }
    GameMsgWrapper<DectivateBubbleBuff> pop(mCharacter);
    SendToGameObjects(mTable, pop);
}
