/*
 * Keeps the mission book of one game object: active and completed records in two maps keyed by
 * mission ID, fed by game messages and shown through the UI. Startup registers the message tables
 * and UI delegates and then creates the missions that have neither giver nor target; Shutdown
 * clears the maps and posts the removal of the delegates. A NotifyMission message starts a record
 * or moves it from the active to the completed map, NotifyMissionTask updates its tasks, and
 * failure, cancel and reset drop it. Run ticks the active records and turns expiry into a
 * MissionFailure message. Sending to the owner, the UI or another object can lead back into this
 * book, so handlers look a record up again by ID after a send, or move it out of the map before
 * working on it.
 */
#include "kyngame/components/activities/KYNMissionComponent.h"

#include "MissionComponentData.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"

#include "client/KYNTranslator.h"
#include "database/KYNDBRowAccessors.h"
#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/CanReceiveAllRewards.h"
#include "gamemessages/CancelMission.h"
#include "gamemessages/DisplayChatBubble.h"
#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetHasMission.h"
#include "gamemessages/GetMissionAnimation.h"
#include "gamemessages/GetMissionAudio.h"
#include "gamemessages/GetMissionChat.h"
#include "gamemessages/GetMissionData.h"
#include "gamemessages/GetMissionOffererZIM.h"
#include "gamemessages/GetMissionState.h"
#include "gamemessages/GetMissionTargetZIM.h"
#include "gamemessages/GetMissionTypeStates.h"
#include "gamemessages/GetMissions.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPlayerInteraction.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/InitializeMissionVisuals.h"
#include "gamemessages/MissionFailure.h"
#include "gamemessages/MissionNeedsZIM.h"
#include "gamemessages/MissionUsesObject.h"
#include "gamemessages/ModifyPlayerZoneStatistic.h"
#include "gamemessages/NotifyMission.h"
#include "gamemessages/NotifyMissionTask.h"
#include "gamemessages/OfferMission.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/PlayKVAudioEmitter.h"
#include "gamemessages/ResetMissions.h"
#include "gamemessages/SetMissionTypeState.h"
#include "gamemessages/SetMissionViewed.h"
#include "kyngame/MissionOfferDataCache.h"
#include "kynlevel/LevelGetCurrentZoneIDMsg.h"
#include "kynui/UIAddMessageHandlerMsg.h"
#include "kynui/UIRegisterServiceHandler.h"
#include "kynui/UIRemoveMessageHandlerMsg.h"
#include "kynui/UISendMessage.h"
#include "kynui/UIUnregisterServiceHandler.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynLogger.h"
#include "kynutil/PerfProfileScope.h"

#include <cmath>
#include <utility>

namespace
{
constexpr float kRemovalPriority = 1.0f;
constexpr int32_t kCompleteEffect = 108;
constexpr float kCompleteEffectPriority = 0.4f;

using Row = MessageRegistration<KYNMissionComponent>;

// Registered before the UI's handlers and services.
const Row kFirstMessages[] = {
    {&MessagePrototype<InitializeMissionVisuals>, &KYNMissionComponent::msgInitializeMissionVisuals},
    {&MessagePrototype<OfferMission>, &KYNMissionComponent::msgOfferMission},
    {&MessagePrototype<NotifyMission>, &KYNMissionComponent::msgNotifyMission},
    {&MessagePrototype<NotifyMissionTask>, &KYNMissionComponent::msgNotifyMissionTask},
    {&MessagePrototype<CanReceiveAllRewards>, &KYNMissionComponent::msgCanReceiveAllRewards},
    {&MessagePrototype<GetMissionTargetZIM>, &KYNMissionComponent::msgGetMissionTargetZIM},
    {&MessagePrototype<GetMissionOffererZIM>, &KYNMissionComponent::msgGetMissionOffererZIM},
    {&MessagePrototype<GetMissionChat>, &KYNMissionComponent::msgGetMissionChat},
    {&MessagePrototype<GetMissionAudio>, &KYNMissionComponent::msgGetMissionAudio},
    {&MessagePrototype<GetMissionAnimation>, &KYNMissionComponent::msgGetMissionAnimation},
    {&MessagePrototype<GetMissionData>, &KYNMissionComponent::msgGetMissionData},
};

// Registered once the passport lists are sorted.
const Row kSecondMessages[] = {
    {&MessagePrototype<GetMissions>, &KYNMissionComponent::msgGetMissions},
    {&MessagePrototype<GetHasMission>, &KYNMissionComponent::msgGetHasMission},
    {&MessagePrototype<MissionFailure>, &KYNMissionComponent::msgMissionFailure},
    {&MessagePrototype<GetConfigData>, &KYNMissionComponent::msgGetConfigData},
    {&MessagePrototype<CancelMission>, &KYNMissionComponent::msgCancelMission},
    {&MessagePrototype<GetMissionState>, &KYNMissionComponent::msgGetMissionState},
    {&MessagePrototype<MissionUsesObject>, &KYNMissionComponent::msgMissionUsesObject},
    {&MessagePrototype<MissionNeedsZIM>, &KYNMissionComponent::msgMissionNeedsZIM},
    {&MessagePrototype<SetMissionTypeState>, &KYNMissionComponent::msgSetMissionTypeState},
    {&MessagePrototype<GetMissionTypeStates>, &KYNMissionComponent::msgGetMissionTypeStates},
    {&MessagePrototype<SetMissionViewed>, &KYNMissionComponent::msgSetMissionViewed},
    {&MessagePrototype<AddedtoWorld>, &KYNMissionComponent::msgAddedtoWorld},
    {&MessagePrototype<GetObjectReportInfo>, &KYNMissionComponent::msgGetObjectReportInfo},
    {&MessagePrototype<ResetMissions>, &KYNMissionComponent::msgResetMissions},
};
} // namespace

// One UI registration of the book: a message handler or a service, by name.
struct KYNMissionComponent::UIRegistration
{
    const char* name;
    // Chooses the message pair: true uses the service register and unregister messages, false the
    // message handler add and remove messages.
    bool service;
    UIDelegate delegate;
};

KYNMissionComponent::KYNMissionComponent(KYNInterfaceTable* table, KYNTranslator* translator,
                                         KYNMission::TaskFactory tasks)
    : KYNComponent(-1), mLicense(std::make_unique<KYNRacingLicenseResponder>(*this)), mTable(table),
      mTranslator(translator), mTasks(std::move(tasks))
{
    Activate();
}

// Defaulted here, where the types that the unique_ptr members own are complete.
KYNMissionComponent::~KYNMissionComponent() = default;

// These names are repeated in UIRegistrations and in the removal order inside Shutdown, so a new
// handler has to be added in all three places.
const std::vector<const char*>& KYNMissionComponent::HandlerNames()
{
    static const std::vector<const char*> names = {"MissionWindowOK", "MissionWindowCancel",
                                                   "MissionAnimationDone"};
    return names;
}

const std::vector<const char*>& KYNMissionComponent::ServiceNames()
{
    static const std::vector<const char*> names = {"GetMissionData", "GetMissionStatus", "GetMissionsForPassport",
                                                   "GetMissionDetailsForPassport", "GetMissionsForTaskHeader"};
    return names;
}

// Builds the full table anew on each call. Startup needs it while mUILifetime is set, Shutdown
// calls it after the reset, and both get the same names and methods.
std::vector<KYNMissionComponent::UIRegistration> KYNMissionComponent::UIRegistrations()
{
    // After Shutdown the delegates only name what to remove: their owner has ended.
    const KynLifetime ended;
    // With mUILifetime empty the delegates are tied to the local object, which is gone as soon as
    // this function returns.
    const KynLifetime& life = mUILifetime ? *mUILifetime : ended;
    using Self = KYNMissionComponent;
    return {
        {"MissionWindowOK", false, UIDelegate(this, &Self::msgHandleMissionWindowOK, life)},
        {"MissionWindowCancel", false, UIDelegate(this, &Self::msgHandleMissionWindowCancel, life)},
        {"MissionAnimationDone", false, UIDelegate(this, &Self::msgUIMissionAnimationDone, life)},
        {"GetMissionData", true, UIDelegate(this, &Self::GetMissionDataForUI, life)},
        {"GetMissionStatus", true, UIDelegate(this, &Self::GetMissionStatus, life)},
        {"GetMissionsForPassport", true, UIDelegate(this, &Self::GetMissionsForPassport, life)},
        {"GetMissionDetailsForPassport", true, UIDelegate(this, &Self::GetMissionDetailsForPassport, life)},
        {"GetMissionsForTaskHeader", true, UIDelegate(this, &Self::GetMissionsForTaskHeader, life)},
    };
}

KYNInterfaceTable& KYNMissionComponent::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

// A translator given to the constructor wins; with null there, the global one is used.
KYNTranslator& KYNMissionComponent::Translator() const
{
    return mTranslator != nullptr ? *mTranslator : GetKYNTranslator();
}

// Without an owner this is 0, and that 0 is what KYNMission::Start then receives.
KYNOBJID KYNMissionComponent::OwnerID() const
{
    return GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
}

bool KYNMissionComponent::OwnerIsLocalPlayer() const
{
    return GetOwner() != nullptr && GetOwner()->IsLocalPlayer();
}

// Only builds the record; the caller decides whether it goes into mActive. Records meant for the
// map are made with owned set to true, which hands them this book; false gives them a null book
// pointer.
std::unique_ptr<KYNMission> KYNMissionComponent::MakeMission(int32_t missionID, bool owned) const
{
    return std::make_unique<KYNMission>(missionID, GameDataReader(), mTasks, &Table(), owned ? this : nullptr,
                                        &Translator());
}

// Lets a caller read a mission whether or not it is active. If it is, temporary stays untouched
// and the result belongs to mActive; if not, a new record is placed in temporary, so the returned
// reference lasts only as long as the caller keeps that pointer.
KYNMission& KYNMissionComponent::ActiveOrTemporary(int32_t missionID, bool owned,
                                                   std::unique_ptr<KYNMission>& temporary) const
{
    if (KYNMission* active = GetActiveMission(missionID))
    {
        return *active;
    }
    temporary = MakeMission(missionID, owned);
    return *temporary;
}

// Null covers two cases: no entry for the ID, and an entry whose record is null. The pointer is
// borrowed from mActive and dies with the entry, so don't keep it across a call that sends
// messages.
KYNMission* KYNMissionComponent::GetActiveMission(int32_t missionID) const
{
    const auto found = mActive.find(missionID);
    return found != mActive.end() ? found->second.get() : nullptr;
}

// The message goes by reference, so a query's answer is read from the same object afterwards. With
// no owner nothing is sent and the message keeps its initial values.
void KYNMissionComponent::SendToOwner(GameMessageBase& message) const
{
    if (GetOwner() != nullptr)
    {
        GetOwner()->iSendMessage(message);
    }
}

bool KYNMissionComponent::SendToObject(KYNOBJID objectID, GameMessageBase& message) const
{
    MissionData::MessageToObject wrapper(objectID, message);
    return Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}

// Callers treat 0 as having no partner and then skip whatever they would have sent to it.
KYNOBJID KYNMissionComponent::PlayerInteraction() const
{
    GetPlayerInteraction interaction;
    SendToOwner(interaction);
    return interaction.interaction;
}

// For ID 0 no message is sent, and the result is the value a fresh GetZIM starts with.
int32_t KYNMissionComponent::ObjectTemplate(KYNOBJID objectID) const
{
    GetZIM zim;
    if (objectID != 0)
    {
        SendToObject(objectID, zim);
    }
    return zim.objtemplate;
}

void KYNMissionComponent::PlayAudio(const std::string& guid) const
{
    // An empty GUID sends nothing, so a caller such as msgMissionFailure can pass on an audio text
    // without testing it.
    if (guid.empty())
    {
        return;
    }
    PlayKVAudioEmitter play;
    play.m_KVAudioEventGUID = guid;
    SendToOwner(play);
}

// The order matters: the base takes the owner first, because Table() reads it, and the UI lifetime
// exists before any delegate is built. Achievement missions come last, after both message tables
// and the license responder are set up.
void KYNMissionComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    // Must come before UIRegistrations(), which would otherwise tie the delegates to an ended
    // lifetime.
    mUILifetime.emplace();
    RegisterMessages(*this, kFirstMessages);
    for (const UIRegistration& registration : UIRegistrations())
    {
        if (registration.service)
        {
            UIRegisterServiceHandler add;
            add.name = registration.name;
            add.delegate = registration.delegate;
            Table().SendInterfaceMessage(KYN_INTERFACE_UI, &add, KYN_MSG_SITE);
        }
        else
        {
            UIAddMessageHandlerMsg add(registration.name, registration.delegate);
            Table().SendInterfaceMessage(KYN_INTERFACE_UI, &add, KYN_MSG_SITE);
        }
    }
    SortMissionsByType();
    RegisterMessages(*this, kSecondMessages);
    mLicense->Startup(owner);
    CreateAchievementMissions();
}

void KYNMissionComponent::Shutdown()
{
    mActive.clear();
    mCompleted.clear();
    // The UI drops the delegates in its own run; until then a call finds the book's life ended.
    mUILifetime.reset();
    // Built after the reset above on purpose: the posted messages may be handled later, and their
    // delegates must not count as live.
    std::vector<UIRegistration> registrations = UIRegistrations();
    // Handlers first, then the services in the order the book withdraws them.
    const char* const removalOrder[] = {"MissionWindowOK",        "MissionWindowCancel",
                                        "MissionAnimationDone",   "GetMissionData",
                                        "GetMissionStatus",       "GetMissionsForPassport",
                                        "GetMissionsForTaskHeader", "GetMissionDetailsForPassport"};
    // This list drives the removal, so a registration whose name is not in it would stay with the
    // UI after shutdown.
    for (const char* name : removalOrder)
    {
        for (const UIRegistration& registration : registrations)
        {
            // Compares the text. Comparing the two const char pointers directly would compare
            // addresses.
            if (std::string(registration.name) != name)
            {
                continue;
            }
            if (registration.service)
            {
                // Posted messages outlive this function, so they are allocated on the heap and
                // their ownership moves to the table with the post.
                auto remove = std::make_unique<UIUnregisterServiceHandler>();
                remove->name = registration.name;
                remove->delegate = registration.delegate;
                Table().PostInterfaceMessage(KYN_INTERFACE_UI, kRemovalPriority, std::move(remove), KYN_MSG_SITE);
            }
            else
            {
                Table().PostInterfaceMessage(
                    KYN_INTERFACE_UI, kRemovalPriority,
                    std::make_unique<UIRemoveMessageHandlerMsg>(registration.name, registration.delegate),
                    KYN_MSG_SITE);
            }
        }
    }
    // The base goes last because the posts above still call Table(), which reads the owner.
    KYNComponent::Shutdown();
}

// The license responder sees every message first. One that it reports as handled goes no further,
// so the handlers registered by this component do not get it.
bool KYNMissionComponent::iSendMessage(GameMessageBase& message)
{
    if (mLicense->iSendMessage(message))
    {
        return true;
    }
    return KYNComponent::iSendMessage(message);
}

void KYNMissionComponent::Run(uint32_t timeMs, float frameTime)
{
    PerfProfileScope scope("KYNMissionComponent::Run");
    // Expired IDs are gathered first and reported after the loop. The MissionFailure sent to the
    // owner can reach msgMissionFailure, which erases from mActive and would invalidate the
    // iterator if it happened during the walk.
    std::vector<int32_t> expired;
    for (const auto& [id, mission] : mActive)
    {
        // A false result from the record's Run is what marks the mission as expired.
        if (mission != nullptr && !mission->Run(static_cast<int32_t>(timeMs), frameTime))
        {
            expired.push_back(id);
        }
    }
    for (const int32_t id : expired)
    {
        MissionFailure failure;
        failure.missionID = id;
        SendToOwner(failure);
    }
    // A completed record gets one last Run after its completion and is then freed. The key stays
    // in the map with a null record, so the ID is still listed while later frames skip it.
    for (auto& [id, mission] : mCompleted)
    {
        if (mission != nullptr)
        {
            mission->Run(static_cast<int32_t>(timeMs), frameTime);
            mission.reset();
        }
    }
}

// Builds a set of flags. An active mission reports its own state plus kCompleted if it was
// finished before, which is how a repeated mission looks. An inactive one reports kCompleted,
// kAvailable, both or neither, depending on its database row.
int32_t KYNMissionComponent::getMissionState(int32_t missionID) const
{
    int32_t state = HasCompletedMission(missionID) ? kCompleted : 0;
    const auto active = mActive.find(missionID);
    if (active != mActive.end())
    {
        // The sum equals a union of flags as long as the record's own state does not contain
        // kCompleted. A null record adds 0.
        return state + (active->second != nullptr ? active->second->GetState() : 0);
    }
    bool repeatable = false;
    int32_t requirement = 0;
    const TMapTableColumns* row = MissionData::Row(Table(), MissionData::kMissions, missionID);
    // A missing row is logged and leaves the defaults: not repeatable, no requirement. An unknown
    // ID that was never completed therefore still comes back as kAvailable.
    if (row == nullptr)
    {
        GetKynLogger().LogF(4, u"Object ZIM %d couldn't find %s %d in database\n",
                            GetOwner() != nullptr ? GetOwner()->GetTemplateID() : -1, MissionData::kMissions,
                            missionID);
    }
    else
    {
        GetDBValueBool(row, MissionData::kMissions, u"repeatable", repeatable);
        GetDBValueInt32(row, MissionData::kMissions, u"requirement_mission", requirement);
    }
    // Worked cases: completed and not repeatable gives kCompleted alone; completed, repeatable and
    // without requirement gives kCompleted and kAvailable; never completed but requiring mission
    // 12, which is not completed either, gives 0.
    if ((state & kCompleted) == 0 || repeatable)
    {
        if (requirement == 0 || HasCompletedMission(requirement))
        {
            state |= kAvailable;
        }
    }
    return state;
}

// True when the mission is ready to hand in but the player is talking to someone other than its
// target. With offerer 10 and target 20, partner 10 gives true and partner 20 gives false; if
// offerer and target are the same template the answer is false for any partner.
bool KYNMissionComponent::IsTurnedInElsewhere(int32_t state, int32_t targetTemplate, int32_t offererTemplate) const
{
    const int32_t partner = ObjectTemplate(PlayerInteraction());
    return (state & kReadyToComplete) != 0 && targetTemplate != offererTemplate && partner != targetTemplate;
}

void KYNMissionComponent::getMissionUISettings()
{
    KYNMsg5001 query;
    query.tableName = u"WorldConfig";
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE);
    // Without a row the tooltip timeout keeps the value it already had.
    if (query.row == nullptr)
    {
        return;
    }
    float timeout = static_cast<float>(kDefaultTooltipTimeout);
    GetDBValueFloat(query.row, u"WorldConfig", u"mission_tooltip_timeout", timeout);
    mTooltipTimeout = MissionData::TruncateToInt(timeout);
}

// Looks only at the first kShownTasks tasks, the same ones SendMissionToUI lists, so progress on a
// later task does not count. A mission that is not active has no progress.
bool KYNMissionComponent::MissionHasProgress(int32_t missionID) const
{
    const KYNMission* mission = GetActiveMission(missionID);
    if (mission == nullptr)
    {
        return false;
    }
    MissionProgressData progress;
    mission->GetProgressData(progress);
    for (size_t i = 0; i < progress.tasks.size() && i < MissionData::kShownTasks; ++i)
    {
        if (progress.tasks[i].fraction > 0.0f)
        {
            return true;
        }
    }
    return false;
}

// Here linked means the mission named as this one's requirement. It has to be active itself: once
// it is completed and has left mActive, the answer is false.
bool KYNMissionComponent::LinkedMissionHasProgress(int32_t missionID) const
{
    const KYNMission* mission = GetActiveMission(missionID);
    if (mission == nullptr)
    {
        return false;
    }
    const int32_t requirement = mission->GetRequirementMission();
    return HasActiveMission(requirement) && MissionHasProgress(requirement);
}

// Returns -1 when the mission is not active. The database is not consulted for it.
int32_t KYNMissionComponent::GetMissionTargetZIM(int32_t missionID) const
{
    const KYNMission* mission = GetActiveMission(missionID);
    return mission != nullptr ? mission->GetTargetTemplate() : -1;
}

int32_t KYNMissionComponent::GetMissionOffererZIM(int32_t missionID) const
{
    const KYNMission* mission = GetActiveMission(missionID);
    return mission != nullptr ? mission->GetOffererTemplate() : -1;
}

// Records are only created here, not started; msgAddedtoWorld calls Start on what the map holds by
// then. Missions already active or completed are skipped, so repeated calls, as after a reset, add
// no duplicates.
void KYNMissionComponent::CreateAchievementMissions()
{
    for (const MissionOfferEntry& entry : MissionOfferDataCache::Get().GetMissions(-1))
    {
        // Both -1 and 0 count as nobody. An entry with offerer 0 and target -1 is created, one
        // with offerer 5 and target 0 is not.
        const bool noGiver = entry.offerer == -1 || entry.offerer == 0;
        const bool noTarget = entry.target == -1 || entry.target == 0;
        if (!noGiver || !noTarget || HasActiveMission(entry.missionID) || HasCompletedMission(entry.missionID))
        {
            continue;
        }
        mActive.emplace(entry.missionID, MakeMission(entry.missionID, true));
    }
}

// Looking up an unknown pair inserts it with state 0, so even a read leaves an entry in
// mTypeStates. The returned reference is also the way msgSetMissionTypeState writes.
uint8_t& KYNMissionComponent::TypeState(const std::string& type, const std::string& subtype)
{
    return mTypeStates[type][subtype];
}

// Announces a type and subtype as NEW only while their stored state is 0. The state is not written
// here: it changes when the message comes back through the owner to msgSetMissionTypeState, so
// without an owner the next call tries again.
void KYNMissionComponent::SendTypeStateNew(const KYNMission& mission)
{
    const MissionTexts& texts = mission.GetTexts();
    if (TypeState(texts.definedType, texts.definedSubtype) != 0)
    {
        return;
    }
    SetMissionTypeState set;
    set.type = texts.definedType;
    set.subtype = texts.definedSubtype;
    set.state = MissionTypeState::NEW;
    SendToOwner(set);
}

void KYNMissionComponent::SendStatus(const char* name, int32_t missionID, const char* status)
{
    GFxValue args;
    args.GetOrCreateMember("id").SetNumber(missionID);
    args.GetOrCreateMember("status").SetString(status);
    MissionData::SendUI(Table(), name, std::move(args));
}

// Sends a full snapshot of the mission, not a change, so it can be repeated at any time. Only the
// first kShownTasks tasks are listed, and the two totals are summed over just those.
void KYNMissionComponent::SendMissionToUI(KYNMission& mission)
{
    MissionProgressData progress;
    mission.GetProgressData(progress);
    GFxValue args;
    args.GetOrCreateMember("id").SetNumber(mission.GetMissionID());
    args.GetOrCreateMember("icon").SetStringW(mission.GetIconPath().c_str());
    args.GetOrCreateMember("type").SetString(mission.GetTexts().definedType.c_str());
    args.GetOrCreateMember("subtype").SetString(mission.GetTexts().definedSubtype.c_str());
    GFxValue& tasks = args.GetOrCreateMember("tasks");
    tasks.SetArray();
    double done = 0;
    double required = 0;
    for (size_t i = 0; i < progress.tasks.size() && i < MissionData::kShownTasks; ++i)
    {
        const MissionTaskUIData& task = progress.tasks[i];
        GFxValue& entry = tasks.GetOrCreateElement(static_cast<uint32_t>(i));
        entry.GetOrCreateMember("icon").SetStringW(task.iconPath.c_str());
        entry.GetOrCreateMember("text").SetStringW(task.description.c_str());
        entry.GetOrCreateMember("percentageComplete").SetNumber(task.fraction);
        entry.GetOrCreateMember("numDone").SetNumber(task.numDone);
        entry.GetOrCreateMember("numTotal").SetNumber(task.numTotal);
        entry.GetOrCreateMember("type").SetNumber(task.taskType);
        done += task.numDone;
        // A task with a total below 1 still counts as one required step, which keeps the sum above
        // zero when there are tasks. Tasks at 3 of 5 and 0 of 0 give 3 done and 6 required, while
        // the second entry itself still shows a total of 0.
        required += task.numTotal < 1 ? 1 : task.numTotal;
    }
    args.GetOrCreateMember("totalTasksDone").SetNumber(done);
    args.GetOrCreateMember("totalTasksRequired").SetNumber(required);
    args.GetOrCreateMember("description").SetStringW(progress.description.c_str());
    args.GetOrCreateMember("linkedMissionHasProgress").SetBoolean(LinkedMissionHasProgress(mission.GetMissionID()));
    args.GetOrCreateMember("timed").SetBoolean(mission.GetTimeLimit() > 0);
    args.GetOrCreateMember("timeRemaining").SetNumber(MissionData::SecondsRoundedUp(mission.GetTimeRemaining()));
    MissionData::SendUI(Table(), MissionData::UpdateName(mission), std::move(args));
}

// Accepts a null mission, in which case the UI is just told that a plain mission was cancelled.
// The record may be in mActive or already taken out by the caller, as msgResetMissions does.
void KYNMissionComponent::ClearMission(KYNMission* mission, int32_t missionID)
{
    // Read now, because the erase below may destroy the record and the status name still depends
    // on this.
    const bool achievement = mission != nullptr && mission->IsAchievement();
    if (mission != nullptr)
    {
        mission->Clear();
        const auto found = mActive.find(missionID);
        // The entry is looked up after Clear and erased only if it still holds this very record,
        // so a new record under the same ID survives.
        if (found != mActive.end() && found->second.get() == mission)
        {
            mActive.erase(found);
        }
    }
    SendStatus(achievement ? "UpdateAchievement" : "UpdateMission", missionID, "cancelled");
}

bool KYNMissionComponent::msgInitializeMissionVisuals(GameMessageBase&)
{
    for (const auto& [id, mission] : mActive)
    {
        if (mission != nullptr)
        {
            SendMissionToUI(*mission);
        }
    }
    return true;
}

bool KYNMissionComponent::msgOfferMission(GameMessageBase& message)
{
    const auto& offer = static_cast<OfferMission&>(message);
    OfferMissionToPlayer(offer.missionID, offer.offerer);
    return true;
}

// Handles three cases in turn: rewards on their way, which only informs the UI; completion, which
// moves the record to mCompleted; and any other state, which starts the mission.
bool KYNMissionComponent::msgNotifyMission(GameMessageBase& message)
{
    const auto& notify = static_cast<NotifyMission&>(message);
    const int32_t id = notify.missionID;
    if (notify.sendingRewards)
    {
        if (KYNMission* mission = GetActiveMission(id))
        {
            GFxValue args;
            args.GetOrCreateMember("id").SetNumber(id);
            args.GetOrCreateMember("status").SetString("sendingRewards");
            args.GetOrCreateMember("icon").SetStringW(mission->GetIconPath().c_str());
            MissionData::SendUI(Table(), MissionData::UpdateName(*mission), std::move(args));
        }
        return true;
    }
    // Tests for equality, not for the bit. A state that combines kCompleted with other flags, as a
    // repeated mission can have, goes on to the start case below.
    if (notify.missionState == kCompleted)
    {
        // Stays null if the mission was not active or its entry vanished meanwhile. The ID is
        // stored in mCompleted all the same, with a null record that Run skips.
        std::unique_ptr<KYNMission> completed;
        const bool wasActive = HasActiveMission(id);
        if (wasActive)
        {
            const KYNOBJID partner = PlayerInteraction();
            if (partner != 0)
            {
                NotifyMission tell;
                tell.missionID = id;
                tell.missionState = kCompleted;
                SendToObject(partner, tell);
            }
            // The giver's reaction may have changed the book; take the entry as it stands now.
            const auto found = mActive.find(id);
            if (found != mActive.end())
            {
                // The record is taken out of the map before Complete runs, so a lookup made during
                // that call no longer finds the mission active.
                completed = std::move(found->second);
                mActive.erase(found);
                if (completed != nullptr)
                {
                    completed->Complete();
                }
            }
        }
        // Played for any completion notice, even if the mission was not in the active map.
        PlayFXEffect effect;
        effect.effectID = kCompleteEffect;
        effect.effectType = u"complete";
        effect.priority = kCompleteEffectPriority;
        effect.secondary = 0;
        SendToOwner(effect);
        if (wasActive && OwnerIsLocalPlayer() && completed != nullptr)
        {
            if (completed->IsAchievement())
            {
                LevelGetCurrentZoneIDMsg zone;
                Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &zone, KYN_MSG_SITE);
                ModifyPlayerZoneStatistic statistic;
                statistic.zoneID = zone.zoneID.mapID;
                statistic.statName = u"AchievementsCompleted";
                statistic.statValue = 1;
                statistic.bSet = false;
                SendToOwner(statistic);
            }
            // Has to happen before the record moves into mCompleted, since the name is chosen from
            // it.
            SendStatus(MissionData::UpdateName(*completed), id, "completed");
        }
        // A record the entry still held is destroyed as the new one takes its place.
        mCompleted[id] = std::move(completed);
        return true;
    }
    // Indexing creates a null entry for a new ID, which is filled just below. An existing record
    // is reused and started again, not replaced.
    auto& entry = mActive[id];
    if (entry == nullptr)
    {
        entry = MakeMission(id, true);
    }
    KYNMission& mission = *entry;
    mission.Start(OwnerID());
    SendMissionToUI(mission);
    SendTypeStateNew(mission);
    // Asked before the lookup below, because this query is itself a message to the owner.
    const KYNOBJID partner = PlayerInteraction();
    // The record may have gone while the UI or the type state was told; look it up again.
    KYNMission* held = GetActiveMission(id);
    // The bubble goes to the interaction partner, so it is the partner who speaks the accept text,
    // not the player.
    if (partner != 0 && held != nullptr && !held->GetTexts().acceptChatBubble.empty())
    {
        DisplayChatBubble bubble;
        bubble.wsText = held->GetTexts().acceptChatBubble;
        SendToObject(partner, bubble);
    }
    return true;
}

bool KYNMissionComponent::msgNotifyMissionTask(GameMessageBase& message)
{
    auto& notify = static_cast<NotifyMissionTask&>(message);
    const int32_t id = notify.missionID;
    KYNMission* mission = GetActiveMission(id);
    if (mission == nullptr)
    {
        return true;
    }
    // Achievement records are created without a start notice, so their type is announced as NEW
    // here, on a task update. Sending that can change the book, hence the second lookup.
    if (mission->IsAchievement())
    {
        SendTypeStateNew(*mission);
        mission = GetActiveMission(id);
        if (mission == nullptr)
        {
            return true;
        }
    }
    MissionTaskValues updates(notify.updates.begin(), notify.updates.end());
    // Only the low eight bits of the mask are passed on: 0x104 arrives as 0x04.
    mission->UpdateTasks(static_cast<uint8_t>(notify.taskMask & 0xFF), updates);
    SendMissionToUI(*mission);
    if (MissionHasProgress(id))
    {
        // The missions that wait on this one show whether it has progress.
        std::vector<int32_t> linked;
        // Only IDs are collected in this walk. Each is looked up again before its update, as a UI
        // message may remove records and a stored pointer could dangle.
        for (const auto& [otherID, other] : mActive)
        {
            if (other != nullptr && otherID != id && other->GetRequirementMission() == id)
            {
                linked.push_back(otherID);
            }
        }
        for (const int32_t otherID : linked)
        {
            if (KYNMission* other = GetActiveMission(otherID))
            {
                SendMissionToUI(*other);
            }
        }
    }
    mission = GetActiveMission(id);
    if (mission == nullptr)
    {
        return true;
    }
    const int32_t state = mission->GetState();
    const auto& audio = mission->GetTexts().audioEvents;
    // The ready sound takes precedence over the progress sound. If the mission is ready but has no
    // completed audio, the progress audio can still play, provided the state also contains
    // kActive.
    if ((state & kReadyToComplete) != 0 && !audio[MissionData::kAudioCompleted].empty())
    {
        PlayAudio(audio[MissionData::kAudioCompleted]);
    }
    else if ((state & kActive) != 0 && !audio[MissionData::kAudioProgress].empty())
    {
        PlayAudio(audio[MissionData::kAudioProgress]);
    }
    return true;
}

bool KYNMissionComponent::msgMissionFailure(GameMessageBase& message)
{
    const int32_t id = static_cast<MissionFailure&>(message).missionID;
    KYNMission* mission = GetActiveMission(id);
    if (mission == nullptr)
    {
        return true;
    }
    GFxValue args;
    args.GetOrCreateMember("id").SetNumber(id);
    args.GetOrCreateMember("status").SetString("failed");
    args.GetOrCreateMember("text").SetStringW(mission->GetTexts().failureTip.c_str());
    MissionData::SendUI(Table(), "UpdateMission", std::move(args));
    // A copy, so the GUID does not depend on the record while the audio message is being handled.
    const std::string failed = mission->GetTexts().audioEvents[MissionData::kAudioFailed];
    PlayAudio(failed);
    const auto found = mActive.find(id);
    if (found != mActive.end())
    {
        // Moved out and erased before Fail runs: the record lives to the end of this block, but
        // lookups made during the call find no active mission.
        std::unique_ptr<KYNMission> record = std::move(found->second);
        mActive.erase(found);
        if (record != nullptr)
        {
            record->Fail();
        }
    }
    return true;
}

// The UI is told of the cancellation even if the mission was not active; it is then reported as a
// plain mission.
bool KYNMissionComponent::msgCancelMission(GameMessageBase& message)
{
    const auto& cancel = static_cast<CancelMission&>(message);
    const int32_t id = cancel.missionID;
    bool achievement = false;
    const auto found = mActive.find(id);
    if (found != mActive.end())
    {
        std::unique_ptr<KYNMission> record = std::move(found->second);
        mActive.erase(found);
        if (record != nullptr)
        {
            achievement = record->IsAchievement();
            record->Clear();
        }
        else
        {
            GetKynLogger().LogF(2, u"Canceling mission with NULL mission pointer, ID: %i", id);
        }
    }
    // Without this flag an earlier completion stays on record when a repeated run of the mission
    // is cancelled.
    if (cancel.resetCompleted)
    {
        mCompleted.erase(id);
    }
    SendStatus(achievement ? "UpdateAchievement" : "UpdateMission", id, "cancelled");
    return true;
}

bool KYNMissionComponent::msgResetMissions(GameMessageBase& message)
{
    const int32_t id = static_cast<ResetMissions&>(message).missionID;
    // The ID -1 resets the whole book, any other value a single mission.
    if (id == -1)
    {
        // Works from a copy of the IDs, since clearing a record and telling the UI can both alter
        // mActive. Each ID is checked again before use.
        std::vector<int32_t> ids;
        for (const auto& [activeID, mission] : mActive)
        {
            ids.push_back(activeID);
        }
        for (const int32_t activeID : ids)
        {
            const auto found = mActive.find(activeID);
            if (found == mActive.end() || found->second == nullptr)
            {
                continue;
            }
            std::unique_ptr<KYNMission> record = std::move(found->second);
            mActive.erase(found);
            ClearMission(record.get(), activeID);
        }
        // Removes the null entries the loop skipped, along with anything added while it ran.
        mActive.clear();
        mCompleted.clear();
    }
    else
    {
        // Stays null for a mission that is not active. ClearMission then only sends the cancelled
        // status, and a completion on record is still erased below.
        std::unique_ptr<KYNMission> record;
        const auto found = mActive.find(id);
        if (found != mActive.end())
        {
            record = std::move(found->second);
            mActive.erase(found);
        }
        ClearMission(record.get(), id);
        mActive.erase(id);
        mCompleted.erase(id);
    }
    // Runs after the erasing, because missions still listed as active or completed would be
    // skipped.
    CreateAchievementMissions();
    return true;
}

bool KYNMissionComponent::msgCanReceiveAllRewards(GameMessageBase& message)
{
    // The leading :: is needed because a method of this class has the same name and hides the
    // message type. The two handlers that follow need it for the same reason.
    auto& can = static_cast<::CanReceiveAllRewards&>(message);
    can.bCanReceiveAll = CanReceiveAllRewards(can.iMissionID, -1);
    // The answer is also the return value, so a false here means the rewards don't fit the check,
    // not that the message went unhandled.
    return can.bCanReceiveAll;
}

bool KYNMissionComponent::msgGetMissionTargetZIM(GameMessageBase& message)
{
    auto& get = static_cast<::GetMissionTargetZIM&>(message);
    get.targetZIM = GetMissionTargetZIM(get.missionID);
    return true;
}

bool KYNMissionComponent::msgGetMissionOffererZIM(GameMessageBase& message)
{
    auto& get = static_cast<::GetMissionOffererZIM&>(message);
    get.offererZIM = GetMissionOffererZIM(get.missionID);
    return true;
}

bool KYNMissionComponent::msgGetHasMission(GameMessageBase& message)
{
    auto& get = static_cast<GetHasMission&>(message);
    get.bHasMission = HasActiveMission(get.iMissionID);
    return true;
}

bool KYNMissionComponent::msgGetMissionState(GameMessageBase& message)
{
    auto& get = static_cast<GetMissionState&>(message);
    get.missionState = getMissionState(get.missionID);
    return true;
}

// The return value is the answer: true as soon as one active mission uses the object, false if
// none does. msgMissionNeedsZIM answers in the same way.
bool KYNMissionComponent::msgMissionUsesObject(GameMessageBase& message)
{
    const KYNOBJID object = static_cast<MissionUsesObject&>(message).objectID;
    for (const auto& [id, mission] : mActive)
    {
        if (mission != nullptr && mission->MissionUsesObject(object))
        {
            return true;
        }
    }
    return false;
}

bool KYNMissionComponent::msgMissionNeedsZIM(GameMessageBase& message)
{
    const ZIM item = static_cast<MissionNeedsZIM&>(message).itemZIM;
    for (const auto& [id, mission] : mActive)
    {
        if (mission != nullptr && mission->NeedsZIM(item))
        {
            return true;
        }
    }
    return false;
}

// Overwrites whatever state was stored. This is also where the NEW sent by SendTypeStateNew is
// recorded.
bool KYNMissionComponent::msgSetMissionTypeState(GameMessageBase& message)
{
    const auto& set = static_cast<SetMissionTypeState&>(message);
    TypeState(set.type, set.subtype) = static_cast<uint8_t>(set.state);
    return true;
}

bool KYNMissionComponent::msgGetMissionTypeStates(GameMessageBase& message)
{
    static_cast<GetMissionTypeStates&>(message).states = mTypeStates;
    return true;
}

bool KYNMissionComponent::msgSetMissionViewed(GameMessageBase& message)
{
    const auto& set = static_cast<SetMissionViewed&>(message);
    // A mission that is not active is ignored, and the message still counts as handled.
    if (KYNMission* mission = GetActiveMission(set.missionID))
    {
        mission->SetViewed(set.viewed);
    }
    return true;
}

// Starts the records already in the map, including the achievement missions made in Startup, with
// the owner's object ID. The tooltip setting is read for the local player only.
bool KYNMissionComponent::msgAddedtoWorld(GameMessageBase&)
{
    for (const auto& [id, mission] : mActive)
    {
        if (mission != nullptr)
        {
            mission->Start(OwnerID());
        }
    }
    if (OwnerIsLocalPlayer())
    {
        getMissionUISettings();
    }
    return true;
}
