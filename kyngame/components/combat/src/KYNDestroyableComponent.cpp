/*
 * Keeps the health, armor, imagination, faction, loot and smash data of one game object and
 * answers the messages that read or change them. Values come first from the object's
 * configuration, then from its database row, and later from the replicated stream and stat
 * messages. LoadConfigData has to run before Startup, because the flags it sets decide which
 * template values are left out. A stat change is built in a copy of mStats and handed to
 * SetEntity, which clamps it, stores it and informs the HUD, the triggers and the name billboard.
 * Smash settings, the faction table, brick IDs and the attack stance belong to the whole process
 * and are reached through Shared().
 */
#include "kyngame/components/combat/KYNDestroyableComponent.h"

#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"

#include "client/GetCfgDataMsg.h"
#include "database/KYNDBRowAccessors.h"
#include "kyngame/KYNComponentProcessValues.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5006.h"
#include "kyngame/KYNMsg5022.h"
#include "kyngame/components/building/KynQBXMLHelper.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/LevelGetCurrentZoneIDMsg.h"
#include "kynlevel/QMControlManager.h"
#include "kynui/UISendMessage.h"

#include "gamemessages/AddDamageReduction.h"
#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/CheckDamageResults.h"
#include "gamemessages/CheckTriggersAndFireIfNeeded.h"
#include "gamemessages/Die.h"
#include "gamemessages/DropLoot.h"
#include "gamemessages/GetArmor.h"
#include "gamemessages/GetAttackPriority.h"
#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetEnemyPreconditions.h"
#include "gamemessages/GetEntityStruct.h"
#include "gamemessages/GetFaction.h"
#include "gamemessages/GetHealth.h"
#include "gamemessages/GetImagination.h"
#include "gamemessages/GetImmunity.h"
#include "gamemessages/GetIsNPC.h"
#include "gamemessages/GetMaxArmor.h"
#include "gamemessages/GetMaxHealth.h"
#include "gamemessages/GetMaxImagination.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/IsAttackStance.h"
#include "gamemessages/IsDead.h"
#include "gamemessages/IsEnemy.h"
#include "gamemessages/IsObjectSmashable.h"
#include "gamemessages/IsObjectStatic.h"
#include "gamemessages/IsResurrecting.h"
#include "gamemessages/ModifyArmor.h"
#include "gamemessages/ModifyDamageAbsorption.h"
#include "gamemessages/ModifyHealth.h"
#include "gamemessages/ModifyImagination.h"
#include "gamemessages/ModifyMaxArmor.h"
#include "gamemessages/ModifyMaxHealth.h"
#include "gamemessages/ModifyMaxImagination.h"
#include "gamemessages/NotifyFadeUpVisComplete.h"
#include "gamemessages/OnHit.h"
#include "gamemessages/PerformSpecialDeath.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/ReRenderNameBillboard.h"
#include "gamemessages/RemoveDamageReduction.h"
#include "gamemessages/RequestResurrect.h"
#include "gamemessages/RequestTeamUIUpdate.h"
#include "gamemessages/Resurrect.h"
#include "gamemessages/SetArmor.h"
#include "gamemessages/SetDestroyableModelBricks.h"
#include "gamemessages/SetEntityStruct.h"
#include "gamemessages/SetFaction.h"
#include "gamemessages/SetHealth.h"
#include "gamemessages/SetImagination.h"
#include "gamemessages/SetImmunity.h"
#include "gamemessages/SetLoseCoinsOnDeath.h"
#include "gamemessages/SetMaxArmor.h"
#include "gamemessages/SetMaxHealth.h"
#include "gamemessages/SetMaxImagination.h"
#include "gamemessages/SetOnTeam.h"
#include "gamemessages/SetRegistrationForUIUpdate.h"
#include "gamemessages/SetRespawnGroup.h"
#include "gamemessages/SetShielded.h"
#include "gamemessages/ShowAttack.h"
#include "gamemessages/Smash.h"
#include "gamemessages/ToggleTacArc.h"
#include "gamemessages/UnSmash.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynLogger.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr const char16_t* kDestructibleTable = u"DestructibleComponent";
constexpr const char16_t* kWorldConfigTable = u"WorldConfig";
constexpr const char16_t* kZoneTable = u"ZoneTable";
constexpr const char16_t* kMissingRow = u"Object ZIM %d couldn't find %s %d in database\n";
constexpr float kDefaultMinSmashDistance = 15.0f;
constexpr float kDefaultMaxSmashDistance = 125.0f;
constexpr int32_t kTeamMinimapType = 4;

// One instance serves all components of the process. The initial values here and the ones
// ResetProcessValues assigns have to stay in step, or the state after a reset would differ from
// the state at launch.
struct ProcessState
{
    KYNDestroyableComponent::FactionTable factions;
    KYNDestroyableComponent::SmashSettings smash;
    std::deque<KYNOBJID> bricks;
    bool attackStance = true;
    KYNDestroyableComponent::TacArcClock tacArc;
};

// The first call builds the state and registers ResetProcessValues with the process-wide reset
// list; later calls just return the same object. The reset itself calls Shared(), so it must not
// run while it is being registered: that would re-enter the initialisation of a local static,
// which the language leaves undefined.
ProcessState& Shared()
{
    static ProcessState state;
    // The comma expression yields true whatever AddReset returns, so the static exists just to
    // make the registration happen once.
    static const bool resettable =
        (KYNComponentProcessValues::AddReset(&KYNDestroyableComponent::ResetProcessValues), true);
    (void)resettable;
    return state;
}

using Registration = MessageRegistration<KYNDestroyableComponent>;

// These entries carry the method that answers the message. The tables below carry nullptr instead,
// and the stat messages among them are answered by ID in the switch of HandleStatMessage.
const Registration kWithHandlers[] = {
    {&MessagePrototype<Die>, &KYNDestroyableComponent::die},
    {&MessagePrototype<IsEnemy>, &KYNDestroyableComponent::isEnemy},
    {&MessagePrototype<Resurrect>, &KYNDestroyableComponent::msgResurrect},
    {&MessagePrototype<SetOnTeam>, &KYNDestroyableComponent::msgSetOnTeam},
    {&MessagePrototype<GetObjectReportInfo>, &KYNDestroyableComponent::msgGetObjectReportInfo},
};

// Startup registers this table or kOutsideEditor, depending on KYNLevel::IsQMActive(), and never
// both for one component.
const Registration kEditorOnly[] = {
    {&MessagePrototype<QMAttributesPush>, &KYNDestroyableComponent::msgQMAttributesPush},
    {&MessagePrototype<QMAttributesPull>, &KYNDestroyableComponent::msgQMAttributesPull},
    {&MessagePrototype<QMControlsPull>, &KYNDestroyableComponent::msgQMControlsPull},
};

const Registration kOutsideEditor[] = {
    {&MessagePrototype<ToggleTacArc>, nullptr},
    {&MessagePrototype<GetPriorityPickListType>, nullptr},
    {&MessagePrototype<AddedtoWorld>, nullptr},
    {&MessagePrototype<SetDestroyableModelBricks>, nullptr},
    {&MessagePrototype<NotifyFadeUpVisComplete>, nullptr},
};

// Registered with and without the editor. A case added to HandleStatMessage needs its message here
// as well, or neither Startup nor RegisteredMessageIDs will include it.
const Registration kSwitch[] = {
    {&MessagePrototype<IsObjectStatic>, nullptr},
    {&MessagePrototype<::GetEnemyPreconditions>, nullptr},
    {&MessagePrototype<GetEntityStruct>, nullptr},
    {&MessagePrototype<SetEntityStruct>, nullptr},
    {&MessagePrototype<OnHit>, nullptr},
    {&MessagePrototype<ShowAttack>, nullptr},
    {&MessagePrototype<Smash>, nullptr},
    {&MessagePrototype<::UnSmash>, nullptr},
    {&MessagePrototype<::IsDead>, nullptr},
    {&MessagePrototype<GetConfigData>, nullptr},
    {&MessagePrototype<DropLoot>, nullptr},
    {&MessagePrototype<GetFaction>, nullptr},
    {&MessagePrototype<IsResurrecting>, nullptr},
    {&MessagePrototype<RequestResurrect>, nullptr},
    {&MessagePrototype<IsAttackStance>, nullptr},
    {&MessagePrototype<SetShielded>, nullptr},
    {&MessagePrototype<GetHealth>, nullptr},
    {&MessagePrototype<GetMaxHealth>, nullptr},
    {&MessagePrototype<SetHealth>, nullptr},
    {&MessagePrototype<SetMaxHealth>, nullptr},
    {&MessagePrototype<ModifyHealth>, nullptr},
    {&MessagePrototype<ModifyMaxHealth>, nullptr},
    {&MessagePrototype<GetMaxImagination>, nullptr},
    {&MessagePrototype<GetImagination>, nullptr},
    {&MessagePrototype<SetMaxImagination>, nullptr},
    {&MessagePrototype<SetImagination>, nullptr},
    {&MessagePrototype<ModifyImagination>, nullptr},
    {&MessagePrototype<ModifyMaxImagination>, nullptr},
    {&MessagePrototype<SetArmor>, nullptr},
    {&MessagePrototype<SetMaxArmor>, nullptr},
    {&MessagePrototype<GetArmor>, nullptr},
    {&MessagePrototype<GetMaxArmor>, nullptr},
    {&MessagePrototype<ModifyArmor>, nullptr},
    {&MessagePrototype<ModifyMaxArmor>, nullptr},
    {&MessagePrototype<PerformSpecialDeath>, nullptr},
    {&MessagePrototype<GetIsNPC>, nullptr},
    {&MessagePrototype<SetImmunity>, nullptr},
    {&MessagePrototype<GetImmunity>, nullptr},
    {&MessagePrototype<SetRespawnGroup>, nullptr},
    {&MessagePrototype<::GetAttackPriority>, nullptr},
    {&MessagePrototype<SetLoseCoinsOnDeath>, nullptr},
    {&MessagePrototype<ModifyDamageAbsorption>, nullptr},
    {&MessagePrototype<IsObjectSmashable>, nullptr},
    {&MessagePrototype<HasComponentType>, nullptr},
    {&MessagePrototype<SetFaction>, nullptr},
    {&MessagePrototype<AddDamageReduction>, nullptr},
    {&MessagePrototype<RemoveDamageReduction>, nullptr},
    {&MessagePrototype<CheckDamageResults>, nullptr},
};

// A maximum as the record may hold it: 0 to 9,999, NaN as 0.
float ClampMaximum(float value)
{
    // The test is negated on purpose: a comparison with NaN is false, so NaN takes this branch
    // together with negative values, whereas value < 0.0f would let it through.
    if (!(value >= 0.0f))
    {
        return 0.0f;
    }
    return std::min(value, KYNDestroyableComponent::kStatCeiling);
}

// A current value within 0 and the maximum the record gave, truncated before that maximum is held to the
// ceiling: a health the server sends above the ceiling stands. A maximum of no number caps at 0, and one
// beyond the int32 range at its end.
int32_t CapCurrent(int32_t value, float maximum)
{
    int32_t cap = 0;
    // The literal rounds up to 2147483648.0f, the first float beyond int32. Any smaller float
    // therefore fits the cast below, while converting a larger one would be undefined. NaN fails
    // both comparisons and leaves the cap at 0.
    if (maximum >= 2147483647.0f)
    {
        cap = std::numeric_limits<int32_t>::max();
    }
    else if (maximum > 0.0f)
    {
        cap = static_cast<int32_t>(maximum);
    }
    // The lower bound is applied first and the cap last, so the cap wins. With a maximum of 30.9
    // the cap is 30: a value of 50 gives 30, 12 stays 12, and -4 gives 0.
    return std::min(std::max(value, 0), cap);
}

// The maxima of a stat message as floats; the record's own when reading them back truncated.
int32_t Truncated(float value)
{
    // Values outside the int32 range and NaN give 0, not the nearest end as in CapCurrent, because
    // the cast would be undefined for them. Otherwise the fraction is dropped toward zero: 12.9
    // gives 12 and -3.7 gives -3.
    if (!(value > -2147483648.0f && value < 2147483648.0f))
    {
        return 0;
    }
    return static_cast<int32_t>(value);
}

// Gives the report a readable form of the death_behavior column. A number without a case here
// reads "Other". The results are string literals, so the pointer stays valid and must not be
// freed.
const char* DeathBehaviorName(int32_t behavior)
{
    switch (behavior)
    {
    case KYNDestroyableComponent::kDeathFade:
        return "Fade";
    case KYNDestroyableComponent::kDeathStay:
        return "Stay";
    case KYNDestroyableComponent::kDeathImmediate:
        return "Immediate";
    case KYNDestroyableComponent::kDeathInvulnerable:
        return "Invulnerable";
    default:
        return "Other";
    }
}
} // namespace

// Process-wide values ---------------------------------------------------------------------------------------

KYNDestroyableComponent::FactionTable& KYNDestroyableComponent::GetFactionTable()
{
    // The reference stays usable across ResetProcessValues, which empties the table in place and
    // does not replace it. Iterators and references to its entries do not survive that.
    return Shared().factions;
}

KYNDestroyableComponent::SmashSettings& KYNDestroyableComponent::GetSmashSettings()
{
    return Shared().smash;
}

std::deque<KYNOBJID>& KYNDestroyableComponent::GetSpawnedBrickIDs()
{
    return Shared().bricks;
}

bool KYNDestroyableComponent::GetAttackStanceFlag()
{
    return Shared().attackStance;
}

void KYNDestroyableComponent::SetAttackStanceFlag(bool value)
{
    Shared().attackStance = value;
}

KYNDestroyableComponent::TacArcClock& KYNDestroyableComponent::GetTacArcClock()
{
    return Shared().tacArc;
}

// Registered by Shared() on its first call. It restores the values in place, so the next
// LoadSmashSettings judges the default SmashSettings and not those of the previous run.
void KYNDestroyableComponent::ResetProcessValues()
{
    ProcessState& state = Shared();
    state.factions.clear();
    state.smash = SmashSettings();
    state.bricks.clear();
    state.attackStance = true;
    state.tacArc = TacArcClock();
}

// Construction ----------------------------------------------------------------------------------------------

KYNDestroyableComponent::KYNDestroyableComponent(int32_t componentID, bool noTemplate,
                                                 KYNInterfaceTable* table)
    : KYNComponent(componentID), mTable(table), mNoTemplate(noTemplate)
{
    // Called for its side effect: the first component built puts the reset on the list, even if
    // nothing reads a shared value afterwards.
    Shared();
    Activate();
}

KYNDestroyableComponent::~KYNDestroyableComponent() = default;

KYNInterfaceTable& KYNDestroyableComponent::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

// Gives 0 without an owner, so callers such as the log line in Unserialize need no check of their
// own.
KYNOBJID KYNDestroyableComponent::OwnerID() const
{
    return GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
}

// Gives -1 without an owner, unlike OwnerID, which gives 0.
ZIM KYNDestroyableComponent::OwnerTemplate() const
{
    return GetOwner() != nullptr ? GetOwner()->GetTemplateID() : -1;
}

bool KYNDestroyableComponent::OwnerIsLocalPlayer() const
{
    return GetOwner() != nullptr && GetOwner()->IsLocalPlayer();
}

bool KYNDestroyableComponent::OwnerIsHumanPlayer() const
{
    return GetOwner() != nullptr && GetOwner()->IsCharacter();
}

// The message goes out empty and the receiver fills in the field. The result of the send is not
// checked, so without an answer the caller gets the field's initial value.
KYNOBJID KYNDestroyableComponent::LocalPlayerID() const
{
    KYNMsg5004 local;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    return local.localCharacterID;
}

KYNOBJID KYNDestroyableComponent::ControlledObjectID() const
{
    KYNMsg5006 controlled;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &controlled, KYN_MSG_SITE);
    return controlled.controlledID;
}

// True needs both an owner and a positive result from its iSendMessage. SetEntity passes this
// result on to its own caller.
bool KYNDestroyableComponent::SendToOwner(GameMessageBase& message) const
{
    return GetOwner() != nullptr && GetOwner()->iSendMessage(message) > 0;
}

bool KYNDestroyableComponent::SendToObject(KYNOBJID target, GameMessageBase& message) const
{
    BorrowedMessageWrapper wrapper(target, message);
    return SendToGameObjects(&Table(), wrapper);
}

uint16_t KYNDestroyableComponent::CurrentMapID() const
{
    LevelGetCurrentZoneIDMsg zone;
    Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &zone, KYN_MSG_SITE);
    return zone.zoneID.mapID;
}

// Lists the IDs in the order Startup registers them: the handler table, then the editor or the
// non-editor table, then the switch table. A change to one of the two methods has to be made in
// the other.
std::vector<int32_t> KYNDestroyableComponent::RegisteredMessageIDs(bool editor)
{
    // The leading :: selects the free helper. Without it the name would find this member function,
    // which takes a bool.
    std::vector<int32_t> ids = ::RegisteredMessageIDs(kWithHandlers);
    for (int32_t id : editor ? ::RegisteredMessageIDs(kEditorOnly) : ::RegisteredMessageIDs(kOutsideEditor))
    {
        ids.push_back(id);
    }
    for (int32_t id : ::RegisteredMessageIDs(kSwitch))
    {
        ids.push_back(id);
    }
    return ids;
}

// The template is loaded before the messages are registered, so the stats are in place by the time
// registration begins. Passing false for reload lets stats that the configuration has already set
// stand.
void KYNDestroyableComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    LoadDataFromTemplate(false);
    RegisterMessages(*this, kWithHandlers);
    if (KYNLevel::IsQMActive())
    {
        RegisterMessages(*this, kEditorOnly);
    }
    else
    {
        RegisterMessages(*this, kOutsideEditor);
    }
    RegisterMessages(*this, kSwitch);
}

// Messages --------------------------------------------------------------------------------------------------

bool KYNDestroyableComponent::iSendMessage(GameMessageBase& message)
{
    // The handlers are tried in turn and the first one to return true ends the search. The base
    // class is asked last, so a handler that claims a message here hides it from KYNComponent.
    return HandleStatMessage(message) || HandleCombatMessage(message) || HandleDeathMessage(message) ||
           HandleLootMessage(message) || KYNComponent::iSendMessage(message);
}

// Three kinds of case live in this switch. Getters fill the message and return; flags and the
// damage reduction are written directly and return; stat changes edit the copy and break, which
// leads to SetEntity at the end. The result says that the message was handled, not that a value
// changed.
bool KYNDestroyableComponent::HandleStatMessage(GameMessageBase& message)
{
    // Cases that break must edit this copy and leave mStats alone. SetEntity finds out what
    // changed by comparing with mStats, so a direct write would hide the change from the HUD and
    // the triggers.
    sEntity copy = mStats;
    switch (message.messageID)
    {
    case GetEntityStruct::kID:
        static_cast<GetEntityStruct&>(message).EntityInfo = mStats;
        return true;
    case SetEntityStruct::kID:
        SetEntity(static_cast<SetEntityStruct&>(message).EntityInfo, false);
        return true;
    case GetHealth::kID:
        static_cast<GetHealth&>(message).health = mStats.health;
        return true;
    case GetArmor::kID:
        static_cast<GetArmor&>(message).armor = mStats.armor;
        return true;
    case GetImagination::kID:
        static_cast<GetImagination&>(message).imagination = mStats.imagination;
        return true;
    case GetMaxHealth::kID:
        // Maxima are stored as floats but the message holds an integer, so a maximum of 7.5 is
        // reported as 7.
        static_cast<GetMaxHealth&>(message).health = Truncated(mStats.maxHealth);
        return true;
    case GetMaxArmor::kID:
        static_cast<GetMaxArmor&>(message).armor = Truncated(mStats.maxArmor);
        return true;
    case GetMaxImagination::kID:
        static_cast<GetMaxImagination&>(message).imagination = Truncated(mStats.maxImagination);
        return true;
    case SetHealth::kID:
        // The value is not checked here because SetEntity caps it: with a maximum of 10, a request
        // for 25 stores 10 and a request for -5 stores 0.
        copy.health = static_cast<SetHealth&>(message).health;
        break;
    case SetArmor::kID:
        copy.armor = static_cast<SetArmor&>(message).armor;
        break;
    case SetImagination::kID:
        copy.imagination = static_cast<SetImagination&>(message).imagination;
        break;
    case SetMaxHealth::kID:
        // Changes the effective maximum and leaves baseMaxHealth alone. Lowering it pulls the
        // current value down too: health 8 with a new maximum of 5 becomes 5. Raising it does not
        // heal.
        copy.maxHealth = static_cast<float>(static_cast<SetMaxHealth&>(message).health);
        break;
    case SetMaxArmor::kID:
        copy.maxArmor = static_cast<float>(static_cast<SetMaxArmor&>(message).armor);
        break;
    case SetMaxImagination::kID:
        copy.maxImagination = static_cast<float>(static_cast<SetMaxImagination&>(message).imagination);
        break;
    case ModifyHealth::kID:
        // The amount is signed. Health 8 with an amount of -10 makes -2 in the copy, which
        // SetEntity stores as 0.
        copy.health += static_cast<ModifyHealth&>(message).amount;
        break;
    case ModifyArmor::kID:
        copy.armor += static_cast<ModifyArmor&>(message).amount;
        break;
    case ModifyImagination::kID:
        copy.imagination += static_cast<ModifyImagination&>(message).amount;
        break;
    case ModifyMaxHealth::kID:
    {
        const auto amount = static_cast<float>(static_cast<ModifyMaxHealth&>(message).amount);
        // Base and effective maximum move together, so a gap between them survives as long as
        // neither reaches a clamp: base 4 and maximum 6 with an amount of 2 become 6 and 8. The
        // set messages above touch just the effective one.
        copy.baseMaxHealth += amount;
        copy.maxHealth += amount;
        break;
    }
    case ModifyMaxArmor::kID:
    {
        const auto amount = static_cast<float>(static_cast<ModifyMaxArmor&>(message).amount);
        copy.baseMaxArmor += amount;
        copy.maxArmor += amount;
        break;
    }
    case ModifyMaxImagination::kID:
    {
        const auto amount = static_cast<float>(static_cast<ModifyMaxImagination&>(message).amount);
        copy.baseMaxImagination += amount;
        copy.maxImagination += amount;
        break;
    }
    case ModifyDamageAbsorption::kID:
        // SetEntity keeps the sum from going below 0. It does not count absorption as a change, so
        // this message alone triggers neither the HUD nor the billboard.
        copy.damageAbsorption += static_cast<ModifyDamageAbsorption&>(message).modifyAmount;
        break;
    case SetFaction::kID:
        copy.faction = static_cast<SetFaction&>(message).faction;
        break;
    case GetFaction::kID:
        static_cast<GetFaction&>(message).faction = mStats.faction;
        return true;
    case SetImmunity::kID:
        // Written straight into mStats, bypassing SetEntity: immunity has no HUD entry, trigger or
        // billboard of its own. The shield flag below is handled the same way.
        mStats.immune = static_cast<SetImmunity&>(message).immunity;
        return true;
    case GetImmunity::kID:
        static_cast<GetImmunity&>(message).immunity = mStats.immune;
        return true;
    case SetShielded::kID:
        mStats.shielded = static_cast<SetShielded&>(message).bShielded;
        return true;
    case AddDamageReduction::kID:
        // The total is held at 0 after each step, so removing too much leaves no debt: from 3,
        // removing 5 gives 0, and adding 2 afterwards gives 2.
        mDamageReduction =
            std::max(mDamageReduction + static_cast<AddDamageReduction&>(message).reductionToAdd, 0);
        return true;
    case RemoveDamageReduction::kID:
        mDamageReduction =
            std::max(mDamageReduction - static_cast<RemoveDamageReduction&>(message).reductionToRemove, 0);
        return true;
    case ::GetAttackPriority::kID:
        static_cast<::GetAttackPriority&>(message).iPriority = mAttackPriority;
        return true;
    case GetIsNPC::kID:
        static_cast<GetIsNPC&>(message).bIsNPC = mIsNPC;
        return true;
    case ::GetEnemyPreconditions::kID:
        static_cast<::GetEnemyPreconditions&>(message).conditions = mEnemyPreconditions;
        return true;
    case IsObjectStatic::kID:
        static_cast<IsObjectStatic&>(message).bIsStaticObject = false;
        return true;
    case HasComponentType::kID:
        AnswerComponentType(static_cast<HasComponentType&>(message), kComponentType);
        return true;
    case IsObjectSmashable::kID:
    {
        auto& smashable = static_cast<IsObjectSmashable&>(message);
        // The loot matrix index is filled in even when the object is not smashable, so a caller
        // has to look at the smashable flag as well.
        smashable.lootmatrix = mLootMatrixIndex;
        smashable.smashable = mSmashable;
        return true;
    }
    case GetConfigData::kID:
    {
        KynNameValue& data = static_cast<GetConfigData&>(message).configData;
        // The keys are the ones LoadConfigData reads, so the two methods have to agree on the
        // names. The base maxima are written, not the effective ones. With base 4, maximum 6 and
        // health 6 this stores 4 and 6, and reading that back caps the health at 4.
        data.SetInt32(u"health.max", Truncated(mStats.baseMaxHealth));
        data.SetInt32(u"health.cur", mStats.health);
        data.SetInt32(u"imagination.max", Truncated(mStats.baseMaxImagination));
        data.SetInt32(u"imagination.cur", mStats.imagination);
        data.SetInt32(u"armor.max", Truncated(mStats.baseMaxArmor));
        data.SetInt32(u"armor.cur", mStats.armor);
        data.SetBool(u"dead", mDead);
        return true;
    }
    default:
        // Returning false lets iSendMessage offer the message to the next handler.
        return false;
    }
    // Reached just by the cases that break. The result of SetEntity is dropped because false there
    // can simply mean that nothing visible changed.
    SetEntity(copy, false);
    return true;
}

bool KYNDestroyableComponent::msgSetOnTeam(GameMessageBase& message)
{
    mOnTeam = static_cast<SetOnTeam&>(message).isOnTeam;
    SetRegistrationForUIUpdate registration;
    registration.eEventType = UIUpdateEventType::POSITION_CHANGE;
    // The registration follows the flag, so joining a team starts the position updates and leaving
    // it ends them through the same message.
    registration.bRegister = mOnTeam;
    registration.iMinimapObjType = kTeamMinimapType;
    SendToOwner(registration);
    return true;
}

// Stats -----------------------------------------------------------------------------------------------------

void KYNDestroyableComponent::SendStatToHUD(const char* name, const char* current, const char* maximum,
                                            int32_t value, float maximumValue) const
{
    UISendMessage send;
    send.name.SetString(name);
    send.args.GetOrCreateMember(current).SetNumber(value);
    send.args.GetOrCreateMember(maximum).SetNumber(maximumValue);
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &send, KYN_MSG_SITE);
}

// The path by which stream updates, stat messages and a reload take effect. It normalises the
// record, compares it with mStats, informs the HUD, keeps the last living stats, stores the new
// ones and then fires triggers and the billboard. It returns true only if something visible
// changed and the owner handled the billboard message, so false is not a sign that the record was
// rejected.
bool KYNDestroyableComponent::SetEntity(const sEntity& record, bool initial)
{
    // Each current value is capped by the maximum as the record gave it; only the maxima are held to the
    // ceiling.
    sEntity next = record;
    next.baseMaxHealth = ClampMaximum(record.baseMaxHealth);
    next.maxHealth = ClampMaximum(record.maxHealth);
    next.baseMaxArmor = ClampMaximum(record.baseMaxArmor);
    next.maxArmor = ClampMaximum(record.maxArmor);
    next.baseMaxImagination = ClampMaximum(record.baseMaxImagination);
    next.maxImagination = ClampMaximum(record.maxImagination);
    // The cap comes from the record's maximum, not from the clamped one in next. A record with
    // health 12,000 of 12,000 is stored as health 12,000 with a maximum of 9,999.
    next.health = CapCurrent(record.health, record.maxHealth);
    next.armor = CapCurrent(record.armor, record.maxArmor);
    next.imagination = CapCurrent(record.imagination, record.maxImagination);
    next.damageAbsorption = std::max(record.damageAbsorption, 0);

    // An initial record counts as a change for all three stats, so the HUD and the triggers get
    // values even when these equal what is stored. The maxima in next can be compared directly
    // because ClampMaximum has removed NaN, which would differ from itself every time.
    const bool healthChanged = initial || next.health != mStats.health || next.maxHealth != mStats.maxHealth;
    const bool armorChanged = initial || next.armor != mStats.armor || next.maxArmor != mStats.maxArmor;
    const bool imaginationChanged =
        initial || next.imagination != mStats.imagination || next.maxImagination != mStats.maxImagination;
    // The initial flag does not force this one. A new faction has no HUD entry or trigger; it
    // counts only toward the billboard.
    const bool factionChanged = next.faction != mStats.faction;
    const bool changed = healthChanged || armorChanged || imaginationChanged || factionChanged;

    // mStats still holds the old values at this point, so the messages are filled from next.
    if (OwnerIsLocalPlayer())
    {
        if (healthChanged)
        {
            SendStatToHUD("SetHealth", "health", "healthMax", next.health, next.maxHealth);
        }
        if (armorChanged)
        {
            SendStatToHUD("SetArmor", "armor", "armorMax", next.armor, next.maxArmor);
        }
        if (imaginationChanged)
        {
            SendStatToHUD("SetImagination", "imagination", "imaginationMax", next.imagination,
                          next.maxImagination);
        }
    }
    // Keeps the last stats with health above 0 and has to run before mStats is overwritten. When
    // health drops from 3 to 0, the record with 3 is saved, and further updates at 0 leave it in
    // place.
    if (mStats.health > 0)
    {
        mSavedStats = mStats;
    }
    mStats = next;

    // Built after the new stats are stored, so a trigger that asks this component for a stat sees
    // the new value. The entries hold copies: if the first trigger changes the stats again, the
    // remaining ones still report the values of this pass.
    const struct
    {
        bool changed;
        StatTriggerStat stat;
        int32_t value;
        float maximum;
    } triggers[] = {
        {healthChanged, StatTriggerStat::HEALTH, mStats.health, mStats.maxHealth},
        {armorChanged, StatTriggerStat::ARMOR, mStats.armor, mStats.maxArmor},
        {imaginationChanged, StatTriggerStat::IMAGINATION, mStats.imagination, mStats.maxImagination},
    };
    for (const auto& trigger : triggers)
    {
        if (!trigger.changed)
        {
            continue;
        }
        CheckTriggersAndFireIfNeeded check;
        check.Stat = trigger.stat;
        check.StatValue = trigger.value;
        // The plain cast is within range here, since ClampMaximum has held the maximum to 0
        // through the ceiling.
        check.TotalValue = static_cast<int32_t>(trigger.maximum);
        SendToOwner(check);
    }
    // A change of just absorption, immunity, shield, level or a base maximum ends here. It has
    // been stored, but the billboard is not drawn again for it.
    if (!changed)
    {
        return false;
    }
    ReRenderNameBillboard billboard;
    return SendToOwner(billboard);
}

// Loading ---------------------------------------------------------------------------------------------------

bool KYNDestroyableComponent::LoadDataFromTemplate(bool reload)
{
    if (mNoTemplate)
    {
        // A faction from the set_faction key wins over this default, and likewise the loot matrix
        // index below. In both cases -1 stands for having none.
        if (!mFactionFromConfig)
        {
            mStats.faction = -1;
        }
        // Without a template only the maxima are set here; the current values stay as they are
        // until a configuration, stream or stat message has supplied them.
        mStats.baseMaxHealth = 1.0f;
        mStats.maxHealth = 1.0f;
        mStats.baseMaxArmor = 0.0f;
        mStats.maxArmor = 0.0f;
        mStats.baseMaxImagination = 0.0f;
        mStats.maxImagination = 0.0f;
        mStats.level = 0;
        mCurrencyIndex = 0;
        if (!mLootMatrixFromConfig)
        {
            mLootMatrixIndex = -1;
        }
        mDeathBehavior = kDeathFade;
        mIsNPC = false;
    }
    else
    {
        ReadTemplateRow(reload);
    }

    KYNMsg5001 world;
    world.tableName = kWorldConfigTable;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &world, KYN_MSG_SITE);
    // Without a row the immunity time keeps its present value.
    if (world.row != nullptr)
    {
        GetDBValueFloat(world.row, kWorldConfigTable, u"globalImmunityTime", mGlobalImmunityTime);
    }

    if (reload)
    {
        GetFactionTable().clear();
        // mStats has already been written, so a comparison would find no difference; passing true
        // is what makes the HUD and the triggers hear of the reload. Handing in mStats itself
        // works because SetEntity copies the record before it stores anything.
        SetEntity(mStats, true);
    }
    LoadSmashSettings();
    return true;
}

// Reads the row whose key is the component ID. A missing row is logged and leaves each member
// untouched, including what the configuration set.
void KYNDestroyableComponent::ReadTemplateRow(bool reload)
{
    const TMapTableColumns* row = GameDataRow(&Table(), kDestructibleTable, GetComponentID());
    if (row == nullptr)
    {
        GetKynLogger().LogF(4, kMissingRow, OwnerTemplate(), kDestructibleTable, GetComponentID());
        return;
    }
    // A base health maximum other than 0 means the configuration has already given the stats. That
    // one value decides for all three: if the configuration sets health.max, armor and imagination
    // are not read from the row either. A reload ignores this and takes the row.
    if (reload || mStats.baseMaxHealth == 0.0f)
    {
        int32_t life = 0;
        float armor = 0.0f;
        int32_t imagination = 0;
        GetDBValueInt32(row, kDestructibleTable, u"life", life);
        GetDBValueFloat(row, kDestructibleTable, u"armor", armor);
        GetDBValueInt32(row, kDestructibleTable, u"imagination", imagination);
        mStats.health = life;
        mStats.baseMaxHealth = mStats.maxHealth = static_cast<float>(life);
        // The armor column is a float while the current value is an integer. The maxima are
        // derived from the truncated number so that the object starts full: 7.6 gives armor 7 of
        // 7.
        mStats.armor = Truncated(armor);
        mStats.baseMaxArmor = mStats.maxArmor = static_cast<float>(mStats.armor);
        mStats.imagination = imagination;
        mStats.baseMaxImagination = mStats.maxImagination = static_cast<float>(imagination);
    }
    // The flag set by LoadConfigData protects the configured faction, on a reload too. The loot
    // matrix index and the smashable flag below have flags of their own.
    if (!mFactionFromConfig)
    {
        GetDBValueInt32(row, kDestructibleTable, u"faction", mStats.faction);
    }
    GetDBValueInt32(row, kDestructibleTable, u"level", mStats.level);
    GetDBValueInt32(row, kDestructibleTable, u"CurrencyIndex", mCurrencyIndex);
    if (!mLootMatrixFromConfig)
    {
        GetDBValueInt32(row, kDestructibleTable, u"LootMatrixIndex", mLootMatrixIndex);
    }
    // The default is assigned before the read so that a reload cannot keep the value of an earlier
    // load. The same holds for the NPC flag and the attack priority below.
    mDeathBehavior = kDeathFade;
    GetDBValueInt32(row, kDestructibleTable, u"death_behavior", mDeathBehavior);
    mIsNPC = false;
    GetDBValueBool(row, kDestructibleTable, u"isnpc", mIsNPC);
    mAttackPriority = 1;
    GetDBValueInt32(row, kDestructibleTable, u"attack_priority", mAttackPriority);
    if (!mSmashableFromConfig)
    {
        // Read through a local that starts as false, so an earlier mSmashable cannot survive a
        // reload.
        bool smashable = false;
        GetDBValueBool(row, kDestructibleTable, u"isSmashable", smashable);
        mSmashable = smashable;
    }
}

// Fills the settings shared by the process, taking 0 to mean not loaded yet. The first component
// to get here usually does the work for the rest, while a setting whose real value is 0 is
// requested again on each load.
void KYNDestroyableComponent::LoadSmashSettings()
{
    SmashSettings& settings = GetSmashSettings();
    if (settings.brickFraction == 0.0f || settings.maxBrickCount == 0)
    {
        GetCfgDataMsg request;
        // The request carries its own defaults. If the receiver leaves them unchanged they read
        // back as 100, which makes a fraction of 1.0, and as 0.
        request.cfgData.SetInt32(u"SMASHABLES_BRICK_PERCENTAGE", 100);
        request.cfgData.SetInt32(u"SMASHABLES_MAX_BRICK_COUNT", 0);
        Table().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &request, KYN_MSG_SITE);
        // Tested again because the request goes out when either setting is 0; the one that already
        // has a value must not be replaced.
        if (settings.brickFraction == 0.0f)
        {
            const int32_t percentage = request.cfgData.GetInt32(u"SMASHABLES_BRICK_PERCENTAGE");
            // The percentage is held to 0 through 100 before the division, so the fraction stays
            // within 0 and 1: 35 gives 0.35, 250 gives 1.0 and -10 gives 0.
            settings.brickFraction = static_cast<float>(std::clamp(percentage, 0, 100)) / 100.0f;
        }
        if (settings.maxBrickCount == 0)
        {
            settings.maxBrickCount = std::max(request.cfgData.GetInt32(u"SMASHABLES_MAX_BRICK_COUNT"), 0);
        }
    }
    if (settings.minDistance == 0.0f || settings.maxDistance == 0.0f)
    {
        LevelGetCurrentZoneIDMsg zone;
        Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &zone, KYN_MSG_SITE);
        // Without a zone the distances are left as they are, so the condition above stays true and
        // a later load tries again.
        if (zone.zoneID.AsNumber() != 0)
        {
            KYNMsg5001 zoneRow;
            zoneRow.tableName = kZoneTable;
            zoneRow.keyColumn = u"zoneID";
            zoneRow.key = zone.zoneID.mapID;
            Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &zoneRow, KYN_MSG_SITE);
            const TMapTableColumns* row = zoneRow.row;
            if (row != nullptr)
            {
                // The defaults are written only after the row is found. Set any earlier, they
                // would make the distances non-zero and stop later loads from looking for the row.
                settings.minDistance = kDefaultMinSmashDistance;
                settings.maxDistance = kDefaultMaxSmashDistance;
                GetDBValueFloat(row, kZoneTable, u"smashableMinDistance", settings.minDistance);
                GetDBValueFloat(row, kZoneTable, u"smashableMaxDistance", settings.maxDistance);
            }
        }
    }
}

// A key that is absent leaves its member alone. The values go straight into the members, without
// SetEntity, so nothing is announced and the maxima are not yet held to the ceiling.
bool KYNDestroyableComponent::LoadConfigData(const KynNameValue& configData)
{
    if (configData.HasKey(u"dead"))
    {
        mDead = configData.GetBool(u"dead");
    }
    if (configData.HasKey(u"EnemyPrecondition"))
    {
        mEnemyPreconditions = configData.GetWString(u"EnemyPrecondition");
    }
    if (configData.HasKey(u"set_faction"))
    {
        mStats.faction = configData.GetInt32(u"set_faction");
        // Recorded separately because the value cannot show where it came from: a configured
        // faction of -1 must also win over the template.
        mFactionFromConfig = true;
    }
    // Pointers to members let one loop handle the three stats, with each row naming the keys and
    // the fields they fill.
    const struct
    {
        const char16_t* maximumKey;
        const char16_t* currentKey;
        float sEntity::*base;
        float sEntity::*maximum;
        int32_t sEntity::*current;
    } stats[] = {
        {u"health.max", u"health.cur", &sEntity::baseMaxHealth, &sEntity::maxHealth, &sEntity::health},
        {u"imagination.max", u"imagination.cur", &sEntity::baseMaxImagination, &sEntity::maxImagination,
         &sEntity::imagination},
        {u"armor.max", u"armor.cur", &sEntity::baseMaxArmor, &sEntity::maxArmor, &sEntity::armor},
    };
    for (const auto& stat : stats)
    {
        // The maximum has to be handled before the current value, which is capped by it. With
        // health.max 10 and health.cur 25 the health becomes 10; taken the other way round, it
        // would be measured against the old maximum.
        if (configData.HasKey(stat.maximumKey))
        {
            const auto maximum = static_cast<float>(configData.GetInt32(stat.maximumKey));
            mStats.*stat.base = maximum;
            mStats.*stat.maximum = maximum;
        }
        if (configData.HasKey(stat.currentKey))
        {
            const int32_t value = configData.GetInt32(stat.currentKey);
            // If the configuration gives no maximum, the cap is the one already in mStats. There
            // is no lower bound here; SetEntity applies that.
            mStats.*stat.current = std::min(value, Truncated(mStats.*stat.maximum));
        }
    }
    if (configData.HasKey(u"is_smashable"))
    {
        // Set for false as well as true, so a configured false also overrides the isSmashable
        // column.
        mSmashableFromConfig = true;
        mSmashable = configData.GetBool(u"is_smashable");
        // The loot matrix and the smash options below are ignored unless is_smashable is true.
        if (mSmashable)
        {
            if (configData.HasKey(u"smashable_loot_matrix"))
            {
                // Kept over the template's, which the start-up reads after the configuration.
                mLootMatrixIndex = configData.GetInt32(u"smashable_loot_matrix");
                mLootMatrixFromConfig = true;
            }
            if (configData.HasKey(u"explode_factor"))
            {
                mExplodeFactor = configData.GetFloat(u"explode_factor");
            }
            if (configData.HasKey(u"startsQBActivator"))
            {
                mStartsQBActivator = configData.GetBool(u"startsQBActivator");
            }
            if (configData.HasKey(u"grpNameQBShowBricks"))
            {
                mQBShowBricksGroup = configData.GetWString(u"grpNameQBShowBricks");
            }
        }
    }
    return true;
}

// Replicated state ------------------------------------------------------------------------------------------

void KYNDestroyableComponent::Unserialize(BitStream& stream, bool initialUpdate)
{
    // The first bit tells whether a block follows. If it is clear or cannot be read, nothing
    // changes.
    bool present = false;
    if (!stream.ReadBool(present) || !present)
    {
        return;
    }
    // The whole block is read before any of it is applied: a block cut short changes nothing, where applying
    // what was read would take the zeros of the missing fields for the object's stats.
    sEntity next = mStats;
    bool smashable = false;
    bool dead = mDead;
    float explodeFactor = mExplodeFactor;
    // The order of the reads is the layout of the stream and has to match the sender. The chain
    // stops at the first read that fails. Level and the base maxima are not sent, so next keeps
    // them from mStats.
    bool complete = stream.Read(next.health) && stream.Read(next.maxHealth) && stream.Read(next.armor) &&
                    stream.Read(next.maxArmor) && stream.Read(next.imagination) &&
                    stream.Read(next.maxImagination) && stream.Read(next.damageAbsorption) &&
                    stream.ReadBool(next.immune) && stream.ReadBool(next.shielded) &&
                    stream.Read(next.faction) && stream.ReadBool(smashable);
    if (complete && initialUpdate)
    {
        // The dead flag is present just in the first update, and the explode factor only if the
        // object is smashable. Reading either without its condition would shift whatever follows
        // in the stream.
        complete = stream.ReadBool(dead) && (!smashable || stream.Read(explodeFactor));
    }
    if (!complete)
    {
        GetKynLogger().LogF(3,
                            u"KYNDestroyableComponent: refused a destroyable update cut short (ObjID: %I64d)",
                            static_cast<int64_t>(OwnerID()));
        return;
    }

    // The message goes through the owner before the stats are applied. SetFaction is among the
    // messages this component registers, so mStats.faction may already equal the new value when
    // SetEntity runs. The local next was copied earlier and is not affected.
    if (next.faction != mStats.faction)
    {
        SetFaction faction;
        faction.faction = next.faction;
        SendToOwner(faction);
    }
    SetSmashable(smashable);
    if (initialUpdate)
    {
        mDead = dead;
        if (smashable)
        {
            mExplodeFactor = explodeFactor;
        }
    }
    else if ((next.health > mStats.health || next.armor > mStats.armor) && mRecentHitTimes.size() > 1 &&
             !OwnerIsHumanPlayer())
    {
        // Hits of the last second that the server has not counted yet: its older, higher values would
        // undo them.
        next.health = mStats.health;
        // Armor is held back together with health, even if just one of the two arrived higher. The
        // maxima, imagination, absorption and flags of the update still apply, and the held values
        // are still capped by the new maxima. This takes at least two recent hits and an owner who
        // is not a human player.
        next.armor = mStats.armor;
    }
    // The first update passes true, so the HUD and the triggers receive the stats even if they
    // match what the template gave.
    SetEntity(next, initialUpdate);

    // Concerns another human player who is on the team. The request goes to the local player's
    // object, after SetEntity, so the team display can pick up the new stats.
    if (!OwnerIsLocalPlayer() && OwnerIsHumanPlayer() && mOnTeam)
    {
        RequestTeamUIUpdate update;
        SendToObject(LocalPlayerID(), update);
    }
}

// Report and editor rows ------------------------------------------------------------------------------------

bool KYNDestroyableComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    // A request without a report node still counts as handled, so iSendMessage-style callers get
    // true although nothing was written.
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& report = info->GetOrCreateMember("Destroyable");
    report.GetOrCreateMember("Component ID").SetNumber(kComponentType);
    report.GetOrCreateMember("DestructibleComponent DB Table Template ID").SetNumber(GetComponentID());
    // An index of -1 marks that there is no currency; it is reported as a false flag so that the
    // number is not mistaken for a real ID. The loot matrix below follows the same rule.
    if (mCurrencyIndex == -1)
    {
        report.GetOrCreateMember("Has Loot Currency").SetBoolean(false);
    }
    else
    {
        report.GetOrCreateMember("Loot Currency ID").SetNumber(mCurrencyIndex);
    }
    if (mLootMatrixIndex == -1)
    {
        report.GetOrCreateMember("Has Loot Matrix").SetBoolean(false);
    }
    else
    {
        WriteLootReport(report.GetOrCreateMember("Loot Info"));
    }
    report.GetOrCreateMember("Is an NPC").SetBoolean(mIsNPC);
    report.GetOrCreateMember("Is on your team").SetBoolean(mOnTeam);

    GFxValue& statistics = report.GetOrCreateMember("Statistics");
    statistics.GetOrCreateMember("Health").SetInt(mStats.health);
    statistics.GetOrCreateMember("Maximum Health").SetNumber(mStats.maxHealth);
    statistics.GetOrCreateMember("Armor").SetInt(mStats.armor);
    statistics.GetOrCreateMember("Maximum Armor").SetNumber(mStats.maxArmor);
    statistics.GetOrCreateMember("Imagination").SetInt(mStats.imagination);
    statistics.GetOrCreateMember("Maximum Imagination").SetNumber(mStats.maxImagination);
    statistics.GetOrCreateMember("Level").SetInt(mStats.level);
    statistics.GetOrCreateMember("Faction").SetInt(mStats.faction);
    statistics.GetOrCreateMember("Damage Absorption Points").SetInt(mStats.damageAbsorption);

    GFxValue& death = report.GetOrCreateMember("Death Info");
    death.GetOrCreateMember("Has death effect").SetBoolean(mHasDeathEffect);
    death.GetOrCreateMember("Is Dead").SetBoolean(mDead);
    death.GetOrCreateMember("Death Behavior").SetString(DeathBehaviorName(mDeathBehavior));

    report.GetOrCreateMember("Is A Smashable").SetBoolean(mSmashable);
    if (mSmashable)
    {
        // These settings are shared by the process, so the counts and distances read the same for
        // each smashable; the explode factor belongs to this object.
        const SmashSettings& settings = GetSmashSettings();
        GFxValue& smash = report.GetOrCreateMember("Smashable Info");
        smash.GetOrCreateMember("Explode Factor").SetNumber(mExplodeFactor);
        smash.GetOrCreateMember("Config Max Brick Count").SetNumber(settings.maxBrickCount);
        smash.GetOrCreateMember("Min Smash Distance").SetNumber(settings.minDistance);
        smash.GetOrCreateMember("Max Smash Distance").SetNumber(settings.maxDistance);
        smash.GetOrCreateMember("Config Brick Spawn Percent").SetNumber(settings.brickFraction);
        // The helper may be absent. When present it adds its entries to the same node.
        if (mModelHelper != nullptr)
        {
            mModelHelper->msgGetObjectReportInfo(smash);
        }
    }
    return true;
}

// Joins two tables: the LootMatrix rows with this object's index, then for each of them the
// LootTable rows with the index that row names. Items from several matrix rows collect under one
// "Drop(s) Info" node. The caller makes sure that mLootMatrixIndex is not -1.
void KYNDestroyableComponent::WriteLootReport(GFxValue& loot) const
{
    loot.GetOrCreateMember("Loot Matrix ID").SetNumber(mLootMatrixIndex);
    constexpr const char16_t* kMatrixTable = u"LootMatrix";
    constexpr const char16_t* kLootTable = u"LootTable";
    GameMsgWrapper<GetDataCacheObjects> matrix(0);
    matrix.msg.type = kMatrixTable;
    matrix.msg.keyname = u"LootMatrixIndex";
    matrix.msg.key = mLootMatrixIndex;
    SendToGameObjects(&Table(), matrix);
    for (const auto& entry : matrix.msg.objects)
    {
        const TMapTableColumns* row = entry.second.get();
        int32_t index = -1;
        // The index is checked again on each returned row, and a row where it cannot be read or
        // differs is skipped.
        if (!GetDBValueInt32(row, kMatrixTable, u"LootMatrixIndex", index) || index != mLootMatrixIndex)
        {
            continue;
        }
        int32_t rarity = 0;
        float percent = 0.0f;
        int32_t minimum = 0;
        int32_t maximum = 1;
        int32_t table = 0;
        GetDBValueInt32(row, kMatrixTable, u"RarityTableIndex", rarity);
        GetDBValueFloat(row, kMatrixTable, u"percent", percent);
        GetDBValueInt32(row, kMatrixTable, u"minToDrop", minimum);
        GetDBValueInt32(row, kMatrixTable, u"maxToDrop", maximum);
        GetDBValueInt32(row, kMatrixTable, u"LootTableIndex", table);
        loot.GetOrCreateMember("Rarity Table Index").SetNumber(rarity);
        loot.GetOrCreateMember("Percent chance to drop").SetNumber(percent);
        loot.GetOrCreateMember("Minimum amount to drop").SetNumber(minimum);
        loot.GetOrCreateMember("Maximum amount to drop").SetNumber(maximum);
        // A table index of 0, also the starting value above, means there are no items to look up;
        // the row's chance and amounts have already been written.
        if (table == 0)
        {
            continue;
        }
        GFxValue& drops = loot.GetOrCreateMember("Drop(s) Info");
        GameMsgWrapper<GetDataCacheObjects> items(0);
        items.msg.type = kLootTable;
        items.msg.keyname = u"LootTableIndex";
        items.msg.key = table;
        SendToGameObjects(&Table(), items);
        for (const auto& item : items.msg.objects)
        {
            int32_t itemID = -1;
            GetDBValueInt32(item.second.get(), kLootTable, u"itemid", itemID);
            // Still -1 when no item ID was obtained, in which case there is nothing to list.
            if (itemID == -1)
            {
                continue;
            }
            KYNMsg5022 name;
            name.templateID = itemID;
            Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &name, KYN_MSG_SITE);
            std::u16string label = u"ZIM";
            // The label becomes the name of the member and the item ID its value. An item without
            // a name is listed as plain "ZIM"; a long name is cut so that the label has at most
            // 512 UTF-16 units.
            if (!name.name.empty())
            {
                label = KynFormat(u"Name: %s, ZIM", name.name.c_str());
                if (label.size() > 512)
                {
                    label.resize(512);
                }
            }
            const std::string narrow(label.begin(), label.end());
            drops.GetOrCreateMember(narrow.c_str()).SetNumber(itemID);
        }
    }
}

bool KYNDestroyableComponent::msgQMControlsPull(GameMessageBase& message)
{
    auto& pull = static_cast<QMControlsPull&>(message);
    pull.wantsSpawned = true;
    QMControlManager* controls = pull.controls;
    // The group check keeps the rows from being added twice when the message arrives again for the
    // same control manager.
    if (controls == nullptr || controls->HasControlGroup(u"Destroyable"))
    {
        return true;
    }
    // The value -1 is within the range because it stands for no faction; the loot index below
    // allows it for the same reason.
    controls->AddIntControl(u"Destroyable", u"set_faction", u"Faction ID", true, -1, true, 100000);
    controls->AddIntControl(u"Destroyable", u"smashable_loot_matrix", u"Loot Index", true, -1, true,
                            2147483647);
    // Which rows appear depends on mSmashable and mStartsQBActivator. That is why
    // msgQMAttributesPush asks for a refresh of the controls when either of them is set.
    if (mSmashable)
    {
        controls->AddFloatControl(u"Smashable", u"explode_factor", u"Explode Factor", true, 0.1f, true, 5.0f);
        controls->AddBoolControl(u"Smashable", u"startsQBActivator",
                                 u"Starts Quickbuild Activator(s) When Smashed");
        if (mStartsQBActivator)
        {
            controls->AddStringControl(u"Smashable", u"grpNameQBShowBricks", u"Quickbuild(s) Group", 64);
        }
    }
    return true;
}

// Copies the current values out under the keys msgQMAttributesPush reads back, so a renamed key
// has to change in both, and in msgQMControlsPull, which labels the rows with them.
bool KYNDestroyableComponent::msgQMAttributesPull(GameMessageBase& message)
{
    auto& pull = static_cast<QMAttributesPull&>(message);
    pull.wantsSpawned = true;
    KynNameValue& attributes = pull.attributes;
    attributes.SetInt32(u"set_faction", mStats.faction);
    attributes.SetInt32(u"smashable_loot_matrix", mLootMatrixIndex);
    attributes.SetFloat(u"explode_factor", mExplodeFactor);
    attributes.SetBool(u"startsQBActivator", mStartsQBActivator);
    attributes.SetWString(u"grpNameQBShowBricks", mQBShowBricksGroup);
    return true;
}

// Applies only the keys that are present. The values go straight into the members, so an edited
// faction does not pass through SetEntity. Unlike LoadConfigData this sets none of the FromConfig
// flags, so a template load afterwards may replace the edited faction, loot index and smashable
// flag.
bool KYNDestroyableComponent::msgQMAttributesPush(GameMessageBase& message)
{
    auto& push = static_cast<QMAttributesPush&>(message);
    const KynNameValue& attributes = push.attributes;
    if (attributes.HasKey(u"set_faction"))
    {
        mStats.faction = attributes.GetInt32(u"set_faction");
    }
    if (attributes.HasKey(u"is_smashable"))
    {
        mSmashable = attributes.GetBool(u"is_smashable");
        push.needsControlRefresh = true;
    }
    if (attributes.HasKey(u"smashable_loot_matrix"))
    {
        mLootMatrixIndex = attributes.GetInt32(u"smashable_loot_matrix");
    }
    if (attributes.HasKey(u"explode_factor"))
    {
        mExplodeFactor = attributes.GetFloat(u"explode_factor");
    }
    if (attributes.HasKey(u"startsQBActivator"))
    {
        mStartsQBActivator = attributes.GetBool(u"startsQBActivator");
        // The group name row exists only while this flag is on, so the controls have to be built
        // again.
        push.needsControlRefresh = true;
    }
    if (attributes.HasKey(u"grpNameQBShowBricks"))
    {
        mQBShowBricksGroup = attributes.GetWString(u"grpNameQBShowBricks");
    }
    return true;
}
