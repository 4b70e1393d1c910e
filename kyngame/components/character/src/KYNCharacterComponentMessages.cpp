/*
 * Answers the game messages sent to a character. iSendMessage takes two messages itself, offers
 * the others to the state handler and the UI handler in turn, and leaves the remainder to
 * KYNMannikComponent. Queries are answered by filling in the fields of the message, so the sender
 * reads the result from the object it passed; setters store into members. Changes that concern the
 * whole object, such as player flags or a picked-up coin total, go out as new messages to the
 * owner. A return value of true means the message was handled, not that anything changed.
 */
#include "kyngame/components/character/KYNCharacterComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "gamemessages/AddPendingCurrency.h"
#include "gamemessages/AdjustVotesLeft.h"
#include "gamemessages/ChangePossession.h"
#include "gamemessages/CharacterNeedsTransition.h"
#include "gamemessages/CheckSmashchainOverride.h"
#include "gamemessages/Die.h"
#include "gamemessages/GetAccountID.h"
#include "gamemessages/GetCharGuildInfo.h"
#include "gamemessages/GetCharIsInGuild.h"
#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetCurrency.h"
#include "gamemessages/GetCurrentActivity.h"
#include "gamemessages/GetEditorLevel.h"
#include "gamemessages/GetEmoteLockState.h"
#include "gamemessages/GetEntitysTarget.h"
#include "gamemessages/GetFlag.h"
#include "gamemessages/GetGMLevel.h"
#include "gamemessages/GetLastCustomBuild.h"
#include "gamemessages/GetLastLogout.h"
#include "gamemessages/GetLastPropModDisplayTime.h"
#include "gamemessages/GetLastRespawnCheckpoint.h"
#include "gamemessages/GetLocationsVisited.h"
#include "gamemessages/GetMaxCurrency.h"
#include "gamemessages/GetPVPStatus.h"
#include "gamemessages/GetPhysicsColorForDebug.h"
#include "gamemessages/GetPlayerInteraction.h"
#include "gamemessages/GetPlayerReady.h"
#include "gamemessages/GetPlayerTarget.h"
#include "gamemessages/GetPlayerZoneStatistic.h"
#include "gamemessages/GetPossessedObject.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/GetReputation.h"
#include "gamemessages/GetRequiresNameResubmission.h"
#include "gamemessages/GetSelectedPotentialInteraction.h"
#include "gamemessages/GetTimePlayed.h"
#include "gamemessages/GetTimesRequestedSmash.h"
#include "gamemessages/GetTooltipFlag.h"
#include "gamemessages/GetTooltipsDisabled.h"
#include "gamemessages/GetVotesLeft.h"
#include "gamemessages/GuildRenderName.h"
#include "gamemessages/IsValidPVPTarget.h"
#include "gamemessages/MiniGameGetTeam.h"
#include "gamemessages/ModifyPlayerZoneStatistic.h"
#include "gamemessages/PVPRenderName.h"
#include "gamemessages/PickupCurrency.h"
#include "gamemessages/PlayerReachedRespawnCheckpoint.h"
#include "gamemessages/PlayerReady.h"
#include "gamemessages/PrepareForPossession.h"
#include "gamemessages/ReadyToPossess.h"
#include "gamemessages/ResponseSmashPlayer.h"
#include "gamemessages/SetCurrency.h"
#include "gamemessages/SetCurrentActivity.h"
#include "gamemessages/SetEmoteLockState.h"
#include "gamemessages/SetFlag.h"
#include "gamemessages/SetGMLevel.h"
#include "gamemessages/SetLastCustomBuild.h"
#include "gamemessages/SetLastPropModDisplayTime.h"
#include "gamemessages/SetMaxCurrency.h"
#include "gamemessages/SetNeedsTransition.h"
#include "gamemessages/SetPhysicsColorForDebug.h"
#include "gamemessages/SetPlayerAllowedRespawn.h"
#include "gamemessages/SetPlayerTarget.h"
#include "gamemessages/SetPossessedObject.h"
#include "gamemessages/SetRequiresNameResubmission.h"
#include "gamemessages/SetSelectedPotentialInteraction.h"
#include "gamemessages/SetTooltipFlag.h"
#include "gamemessages/ToggleTooltips.h"
#include "kyngame/KYNGameObjInterface.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynLogger.h"

#include <algorithm>

namespace
{
// Player flag that records that the character has unlocked an emote before.
constexpr int32_t kFirstEmoteFlag = 23;
// Width of the tooltip mask; a shift by this much or more would be undefined.
constexpr int32_t kTooltipBits = 64;

// An unchecked downcast: valid only once messageID has been compared with the kID of the same
// type.
template <typename Message> Message& As(GameMessageBase& message)
{
    return static_cast<Message&>(message);
}
} // namespace

// Returns whether the message was handled. The order matters, as the first taker ends the search
// and later handlers do not see the message.
bool KYNCharacterComponent::iSendMessage(GameMessageBase& message)
{
    if (message.messageID == CheckSmashchainOverride::kID)
    {
        // Without an active chain there is nothing to override; the answer is false at once, and
        // the base class is not asked.
        if (mActiveChain == nullptr)
        {
            return false;
        }
        // While a chain is active, mChainLevel must be a valid index into its levels.
        const SmashableChainLevel& level = mActiveChain->levels[static_cast<size_t>(mChainLevel)];
        auto& check = As<CheckSmashchainOverride>(message);
        check.lootMatrixID = level.lootMatrixID;
        check.rarityTableIndex = level.rarityTableIndex;
        check.currencyIndex = level.currencyIndex;
        check.currencyLevel = level.currencyLevel;
        return true;
    }
    if (message.messageID == ::GetConfigData::kID)
    {
        // The base class fills the configuration first and this component writes into the same set
        // afterwards, so its own entries come last. The base's return value plays no part.
        KYNMannikComponent::iSendMessage(message);
        WriteConfigData(As<::GetConfigData>(message).configData);
        return true;
    }
    // HandleUIMessage is reached only by messages the state handler has declined.
    if (HandleStateMessage(message) || HandleUIMessage(message))
    {
        return true;
    }
    return KYNMannikComponent::iSendMessage(message);
}

bool KYNCharacterComponent::HandleStateMessage(GameMessageBase& message)
{
    // The leading :: on the message types matters where a member function has the same name, as
    // with IsValidPVPTarget: inside the class the plain name would find the function.
    switch (message.messageID)
    {
    // Coins.
    case ::GetCurrency::kID:
        As<::GetCurrency>(message).currency = mCurrency;
        return true;
    case ::SetCurrency::kID:
        setCurrency(As<::SetCurrency>(message), false);
        return true;
    case ::GetMaxCurrency::kID:
        As<::GetMaxCurrency>(message).walletSize = mCurrencyMax;
        return true;
    case ::SetMaxCurrency::kID:
        mCurrencyMax = As<::SetMaxCurrency>(message).walletSize;
        return true;
    // Announced coins add up here until PickupCurrency claims them.
    case ::AddPendingCurrency::kID:
        // Wrapping, so that forged amounts cannot overflow.
        mPendingCurrency =
            static_cast<int64_t>(static_cast<uint64_t>(mPendingCurrency) +
                                 static_cast<uint64_t>(As<::AddPendingCurrency>(message).currency));
        return true;
    case ::PickupCurrency::kID:
    {
        const auto& pickup = As<::PickupCurrency>(message);
        // A pickup counts only if the pending coins cover it. With 50 pending, picking up 20
        // leaves 30, while picking up 60 changes nothing, though the message still counts as
        // handled.
        if (mPendingCurrency >= pickup.currency)
        {
            ::SetCurrency picked;
            // SetCurrency carries the new total, not the gain: 100 held plus 20 picked up sends
            // 120. Unsigned arithmetic makes an overflow wrap instead of being undefined.
            picked.currency = static_cast<int64_t>(static_cast<uint64_t>(mCurrency) +
                                                   static_cast<uint64_t>(pickup.currency));
            picked.source = kSourceBrick;
            picked.position = pickup.position;
            // Sent to the owner as a message rather than stored in mCurrency here, so the new
            // total takes the same route as other currency changes.
            SendToOwner(picked);
            mPendingCurrency -= pickup.currency;
        }
        return true;
    }
    // Rights and identity.
    case ::SetGMLevel::kID:
    {
        const auto& set = As<::SetGMLevel>(message);
        // The name billboard is rebuilt only when one of the two values differs, so repeated
        // messages cost nothing.
        if (set.bIsGM != mIsGM || set.ucGMLevel != mGMLevel)
        {
            mIsGM = set.bIsGM;
            mGMLevel = set.ucGMLevel;
            ReRenderNameBillboard();
        }
        return true;
    }
    case ::GetGMLevel::kID:
        As<::GetGMLevel>(message).bIsGM = mIsGM;
        As<::GetGMLevel>(message).ucGMLevel = mGMLevel;
        return true;
    case ::GetEditorLevel::kID:
        As<::GetEditorLevel>(message).editorEnabled = mEditorEnabled;
        As<::GetEditorLevel>(message).editorLevel = mEditorLevel;
        return true;
    case ::GetAccountID::kID:
        As<::GetAccountID>(message).accountID = mAccountID;
        return true;
    case ::GetLastLogout::kID:
        As<::GetLastLogout>(message).lastLogout = mLastLogout;
        return true;
    case ::GetLastPropModDisplayTime::kID:
        As<::GetLastPropModDisplayTime>(message).lastDisplayTime = mLastPropModDisplayTime;
        return true;
    case ::SetLastPropModDisplayTime::kID:
        mLastPropModDisplayTime = As<::SetLastPropModDisplayTime>(message).lastDisplayTime;
        return true;
    case ::GetRequiresNameResubmission::kID:
        As<::GetRequiresNameResubmission>(message).bRequiresResubmit = mRequiresRename;
        return true;
    case ::SetRequiresNameResubmission::kID:
        mRequiresRename = As<::SetRequiresNameResubmission>(message).bRequiresResubmit;
        return true;
    case ::CharacterNeedsTransition::kID:
        As<::CharacterNeedsTransition>(message).bNeedsTransition = mNeedsTransition;
        return true;
    case ::SetNeedsTransition::kID:
        mNeedsTransition = As<::SetNeedsTransition>(message).newvalue;
        return true;
    // Time, votes, reputation.
    case ::GetTimePlayed::kID:
    {
        // The total already includes the current session; a caller must not add sessionSeconds to
        // it.
        auto& played = As<::GetTimePlayed>(message);
        played.totalSeconds = static_cast<int32_t>(TotalSecondsPlayed());
        played.sessionSeconds = mSessionSeconds;
        return true;
    }
    case ::AdjustVotesLeft::kID:
    {
        // Summed in 64 bits so that a large adjustment cannot overflow, then held between 0 and
        // the daily allowance: with 3 votes left, -5 gives 0. The allowance must not be negative,
        // as clamp needs ordered limits.
        const int64_t votes = int64_t{mVotesLeft} + As<::AdjustVotesLeft>(message).numVotes;
        mVotesLeft = static_cast<int32_t>(std::clamp<int64_t>(votes, 0, GetVotesPerDay()));
        return true;
    }
    case ::GetVotesLeft::kID:
        As<::GetVotesLeft>(message).votesLeft = mVotesLeft;
        As<::GetVotesLeft>(message).totalVotes = GetVotesPerDay();
        return true;
    case ::GetReputation::kID:
        As<::GetReputation>(message).iReputation = mReputation;
        return true;
    // Tooltips and emotes.
    case ::GetTooltipFlag::kID:
    {
        // Two stores are consulted: the player flag first, then the tooltip mask.
        auto& get = As<::GetTooltipFlag>(message);
        GetFlag flag;
        flag.iFlagID = get.iToolTip;
        SendToOwner(flag);
        get.bFlag = flag.bFlag;
        // A tooltip known only to the mask is copied into the player flags, so the next query
        // finds it there, and this one already reports it as set.
        if (!flag.bFlag && IsTooltipBitSet(get.iToolTip))
        {
            SetFlag set;
            set.iFlagID = get.iToolTip;
            set.bFlag = true;
            SendToOwner(set);
            get.bFlag = true;
        }
        return true;
    }
    case ::SetTooltipFlag::kID:
    {
        const auto& set = As<::SetTooltipFlag>(message);
        // Only tooltips 0-63 have a bit of their own; the others live in the player flags alone.
        if (set.iToolTip >= 0 && set.iToolTip < kTooltipBits)
        {
            // The one must be 64 bits wide, since shifting an int by 40 would be undefined.
            // Tooltip 3 gives the bit 8, which is merged in to set and masked out to clear.
            const uint64_t bit = uint64_t{1} << set.iToolTip;
            mTooltipFlags = set.bFlag ? (mTooltipFlags | bit) : (mTooltipFlags & ~bit);
        }
        else
        {
            GetKynLogger().LogF(3, u"Tooltip %d has no tooltip bit; only its player flag is set",
                                set.iToolTip);
        }
        // Sent for every tooltip, with or without a bit. Mask and flag have to be cleared
        // together, otherwise GetTooltipFlag would restore the flag from the leftover bit.
        SetFlag flag;
        flag.iFlagID = set.iToolTip;
        flag.bFlag = set.bFlag;
        SendToOwner(flag);
        return true;
    }
    case ::ToggleTooltips::kID:
        mTooltipsDisabled = As<::ToggleTooltips>(message).bToggle;
        return true;
    case ::GetTooltipsDisabled::kID:
        As<::GetTooltipsDisabled>(message).bDisabled = mTooltipsDisabled;
        return true;
    case ::SetEmoteLockState::kID:
    {
        const auto& set = As<::SetEmoteLockState>(message);
        // The set holds the unlocked emotes, so absence means locked. Locking a locked emote or
        // unlocking an unlocked one changes nothing, and a repeat does not reach the first-emote
        // step.
        if (mUnlockedEmotes.count(set.emoteID) != 0)
        {
            if (set.bLock)
            {
                mUnlockedEmotes.erase(set.emoteID);
            }
        }
        else if (!set.bLock)
        {
            mUnlockedEmotes.insert(set.emoteID);
            // The player flag makes the tutorial a one-time event: it is read, and set if still
            // clear, before the message is shown.
            GetFlag first;
            first.iFlagID = kFirstEmoteFlag;
            SendToOwner(first);
            if (!first.bFlag)
            {
                SetFlag seen;
                seen.iFlagID = kFirstEmoteFlag;
                seen.bFlag = true;
                SendToOwner(seen);
                // The flag is set for any character, but the tutorial appears just for the local
                // one.
                if (IsLocal())
                {
                    GFxValue args;
                    args.GetOrCreateMember("type").SetString("speedchat");
                    args.GetOrCreateMember("subtype").SetString("1st_emote");
                    args.GetOrCreateMember("emote_id").SetNumber(set.emoteID);
                    SendUIMessage("DisplayTutorial", std::move(args));
                }
            }
        }
        return true;
    }
    case ::GetEmoteLockState::kID:
    {
        auto& get = As<::GetEmoteLockState>(message);
        get.bLocked = mUnlockedEmotes.count(get.emoteID) == 0;
        return true;
    }
    // Places and statistics.
    case ::GetLocationsVisited::kID:
        As<::GetLocationsVisited>(message).locations = mVisitedMaps;
        return true;
    case ::GetPlayerZoneStatistic::kID:
    {
        auto& get = As<::GetPlayerZoneStatistic>(message);
        // Uses the key that ModifyPlayerZoneStatistic builds, so both must go through ZoneStatKey.
        get.outValue = mZoneStats.GetInt32(ZoneStatKey(get.zoneID, get.inName));
        return true;
    }
    case ::ModifyPlayerZoneStatistic::kID:
    {
        const auto& modify = As<::ModifyPlayerZoneStatistic>(message);
        const std::u16string key = ZoneStatKey(modify.zoneID, modify.statName);
        const int32_t stored = mZoneStats.GetInt32(key);
        // bSet replaces the value, otherwise it is added: with 5 stored and 3 in the message the
        // result is 3 or 8. The sum is made unsigned, so going past INT32_MAX wraps rather than
        // being undefined.
        mZoneStats.SetInt32(key, modify.bSet ? modify.statValue
                                             : static_cast<int32_t>(static_cast<uint32_t>(stored) +
                                                                    static_cast<uint32_t>(modify.statValue)));
        const uint16_t map = CurrentMapID();
        // The search keeps the list free of repeats; a new map goes to the front.
        if (std::find(mZoneStatMaps.begin(), mZoneStatMaps.end(), map) == mZoneStatMaps.end())
        {
            mZoneStatMaps.push_front(map);
        }
        return true;
    }
    case ::PlayerReachedRespawnCheckpoint::kID:
    {
        const auto& reached = As<::PlayerReachedRespawnCheckpoint>(message);
        mRespawnPosition = reached.pos;
        // Stored in the order W, X, Y, Z, which GetLastRespawnCheckpoint relies on when it
        // rebuilds the quaternion. Changing one side alone would turn the character the wrong way.
        mRespawnRotation[0] = reached.rot.GetW();
        mRespawnRotation[1] = reached.rot.GetX();
        mRespawnRotation[2] = reached.rot.GetY();
        mRespawnRotation[3] = reached.rot.GetZ();
        return true;
    }
    case ::GetLastRespawnCheckpoint::kID:
    {
        auto& get = As<::GetLastRespawnCheckpoint>(message);
        get.pos = mRespawnPosition;
        get.rot =
            NiQuaternion(mRespawnRotation[0], mRespawnRotation[1], mRespawnRotation[2], mRespawnRotation[3]);
        return true;
    }
    case ::SetLastCustomBuild::kID:
        mLastCustomBuild = As<::SetLastCustomBuild>(message).tokenizedZIMList;
        return true;
    case ::GetLastCustomBuild::kID:
        As<::GetLastCustomBuild>(message).tokenizedZIMList = mLastCustomBuild;
        return true;
    // Activity, interaction, targets, possession.
    case ::SetCurrentActivity::kID:
        mCurrentActivity = As<::SetCurrentActivity>(message).iActivity;
        mActivityObject = As<::SetCurrentActivity>(message).activityObjectID;
        return true;
    case ::GetCurrentActivity::kID:
        As<::GetCurrentActivity>(message).iActivity = mCurrentActivity;
        return true;
    case ::GetPlayerInteraction::kID:
        As<::GetPlayerInteraction>(message).interaction = mCurrentInteraction;
        return true;
    case ::GetSelectedPotentialInteraction::kID:
        As<::GetSelectedPotentialInteraction>(message).interaction = mSelectedPotentialInteraction;
        As<::GetSelectedPotentialInteraction>(message).interactionPlayer = mSelectedInteractionPlayer;
        return true;
    case ::SetSelectedPotentialInteraction::kID:
    {
        const auto& select = As<::SetSelectedPotentialInteraction>(message);
        SelectPotentialInteraction(select.interaction, select.interactionPlayer);
        return true;
    }
    case ::GetPlayerTarget::kID:
        As<::GetPlayerTarget>(message).target = mPlayerTarget;
        return true;
    case ::SetPlayerTarget::kID:
        mPlayerTarget = As<::SetPlayerTarget>(message).target;
        return true;
    case ::GetEntitysTarget::kID:
        // The interaction target is kept apart from mPlayerTarget, which the PlayerTarget messages
        // read and write.
        As<::GetEntitysTarget>(message).ID = mInteractionTarget;
        return true;
    case ::GetPriorityPickListType::kID:
    {
        auto& pick = As<::GetPriorityPickListType>(message);
        // The type is claimed only with a strictly higher priority, so an equal or higher one
        // already in the message stands.
        if (kPickPriority > pick.fCurrentPickTypePriority)
        {
            pick.ePickType = kPickTypeHumanPlayer;
            pick.fCurrentPickTypePriority = kPickPriority;
        }
        return true;
    }
    case ::PrepareForPossession::kID:
    {
        // Merely replies that the character is ready; mPossessedObject stays as it is until
        // SetPossessedObject arrives.
        ReadyToPossess ready;
        ready.possessedObj = As<::PrepareForPossession>(message).objToPossess;
        SendToOwner(ready);
        return true;
    }
    case ::GetPossessedObject::kID:
        As<::GetPossessedObject>(message).possessedObject = mPossessedObject;
        return true;
    case ::SetPossessedObject::kID:
        // Goes through SetPossessed, as the old and the new object both have to be told.
        SetPossessed(As<::SetPossessedObject>(message).objToPossess);
        return true;
    // Guild and PVP.
    case ::GetCharIsInGuild::kID:
        // A guild id of 0 stands for no guild.
        As<::GetCharIsInGuild>(message).bInGuild = mGuildID != 0;
        return true;
    case ::GetCharGuildInfo::kID:
    {
        auto& info = As<::GetCharGuildInfo>(message);
        info.bInGuild = mGuildID != 0;
        info.i64GuildID = mGuildID;
        info.wsGuildName = mGuildName;
        return true;
    }
    case ::GuildRenderName::kID:
        // Names are redrawn only if the message concerns this character's own guild.
        if (As<::GuildRenderName>(message).i64GuildID == mGuildID)
        {
            ReRenderNameBillboard();
        }
        return true;
    case ::PVPRenderName::kID:
        if (mPVPEnabled)
        {
            ReRenderNameBillboard();
        }
        return true;
    case ::GetPVPStatus::kID:
        As<::GetPVPStatus>(message).bOn = mPVPEnabled;
        return true;
    case ::IsValidPVPTarget::kID:
    {
        auto& valid = As<::IsValidPVPTarget>(message);
        valid.bValid = IsValidPVPTarget(valid.targetID);
        return true;
    }
    // Death and smashing.
    case ::Die::kID:
        // The character counts as dead even when the respawn prompt is held back; the prompt alone
        // depends on the permission.
        mIsDead = true;
        if (mRespawnPromptAllowed)
        {
            SetupRespawn(&As<::Die>(message));
        }
        return true;
    case ::SetPlayerAllowedRespawn::kID:
        // The message states the opposite of the member, hence the negation. Nothing is opened
        // here: the new value takes effect at the next Die.
        mRespawnPromptAllowed = !As<::SetPlayerAllowedRespawn>(message).dontPromptForRespawn;
        return true;
    case ::GetTimesRequestedSmash::kID:
        As<::GetTimesRequestedSmash>(message).timesRequestedSmashed = mTimesRequestedSmash;
        return true;
    case ::ResponseSmashPlayer::kID:
        // Only the response with the value 0 is counted; other answers are handled without effect.
        if (static_cast<int32_t>(As<::ResponseSmashPlayer>(message).response) == 0)
        {
            ++mTimesRequestedSmash;
        }
        return true;
    case ::PlayerReady::kID:
        OnPlayerReady();
        return true;
    case ::GetPlayerReady::kID:
        As<::GetPlayerReady>(message).bIsReady = mPlayerReady;
        return true;
    default:
        return false;
    }
}

bool KYNCharacterComponent::IsTooltipBitSet(int32_t tooltip) const
{
    // The range tests come first because shifting by a negative amount or by 64 and more is
    // undefined. Tooltips outside the mask simply report false.
    return tooltip >= 0 && tooltip < kTooltipBits && ((mTooltipFlags >> tooltip) & 1u) != 0;
}

// Stored play time plus the current session, held within the 32-bit range.
uint32_t KYNCharacterComponent::TotalSecondsPlayed() const
{
    // Added as doubles so the sum cannot wrap: 4294967290 and 10 give 4294967295 after limiting,
    // where 32-bit arithmetic would give 4. The limits also matter for the cast, which is
    // undefined for a double out of range.
    const double total = static_cast<double>(mTimePlayed) + static_cast<double>(mSessionSeconds);
    return total >= 4294967295.0 ? UINT32_MAX : total <= 0.0 ? 0u : static_cast<uint32_t>(total);
}

// Releases the object held so far, then takes the new one; a target of 0 just releases. Naming the
// object already held runs both halves, so it is released and taken again.
void KYNCharacterComponent::SetPossessed(KYNOBJID target)
{
    const KYNOBJID self = OwnerID();
    if (mPossessedObject != 0)
    {
        ChangePossession release;
        // An owner of 0 tells the object that nobody possesses it any longer.
        release.ownerID = 0;
        SendToObject(mPossessedObject, release);
        // The tint was applied only for an object other than the character itself, so only then is
        // it undone.
        if (mPossessedObject != self)
        {
            GetPhysicsColorForDebug defaults;
            // Asks for the default colour instead of the present one, which is still the
            // possession tint.
            defaults.requestDefaults = true;
            SendToOwner(defaults);
            SetPhysicsColorForDebug restore;
            restore.red = defaults.red;
            restore.green = defaults.green;
            restore.blue = defaults.blue;
            restore.alpha = defaults.alpha;
            SendToOwner(restore);
        }
    }
    // Set between release and take, so a query during the second half already names the new
    // object.
    mPossessedObject = target;
    if (target != 0)
    {
        ChangePossession take;
        take.ownerID = self;
        SendToObject(target, take);
        if (target != self)
        {
            GetPhysicsColorForDebug current;
            SendToOwner(current);
            SetPhysicsColorForDebug possessing;
            possessing.red = 255;
            possessing.green = 178;
            possessing.blue = 178;
            // The present alpha is kept, so 128 stays 128, but 0 becomes 255 because the tint
            // would otherwise be fully transparent.
            possessing.alpha = current.alpha != 0 ? current.alpha : 255;
            SendToOwner(possessing);
        }
    }
}

// Asks the zone control object for the player's team. Whether anyone answered is not reported:
// without an answer the caller gets the teamID the message started with.
uint32_t KYNCharacterComponent::MinigameTeam(KYNOBJID player) const
{
    MiniGameGetTeam team;
    team.playerID = player;
    SendToObject(KYNGameObjInterface::kZoneControlID, team);
    return team.teamID;
}

// Checks run from cheap to costly: own members first, then a message to the target, then the teams
// from zone control. The target must have PVP on as well, and must not be a teammate.
bool KYNCharacterComponent::IsValidPVPTarget(KYNOBJID target) const
{
    if (target == OwnerID() || !mPVPEnabled)
    {
        return false;
    }
    GetPVPStatus status;
    // A target that does not handle the query is no valid target, whatever its status field holds.
    if (!SendToObject(target, status) || !status.bOn)
    {
        return false;
    }
    MiniGameGetTeam mine;
    mine.playerID = OwnerID();
    // Team 0 means no team. Without this test two players who both have team 0 would pass for
    // teammates and could not fight. If zone control gives no answer, the team check is skipped
    // and the target remains valid.
    if (SendToObject(KYNGameObjInterface::kZoneControlID, mine) && mine.teamID != 0)
    {
        MiniGameGetTeam theirs;
        theirs.playerID = target;
        // Both answers are needed to rule the target out: teams 2 and 2 give false, teams 2 and 3
        // give true.
        if (SendToObject(KYNGameObjInterface::kZoneControlID, theirs) && theirs.teamID == mine.teamID)
        {
            return false;
        }
    }
    return true;
}
