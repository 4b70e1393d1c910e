#pragma once

#include "gamemessages/GameIds.h"
#include "gamemessages/StatusChangeInfo.h"
#include "gamemessages/sEntity.h"
#include "kyngame/KYNComponent.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class GameMessageBase;
class GFxValue;
class KYNInterfaceTable;
class KynQBXMLHelper;

// Gives an object health, armour and imagination, a level and a faction: it answers the stat queries, shows
// the local player's stats in the HUD, tells friend from enemy, applies hits as they arrive, dies, smashes
// into bricks, resurrects and drops loot. The server owns the stats and replicates them; a smash the local
// player predicts is undone when the server does not confirm it in time.
class KYNDestroyableComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 7;
    static constexpr float kPickPriority = 0.2f;
    static constexpr int32_t kEnemyPickType = 7;
    static constexpr float kStatCeiling = 9999.0f;
    static constexpr uint32_t kRecentHitMs = 1000;
    static constexpr uint32_t kTacArcIntervalMs = 1500;
    static constexpr uint32_t kLocalSmashTimeoutMs = 5000;
    static constexpr uint32_t kFadeDeletionDelayMs = 12000;
    static constexpr uint32_t kDefaultResurrectMs = 1333;
    static constexpr uint32_t kAttackStanceTimeoutMs = 15000;
    static constexpr float kAnimationPriority = 1.07f;
    static constexpr float kResurrectHeightOffset = 2.0f;
    static constexpr int32_t kStanceKeepingItem = 6086;
    static constexpr ZIM kNoHelpTemplate = 2306;
    static constexpr int32_t kKillerFactionOwnFacing = 113;
    static constexpr int32_t kMaxCoinsPerDrop = 15;
    static constexpr ZIM kDroppedLootTemplate = 8121;
    static constexpr float kBrickFlyOffThreshold = 0.00001f;
    static constexpr int32_t kHandedOverBrickWeight = 10;

    // Values of deathBehavior.
    static constexpr int32_t kDeathFade = 0;
    static constexpr int32_t kDeathStay = 1;
    static constexpr int32_t kDeathImmediate = 2;
    static constexpr int32_t kDeathInvulnerable = -1;

    // One entry of the process-wide faction table.
    struct FactionEntry
    {
        // The list names friends: every faction not in it is an enemy.
        bool factionListFriendly = false;
        std::set<int32_t> factions;
    };
    using FactionTable = std::unordered_map<int32_t, FactionEntry>;

    // The process-wide smash settings; 0 until a load reads them.
    struct SmashSettings
    {
        float brickFraction = 0.0f;
        int32_t maxBrickCount = 0;
        float minDistance = 0.0f;
        float maxDistance = 0.0f;
    };

    // The time of the last tactical-arc update, shared by the process; it starts at the first update.
    struct TacArcClock
    {
        bool started = false;
        uint32_t lastMs = 0;
    };

    struct TacArcTarget
    {
        bool seen = false;
        bool highlighted = false;
    };

    // What every destroyable of the process shares.
    static FactionTable& GetFactionTable();
    static SmashSettings& GetSmashSettings();
    static std::deque<KYNOBJID>& GetSpawnedBrickIDs();
    // Whether the local player's next attack stance still has to be entered.
    static bool GetAttackStanceFlag();
    static TacArcClock& GetTacArcClock();
    // Forgets all of it, as a fresh client starts.
    static void ResetProcessValues();

    // noTemplate: built without game data (a smashable made from configuration data or by the editor; the
    // component id is then the template number). Null table: the owner's.
    KYNDestroyableComponent(int32_t componentID, bool noTemplate, KYNInterfaceTable* table = nullptr);
    ~KYNDestroyableComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadDataFromTemplate(bool reload) override;
    void PrepareConfigData(KynNameValue&) override {}
    bool LoadConfigData(const KynNameValue& configData) override;
    void Unserialize(BitStream& stream, bool initialUpdate) override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;
    float GetBaseFloat() override { return kPickPriority; }

    // Clamps and stores a new stat record, tells the HUD and the stat triggers; the owner's answer to
    // ReRenderNameBillboard when anything changed, else false.
    bool SetEntity(const sEntity& record, bool initial);

    // Enemy tests and hits.
    bool checkEnemy(int32_t sourceFaction, int32_t targetFaction);
    bool isEnemy(GameMessageBase& message);
    void UpdateTacArcList();
    void UpdateObjListHighLightList();
    void ApplyStatusChangeInfo(StatusChangeInfo& info, bool apply);
    void SendStatusChangeResults(const StatusChangeInfo& info, KYNOBJID attacker);

    // Death, smashing, resurrection and respawn.
    bool die(GameMessageBase& message);
    void PerformSmashableDeath(KYNOBJID killer, float angleY, float angleXZ, float force,
                               const NiPoint3& position, bool fromSmash);
    void PerformEntityDeath(KYNOBJID objectID, int32_t action);
    void UnSmash();
    bool msgResurrect(GameMessageBase& message);
    void ResurrectEntity();
    void GetRespawnData(NiPoint3& position, NiQuaternion& rotation);
    void LoseCoinsUponDeath();

    // Loot and smash bricks.
    void DropNewLoot(int32_t currency, KYNOBJID source, KYNOBJID owner, KYNOBJID lootID, int32_t itemTemplate,
                     bool usePosition, const NiPoint3& position, bool withDeleteTimes);
    NiPoint3 GetLootSpawnPos(KYNOBJID source, bool usePosition, const NiPoint3& position);
    void SetSmashable(bool on);
    uint32_t CalculateNumberOfBricksToSpawn(uint32_t count);
    void StoreSpawnedBrickIDs(const std::vector<KYNOBJID>& ids);

    // Handlers registered with a member.
    bool msgSetOnTeam(GameMessageBase& message);
    bool msgGetObjectReportInfo(GameMessageBase& message);
    bool msgQMAttributesPush(GameMessageBase& message);
    bool msgQMAttributesPull(GameMessageBase& message);
    bool msgQMControlsPull(GameMessageBase& message);

    // The ids the component registers, in order (editor: the world editor is active).
    static std::vector<int32_t> RegisteredMessageIDs(bool editor);

    const sEntity& GetStats() const { return mStats; }
    const sEntity& GetSavedStats() const { return mSavedStats; }
    bool IsDead() const { return mDead; }
    bool IsSmashable() const { return mSmashable; }
    bool IsNoTemplate() const { return mNoTemplate; }
    bool IsNPC() const { return mIsNPC; }
    bool IsLocallySmashed() const { return mLocallySmashed; }
    bool IsClientDeath() const { return mClientDeath; }
    bool IsClientDeathConfirmed() const { return mClientDeathConfirmed; }
    bool IsVisualizationRunning() const { return mVisualizationRunning; }
    bool StartsQBActivator() const { return mStartsQBActivator; }
    bool IsTacArcEnabled() const { return mTacArcEnabled; }
    int32_t GetDeathBehavior() const { return mDeathBehavior; }
    int32_t GetCurrencyIndex() const { return mCurrencyIndex; }
    int32_t GetLootMatrixIndex() const { return mLootMatrixIndex; }
    int32_t GetAttackPriority() const { return mAttackPriority; }
    int32_t GetDamageReduction() const { return mDamageReduction; }
    float GetExplodeFactor() const { return mExplodeFactor; }
    float GetGlobalImmunityTime() const { return mGlobalImmunityTime; }
    uint32_t GetDeathTime() const { return mDeathTime; }
    uint32_t GetResurrectStartTime() const { return mResurrectStartTime; }
    uint32_t GetAttackStanceTime() const { return mAttackStanceTime; }
    uint32_t GetLocalSmashTime() const { return mLocalSmashTime; }
    const std::u16string& GetEnemyPreconditions() const { return mEnemyPreconditions; }
    const std::u16string& GetQBShowBricksGroup() const { return mQBShowBricksGroup; }
    const std::list<uint32_t>& GetRecentHitTimes() const { return mRecentHitTimes; }
    const std::map<KYNOBJID, TacArcTarget>& GetTacArcTargets() const { return mTacArcTargets; }
    KynQBXMLHelper* GetModelHelper() const { return mModelHelper.get(); }

private:
    static void SetAttackStanceFlag(bool value);
    KYNInterfaceTable& Table() const;
    KYNOBJID OwnerID() const;
    ZIM OwnerTemplate() const;
    bool OwnerIsLocalPlayer() const;
    bool OwnerIsHumanPlayer() const;
    KYNOBJID LocalPlayerID() const;
    KYNOBJID ControlledObjectID() const;
    // Hands a message to the owner; true when one of its components answered.
    bool SendToOwner(GameMessageBase& message) const;
    // Wraps a message for another object through the game-object interface.
    bool SendToObject(KYNOBJID target, GameMessageBase& message) const;
    bool ObjectExists(KYNOBJID objectID) const;
    bool PositionOf(KYNOBJID objectID, NiPoint3& position) const;
    bool RotationOf(KYNOBJID objectID, NiQuaternion& rotation) const;
    void SetOwnerVisible(bool visible) const;
    void PostDeleteOwner() const;
    uint16_t CurrentMapID() const;

    bool HandleStatMessage(GameMessageBase& message);
    bool HandleDeathMessage(GameMessageBase& message);
    bool HandleCombatMessage(GameMessageBase& message);
    bool HandleLootMessage(GameMessageBase& message);
    void ReadTemplateRow(bool reload);
    void LoadSmashSettings();
    void SendStatToHUD(const char* name, const char* current, const char* maximum, int32_t value,
                       float maximumValue) const;
    void FillFactionTable();
    void RunTacArc(uint32_t now);
    void RunDeath(uint32_t now);
    void RunAttackStance(uint32_t now);
    bool IsItemEquipped(int32_t templateID) const;
    void OnHit(GameMessageBase& message);
    void WriteLootReport(GFxValue& report) const;

    KYNInterfaceTable* mTable = nullptr;
    // What a frame's run reads of every object, first among the members, in the component's first two lines,
    // the ones the game object's run asks for ahead.
    uint32_t mDeathTime = 0;
    uint32_t mResurrectStartTime = 0;
    uint32_t mAttackStanceTime = 0;
    uint32_t mLocalSmashTime = 0;
    bool mTacArcEnabled = false;
    bool mVisualizationRunning = false;
    bool mLocallySmashed = false;
    std::list<uint32_t> mRecentHitTimes;
    sEntity mStats;
    sEntity mSavedStats;
    int32_t mDeathBehavior = -1;
    int16_t mLastKillType = 0;
    std::map<KYNOBJID, TacArcTarget> mTacArcTargets;
    bool mHasDeathEffect = false;
    bool mDead = false;
    bool mIsNPC = false;
    bool mOnTeam = false;
    bool mFactionFromConfig = false;
    bool mLoseCoinsOnDeath = true;
    bool mSmashable = false;
    bool mSmashableFromConfig = false;
    int32_t mCurrencyIndex = -1;
    int32_t mLootMatrixIndex = -1;
    bool mLootMatrixFromConfig = false;
    int32_t mAttackPriority = 1;
    float mExplodeFactor = 1.0f;
    std::u16string mEnemyPreconditions;
    int32_t mDamageReduction = 0;
    float mGlobalImmunityTime = 0.0f;
    bool mNoTemplate = false;
    std::u16string mRespawnGroup;
    bool mRespawnFindClosest = true;
    bool mStartsQBActivator = false;
    std::u16string mQBShowBricksGroup;
    bool mClientDeath = false;
    bool mClientDeathConfirmed = false;
    std::unique_ptr<KynQBXMLHelper> mModelHelper;
};
