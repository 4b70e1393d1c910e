/*
 * Holds the combat settings of one AI object and shows them on request. Startup registers the
 * report handler and then loads the settings: first the component's own database row, then the
 * role row it points to. LoadConfigData lets the object's own configuration replace the tether and
 * aggro radii. The report handler turns the stored numbers into readable names and fills a tree of
 * UI values, while Run does no combat work beyond its profiling scope.
 */
#include "kyngame/components/combat/KYNBaseCombatAIComponent.h"

#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"

#include "database/KYNDBRowAccessors.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynLogger.h"
#include "kynutil/PerfProfileScope.h"

#include "gamemessages/GetName.h"
#include "gamemessages/GetObjectReportInfo.h"

namespace
{
constexpr const char16_t* kCombatTable = u"BaseCombatAIComponent";
constexpr const char16_t* kRolesTable = u"AICombatRoles";
constexpr const char16_t* kMissingRow = u"Object ZIM %d couldn't find %s %d in database\n";

// Replaces the setting only with a value above 0.
void ReadPositive(const TMapTableColumns* row, const char16_t* table, const char16_t* column, float& setting)
{
    // Starting from 0 makes a failed read look like an unset column: either way the setting keeps
    // its default. A stored 1.5 replaces it, a stored 0 or -1 does not.
    float value = 0.0f;
    if (GetDBValueFloat(row, table, column, value) && value > 0.0f)
    {
        setting = value;
    }
}
} // namespace

KYNBaseCombatAIComponent::KYNBaseCombatAIComponent(int32_t componentID, KYNInterfaceTable* table)
    : KYNComponent(componentID), mTable(table)
{
    Activate();
}

KYNInterfaceTable& KYNBaseCombatAIComponent::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

void KYNBaseCombatAIComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    RegisterMessage(MessagePrototype<GetObjectReportInfo>(),
                    &KYNBaseCombatAIComponent::msgGetObjectReportInfo);
    // The load uses GetOwner(), both through Table() and for the missing-row log, so it has to
    // follow the base class's Startup.
    LoadDataFromTemplate(false);
}

void KYNBaseCombatAIComponent::Run(uint32_t, float)
{
    PerfProfileScope scope("KYNBaseCombatAIComponent::Run");
}

bool KYNBaseCombatAIComponent::LoadDataFromTemplate(bool)
{
    const TMapTableColumns* row = GameDataRow(&Table(), kCombatTable, GetComponentID());
    if (row == nullptr)
    {
        // An owner of -1 in the log means the load ran on a component without an owner.
        const ZIM owner = GetOwner() != nullptr ? GetOwner()->GetTemplateID() : -1;
        GetKynLogger().LogF(4, kMissingRow, owner, kCombatTable, GetComponentID());
        // A missing row still counts as a successful load, and every setting keeps the value it
        // had.
        return true;
    }
    // Unlike the lengths and speeds, the behaviour is assigned even when it is 0, since 0 is a
    // valid value (Passive).
    int32_t behavior = 0;
    GetDBValueInt32(row, kCombatTable, u"behaviorType", behavior);
    mBehaviorType = behavior;
    ReadPositive(row, kCombatTable, u"combatRoundLength", mCombatRoundLength);
    ReadPositive(row, kCombatTable, u"minRoundLength", mMinRoundLength);
    ReadPositive(row, kCombatTable, u"maxRoundLength", mMaxRoundLength);
    ReadPositive(row, kCombatTable, u"pursuitSpeed", mPursuitSpeed);
    ReadPositive(row, kCombatTable, u"tetherSpeed", mTetherSpeed);
    ReadPositive(row, kCombatTable, u"combatStartDelay", mCombatStartDelay);
    // This number is only the key into the roles table. With combatRole 2, mCombatRole becomes the
    // preferredRole of row 2, whatever that holds, and not 2 itself. If the roles row is missing,
    // the role and both ranges stay as they were, without a log entry.
    int32_t role = 0;
    GetDBValueInt32(row, kCombatTable, u"combatRole", role);
    if (const TMapTableColumns* roles = GameDataRow(&Table(), kRolesTable, role))
    {
        int32_t preferred = 0;
        GetDBValueInt32(roles, kRolesTable, u"preferredRole", preferred);
        mCombatRole = preferred;
        ReadPositive(roles, kRolesTable, u"specificMinRange", mSpecificMinRange);
        ReadPositive(roles, kRolesTable, u"specificMaxRange", mSpecificMaxRange);
    }
    return true;
}

bool KYNBaseCombatAIComponent::LoadConfigData(const KynNameValue& configData)
{
    // The test is for the key's presence, not for a positive value, so a configured radius of 0
    // does take effect here. Without the key the current radius stays.
    if (configData.HasKey(u"tetherRadius"))
    {
        mTetherRadius = configData.GetFloat(u"tetherRadius");
    }
    if (configData.HasKey(u"aggroRadius"))
    {
        mAggroRadius = configData.GetFloat(u"aggroRadius");
    }
    return true;
}

const char* KYNBaseCombatAIComponent::CombatStateName(int32_t state)
{
    static const char* const kNames[] = {"Idling", "Aggroed", "Fleeing", "Returning to Tether"};
    // The range test comes before the index, so -1 or 4 gives the fallback text instead of reading
    // outside the array. Its bound is written by hand and must change together with the list; the
    // two functions below work the same way.
    return state >= 0 && state < 4 ? kNames[state] : "Unknown or Undefined";
}

const char* KYNBaseCombatAIComponent::BehaviorTypeName(int32_t behavior)
{
    // The passive turret's text has always lacked its closing parenthesis.
    static const char* const kNames[] = {"Passive", "Aggressive", "Passive (Turret", "Aggressive (Turret)"};
    return behavior >= 0 && behavior < 4 ? kNames[behavior] : "Unknown or Undefined";
}

const char* KYNBaseCombatAIComponent::CombatRoleName(int32_t role)
{
    static const char* const kNames[] = {"Melee", "Ranged", "Support"};
    return role >= 0 && role < 3 ? kNames[role] : "Unknown or Undefined";
}

bool KYNBaseCombatAIComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    // The cast relies on Startup having registered this handler for GetObjectReportInfo alone.
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& report = info->GetOrCreateMember("Base Combat AI");
    report.GetOrCreateMember("Component ID").SetNumber(kComponentType);
    GFxValue& target = report.GetOrCreateMember("Current Target Info");
    // Object ids are 64 bits wide and a double is exact only up to 2^53, so the id travels as text
    // to keep all its digits.
    target.GetOrCreateMember("Current Target ID").SetInt64AsString(static_cast<int64_t>(mCurrentTargetID));
    // The name is asked of the target itself: the message is addressed to its id, and an answer is
    // left in the wrapper's msg. If the name is still empty afterwards, the report leaves out the
    // "Name" member.
    GameMsgWrapper<GetName> name(mCurrentTargetID);
    SendToGameObjects(&Table(), name);
    if (!name.msg.name.empty())
    {
        target.GetOrCreateMember("Name").SetStringW(name.msg.name.c_str());
    }
    GFxValue& rounds = report.GetOrCreateMember("Round Time Info");
    rounds.GetOrCreateMember("Combat Round Time").SetNumber(mCombatRoundLength);
    rounds.GetOrCreateMember("Minimum Time").SetNumber(mMinRoundLength);
    rounds.GetOrCreateMember("Maximum Time").SetNumber(mMaxRoundLength);
    rounds.GetOrCreateMember("Selected Time").SetNumber(mSelectedRoundTime);
    report.GetOrCreateMember("Combat Start Delay").SetNumber(mCombatStartDelay);
    report.GetOrCreateMember("Current Combat State").SetString(CombatStateName(mCombatState));
    report.GetOrCreateMember("Current Combat Behavior State").SetString(BehaviorTypeName(mBehaviorType));
    report.GetOrCreateMember("Current Combat Role").SetString(CombatRoleName(mCombatRole));
    GFxValue& tether = report.GetOrCreateMember("Tether Point");
    tether.GetOrCreateMember("X").SetNumber(mTetherPoint.x);
    tether.GetOrCreateMember("Y").SetNumber(mTetherPoint.y);
    tether.GetOrCreateMember("Z").SetNumber(mTetherPoint.z);
    report.GetOrCreateMember("Tether Radius").SetNumber(mTetherRadius);
    report.GetOrCreateMember("Aggro Radius").SetNumber(mAggroRadius);
    report.GetOrCreateMember("Tether Speed").SetNumber(mTetherSpeed);
    report.GetOrCreateMember("Aggro Speed").SetNumber(mPursuitSpeed);
    report.GetOrCreateMember("Specified Min Range").SetNumber(mSpecificMinRange);
    report.GetOrCreateMember("Specified Max Range").SetNumber(mSpecificMaxRange);
    return true;
}
