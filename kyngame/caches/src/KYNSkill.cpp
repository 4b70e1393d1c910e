#include "kyngame/KYNSkill.h"

#include "client/KYNTranslator.h"
#include "database/KYNDBRowAccessors.h"
#include "kyngame/BehaviorContext.h"
#include "kyngame/CacheText.h"
#include "kyngame/KYNSkillBehavior.h"
#include "kyngame/KYNSkillBehaviorFactory.h"
#include "kyngame/KYNSkillCaster.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynTextHelpers.h"

#include <algorithm>
#include <map>

namespace
{

constexpr const char16_t* kDefaultIcon = u"..\\..\\textures\\ui\\inventory\\misc\\Compactdisk.dds";

// Casts on the main thread alone number themselves from here.
uint64_t gNextSkillHandle = 1;

float ParameterOrZero(const std::map<std::u16string, float>& parameters, const char16_t* name)
{
    const auto found = parameters.find(name);
    return found == parameters.end() ? 0.0f : found->second;
}

} // namespace

KYNSkill::KYNSkill(int32_t skillID, const GameDataReader& reader, KYNSkillBehaviorFactory& behaviors,
                   KYNSkillCaster& caster, KYNTranslator* translator)
    : mSkillID(skillID), mIconPath(kDefaultIcon), mReader(reader), mBehaviors(behaviors), mCaster(caster),
      mTranslator(translator)
{
}

uint64_t KYNSkill::PeekNextHandle()
{
    return gNextSkillHandle;
}

bool KYNSkill::LoadDataFromTemplate()
{
    const auto row = mReader.ReadRow(u"SkillBehavior", u"skillID", mSkillID);
    mBehaviorID = -1;
    if (row != nullptr)
    {
        KYNTranslator& translator = mTranslator != nullptr ? *mTranslator : GetKYNTranslator();
        translator.Localize(u"SkillBehavior", u"name", mSkillID, mName, nullptr);
        GetDBValueInt32(row.get(), u"SkillBehavior", u"behaviorID", mBehaviorID);
        GetDBValueInt32(row.get(), u"SkillBehavior", u"imaginationcost", mImaginationCost);
        GetDBValueFloat(row.get(), u"SkillBehavior", u"cooldown", mCooldown);
        std::u16string oomSkills;
        GetDBValueWString(row.get(), u"SkillBehavior", u"oomSkillID", oomSkills);
        if (!oomSkills.empty())
        {
            mOutOfImaginationSkills.clear();
            std::vector<std::u16string> pieces;
            TokenizeWString(pieces, oomSkills, u",;:");
            for (const std::u16string& piece : pieces)
            {
                mOutOfImaginationSkills.push_back(WideTextToInt32(piece));
            }
        }
        mOutOfImaginationEffect = -1;
        GetDBValueInt32(row.get(), u"SkillBehavior", u"oomBehaviorEffectID", mOutOfImaginationEffect);
        mCooldownGroup = -1;
        GetDBValueInt32(row.get(), u"SkillBehavior", u"cooldowngroup", mCooldownGroup);
        int32_t icon = -1;
        GetDBValueInt32(row.get(), u"SkillBehavior", u"skillIcon", icon);
        if (icon != -1)
        {
            const auto iconRow = mReader.ReadRow(u"Icons", u"IconID", icon);
            GetDBValueWString(iconRow.get(), u"Icons", u"IconPath", mIconPath);
        }
    }
    return mBehaviorID != -1;
}

std::unique_ptr<KYNSkillBehavior> KYNSkill::CreateBehavior() const
{
    return mBehaviors.CreateBehavior(mBehaviorID);
}

int32_t KYNSkill::Cast(BehaviorContext& context, BitStream& stream, int32_t castType)
{
    std::unique_ptr<KYNSkillBehavior> tree = CreateBehavior();
    if (tree == nullptr)
    {
        return -1;
    }
    const int32_t imagination = mCaster.GetImagination(context.casterID);
    int32_t result = -1;
    if (!context.checkCost || imagination >= mImaginationCost)
    {
        if (mImaginationCost > 0)
        {
            mCaster.ModifyImagination(context.casterID, -mImaginationCost, KYNSkillCaster::kKeepLocal);
        }
        context.skillID = mSkillID;
        context.skillHandle = gNextSkillHandle++;
        if (!tree->IsNeeded(context))
        {
            return -2;
        }
        result = tree->cast(context, stream);
        if (result != 0 && castType != 1)
        {
            tree->uncast(context);
        }
    }
    else if (mImaginationCost > 0)
    {
        mCaster.SkillFailure(context.casterID, -1);
    }
    return result;
}

void KYNSkill::Uncast(BehaviorContext& context)
{
    if (std::unique_ptr<KYNSkillBehavior> tree = CreateBehavior())
    {
        tree->uncast(context);
    }
}

bool KYNSkill::IsNeeded(BehaviorContext& context)
{
    std::unique_ptr<KYNSkillBehavior> tree = CreateBehavior();
    return tree != nullptr && tree->IsNeeded(context);
}

const KYNSkill::TacArc& KYNSkill::GetTacArc()
{
    if (!mTacArcComputed)
    {
        std::vector<int32_t> visited;
        mTacArc = ComputeTacArc(mBehaviorID, visited);
        mTacArcComputed = true;
    }
    return mTacArc;
}

KYNSkill::TacArc KYNSkill::ComputeTacArc(int32_t behaviorID, std::vector<int32_t>& visited) const
{
    // Delays that lead back to themselves would recurse for ever; such a chain has no arc.
    if (std::find(visited.begin(), visited.end(), behaviorID) != visited.end())
    {
        GetKynLogger().LogF(3, u"Skill %d: behavior %d leads back to itself, no tactical arc", mSkillID,
                            behaviorID);
        return {0.0f, 0.0f, 0.0f};
    }
    visited.push_back(behaviorID);
    const std::unique_ptr<KYNSkillBehavior> tree = mBehaviors.CreateBehavior(behaviorID);
    if (tree == nullptr)
    {
        return {0.0f, 0.0f, 0.0f};
    }
    const std::map<std::u16string, float> parameters = tree->getParameters();
    switch (tree->GetTemplateID())
    {
    case KYNSkillBehavior::kTacArcTemplate:
        return {ParameterOrZero(parameters, u"angle") * 3.1415927f / 180.0f,
                ParameterOrZero(parameters, u"min range"), ParameterOrZero(parameters, u"max range")};
    case KYNSkillBehavior::kAttackDelayTemplate:
    {
        const auto action = parameters.find(u"action");
        // The id is a parameter value: one that names no 32-bit id leads nowhere.
        if (action == parameters.end() ||
            !(action->second > -2147483648.0f && action->second < 2147483648.0f))
        {
            return {0.0f, 0.0f, 0.0f};
        }
        return ComputeTacArc(static_cast<int32_t>(action->second), visited);
    }
    case KYNSkillBehavior::kNPCCombatSkillTemplate:
        return {0.0f, ParameterOrZero(parameters, u"min range"), ParameterOrZero(parameters, u"max range")};
    default:
        return {0.0f, 0.0f, 0.0f};
    }
}

void KYNSkill::FillSkillInfo(SkillInfo& entry) const
{
    entry.name = mName;
    entry.imaginationCost = mImaginationCost;
    entry.cooldownGroup = mCooldownGroup;
    entry.cooldown = mCooldown;
}
