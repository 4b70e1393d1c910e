#pragma once

#include "kyngame/GameDataReader.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BitStream;
class GetSkillInfo;
class KYNBehavior;
class KYNSkillBehaviorFactory;
class KYNSkillCaster;
class KYNTranslator;
struct BehaviorArgs;
struct SkillInfo;

// One skill as a skill component knows it: its data, its localised name and icon, and the start, stop and
// test of the behaviour tree that carries it out.
class KYNSkill
{
public:
    // {angle in radians, minimum range, maximum range}
    using TacArc = std::array<float, 3>;

    // Null translator: the process's.
    KYNSkill(int32_t skillID, const GameDataReader& reader, KYNSkillBehaviorFactory& behaviors,
             KYNSkillCaster& caster, KYNTranslator* translator = nullptr);

    bool LoadDataFromTemplate();
    int32_t Cast(BehaviorArgs& args, BitStream& stream, int32_t castType);
    void Uncast(BehaviorArgs& args);
    bool IsNeeded(BehaviorArgs& args);
    std::unique_ptr<KYNBehavior> CreateBehavior() const;
    const TacArc& GetTacArc();
    int32_t GetCooldownGroup() const { return mCooldownGroup; }
    float GetCooldown() const { return mCooldown; }
    // The name, imagination cost, cooldown group and cooldown a GetSkillInfo answers.
    void FillSkillInfo(GetSkillInfo& info) const;
    // The same into an entry of a skill list (GetSkills, GetCastableSkills).
    void FillSkillInfo(SkillInfo& entry) const;

    int32_t GetSkillID() const { return mSkillID; }
    int32_t GetBehaviorID() const { return mBehaviorID; }
    int32_t GetImaginationCost() const { return mImaginationCost; }
    const std::u16string& GetName() const { return mName; }
    const std::u16string& GetIconPath() const { return mIconPath; }
    const std::vector<int32_t>& GetOutOfImaginationSkills() const { return mOutOfImaginationSkills; }
    int32_t GetOutOfImaginationEffect() const { return mOutOfImaginationEffect; }
    // The instance id the next cast that passes its cost test takes.
    static int64_t PeekNextInstanceID();

private:
    TacArc ComputeTacArc(int32_t behaviorID, std::vector<int32_t>& visited) const;

    int32_t mSkillID;
    std::u16string mName;
    int32_t mBehaviorID = -1;
    int32_t mImaginationCost = 0;
    int32_t mCooldownGroup = -1;
    std::vector<int32_t> mOutOfImaginationSkills;
    int32_t mOutOfImaginationEffect = -1;
    float mCooldown = 0.0f;
    std::u16string mIconPath;
    TacArc mTacArc{};
    bool mTacArcComputed = false;

    const GameDataReader mReader;
    KYNSkillBehaviorFactory& mBehaviors;
    KYNSkillCaster& mCaster;
    KYNTranslator* mTranslator;
};
