/*
 * Shows an emote as chat line, bubble and animation, and keeps the state of a block. OnEmotePlayed
 * looks the emote up, decides whether its text concerns the local character, and words the line
 * from that character's point of view. The blocking methods share mBlock: SetBlocking fills or
 * clears it, GetBlocking reads it and UpdateBlocking counts attacks off it. When the count runs
 * out, or when SetBlocking is told to, PlayBreakAction removes the caster's charging effects and
 * casts the stored break behavior.
 */
#include "kyngame/components/combat/KYNSkillComponent.h"

#include "kyngame/EmoteDataCache.h"
#include "kyngame/KYNBehavior.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNSkillBehaviorFactory.h"
#include "kyngame/KYNStatusEffect.h"
#include "kyngame/components/character/SocialUI.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "client/KYNTranslator.h"
#include "kynutil/KynNameValue.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/DisplayChatBubble.h"
#include "gamemessages/GetAllStatusEffects.h"
#include "gamemessages/GetBlocking.h"
#include "gamemessages/GetName.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/IsPlayerInIgnoreListMsg.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/RemoveStatusEffect.h"
#include "gamemessages/SetBlocking.h"
#include "gamemessages/UpdateBlocking.h"

#include <vector>

namespace
{
// Closer than 100 units.
constexpr float kEmoteHearingDistanceSquared = 10000.0f;
// Counted in char16_t units: a line of 300 units loses its last 41.
constexpr size_t kEmoteLineLength = 259;

// Skips the square root, so the result must be compared with a squared limit. An offset of (60,
// 80, 0) gives 3600 + 6400 = 10000, which is not below kEmoteHearingDistanceSquared, so exactly
// 100 units is already out of range.
float DistanceSquared(const NiPoint3& a, const NiPoint3& b)
{
    const float x = a.x - b.x;
    const float y = a.y - b.y;
    const float z = a.z - b.z;
    return x * x + y * y + z * z;
}
} // namespace

// Emotes ----------------------------------------------------------------------------------------------------

bool KYNSkillComponent::msgPlayEmote(GameMessageBase&)
{
    // PlayEmote goes to the server only; nothing reaches the component on the client.
    return true;
}

void KYNSkillComponent::OnEmotePlayed(KYNOBJID targetID, int32_t emoteID)
{
    KYNMsg5004 local;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    const KYNOBJID localID = local.localCharacterID;
    const KYNOBJID ownerID = OwnerID();
    // Death stops the emote here only when the owner is the local character; a dead remote owner
    // passes this test.
    if (ownerID == localID && OwnerIsDead())
    {
        return;
    }
    EmoteEntry emote;
    EmoteDataCache& emotes = mServices.emotes != nullptr ? *mServices.emotes : EmoteDataCache::Get();
    if (!emotes.GetEmote(emoteID, emote))
    {
        return;
    }
    // Owner and target see the text at any distance, so positions are queried for bystanders only.
    bool concernsLocal = ownerID == localID || targetID == localID;
    if (!concernsLocal)
    {
        GetPosition ownerPosition;
        SendTo(ownerID, ownerPosition);
        GetPosition localPosition;
        SendTo(localID, localPosition);
        concernsLocal = DistanceSquared(ownerPosition.pos, localPosition.pos) < kEmoteHearingDistanceSquared;
    }
    if (concernsLocal && !emote.outputText.empty())
    {
        GetName target;
        // With a target ID of 0 the name counts as missing whatever the query returned, and the
        // line then uses the EVERYONE text.
        const bool targetHasName = SendTo(targetID, target) && targetID != 0;
        const std::u16string ownerName = GetOwner() != nullptr ? GetOwner()->GetName() : std::u16string();
        KYNTranslator& translator = Translator();
        const auto translate = [&translator](const char16_t* key, const KynNameValue* parameters)
        {
            // A null translation falls back to the key itself, because building a u16string from a
            // null pointer is undefined.
            const char16_t* text = translator.TranslateWithParams(key, parameters, nullptr);
            return std::u16string(text != nullptr ? text : key);
        };
        const auto targetName = [&]()
        { return targetHasName ? target.name : translate(u"EVERYONE", nullptr); };
        const auto ignored = [&](const std::u16string& name)
        {
            IsPlayerInIgnoreListMsg ask;
            ask.wsName = name;
            SendTo(localID, ask);
            return ask.bIsIgnored;
        };
        KynNameValue parameters;
        parameters.SetWString(u"SkillName", emote.outputText);
        std::u16string chat;
        // Ownership is tested first, so an emote aimed at oneself gets the "you" wording and skips
        // the ignore list.
        if (ownerID == localID)
        {
            parameters.SetWString(u"TargetName", targetName());
            chat = translate(u"COMP_SKILL_YOU_EMOTE_AT_SOMEONE", &parameters);
        }
        else if (targetID == localID)
        {
            // The return leaves the whole method, so an ignored owner's animation is skipped along
            // with the bubble and the chat line.
            if (ignored(ownerName))
            {
                return;
            }
            parameters.SetWString(u"CasterName", ownerName);
            chat = translate(u"COMP_SKILL_SOMEONE_EMOTES_AT_YOU", &parameters);
        }
        else
        {
            const bool ownerIgnored = ignored(ownerName);
            const bool targetIgnored = ignored(target.name);
            // One ignored party is enough to suppress the emote for a bystander.
            if (ownerIgnored || targetIgnored)
            {
                return;
            }
            parameters.SetWString(u"CasterName", ownerName);
            parameters.SetWString(u"TargetName", targetName());
            chat = translate(u"COMP_SKILL_SOMEONE_EMOTES_AT_SOMEONE_ELSE", &parameters);
        }
        DisplayChatBubble bubble;
        // The bubble carries the emote's bare text, while the chat line carries the translated
        // sentence with the names filled in.
        bubble.wsText = emote.outputText;
        SendTo(ownerID, bubble);
        if (chat.size() > kEmoteLineLength)
        {
            chat.resize(kEmoteLineLength);
        }
        SocialUI::SendChatLine(&Table(), chat);
    }
    // Reached also for distant emotes and for those without text, so the animation does not depend
    // on a chat line having been written.
    PlayAnimation animation;
    animation.animationID = emote.animationName;
    SendTo(ownerID, animation);
}

// Blocking --------------------------------------------------------------------------------------------------

void KYNSkillComponent::SetBlocking(GameMessageBase& message)
{
    // The leading :: is needed because inside the class the plain name finds this method, not the
    // message type.
    const auto& set = static_cast<::SetBlocking&>(message);
    if (set.bDoBlock)
    {
        // A new block replaces the running one outright, including its remaining count, and the
        // old break action is not played.
        mBlock.skillID = set.iSkillID;
        mBlock.breakAction = set.iBreakAction;
        mBlock.blockingTypes = set.iBlockingTypes;
        mBlock.attacksLeft = set.iNumAttacksCanBlock;
        mBlock.blocking = true;
        return;
    }
    // skillID and breakAction are left in place, since PlayBreakAction reads both after the block
    // has been cleared.
    mBlock.blocking = false;
    mBlock.attacksLeft = 0;
    mBlock.blockingTypes = 0;
    if (set.bPlayBreakAction)
    {
        mBlock.PlayBreakAction(Table(), Behaviors(), OwnerID(), NextHandle());
    }
}

void KYNSkillComponent::GetBlocking(GameMessageBase& message) const
{
    auto& get = static_cast<::GetBlocking&>(message);
    // Types are bit masks, with kEveryAttackType matching any active block. With blockingTypes 6,
    // an attack of type 2 matches because 2 & 6 is 2. The output is only ever raised to true, so a
    // caller must start it at false.
    if (mBlock.blocking &&
        (get.iInAttackType == kEveryAttackType || (get.iInAttackType & mBlock.blockingTypes) != 0))
    {
        get.bOutIsBlocking = true;
    }
}

void KYNSkillComponent::UpdateBlocking(GameMessageBase& message)
{
    const int32_t attackType = static_cast<::UpdateBlocking&>(message).iInAttackType;
    // A block set up with no attacks left to count is not ended by hits; it stays active past this
    // method.
    if (!mBlock.blocking || mBlock.attacksLeft <= 0 ||
        (attackType != kEveryAttackType && (attackType & mBlock.blockingTypes) == 0))
    {
        return;
    }
    // With attacksLeft at 2, the first matching hit leaves 1 and the second reaches 0 and breaks
    // the block. The state is cleared before the break action, so code it triggers already finds
    // the block down.
    if (--mBlock.attacksLeft < 1)
    {
        mBlock.blocking = false;
        mBlock.attacksLeft = 0;
        mBlock.blockingTypes = 0;
        mBlock.PlayBreakAction(Table(), Behaviors(), OwnerID(), NextHandle());
    }
}

void KYNSkillComponent::BlockData::PlayBreakAction(KYNInterfaceTable& table,
                                                   KYNSkillBehaviorFactory& behaviors, KYNOBJID casterID,
                                                   uint32_t handle) const
{
    GameMsgWrapper<GetAllStatusEffects> all(casterID);
    SendToGameObjects(&table, all);
    // The removals change the caster's effects, so they go from a copy of the answer.
    std::vector<KYNStatusEffect*> charges;
    for (const auto& [type, effect] : all.msg.results)
    {
        if (effect != nullptr && effect->effectType == kChargingEffectType)
        {
            charges.push_back(effect);
        }
    }
    // KYNStatusEffectComponent only marks an effect as ended on this message and frees it in a
    // later Run, so the remaining pointers stay valid through the loop.
    for (KYNStatusEffect* charge : charges)
    {
        GameMsgWrapper<RemoveStatusEffect> remove(casterID);
        remove.msg.effect = charge;
        remove.msg.bIsEarlyRemove = true;
        SendToGameObjects(&table, remove);
    }
    // The charging effects are gone by now even if no behavior can be created for breakAction.
    std::unique_ptr<KYNBehavior> behavior = behaviors.CreateBehavior(breakAction);
    if (behavior == nullptr)
    {
        return;
    }
    BehaviorArgs args;
    args.casterID = casterID;
    args.originatorID = casterID;
    args.isCaster = true;
    args.localOnly = true;
    args.writeStream = true;
    args.skillInstanceID = skillID;
    args.skillHandle = handle;
    BitStream stream;
    // A nonzero result is followed at once by uncast with the same args, while the behavior still
    // exists; it is destroyed when this method returns.
    if (behavior->cast(&args, &stream) != 0)
    {
        behavior->uncast(&args);
    }
}
