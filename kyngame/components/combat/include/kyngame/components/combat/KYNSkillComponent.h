#pragma once

#include "kyngame/BehaviorArgs.h"
#include "kyngame/GameDataReader.h"
#include "kyngame/KYNComponent.h"
#include "kyngame/KYNSkill.h"
#include "kyngame/KYNSkillCaster.h"

#include "gamemessages/SkillInfo.h"

#include "gamemessages/GameIds.h"
#include "kynutil/KynLifetime.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class BitStream;
class CastSkill;
class EmoteDataCache;
class GameMessageBase;
class GFxValue;
class KYNInterfaceTable;
class KYNSkillBehaviorFactory;
class KYNTranslator;
class StartSkill;

// Where a skill component reads and sends; null members: the process's.
struct KYNSkillComponentServices
{
    KYNInterfaceTable* table = nullptr;
    KYNSkillBehaviorFactory* behaviors = nullptr;
    GameDataReader reader;
    KYNTranslator* translator = nullptr;
    EmoteDataCache* emotes = nullptr;
};

// What a game object can cast: its skills and the current one, the skill and global cooldowns with the attack
// speed, the casts that run the skills' behaviour trees over a stream (the local cast that tells the server,
// the server's echoes, the syncs that finish waiting behaviours), the emotes it plays and the block it holds.
class KYNSkillComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 9;
    static constexpr int32_t kDefaultSkill = 130;
    static constexpr float kDefaultGlobalCooldown = 0.25f;
    // Outstanding behaviours wait this much longer than their own wait.
    static constexpr uint32_t kBehaviorTimeoutMarginMS = 40000;
    static constexpr uint32_t kTimeoutSweepMS = 2000;
    static constexpr int32_t kMaxAttackSpeed = 1000;
    static constexpr int32_t kEveryAttackType = 255;
    // The charge a charging skill keeps on its caster.
    static constexpr int32_t kChargingEffectType = 43;

    // Running cooldowns are kept by skill, or by group for the skills of a cooldown group; skill keys order
    // before group keys.
    struct CooldownKey
    {
        bool isGroup = false;
        int32_t id = 0;
        bool operator<(const CooldownKey& other) const
        {
            return isGroup != other.isGroup ? !isGroup : id < other.id;
        }
        bool operator==(const CooldownKey& other) const { return isGroup == other.isGroup && id == other.id; }
    };

    struct SkillEntry
    {
        std::unique_ptr<KYNSkill> skill;
        CooldownKey cooldownKey;
        int32_t castType = 0;
        bool temporary = false;
        uint8_t referenceCount = 1;
        int32_t aiCombatWeight = 0;
    };

    // A behaviour of an echoed cast that waits for the server's sync.
    struct OutstandingBehavior
    {
        int32_t behaviorID = 0;
        uint32_t startTimeMS = 0;
        uint32_t timeoutMS = 0;
        BehaviorArgs args;
        int32_t templateID = 0;
    };

    // An echoed cast that still has outstanding behaviours.
    struct SkillInstance
    {
        int32_t skillID = 0;
        int32_t castType = 0;
        std::map<uint32_t, OutstandingBehavior> outstanding;
    };

    // The block a blocking skill holds up.
    struct BlockData
    {
        int32_t skillID = 0;
        int32_t breakAction = 0;
        int32_t blockingTypes = 0;
        bool blocking = false;
        int32_t attacksLeft = 0;

        // Ends the caster's charges and runs the break action once, cast and undone.
        void PlayBreakAction(KYNInterfaceTable& table, KYNSkillBehaviorFactory& behaviors, KYNOBJID casterID,
                             uint32_t handle) const;
    };

    using Services = KYNSkillComponentServices;

    // localPlayer: the object's creation request made it the local player's character.
    explicit KYNSkillComponent(bool localPlayer, Services services = Services());
    ~KYNSkillComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadDataFromTemplate(bool force) override;
    bool LoadConfigData(const KynNameValue& configData) override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;

    // The ids Startup registers, in their order.
    static std::vector<int32_t> RegistrationOrder();

    bool FindSkill(int32_t skillID, KYNSkill*& skill) const;
    CooldownKey GetCooldownKey(const KYNSkill& skill) const;
    float GetCooldownRemaining(int32_t skillID) const;
    float StartCooldown(const CooldownKey& key, float seconds);
    void UpdateUICooldown(int32_t skillID, float seconds);
    void vSetCurrentSkillToDefault();
    uint32_t NextHandle() { return ++mHandleCounter; }

    // The UI callbacks of the local player.
    void GetActionBarSkills(const GFxValue& arguments, GFxValue& reply);
    void SelectActiveSkill(const GFxValue& arguments);

    const std::map<int32_t, SkillEntry>& GetSkillList() const { return mSkills; }
    const std::map<CooldownKey, float>& GetCooldowns() const { return mCooldowns; }
    const std::map<uint32_t, SkillInstance>& GetSkillInstances() const { return mInstances; }
    const std::vector<int32_t>& GetClientDisabledSkills() const { return mClientDisabled; }
    const BlockData& GetBlockData() const { return mBlock; }
    int32_t GetCurrentSkill() const { return mCurrentSkill; }
    float GetGlobalCooldown() const { return mGlobalCooldown; }
    float GetGlobalCooldownRemaining() const { return mGlobalCooldownRemaining; }
    uint32_t GetHandleCounter() const { return mHandleCounter; }
    // The liveness the UI delegates carry: a call the UI still holds after the component is gone is dropped.
    const KynLifetime& GetUILifetime() const { return mUILifetime; }

private:
    struct Registrations;
    // The caster seam of the component's skills: the owner's imagination and its failure notice.
    class OwnerCaster : public KYNSkillCaster
    {
    public:
        explicit OwnerCaster(KYNSkillComponent& component) : mComponent(component) {}
        int32_t GetImagination(uint64_t casterID) override;
        void ModifyImagination(uint64_t casterID, int32_t amount, uint32_t flags) override;
        void SkillFailure(uint64_t casterID, int32_t skillenum) override;

    private:
        KYNSkillComponent& mComponent;
    };

    KYNInterfaceTable& Table() const;
    KYNSkillBehaviorFactory& Behaviors() const;
    KYNTranslator& Translator() const;
    KYNOBJID OwnerID() const;
    bool OwnerIsLocalPlayer() const;
    bool OwnerIsDead() const;
    // A game message to the owner directly (its other components answer), or to another object through the
    // game-object interface; whether anyone handled it.
    bool SendTo(KYNOBJID objectID, GameMessageBase& message) const;
    void SendUI(const char* name, GFxValue&& args) const;
    void SendSetActiveSkill(int32_t skillID) const;
    std::unique_ptr<KYNSkill> MakeSkill(int32_t skillID);
    void ClearSkills();
    // The ObjectSkills rows of a template as {skillID, castOnType, AICombatWeight}, in the order read.
    std::vector<SkillInfo> ReadObjectSkills(int32_t templateID) const;

    // The skill list (24.105).
    bool AddSkillEntry(int32_t skillID, int32_t castType, int32_t aiCombatWeight, bool temporary);
    bool msgAddSkill(GameMessageBase& message);
    bool msgRemoveSkill(GameMessageBase& message);
    bool msgPlayerReady(GameMessageBase& message);
    bool msgAddedToWorld(GameMessageBase& message);
    bool msgGetPickupSkills(GameMessageBase& message);
    bool msgGetFactionSkill(GameMessageBase& message);
    bool msgAddSkillToClientDisabledList(GameMessageBase& message);
    bool msgRemSkillFromClientDisabledList(GameMessageBase& message);
    bool msgToggleSkillDebugging(GameMessageBase& message);
    bool msgGetObjectReportInfo(GameMessageBase& message);
    void GetConfigData(GameMessageBase& message) const;
    float GetSkillCooldown(int32_t skillID) const;
    void ModifySkillCooldown(GameMessageBase& message);
    // The skill's members for the UI, with bIsActive after the id when active is given.
    void SkillListUIObject(const KYNSkill& skill, GFxValue& object, const bool* active) const;

    // Casting, echoes and syncs (24.106).
    void CastActiveSkill(GameMessageBase& message);
    bool CanCastCurrentSkill(const KYNSkill& skill);
    bool ClientCastSkillPreReqs(CastSkill& cast);
    bool OwnerHasCharge();
    bool msgCastSkill(GameMessageBase& message);
    void SendStartSkill(const CastSkill& cast, const BitStream& stream, uint32_t handle);
    // The args of a cast for another component: deciding (CastLocalSkill) or replaying (EchoLocalSkill).
    BehaviorArgs LocalCastArgs(KYNOBJID originatorID, KYNOBJID targetID, bool deciding);
    bool msgCastLocalSkill(GameMessageBase& message);
    bool msgEchoLocalSkill(GameMessageBase& message);
    bool msgEchoStartSkill(GameMessageBase& message);
    bool msgStartSkill(StartSkill& start);
    std::unique_ptr<KYNSkill> LoadTemporarySkill(int32_t skillID, int32_t castType);
    bool msgGetBehaviorHandle(GameMessageBase& message);
    bool msgAddOutstandingBehavior(GameMessageBase& message);
    bool msgEchoSyncSkill(GameMessageBase& message);
    bool msgSyncSkill(const std::string& bitStream, uint32_t skillHandle, uint32_t behaviorHandle);
    void CheckPausedBehaviorTimeouts(uint32_t now);
    void UncastSkill(GameMessageBase& message);
    bool msgIsSkillNeeded(GameMessageBase& message);
    bool msgReleaseChargedSkill(GameMessageBase& message);
    void SkillFailureNotice(int32_t skillenum);
    void SkillFailureChangeActiveSkill();
    bool msgDoClientProjectileImpact(GameMessageBase& message);
    void SendCasterDead(KYNOBJID targetID, uint32_t skillHandle) const;

    // Emotes and blocking (24.107).
    bool msgPlayEmote(GameMessageBase& message);
    void OnEmotePlayed(KYNOBJID targetID, int32_t emoteID);
    void SetBlocking(GameMessageBase& message);
    void GetBlocking(GameMessageBase& message) const;
    void UpdateBlocking(GameMessageBase& message);

    Services mServices;
    OwnerCaster mCaster;
    std::map<int32_t, SkillEntry> mSkills;
    std::map<CooldownKey, float> mCooldowns;
    std::map<uint32_t, SkillInstance> mInstances;
    std::set<int32_t> mActiveSkills;
    std::vector<int32_t> mClientDisabled;
    uint32_t mLastTimeoutSweep = 0;
    float mGlobalCooldown = kDefaultGlobalCooldown;
    float mGlobalCooldownRemaining = 0.0f;
    bool mLocalPlayer;
    uint32_t mHandleCounter = 0;
    BlockData mBlock;
    int32_t mCurrentSkill = 0;
    int32_t mAttackSpeed = 0;
    bool mUICallbacksRegistered = false;
    KynLifetime mUILifetime;
};
