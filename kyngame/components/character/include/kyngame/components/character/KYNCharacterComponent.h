#pragma once

#include "kyngame/components/character/KYNMannikComponent.h"
#include "kyngame/components/character/SmashableChainRecord.h"

#include "gamemessages/GameIds.h"
#include "gamemessages/KynZoneID.h"
#include "kynutil/KynLifetime.h"
#include "kynutil/KynNameValue.h"
#include "platform/engine/NiPoint3.h"

#include <cfloat>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>

class BitStream;
class Die;
class GFxValue;
class KYNMsg5002;
class SendActivitySummaryLeaderboardData;
class SetCurrency;

// A player character, the local player's or a replicated one: coins and wallet, rights, guild, PVP,
// activity, respawn checkpoint, time played, votes, emotes, visited maps and their statistics, tooltips,
// possession and the smash chain in progress. It fills them from the configuration the server sends, the
// replicated state and game messages, answers the character's queries and, for the local player, drives the
// player's UI.
class KYNCharacterComponent : public KYNMannikComponent
{
public:
    static constexpr int32_t kComponentType = 4;
    static constexpr float kPickPriority = 0.5f;
    static constexpr int32_t kPickTypeHumanPlayer = 5;
    static constexpr float kProximityRadius = 30.0f;
    static constexpr int32_t kDefaultVotesPerDay = 3;
    // The source of coins picked up from the ground, the only one the UI animates from a starting point.
    static constexpr int32_t kSourceBrick = 11;
    // Dirty flags of the replicated blocks.
    static constexpr uint32_t kDirtyGM = 0x4;
    static constexpr uint32_t kDirtyActivity = 0x10;
    static constexpr uint32_t kDirtyGuild = 0x40;
    // The longest guild name the replicated state carries.
    static constexpr uint32_t kMaxGuildNameLength = 32;
    static constexpr const char16_t* kStatNames[] = {u"QuickBuildsCompleted", u"EnemiesSmashed",
                                                     u"CoinsCollected", u"BricksCollected",
                                                     u"AchievementsCompleted"};

    // Null table: the process's; null colours: the process's avatar colour table.
    explicit KYNCharacterComponent(KYNInterfaceTable* table = nullptr,
                                   const KYNMannikColors* colours = nullptr);
    ~KYNCharacterComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    // Loads the process's smashable chain table (emptied first on reload); the appearance row is not read.
    bool LoadDataFromTemplate(bool reload) override;
    bool LoadConfigData(const KynNameValue& configData) override;
    void Unserialize(BitStream& stream, bool initialUpdate) override;
    void OnLeaveScope() override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;
    float GetBaseFloat() override { return kPickPriority; }

    // The writer of the replicated state that Unserialize reads; nothing in the client sends it.
    void Serialize(BitStream& stream, bool initialUpdate, uint32_t dirtyFlags);
    // True when the owner is the local player and the respawn timer was started.
    bool SetupRespawn(const Die* message);
    void setCurrency(const SetCurrency& message, bool force);
    void OnActivityChanged(int32_t previousActivity);

    // The UI handlers of the local player: the movie reports a finished controls tutorial, or asks for the
    // context menu of a player it names.
    void HandleSetTutorialFlagFromUI(const GFxValue& arguments);
    void OnRequestPlayerContextMenu(const GFxValue& arguments);

    // What the local player may interact with: the scan of the objects near the player every half second,
    // the selection it makes and its icons, the current interaction and its end, clicks and key presses on
    // objects, and the context menu of another player.
    void CheckForInteractions(uint32_t nowMs);
    void UpdateObjectsByProximity();
    // False for an object that has no scene node to measure from.
    bool IsInteractionWithinRange(KYNOBJID id) const;
    void SetInteraction(KYNOBJID id);
    void SetInteractionPlayer(KYNOBJID id);
    void SetupInteractionIcon(KYNOBJID id, bool show, bool player) const;
    // id becomes the object the click is forwarded to, when it forwards clicks.
    void HandleMouseInteraction(KYNOBJID& id);
    void HandleMouseNonInteraction(KYNOBJID id);
    void HandleCharacterClick(KYNOBJID id);
    void CallPlayerContextMenu(const std::u16string& name, bool isGhosted, KYNOBJID playerID);
    bool msgSetPlayerInteraction(GameMessageBase& message);
    // False once the end is accepted, so that the other listeners hear it too.
    bool msgTerminateInteraction(GameMessageBase& message);
    bool msgSetPickingTarget(GameMessageBase& message);

    // First-time help, timed tooltips and the property notices.
    void ShowFirstTimeHelp(int32_t id);
    void DisplayGenericTooltip(int32_t timeMs, const std::u16string& text) const;
    bool OnPropertyNeedsGMAttention(GameMessageBase& message);
    bool OnPropertyVisibilityChanged(GameMessageBase& message);
    bool msgModularBuildBegin(GameMessageBase& message);
    bool msgModularBuildEnd(GameMessageBase& message);

    // The activity leaderboard from the server's result rows, and the zone summary screen; now is the
    // calendar time in seconds the "last played" texts count from.
    void UpdateLeaderboardUIInformation(const SendActivitySummaryLeaderboardData& message);
    void UpdateLeaderboardUIInformation(const SendActivitySummaryLeaderboardData& message, int64_t now);
    bool OnDisplayZoneSummary(GameMessageBase& message);
    // "TODAY", "YESTERDAY" or "days_ago" with the whole days, localised.
    static std::u16string LastPlayedText(int64_t secondsAgo);

    bool OnSmashedObject(GameMessageBase& message);
    bool msgUpdateReputation(GameMessageBase& message);
    bool msgGetObjectReportInfo(GameMessageBase& message);

    // The source names the UI gets with a currency change; "none" for a number outside 0-11.
    static const char* CurrencySourceName(int32_t source);
    // "PlayerZoneData[<map>].<name>".
    static std::u16string ZoneStatKey(int32_t mapID, const std::u16string& statName);
    // The process's votes a day, read once from the world settings.
    static int32_t GetVotesPerDay();
    // The process's smashable chains.
    static const std::list<SmashableChainRecord>& GetSmashableChains();

    int64_t GetCurrency() const { return mCurrency; }
    int64_t GetCurrencyMax() const { return mCurrencyMax; }
    int64_t GetPendingCurrency() const { return mPendingCurrency; }
    uint64_t GetTooltipFlags() const { return mTooltipFlags; }
    int32_t GetVotesLeft() const { return mVotesLeft; }
    uint32_t GetTimePlayed() const { return mTimePlayed; }
    bool IsGM() const { return mIsGM; }
    uint8_t GetGMLevel() const { return mGMLevel; }
    uint8_t GetEditorLevel() const { return mEditorLevel; }
    bool IsPVPEnabled() const { return mPVPEnabled; }
    bool RequiresRename() const { return mRequiresRename; }
    uint64_t GetGuildID() const { return mGuildID; }
    const std::u16string& GetGuildName() const { return mGuildName; }
    const std::u16string& GetLastCustomBuild() const { return mLastCustomBuild; }
    int32_t GetCurrentActivity() const { return mCurrentActivity; }
    bool IsRebuildEffectPlaying() const { return mRebuildEffectPlaying; }
    KYNOBJID GetPossessedObject() const { return mPossessedObject; }
    int64_t GetAccountID() const { return mAccountID; }
    int64_t GetLastLogout() const { return mLastLogout; }
    int64_t GetLastPropModDisplayTime() const { return mLastPropModDisplayTime; }
    int64_t GetReputation() const { return mReputation; }
    bool NeedsTransition() const { return mNeedsTransition; }
    bool IsCheckingResurrection() const { return mCheckResurrection; }
    bool IsDeadFlagSet() const { return mIsDead; }
    int32_t GetTimesRequestedSmash() const { return mTimesRequestedSmash; }
    const std::set<uint16_t>& GetVisitedMaps() const { return mVisitedMaps; }
    const std::set<int32_t>& GetUnlockedEmotes() const { return mUnlockedEmotes; }
    const std::list<uint16_t>& GetZoneStatMaps() const { return mZoneStatMaps; }
    const KynZoneID& GetPreviousZone() const { return mPreviousZone; }
    const KYNMsg5002* GetProximityQuery() const { return mProximityQuery.get(); }
    KYNOBJID GetCurrentInteraction() const { return mCurrentInteraction; }
    KYNOBJID GetSelectedPotentialInteraction() const { return mSelectedPotentialInteraction; }
    KYNOBJID GetSelectedInteractionPlayer() const { return mSelectedInteractionPlayer; }
    KYNOBJID GetInteractionTarget() const { return mInteractionTarget; }
    // The objects told they are near the player.
    const std::map<KYNOBJID, bool>& GetProximitySet() const { return mProximitySet; }
    const SmashableChainRecord* GetActiveChain() const { return mActiveChain; }

    // The liveness its UI delegates carry: a registration the UI still holds after the component is gone is
    // never called.
    const KynLifetime& GetUILifetime() const { return mUILifetime; }

private:
    KynLifetime mUILifetime;
    // The replicated state as read, applied only when the whole of it was there.
    struct ReplicaState;

    bool IsLocal() const;
    KYNOBJID OwnerID() const;
    bool SendToOwner(GameMessageBase& message) const;
    bool SendToObject(KYNOBJID target, GameMessageBase& message) const;
    uint16_t CurrentMapID() const;
    KYNOBJID ZoneControlID() const;
    void ReRenderNameBillboard() const;
    void DeliverToCharacters(GameMessageBase& message) const;
    void SendUIMessage(const char* name, GFxValue&& args) const;
    void ShowChain(bool show) const;
    static void GetVotesPerDayFrom(KYNInterfaceTable* table);
    // The standard wide-text-to-integer reading: leading blanks, a sign, digits; 0 without digits,
    // saturated at the 32-bit range.
    static int32_t WideToInt(const std::u16string& text);
    bool IsTooltipBitSet(int32_t tooltip) const;
    // The seconds played before this session and in it, cut toward zero.
    uint32_t TotalSecondsPlayed() const;

    bool HandleStateMessage(GameMessageBase& message);
    // The local player's displays, zone travel, build mode and match reports.
    bool HandleUIMessage(GameMessageBase& message);
    // The selection the scan or a click asks for: an object only when the player may interact and it is in
    // reach, and the player always.
    void SelectPotentialInteraction(KYNOBJID interaction, KYNOBJID interactionPlayer);
    // Whether the owner is free to interact (not stunned).
    bool CanInteract() const;
    // The icon of a newly selected object, unless it does not want one.
    void ShowWantedInteractionIcon(KYNOBJID id, bool player) const;
    void SendChatLine(int32_t channel, const std::u16string& text) const;
    void OnAddedToWorld();
    void OnPlayerReady();
    bool IsBuildModeActive() const;
    bool IsTransferRefused(uint16_t zoneID) const;
    void StartZoneTransfer(uint16_t zoneID, bool checkAllowed);
    void ShowLoadingScreen(bool visible) const;
    void PauseForTransfer(bool paused);
    void ToggleBuildMode(int32_t action, bool buildInWorld);
    bool IsFlagSet(int32_t flagID) const;
    void SetPlayerFlag(int32_t flagID) const;
    void ShowControlsTutorial(const char* type) const;
    void ShowScoreTip(int32_t gameID) const;
    void SetPossessed(KYNOBJID target);
    bool IsValidPVPTarget(KYNOBJID target) const;
    uint32_t MinigameTeam(KYNOBJID player) const;
    void WriteConfigData(KynNameValue& config) const;
    bool ReadReplicaState(BitStream& stream, bool initialUpdate, ReplicaState& state) const;
    void ApplyReplicaState(const ReplicaState& state, bool initialUpdate);
    void EndChain();
    void RunChainTimeLimit(uint32_t timeMs);

    KYNOBJID mCurrentInteraction = 0;
    KYNOBJID mSelectedPotentialInteraction = 0;
    KYNOBJID mSelectedInteractionPlayer = 0;
    KYNOBJID mPlayerTarget = 0;
    KYNOBJID mInteractionTarget = 0;
    uint64_t mGuildID = 0;
    KYNOBJID mPossessedObject = 0;
    int64_t mCurrencyMax = INT64_MAX;
    int64_t mCurrency = 0;
    int64_t mPendingCurrency = 0;
    uint64_t mTooltipFlags = 0;
    int64_t mVoteDate = 0;
    int64_t mAccountID = 0;
    int64_t mLastLogout = 0;
    int64_t mLastPropModDisplayTime = 0;
    int32_t mTimesRequestedSmash = 0;
    uint32_t mTimePlayed = 0;
    int32_t mVotesLeft = 0;
    bool mIsGM = false;
    bool mEditorEnabled = false;
    bool mRequiresRename = false;
    bool mTooltipsDisabled = false;
    bool mPlayerReady = false;
    bool mRebuildEffectPlaying = false;
    bool mPVPEnabled = false;
    uint8_t mGMLevel = 0;
    uint8_t mEditorLevel = 0;
    std::u16string mGuildName;
    std::u16string mLastCustomBuild;
    int64_t mReputation = 0;
    float mSessionSeconds = 0.0f;
    bool mRespawnPromptAllowed = true;
    int32_t mCurrentActivity = 0;
    KYNOBJID mActivityObject = 0;
    NiPoint3 mRespawnPosition;
    // w, x, y, z.
    float mRespawnRotation[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    std::unique_ptr<KYNMsg5002> mProximityQuery;
    const SmashableChainRecord* mActiveChain = nullptr;
    int32_t mChainLevel = 0;
    float mChainProgress = 0.0f;
    bool mCheckResurrection = false;
    uint32_t mChainLevelStart = 0;
    std::set<uint16_t> mVisitedMaps;
    KynZoneID mPreviousZone;
    NiPoint3 mPreviousPosition{FLT_MAX, FLT_MAX, FLT_MAX};
    // x, y, z, w; only the configuration sets it.
    float mPreviousRotation[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::set<int32_t> mUnlockedEmotes;
    std::list<uint16_t> mZoneStatMaps;
    KynNameValue mZoneStats;
    bool mIsDead = false;
    bool mNeedsTransition = false;
    uint32_t mLastInteractionCheck = 0;
    // The objects told they are near the player, each marked when the scan finds it again.
    std::map<KYNOBJID, bool> mProximitySet;
};
