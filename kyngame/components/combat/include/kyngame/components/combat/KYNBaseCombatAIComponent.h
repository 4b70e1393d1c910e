/*
 * Holds combat settings in fields that start at usable defaults, which the template and
 * configuration loads can then replace. The getters return the stored fields unchanged, so what a
 * caller sees depends on which loads have run. Nothing arrives by replication, since the stream
 * reader here is empty.
 */
#pragma once

#include "gamemessages/GameIds.h"
#include "kyngame/KYNComponent.h"
#include "platform/engine/NiPoint3.h"

#include <cstdint>

class GameMessageBase;
class KYNInterfaceTable;

// The client's copy of a non-player character's combat settings: the combat AI itself runs on the server, so
// the component only keeps the settings of the game data and the configuration and reports them, with its
// default combat state, in the object report.
class KYNBaseCombatAIComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 60;
    static constexpr float kDefaultRoundLength = 2.0f;
    static constexpr float kDefaultTetherRadius = 50.0f;
    static constexpr float kDefaultAggroRadius = 30.0f;
    static constexpr float kDefaultSpeed = 15.0f;
    // Negative, so it can't be confused with a real distance; check for it before comparing a
    // distance with either specific range.
    static constexpr float kNoRange = -1.0f;

    // Null table: the owner's.
    explicit KYNBaseCombatAIComponent(int32_t componentID, KYNInterfaceTable* table = nullptr);

    bool LoadDataFromTemplate(bool reload) override;
    void PrepareConfigData(KynNameValue&) override {}
    bool LoadConfigData(const KynNameValue& configData) override;
    // Takes no bits, so the sender must write none for this component, or the next reader of the
    // stream would start at the wrong bit.
    void Unserialize(BitStream&, bool) override {}
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;
    // The registration stays with the owner.
    void Shutdown() override {}

    bool msgGetObjectReportInfo(GameMessageBase& message);

    static const char* CombatStateName(int32_t state);
    static const char* BehaviorTypeName(int32_t behavior);
    static const char* CombatRoleName(int32_t role);

    float GetCombatRoundLength() const { return mCombatRoundLength; }
    float GetMinRoundLength() const { return mMinRoundLength; }
    float GetMaxRoundLength() const { return mMaxRoundLength; }
    float GetCombatStartDelay() const { return mCombatStartDelay; }
    int32_t GetBehaviorType() const { return mBehaviorType; }
    int32_t GetCombatRole() const { return mCombatRole; }
    // Refers to the member itself: copy the point to keep it beyond the component's lifetime.
    const NiPoint3& GetTetherPoint() const { return mTetherPoint; }
    float GetTetherRadius() const { return mTetherRadius; }
    float GetAggroRadius() const { return mAggroRadius; }
    float GetPursuitSpeed() const { return mPursuitSpeed; }
    float GetTetherSpeed() const { return mTetherSpeed; }
    float GetSpecificMinRange() const { return mSpecificMinRange; }
    float GetSpecificMaxRange() const { return mSpecificMaxRange; }

private:
    KYNInterfaceTable& Table() const;

    // Not owned and may be null, so reach the table through Table().
    KYNInterfaceTable* mTable = nullptr;
    KYNOBJID mCurrentTargetID = 0;
    // With the defaults, minimum and maximum are both 2.0, so a length picked between them is 2.0
    // as well.
    float mCombatRoundLength = kDefaultRoundLength;
    float mMinRoundLength = kDefaultRoundLength;
    float mMaxRoundLength = kDefaultRoundLength;
    float mSelectedRoundTime = kDefaultRoundLength;
    float mCombatStartDelay = 0.0f;
    int32_t mCombatState = 0;
    int32_t mBehaviorType = 0;
    int32_t mCombatRole = 0;
    // The world origin, not the object's position, until a tether point is stored.
    NiPoint3 mTetherPoint = NiPoint3::ZERO;
    float mTetherRadius = kDefaultTetherRadius;
    float mAggroRadius = kDefaultAggroRadius;
    float mPursuitSpeed = kDefaultSpeed;
    float mTetherSpeed = kDefaultSpeed;
    float mSpecificMinRange = kNoRange;
    float mSpecificMaxRange = kNoRange;
};
