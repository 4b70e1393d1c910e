/*
 * Loads one skill from the database and runs it through a behavior tree made by the factory.
 * LoadDataFromTemplate has to come first, since casting, the need check and the tactical arc all
 * start from the behavior id it reads. No tree is kept between calls: each operation builds its
 * own and drops it on return. Cast checks and charges the imagination cost, stamps the arguments
 * with the skill and a fresh instance number, and then hands them to the tree. The arc is worked
 * out from tree parameters on first request and cached.
 */
#include "kyngame/KYNSkill.h"

#include "client/KYNTranslator.h"
#include "database/KYNDBRowAccessors.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/CacheText.h"
#include "kyngame/KYNBehavior.h"
#include "kyngame/KYNSkillBehaviorFactory.h"
#include "kyngame/KYNSkillCaster.h"
#include "kynutil/KynLogger.h"

#include "gamemessages/GetSkillInfo.h"
#include "gamemessages/SkillInfo.h"
#include "kynutil/KynTextHelpers.h"

#include <algorithm>
#include <map>

namespace
{

// Stays in place when the skill row names no icon.
constexpr const char16_t* kDefaultIcon = u"..\\..\\textures\\ui\\inventory\\misc\\Compactdisk.dds";

// Casts on the main thread alone number themselves from here.
int64_t gNextSkillInstanceID = 1;

float ParameterOrZero(const KYNBehavior::Parameters& parameters, const char16_t* name)
{
    return GetParameter(parameters, name, 0.0f);
}

} // namespace

// The translator may be null, in which case loading uses the global one.
KYNSkill::KYNSkill(int32_t skillID, const GameDataReader& reader, KYNSkillBehaviorFactory& behaviors,
                   KYNSkillCaster& caster, KYNTranslator* translator)
    : mSkillID(skillID), mIconPath(kDefaultIcon), mReader(reader), mBehaviors(behaviors), mCaster(caster),
      mTranslator(translator)
{
}

// Reads the counter without advancing it. The number is the one the next cast to pass its cost
// check will take.
int64_t KYNSkill::PeekNextInstanceID()
{
    return gNextSkillInstanceID;
}

// Returns whether a behavior id was found. The id is reset before the row is tested, so a missing
// row gives false even after an earlier successful load; the other fields then keep their values.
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
        // An empty column leaves the present list alone; a filled one replaces it instead of
        // adding to it.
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
        // Reset before reading so that a value from an earlier load cannot remain when the column
        // yields nothing.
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

// The caller owns the new tree and has to be ready for a null pointer.
std::unique_ptr<KYNBehavior> KYNSkill::CreateBehavior() const
{
    return mBehaviors.CreateBehavior(mBehaviorID);
}

// Returns -1 when there is no tree or too little imagination, -2 when the tree says it is not
// needed, and otherwise the tree's own result.
int32_t KYNSkill::Cast(BehaviorArgs& args, BitStream& stream, int32_t castType)
{
    std::unique_ptr<KYNBehavior> tree = CreateBehavior();
    if (tree == nullptr)
    {
        return -1;
    }
    // Only the client that originates a cast is held to its cost; a replayed cast was paid for elsewhere.
    if (args.isCaster && mCaster.GetImagination(args.casterID) < mImaginationCost)
    {
        // Failure is announced only for a skill with a cost: a cost of 5 with 3 imagination left
        // calls SkillFailure, while a free skill is refused silently.
        if (mImaginationCost > 0)
        {
            mCaster.SkillFailure(args.casterID, -1);
        }
        return -1;
    }
    if (mImaginationCost > 0)
    {
        mCaster.ModifyImagination(args.casterID, -mImaginationCost, KYNSkillCaster::kKeepLocal);
    }
    // Filled in before IsNeeded, so the tree sees the same arguments there as in the cast. The
    // instance number is used up even if the answer is -2.
    args.skillID = mSkillID;
    args.skillInstanceID = gNextSkillInstanceID++;
    if (!tree->IsNeeded(&args))
    {
        return -2;
    }
    const int32_t result = tree->cast(&args, &stream);
    // A nonzero result is undone at once on the same tree, except for cast type 1, where the
    // caller gets the result with nothing undone.
    if (result != 0 && castType != 1)
    {
        tree->uncast(&args);
    }
    return result;
}

// The tree that Cast used no longer exists, so args must carry whatever is needed to undo the
// cast.
void KYNSkill::Uncast(BehaviorArgs& args)
{
    if (std::unique_ptr<KYNBehavior> tree = CreateBehavior())
    {
        tree->uncast(&args);
    }
}

bool KYNSkill::IsNeeded(BehaviorArgs& args)
{
    std::unique_ptr<KYNBehavior> tree = CreateBehavior();
    return tree != nullptr && tree->IsNeeded(&args);
}

// The first call fixes the answer for this object, so the behavior id must be loaded by then;
// loading again does not refresh it.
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

// Follows attack delays through their "action" parameter until another kind of behavior decides
// the result. A delay leading to a second delay and then to an arc yields that arc. A missing
// tree, a delay without an action and other templates give all zeros.
KYNSkill::TacArc KYNSkill::ComputeTacArc(int32_t behaviorID, std::vector<int32_t>& visited) const
{
    // Delays that lead back to themselves would recurse for ever; such a chain has no arc.
    if (std::find(visited.begin(), visited.end(), behaviorID) != visited.end())
    {
        GetKynLogger().LogF(3, u"Skill %d: behavior %d leads back to itself, no tactical arc", mSkillID,
                            behaviorID);
        return {0.0f, 0.0f, 0.0f};
    }
    // Recorded before the recursion below, otherwise a delay pointing at itself would not be
    // noticed.
    visited.push_back(behaviorID);
    const std::unique_ptr<KYNBehavior> tree = mBehaviors.CreateBehavior(behaviorID);
    if (tree == nullptr)
    {
        return {0.0f, 0.0f, 0.0f};
    }
    KYNBehavior::Parameters parameters;
    tree->getParameters(parameters);
    switch (tree->GetTemplateID())
    {
    case KYNBehavior::kTacArcTemplate:
        // The angle is stored in degrees and returned in radians, so 90 becomes about 1.57. The
        // ranges pass through unchanged.
        return {ParameterOrZero(parameters, u"angle") * 3.1415927f / 180.0f,
                ParameterOrZero(parameters, u"min range"), ParameterOrZero(parameters, u"max range")};
    case KYNBehavior::kAttackDelayTemplate:
    {
        const auto action = parameters.find(u"action");
        if (action == parameters.end())
        {
            return {0.0f, 0.0f, 0.0f};
        }
        return ComputeTacArc(KYNBehavior::ParameterToInt32(action->second), visited);
    }
    case KYNBehavior::kNPCCombatSkillTemplate:
        // This template supplies ranges but no angle, so the angle is 0.
        return {0.0f, ParameterOrZero(parameters, u"min range"), ParameterOrZero(parameters, u"max range")};
    default:
        return {0.0f, 0.0f, 0.0f};
    }
}

// Copies the loaded values, so it is useful only after LoadDataFromTemplate. The overload below
// fills the same four fields of another message type, and a field added to one may be needed in
// both.
void KYNSkill::FillSkillInfo(GetSkillInfo& info) const
{
    info.name = mName;
    info.imaginationCost = mImaginationCost;
    info.cooldownGroup = mCooldownGroup;
    info.cooldown = mCooldown;
}

void KYNSkill::FillSkillInfo(SkillInfo& entry) const
{
    entry.name = mName;
    entry.imaginationCost = mImaginationCost;
    entry.cooldownGroup = mCooldownGroup;
    entry.cooldown = mCooldown;
}
