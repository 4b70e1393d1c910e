/*
 * Keeps an object's skills and answers the game messages about them: adding and removing, the
 * current skill, cooldowns, attack speed, config data and a debug report. Skills come from the
 * config data or from the object's template and live in mSkills, and a cooldown key stored with
 * each one leads to its running time in mCooldowns. Messages arrive through the registration
 * table, either directly at a member or at the switch of iSendMessage. For the local player,
 * changes are also sent to the UI, whose two callbacks lead back into the same skill list. Startup
 * must come before the UI traffic, and Shutdown withdraws the callbacks again.
 */
#include "kyngame/components/combat/KYNSkillComponent.h"

#include "kyngame/EmoteDataCache.h"
#include "kyngame/KYNBehaviorFactory.h"
#include "kyngame/KYNComponentProcessValues.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/SkillBehaviorUtils.h"
#include "kyngame/components/character/SocialUI.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"

#include "client/KYNTranslator.h"
#include "database/KYNDBRowAccessors.h"
#include "kynnetclient/NetworkMsg8012.h"
#include "kynui/UIAddMessageHandlerMsg.h"
#include "kynui/UIRegisterServiceHandler.h"
#include "kynui/UIRemoveMessageHandlerMsg.h"
#include "kynui/UIUnregisterServiceHandler.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/PerfProfileScope.h"

#include "gamemessages/AddOutstandingBehavior.h"
#include "gamemessages/AddSkill.h"
#include "gamemessages/AddSkillToClientDisabledList.h"
#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/CastActiveSkill.h"
#include "gamemessages/CastLocalSkill.h"
#include "gamemessages/CastSkill.h"
#include "gamemessages/DoClientProjectileImpact.h"
#include "gamemessages/EchoLocalSkill.h"
#include "gamemessages/EchoStartSkill.h"
#include "gamemessages/EchoSyncSkill.h"
#include "gamemessages/EmotePlayed.h"
#include "gamemessages/GetBehaviorHandle.h"
#include "gamemessages/GetBlocking.h"
#include "gamemessages/GetCastableSkills.h"
#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetCurrentSkillTacArc.h"
#include "gamemessages/GetFactionSkill.h"
#include "gamemessages/GetImagination.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPickupSkills.h"
#include "gamemessages/GetSkillCooldown.h"
#include "gamemessages/GetSkillCooldownRemaining.h"
#include "gamemessages/GetSkillInfo.h"
#include "gamemessages/GetSkills.h"
#include "gamemessages/HasSkill.h"
#include "gamemessages/IsDefaultSkillActive.h"
#include "gamemessages/IsSkillActive.h"
#include "gamemessages/IsSkillNeeded.h"
#include "gamemessages/ModifyImagination.h"
#include "gamemessages/ModifySkillCooldown.h"
#include "gamemessages/PlayEmote.h"
#include "gamemessages/PlayerReady.h"
#include "gamemessages/ReleaseChargedSkill.h"
#include "gamemessages/RemSkillFromClientDisabledList.h"
#include "gamemessages/RemoveSkill.h"
#include "gamemessages/SelectSkill.h"
#include "gamemessages/SetBlocking.h"
#include "gamemessages/SetSkillAttackSpeed.h"
#include "gamemessages/SkillFailure.h"
#include "gamemessages/StartSkillCooldown.h"
#include "gamemessages/ToggleActiveSkill.h"
#include "gamemessages/ToggleSkillDebugging.h"
#include "gamemessages/UncastSkill.h"
#include "gamemessages/UpdateBlocking.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr const char* kActionBarService = "GetActionBarSkills";
constexpr const char* kSelectActiveSkillMessage = "SelectActiveSkill";
constexpr float kUnregisterPriority = 1.0f;
// Seconds taken off a cooldown for each point of attack speed: 200 points make it 0.1 s shorter.
constexpr float kAttackSpeedStep = 0.0005f;
constexpr float kShortestCooldown = 0.1f;
constexpr int32_t kMaxPing = 9999;
constexpr size_t kReportNameLength = 63;

// Cast types whose skills stay out of the UI and never become current when added.
bool IsHiddenCastType(int32_t castType)
{
    return castType == 3 || castType == 4 || castType == 5;
}

// A number from Flash as a skill id: truncated, saturating at the int32 range, NaN as 0.
int32_t NumberToSkillID(double value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

// Builds names such as skills.2.id. GetConfigData writes with these keys and LoadConfigData reads
// with them, so a change here affects both, and config data already written would no longer be
// found.
std::u16string ConfigKey(size_t index, const char16_t* member)
{
    return u"skills." + UTF8ToWString(std::to_string(index)) + u"." + member;
}

// A game message held elsewhere, carried to another object; the answer is read from the message itself.
class WrappedMessage final : public GameMsgWrapperBase
{
public:
    // Holds a reference, not a copy, so the message must outlive the wrapper. In SendTo both live
    // until the send returns, and the answers written by the receiver land in the caller's
    // message.
    WrappedMessage(KYNOBJID target, GameMessageBase& message) : GameMsgWrapperBase(target), mMessage(message)
    {
    }
    GameMessageBase& GetGameMessage() override { return mMessage; }
    const GameMessageBase& GetGameMessage() const override { return mMessage; }

private:
    GameMessageBase& mMessage;
};

void ResetSkillProcessValues()
{
    SetSkillDebugging(false);
}
} // namespace

// Nested in the class so that the table can name the component's private members.
struct KYNSkillComponent::Registrations
{
    static const MessageRegistration<KYNSkillComponent> rows[];
};

// The Startup order; rows without a member reach the switch of iSendMessage.
const MessageRegistration<KYNSkillComponent> KYNSkillComponent::Registrations::rows[] = {
    {&MessagePrototype<CastSkill>, &KYNSkillComponent::msgCastSkill},
    {&MessagePrototype<CastLocalSkill>, &KYNSkillComponent::msgCastLocalSkill},
    {&MessagePrototype<EchoLocalSkill>, &KYNSkillComponent::msgEchoLocalSkill},
    {&MessagePrototype<ReleaseChargedSkill>, &KYNSkillComponent::msgReleaseChargedSkill},
    {&MessagePrototype<AddSkill>, &KYNSkillComponent::msgAddSkill},
    {&MessagePrototype<RemoveSkill>, &KYNSkillComponent::msgRemoveSkill},
    {&MessagePrototype<PlayEmote>, &KYNSkillComponent::msgPlayEmote},
    {&MessagePrototype<ToggleSkillDebugging>, &KYNSkillComponent::msgToggleSkillDebugging},
    {&MessagePrototype<GetPickupSkills>, &KYNSkillComponent::msgGetPickupSkills},
    {&MessagePrototype<GetFactionSkill>, &KYNSkillComponent::msgGetFactionSkill},
    {&MessagePrototype<GetBehaviorHandle>, &KYNSkillComponent::msgGetBehaviorHandle},
    {&MessagePrototype<AddOutstandingBehavior>, &KYNSkillComponent::msgAddOutstandingBehavior},
    {&MessagePrototype<PlayerReady>, &KYNSkillComponent::msgPlayerReady},
    {&MessagePrototype<AddedtoWorld>, &KYNSkillComponent::msgAddedToWorld},
    {&MessagePrototype<::GetConfigData>, nullptr},
    {&MessagePrototype<GetSkillInfo>, nullptr},
    {&MessagePrototype<::SetBlocking>, nullptr},
    {&MessagePrototype<::GetBlocking>, nullptr},
    {&MessagePrototype<::UpdateBlocking>, nullptr},
    {&MessagePrototype<SelectSkill>, nullptr},
    {&MessagePrototype<::ModifySkillCooldown>, nullptr},
    {&MessagePrototype<GetSkills>, nullptr},
    {&MessagePrototype<GetCastableSkills>, nullptr},
    {&MessagePrototype<SetSkillAttackSpeed>, nullptr},
    {&MessagePrototype<::GetSkillCooldown>, nullptr},
    {&MessagePrototype<GetSkillCooldownRemaining>, nullptr},
    {&MessagePrototype<SkillFailure>, nullptr},
    {&MessagePrototype<EmotePlayed>, nullptr},
    {&MessagePrototype<GetCurrentSkillTacArc>, nullptr},
    {&MessagePrototype<::UncastSkill>, nullptr},
    {&MessagePrototype<GetObjectReportInfo>, &KYNSkillComponent::msgGetObjectReportInfo},
    {&MessagePrototype<IsDefaultSkillActive>, nullptr},
    {&MessagePrototype<StartSkillCooldown>, nullptr},
    {&MessagePrototype<::CastActiveSkill>, nullptr},
    {&MessagePrototype<EchoStartSkill>, &KYNSkillComponent::msgEchoStartSkill},
    {&MessagePrototype<EchoSyncSkill>, &KYNSkillComponent::msgEchoSyncSkill},
    {&MessagePrototype<DoClientProjectileImpact>, &KYNSkillComponent::msgDoClientProjectileImpact},
    {&MessagePrototype<IsSkillNeeded>, &KYNSkillComponent::msgIsSkillNeeded},
    {&MessagePrototype<AddSkillToClientDisabledList>, &KYNSkillComponent::msgAddSkillToClientDisabledList},
    {&MessagePrototype<RemSkillFromClientDisabledList>,
     &KYNSkillComponent::msgRemSkillFromClientDisabledList},
};

// Gives the message IDs in the order of the rows above, read from the same table that Startup
// registers, so the two cannot drift apart.
std::vector<int32_t> KYNSkillComponent::RegistrationOrder()
{
    return RegisteredMessageIDs(Registrations::rows);
}

KYNSkillComponent::KYNSkillComponent(bool localPlayer, Services services)
    : mServices(std::move(services)), mCaster(*this), mLocalPlayer(localPlayer)
{
    // A static local runs its initializer once per process, so the reset function is added once
    // however many components are created. The comma expression is there to give the variable a
    // value.
    static const bool resettable = (KYNComponentProcessValues::AddReset(&ResetSkillProcessValues), true);
    (void)resettable;
    Activate();
}

KYNSkillComponent::~KYNSkillComponent() = default;

KYNInterfaceTable& KYNSkillComponent::Table() const
{
    return ComponentTable(mServices.table, GetOwner());
}

// A factory handed in through the services takes precedence over the global one, and Translator
// follows the same rule.
KYNSkillBehaviorFactory& KYNSkillComponent::Behaviors() const
{
    return mServices.behaviors != nullptr ? *mServices.behaviors : GetKYNBehaviorFactory();
}

KYNTranslator& KYNSkillComponent::Translator() const
{
    return mServices.translator != nullptr ? *mServices.translator : GetKYNTranslator();
}

KYNOBJID KYNSkillComponent::OwnerID() const
{
    return GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
}

bool KYNSkillComponent::OwnerIsLocalPlayer() const
{
    return GetOwner() != nullptr && GetOwner()->IsLocalPlayer();
}

bool KYNSkillComponent::OwnerIsDead() const
{
    return GetOwner() != nullptr && GetOwner()->IsDead();
}

// A message to the owner goes straight to its iSendMessage, and anything else is routed through
// the interface table. Either way the caller reads the answer from its own message afterwards.
bool KYNSkillComponent::SendTo(KYNOBJID objectID, GameMessageBase& message) const
{
    if (GetOwner() != nullptr && objectID == GetOwner()->GetObjectID())
    {
        return GetOwner()->iSendMessage(message) != 0;
    }
    WrappedMessage wrapper(objectID, message);
    return SendToGameObjects(&Table(), wrapper);
}

void KYNSkillComponent::SendUI(const char* name, GFxValue&& args) const
{
    SocialUI::Send(&Table(), name, std::move(args));
}

void KYNSkillComponent::SendSetActiveSkill(int32_t skillID) const
{
    GFxValue args;
    args.GetOrCreateMember("skillID").SetNumber(skillID);
    SendUI("SetActiveSkill", std::move(args));
}

// The skill receives the component's reader and a reference to mCaster, so it must not outlive the
// component; mSkills owns it.
std::unique_ptr<KYNSkill> KYNSkillComponent::MakeSkill(int32_t skillID)
{
    return std::make_unique<KYNSkill>(skillID, mServices.reader, Behaviors(), mCaster, mServices.translator);
}

// Also drops the current skill to 0, since it would otherwise name a skill that is no longer in
// the list. Running cooldowns stay; Shutdown clears them separately.
void KYNSkillComponent::ClearSkills()
{
    mSkills.clear();
    mCurrentSkill = 0;
}

// The caster seam ------------------------------------------------------------------------------------------

int32_t KYNSkillComponent::OwnerCaster::GetImagination(uint64_t casterID)
{
    ::GetImagination ask;
    // The return value of the send is not used: if nobody answers, the message keeps the
    // imagination value it was created with.
    mComponent.SendTo(casterID, ask);
    return ask.imagination;
}

void KYNSkillComponent::OwnerCaster::ModifyImagination(uint64_t casterID, int32_t amount, uint32_t flags)
{
    ::ModifyImagination modify;
    modify.amount = amount;
    // The flags are added to those the message already has from its constructor, so the defaults
    // are kept.
    modify.flags |= flags;
    mComponent.SendTo(casterID, modify);
}

void KYNSkillComponent::OwnerCaster::SkillFailure(uint64_t casterID, int32_t skillenum)
{
    ::SkillFailure failure;
    failure.skillenum = skillenum;
    mComponent.SendTo(casterID, failure);
}

// Life ------------------------------------------------------------------------------------------------------

void KYNSkillComponent::Startup(KYNGameObject* owner)
{
    // The base class gets the owner first, because the registration and the local-player test
    // below depend on it.
    KYNComponent::Startup(owner);
    RegisterMessages(*this, Registrations::rows);
    if (OwnerIsLocalPlayer())
    {
        UIRegisterServiceHandler service;
        service.name = kActionBarService;
        // The delegate is tied to mUILifetime, so that a call arriving after the component is gone
        // does not reach it.
        service.delegate = UIDelegate(this, &KYNSkillComponent::GetActionBarSkills, mUILifetime);
        Table().SendInterfaceMessage(KYN_INTERFACE_UI, &service, KYN_MSG_SITE);
        UIAddMessageHandlerMsg listener(kSelectActiveSkillMessage,
                                        UIDelegate(this, &KYNSkillComponent::SelectActiveSkill, mUILifetime));
        Table().SendInterfaceMessage(KYN_INTERFACE_UI, &listener, KYN_MSG_SITE);
        // Shutdown goes by this flag and not by a new test of the owner, so it withdraws exactly
        // what was registered here.
        mUICallbacksRegistered = true;
    }
    // Without force, the template's skills are read only if none are present yet. Skills already
    // added from config data therefore win over those of the template.
    LoadDataFromTemplate(false);
}

void KYNSkillComponent::Shutdown()
{
    ClearSkills();
    mCooldowns.clear();
    if (OwnerIsLocalPlayer())
    {
        vSetCurrentSkillToDefault();
    }
    if (mUICallbacksRegistered)
    {
        // The UI takes them away in its own run; until then the delegates' liveness keeps a call from
        // reaching the component once it is gone.
        auto withdraw = std::make_unique<UIUnregisterServiceHandler>();
        withdraw->name = kActionBarService;
        // The delegate is built from the same object, method and lifetime as in Startup so that
        // the UI can recognise the one to remove.
        withdraw->delegate = UIDelegate(this, &KYNSkillComponent::GetActionBarSkills, mUILifetime);
        Table().PostInterfaceMessage(KYN_INTERFACE_UI, kUnregisterPriority, std::move(withdraw),
                                     KYN_MSG_SITE);
        Table().PostInterfaceMessage(
            KYN_INTERFACE_UI, kUnregisterPriority,
            std::make_unique<UIRemoveMessageHandlerMsg>(
                kSelectActiveSkillMessage,
                UIDelegate(this, &KYNSkillComponent::SelectActiveSkill, mUILifetime)),
            KYN_MSG_SITE);
        mUICallbacksRegistered = false;
    }
    // The base class comes last, because everything above still needs the owner and the interface
    // table.
    KYNComponent::Shutdown();
}

// Fills the skill list from the template, if needed or forced, and then reads the global cooldown
// from the world configuration. With force, the present skills are dropped first. The global
// cooldown keeps its earlier value when there is no such row.
bool KYNSkillComponent::LoadDataFromTemplate(bool force)
{
    if (force || mSkills.empty())
    {
        ClearSkills();
        for (const SkillInfo& row :
             ReadObjectSkills(GetOwner() != nullptr ? GetOwner()->GetTemplateID() : -1))
        {
            // A row whose skill ID was not filled in, or is 0, names no skill; 0 also stands for
            // no current skill in this class.
            if (row.skillID != 0)
            {
                AddSkillEntry(row.skillID, row.castType, row.aiCombatWeight, false);
            }
        }
    }
    const auto world = mServices.reader.ReadRow(u"WorldConfig", u"", GameDataReader::kNoKey);
    if (world != nullptr)
    {
        GetDBValueFloat(world.get(), u"WorldConfig", u"global_cooldown", mGlobalCooldown);
    }
    return true;
}

// Adds the skills listed under consecutive indices from 0 and stops at the first index without an
// id. With entries 0, 1 and 3 only the first two are read.
bool KYNSkillComponent::LoadConfigData(const KynNameValue& configData)
{
    for (size_t index = 0; configData.HasKey(ConfigKey(index, u"id")); ++index)
    {
        AddSkillEntry(configData.GetInt32(ConfigKey(index, u"id")),
                      configData.GetInt32(ConfigKey(index, u"type")), 0,
                      configData.GetBool(ConfigKey(index, u"temporary")));
    }
    // AddSkillEntry makes the skills current one after another as they are added, so the default
    // is set after the loop and not before it.
    mCurrentSkill = kDefaultSkill;
    return true;
}

// Counts all cooldowns down by the frame's time. A cooldown that reaches zero is removed, so an
// entry in mCooldowns means that it is still running, while the global one is held at zero.
void KYNSkillComponent::Run(uint32_t timeMs, float frameTime)
{
    PerfProfileScope scope("KYNSkillComponent::Run");
    for (auto it = mCooldowns.begin(); it != mCooldowns.end();)
    {
        it->second -= frameTime;
        // Erase returns the next valid iterator, which is why the loop header has no increment;
        // advancing an erased iterator would be undefined.
        it = it->second <= 0.0f ? mCooldowns.erase(it) : std::next(it);
    }
    mGlobalCooldownRemaining -= frameTime;
    if (mGlobalCooldownRemaining < 0.0f)
    {
        mGlobalCooldownRemaining = 0.0f;
    }
    // Paused behaviors are looked through only when more than kTimeoutSweepMS has passed since the
    // last sweep, not on every frame.
    if (timeMs - mLastTimeoutSweep > kTimeoutSweepMS)
    {
        CheckPausedBehaviorTimeouts(timeMs);
        mLastTimeoutSweep = timeMs;
    }
}

// The skill list --------------------------------------------------------------------------------------------

bool KYNSkillComponent::FindSkill(int32_t skillID, KYNSkill*& skill) const
{
    // The output pointer is written only on success, so callers must test the result before using
    // it. An entry without a skill object counts as not found.
    const auto found = mSkills.find(skillID);
    if (found == mSkills.end() || found->second.skill == nullptr)
    {
        return false;
    }
    skill = found->second.skill.get();
    return true;
}

// Skills with the same cooldown group share one key and therefore one running cooldown. The flag
// in the key separates the two kinds of number, so group 5 and an ungrouped skill 5 do not block
// each other.
KYNSkillComponent::CooldownKey KYNSkillComponent::GetCooldownKey(const KYNSkill& skill) const
{
    const int32_t group = skill.GetCooldownGroup();
    return group == -1 ? CooldownKey{false, skill.GetSkillID()} : CooldownKey{true, group};
}

bool KYNSkillComponent::AddSkillEntry(int32_t skillID, int32_t castType, int32_t aiCombatWeight,
                                      bool temporary)
{
    const auto known = mSkills.find(skillID);
    if (known != mSkills.end())
    {
        // Adding a known skill only raises its reference count; the cast type, weight and
        // temporary flag of the first addition stay. msgRemoveSkill takes the references back one
        // at a time.
        ++known->second.referenceCount;
        mCurrentSkill = skillID;
        return true;
    }
    std::unique_ptr<KYNSkill> skill = MakeSkill(skillID);
    if (!skill->LoadDataFromTemplate())
    {
        // A skill without data is reported and not stored, and the current skill stays as it was.
        GetKynLogger().LogF(3, u"Invalid skill %d found.", skillID);
        return false;
    }
    const bool hidden = IsHiddenCastType(castType);
    if (!hidden)
    {
        mCurrentSkill = skillID;
    }
    SkillEntry entry;
    // The key is taken before the skill is moved into the entry, since the local pointer is empty
    // afterwards. Keeping it in the entry saves asking the skill again on each cooldown lookup.
    entry.cooldownKey = GetCooldownKey(*skill);
    entry.skill = std::move(skill);
    entry.castType = castType;
    entry.temporary = temporary;
    entry.aiCombatWeight = aiCombatWeight;
    const KYNSkill& added = *mSkills.emplace(skillID, std::move(entry)).first->second.skill;
    if (mLocalPlayer && !hidden)
    {
        GFxValue args;
        SkillListUIObject(added, args.GetOrCreateMember("skill"), nullptr);
        SendUI("AddSkill", std::move(args));
        SendSetActiveSkill(mCurrentSkill);
    }
    return true;
}

// Fills one skill's description for the UI. The active mark is optional: GetActionBarSkills passes
// it, while the AddSkill notice passes null and sends a separate message for the active skill.
void KYNSkillComponent::SkillListUIObject(const KYNSkill& skill, GFxValue& object, const bool* active) const
{
    object.GetOrCreateMember("name").SetString(WStringToString(skill.GetName()).c_str());
    object.GetOrCreateMember("skillID").SetNumber(skill.GetSkillID());
    if (active != nullptr)
    {
        object.GetOrCreateMember("bIsActive").SetBoolean(*active);
    }
    object.GetOrCreateMember("icon").SetString(WStringToString(skill.GetIconPath()).c_str());
    object.GetOrCreateMember("cooldownDuration").SetNumber(skill.GetCooldown());
    object.GetOrCreateMember("cooldownGroupID").SetNumber(skill.GetCooldownGroup());
}

bool KYNSkillComponent::msgAddSkill(GameMessageBase& message)
{
    const auto& add = static_cast<AddSkill&>(message);
    return AddSkillEntry(add.skillID, add.castType, add.AICombatWeight, add.temporary);
}

bool KYNSkillComponent::msgRemoveSkill(GameMessageBase& message)
{
    const int32_t skillID = static_cast<RemoveSkill&>(message).skillID;
    const auto found = mSkills.find(skillID);
    // Takes one reference away and goes on only when none is left. Removing an unknown skill also
    // reports true, so the caller cannot tell the two apart.
    if (found == mSkills.end() || --found->second.referenceCount > 0)
    {
        return true;
    }
    // The entry is erased before a new current skill is chosen, so the removed one cannot be
    // picked again. Its cooldown stays in mCooldowns, so removing and adding a skill does not make
    // it ready sooner.
    mSkills.erase(found);
    if (skillID == mCurrentSkill)
    {
        mCurrentSkill = mSkills.empty() ? 0 : mSkills.begin()->first;
    }
    if (OwnerIsLocalPlayer())
    {
        GFxValue args;
        args.GetOrCreateMember("skillID").SetNumber(skillID);
        SendUI("RemoveSkill", std::move(args));
        SendSetActiveSkill(mCurrentSkill);
    }
    return true;
}

bool KYNSkillComponent::msgPlayerReady(GameMessageBase&)
{
    if (mCurrentSkill != kDefaultSkill)
    {
        vSetCurrentSkillToDefault();
    }
    return true;
}

bool KYNSkillComponent::msgAddedToWorld(GameMessageBase&)
{
    if (OwnerIsLocalPlayer())
    {
        SendSetActiveSkill(kDefaultSkill);
    }
    return true;
}

void KYNSkillComponent::vSetCurrentSkillToDefault()
{
    mCurrentSkill = kDefaultSkill;
    SendSetActiveSkill(kDefaultSkill);
}

std::vector<SkillInfo> KYNSkillComponent::ReadObjectSkills(int32_t templateID) const
{
    std::vector<SkillInfo> skills;
    // The reader's key -1 matches every row; an object without a template has none.
    if (templateID == GameDataReader::kNoKey)
    {
        return skills;
    }
    TMapMappedObjects rows;
    mServices.reader.ReadRows(u"ObjectSkills", u"objectTemplate", templateID, rows);
    for (const auto& row : rows)
    {
        const TMapTableColumns* columns = row.second.get();
        SkillInfo& skill = skills.emplace_back();
        GetDBValueInt32(columns, u"ObjectSkills", u"skillID", skill.skillID);
        GetDBValueInt32(columns, u"ObjectSkills", u"castOnType", skill.castType);
        GetDBValueInt32(columns, u"ObjectSkills", u"AICombatWeight", skill.aiCombatWeight);
    }
    return skills;
}

// Answers for the template named in the message, not for the owner, and appends the skills with
// cast type 2 to whatever the list already holds.
bool KYNSkillComponent::msgGetPickupSkills(GameMessageBase& message)
{
    auto& pickup = static_cast<GetPickupSkills&>(message);
    for (const SkillInfo& row : ReadObjectSkills(pickup.zimID))
    {
        if (row.castType == 2 && row.skillID != 0)
        {
            pickup.skills.push_back(row);
        }
    }
    return true;
}

// The faction skill is the first one in the list with cast type 5; the answer is -1 when there is
// none.
bool KYNSkillComponent::msgGetFactionSkill(GameMessageBase& message)
{
    int32_t& answer = static_cast<GetFactionSkill&>(message).skillID;
    answer = -1;
    for (const auto& [id, entry] : mSkills)
    {
        if (entry.skill != nullptr && entry.castType == 5)
        {
            answer = id;
            break;
        }
    }
    return true;
}

bool KYNSkillComponent::msgAddSkillToClientDisabledList(GameMessageBase& message)
{
    const int32_t skillID = static_cast<AddSkillToClientDisabledList&>(message).skillID;
    // Each ID is kept once, so a single removal is enough to enable the skill again, however often
    // it was disabled.
    if (std::find(mClientDisabled.begin(), mClientDisabled.end(), skillID) == mClientDisabled.end())
    {
        mClientDisabled.push_back(skillID);
    }
    return true;
}

bool KYNSkillComponent::msgRemSkillFromClientDisabledList(GameMessageBase& message)
{
    const int32_t skillID = static_cast<RemSkillFromClientDisabledList&>(message).skillID;
    const auto found = std::find(mClientDisabled.begin(), mClientDisabled.end(), skillID);
    if (found != mClientDisabled.end())
    {
        mClientDisabled.erase(found);
    }
    return true;
}

// The debugging switch is shared by the whole process, so this affects the skills of all objects.
// The message returns the new state.
bool KYNSkillComponent::msgToggleSkillDebugging(GameMessageBase& message)
{
    SetSkillDebugging(!IsSkillDebugging());
    static_cast<ToggleSkillDebugging&>(message).bOn = IsSkillDebugging();
    return true;
}

// Cooldowns -------------------------------------------------------------------------------------------------

float KYNSkillComponent::GetCooldownRemaining(int32_t skillID) const
{
    // A skill must wait for both its own cooldown and the global one, so the longer of the two
    // counts: 0.4 s of its own and 1.0 s global give 1.0 s. For a skill that is not in the list
    // only the global one is known.
    const auto found = mSkills.find(skillID);
    if (found == mSkills.end())
    {
        return mGlobalCooldownRemaining;
    }
    const auto running = mCooldowns.find(found->second.cooldownKey);
    const float own = running != mCooldowns.end() ? running->second : 0.0f;
    return std::max(own, mGlobalCooldownRemaining);
}

// Starts the given cooldown and the global one together and returns how long the skill is blocked
// in total. Emplace does not replace an entry, so a cooldown already running under the same key
// keeps its time; ModifySkillCooldown changes such an entry directly.
float KYNSkillComponent::StartCooldown(const CooldownKey& key, float seconds)
{
    mCooldowns.emplace(key, seconds);
    mGlobalCooldownRemaining = mGlobalCooldown;
    return std::max(seconds, mGlobalCooldownRemaining);
}

void KYNSkillComponent::UpdateUICooldown(int32_t skillID, float seconds)
{
    if (!OwnerIsLocalPlayer())
    {
        return;
    }
    GFxValue args;
    args.GetOrCreateMember("skillID").SetNumber(skillID);
    // The UI takes milliseconds while the component counts in seconds: 1.5 becomes 1500.
    args.GetOrCreateMember("cooldownTime").SetNumber(seconds * 1000.0f);
    args.GetOrCreateMember("globalCooldown").SetNumber(mGlobalCooldown * 1000.0f);
    SendUI("StartSkillCooldown", std::move(args));
}

// Gives the full length of a cooldown, not what is left of it. A skill that is not in the list
// gets the global cooldown as its base.
float KYNSkillComponent::GetSkillCooldown(int32_t skillID) const
{
    float cooldown = mGlobalCooldown;
    KYNSkill* skill = nullptr;
    if (FindSkill(skillID, skill))
    {
        cooldown = skill->GetCooldown();
    }
    // With 400 points of attack speed, 0.2 s are taken off: 1.0 becomes 0.8, and 0.25 would become
    // 0.05 and is raised to the shortest 0.1. The lower limit applies only when there is some
    // attack speed.
    if (mAttackSpeed != 0)
    {
        cooldown -= static_cast<float>(mAttackSpeed) * kAttackSpeedStep;
        if (cooldown < kShortestCooldown)
        {
            cooldown = kShortestCooldown;
        }
    }
    return cooldown;
}

// Sets or shifts the cooldown of a skill the object has and shows the result on the local player's
// UI. Nothing happens for a dead owner or an unknown skill.
void KYNSkillComponent::ModifySkillCooldown(GameMessageBase& message)
{
    auto& modify = static_cast<::ModifySkillCooldown&>(message);
    if (OwnerIsDead())
    {
        return;
    }
    NetworkMsg8012 ping;
    Table().SendInterfaceMessage(KYN_INTERFACE_NETWORK, &ping, KYN_MSG_SITE);
    if (ping.ping > 0)
    {
        const int32_t capped = std::min(ping.ping, kMaxPing);
        if (modify.fAmount > 0.0f)
        {
            // The network delay is taken off a positive amount, since that time has already passed
            // on the way. With a ping of 200 ms, 1.5 s become 1.3 s, and 0.1 s become 0 rather
            // than negative. Negative amounts, which shorten a cooldown, are left alone. The
            // message itself is changed.
            modify.fAmount -= std::min(modify.fAmount, static_cast<float>(capped) / 1000.0f);
        }
    }
    const auto found = mSkills.find(modify.skillID);
    if (found == mSkills.end())
    {
        return;
    }
    float newTime = modify.fAmount;
    const auto running = mCooldowns.find(found->second.cooldownKey);
    if (running != mCooldowns.end())
    {
        // With bAddToExisting the amount is added to what is left and held at zero: 3.0 s and -5
        // give 0, and the next Run removes the entry. Without it the amount replaces the remaining
        // time.
        running->second =
            modify.bAddToExisting ? std::max(0.0f, running->second + modify.fAmount) : modify.fAmount;
        newTime = running->second;
    }
    else
    {
        StartCooldown(found->second.cooldownKey, modify.fAmount);
    }
    if (OwnerIsLocalPlayer())
    {
        GFxValue args;
        args.GetOrCreateMember("skillID").SetNumber(modify.skillID);
        args.GetOrCreateMember("cooldownTime").SetNumber(newTime * 1000.0f);
        args.GetOrCreateMember("globalCooldown")
            .SetNumber(std::min(mGlobalCooldown, modify.fAmount) * 1000.0f);
        SendUI("UpdateSkillCooldown", std::move(args));
    }
}

// Queries ---------------------------------------------------------------------------------------------------

void KYNSkillComponent::GetConfigData(GameMessageBase& message) const
{
    auto& get = static_cast<::GetConfigData&>(message);
    size_t index = 0;
    for (const auto& [id, entry] : mSkills)
    {
        // Temporary skills are left out of the data meant for the server, but other kinds of
        // config data include them together with their flag.
        if (entry.temporary && get.type == ConfigDataType::SERVER)
        {
            continue;
        }
        get.configData.SetInt32(ConfigKey(index, u"id"), id);
        get.configData.SetInt32(ConfigKey(index, u"type"), entry.castType);
        get.configData.SetBool(ConfigKey(index, u"temporary"), entry.temporary);
        // The index grows only for skills that were written. Counting the skipped ones too would
        // leave a gap, and LoadConfigData stops reading at the first gap.
        ++index;
    }
    if (mCurrentSkill != 0)
    {
        get.configData.SetInt32(u"skills.default", mCurrentSkill);
    }
}

// Handles the messages whose table rows have no member. Where a message type has the same name as
// a method of this class, the leading :: picks the type, as the plain name would mean the method
// here. Unlisted messages go to the base class.
bool KYNSkillComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case SelectSkill::kID:
    {
        const int32_t skillID = static_cast<SelectSkill&>(message).skillID;
        // Only a skill the object has can become current. A request for another one is ignored,
        // yet still counts as handled.
        if (mSkills.count(skillID) != 0)
        {
            mCurrentSkill = skillID;
            if (OwnerIsLocalPlayer())
            {
                SendSetActiveSkill(skillID);
            }
        }
        return true;
    }
    case GetSkills::kID:
    {
        auto& skills = static_cast<GetSkills&>(message).skills;
        for (const auto& [id, entry] : mSkills)
        {
            // The entry supplies the ID, cast type and weight, and the skill object fills in the
            // rest. An entry without a skill object is still listed with those three.
            SkillInfo& info = skills.emplace_back(SkillInfo{id, entry.castType, entry.aiCombatWeight});
            if (entry.skill)
            {
                entry.skill->FillSkillInfo(info);
            }
        }
        return true;
    }
    case GetCastableSkills::kID:
    {
        auto& skills = static_cast<GetCastableSkills&>(message).skills;
        for (const auto& [id, entry] : mSkills)
        {
            // Only cast type 0 counts as castable here.
            if (entry.castType == 0)
            {
                SkillInfo& info = skills.emplace_back(SkillInfo{id, 0, 0});
                if (entry.skill)
                {
                    entry.skill->FillSkillInfo(info);
                }
            }
        }
        return true;
    }
    case HasSkill::kID:
    {
        auto& has = static_cast<HasSkill&>(message);
        has.bHas = mSkills.count(has.iSkillID) != 0;
        return true;
    }
    case GetSkillInfo::kID:
    {
        auto& info = static_cast<GetSkillInfo&>(message);
        KYNSkill* skill = nullptr;
        if (FindSkill(info.skillID, skill))
        {
            skill->FillSkillInfo(info);
        }
        return true;
    }
    case GetCurrentSkillTacArc::kID:
    {
        auto& arc = static_cast<GetCurrentSkillTacArc&>(message);
        KYNSkill* skill = nullptr;
        // An OptionalSkillID of -1 stands for the current skill. If the skill is not found, the
        // message keeps the values it came with.
        if (FindSkill(arc.OptionalSkillID == -1 ? mCurrentSkill : arc.OptionalSkillID, skill))
        {
            const KYNSkill::TacArc& tacArc = skill->GetTacArc();
            arc.arc = tacArc[0];
            arc.minRange = tacArc[1];
            arc.maxRange = tacArc[2];
        }
        return true;
    }
    case IsDefaultSkillActive::kID:
        // A dead owner has no active skill, so the answer is false then even if the default skill
        // is still the current one.
        static_cast<IsDefaultSkillActive&>(message).bIsDefault =
            !OwnerIsDead() && mCurrentSkill == kDefaultSkill;
        return true;
    case ::GetSkillCooldown::kID:
    {
        auto& get = static_cast<::GetSkillCooldown&>(message);
        get.outCooldown = GetSkillCooldown(get.inSkillID);
        return true;
    }
    case GetSkillCooldownRemaining::kID:
    {
        auto& get = static_cast<GetSkillCooldownRemaining&>(message);
        get.outCooldown = GetCooldownRemaining(get.inSkillID);
        return true;
    }
    case StartSkillCooldown::kID:
    {
        const auto& start = static_cast<StartSkillCooldown&>(message);
        // Only shows the cooldown on the UI of a living local player; mCooldowns is not changed by
        // this message.
        if (!OwnerIsDead() && mSkills.count(start.skillID) != 0 && OwnerIsLocalPlayer())
        {
            UpdateUICooldown(start.skillID, start.fCooldown);
        }
        return true;
    }
    case ::ModifySkillCooldown::kID:
        ModifySkillCooldown(message);
        return true;
    case SetSkillAttackSpeed::kID:
    {
        // The sum is formed in 64 bits because two large int32 values could overflow before the
        // clamp. The result is held between 0 and kMaxAttackSpeed: a speed of 100 with a modifier
        // of -300 gives 0.
        const int64_t speed =
            static_cast<int64_t>(mAttackSpeed) + static_cast<SetSkillAttackSpeed&>(message).Modifier;
        mAttackSpeed = static_cast<int32_t>(std::clamp<int64_t>(speed, 0, kMaxAttackSpeed));
        return true;
    }
    case IsSkillActive::kID:
    {
        auto& active = static_cast<IsSkillActive&>(message);
        active.bOn = mActiveSkills.count(active.iSkillID) != 0;
        return true;
    }
    case ToggleActiveSkill::kID:
    {
        const auto& toggle = static_cast<ToggleActiveSkill&>(message);
        if (toggle.bOn)
        {
            // The active skills form a set, so switching one on twice is undone by switching it
            // off once, and switching off an inactive one does nothing.
            mActiveSkills.insert(toggle.iSkillID);
        }
        else
        {
            mActiveSkills.erase(toggle.iSkillID);
        }
        return true;
    }
    case ::GetConfigData::kID:
        GetConfigData(message);
        return true;
    case ::CastActiveSkill::kID:
        CastActiveSkill(message);
        return true;
    case SkillFailure::kID:
        SkillFailureNotice(static_cast<SkillFailure&>(message).skillenum);
        return true;
    case ::UncastSkill::kID:
        UncastSkill(message);
        return true;
    case EmotePlayed::kID:
    {
        const auto& played = static_cast<EmotePlayed&>(message);
        OnEmotePlayed(played.targetID, played.emoteID);
        return true;
    }
    case ::SetBlocking::kID:
        SetBlocking(message);
        return true;
    case ::GetBlocking::kID:
        GetBlocking(message);
        return true;
    case ::UpdateBlocking::kID:
        UpdateBlocking(message);
        return true;
    default:
        return KYNComponent::iSendMessage(message);
    }
}

// The UI callbacks ------------------------------------------------------------------------------------------

void KYNSkillComponent::GetActionBarSkills(const GFxValue&, GFxValue& reply)
{
    reply.SetArray();
    uint32_t index = 0;
    for (const auto& [id, entry] : mSkills)
    {
        // The index moves on for every entry, also for one without a skill object, which stays in
        // the array as an empty object.
        GFxValue& element = reply.GetOrCreateElement(index++);
        element.SetObject();
        if (entry.skill == nullptr)
        {
            continue;
        }
        const bool active = id == mCurrentSkill;
        // The active mark is passed as a pointer to a local, which is valid because the call reads
        // it before returning.
        SkillListUIObject(*entry.skill, element, &active);
    }
}

// The choice made in the UI is sent to the owner as a SelectSkill message instead of setting
// mCurrentSkill directly. It thus passes the same test as any other selection, and a skill the
// object does not have is ignored.
void KYNSkillComponent::SelectActiveSkill(const GFxValue& arguments)
{
    SelectSkill select;
    select.skillID = NumberToSkillID(SocialUI::NumberArgument(arguments, "skillID"));
    if (GetOwner() != nullptr)
    {
        GetOwner()->iSendMessage(select);
    }
}

// The report ------------------------------------------------------------------------------------------------

bool KYNSkillComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    // The report is written into a value owned by the sender; without one there is nothing to
    // fill, and the message still counts as handled.
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& report = info->GetOrCreateMember("Skill");
    report.GetOrCreateMember("Component ID").SetNumber(kComponentType);
    report.GetOrCreateMember("Current Skill").SetNumber(mCurrentSkill);
    report.GetOrCreateMember("Attack speed").SetNumber(mAttackSpeed);
    report.GetOrCreateMember("Global Cooldown").SetNumber(mGlobalCooldown);
    report.GetOrCreateMember("Global Cooldown Timer").SetNumber(mGlobalCooldownRemaining);
    const auto skillName = [](int32_t id)
    {
        std::string name = KynFormatA("Skill: %d", id);
        if (name.size() > kReportNameLength)
        {
            name.resize(kReportNameLength);
        }
        return name;
    };
    if (!mSkills.empty())
    {
        GFxValue& acquired = report.GetOrCreateMember("Acquired Skills Info");
        for (const auto& [id, entry] : mSkills)
        {
            GFxValue& row = acquired.GetOrCreateMember(skillName(id).c_str());
            if (entry.skill == nullptr)
            {
                row.SetString("");
                continue;
            }
            KYNSkill& skill = *entry.skill;
            row.GetOrCreateMember("Name").SetStringW(skill.GetName().c_str());
            row.GetOrCreateMember("Imagination Cost").SetNumber(skill.GetImaginationCost());
            if (skill.GetBehaviorID() != 0)
            {
                GFxValue& behavior =
                    row.GetOrCreateMember(KynFormatA("Behavior %d", skill.GetBehaviorID()).c_str());
                // The behavior is created only to be asked for these two facts and is destroyed at
                // the end of the if statement. If the factory makes none, the node for the
                // behavior stays without them.
                if (const std::unique_ptr<KYNBehavior> made =
                        Behaviors().CreateBehavior(skill.GetBehaviorID()))
                {
                    behavior.GetOrCreateMember("Is a Status Effect").SetBoolean(made->IsStatusEffect());
                    behavior.GetOrCreateMember("Effect Template ID").SetNumber(made->GetTemplateID());
                }
            }
            const KYNSkill::TacArc& arc = skill.GetTacArc();
            GFxValue& tacArc = row.GetOrCreateMember("Tac Arc Info");
            tacArc.GetOrCreateMember("Attack Cone Angle (radians)").SetNumber(arc[0]);
            // The arc is kept in radians; times 180 / pi an arc of 1.57 shows as about 90 degrees.
            tacArc.GetOrCreateMember("Attack Cone Angle (degrees)").SetNumber(arc[0] * 180.0 / M_PI);
            tacArc.GetOrCreateMember("Minimum Range").SetNumber(arc[1]);
            tacArc.GetOrCreateMember("Maximum Range").SetNumber(arc[2]);
        }
    }
    if (!mActiveSkills.empty())
    {
        GFxValue& active = report.GetOrCreateMember("Active Skills Info");
        // Lists the IDs switched on by ToggleActiveSkill. That set is separate from mSkills, so an
        // ID can appear here without being among the acquired skills above.
        for (int32_t id : mActiveSkills)
        {
            active.GetOrCreateMember(skillName(id).c_str()).SetString("");
        }
    }
    return true;
}
