/*
 * Ties a game object to the network ghosts that replicate it, and lets their arrival and loss
 * drive the object's scope and deletion. An object that enters the world asks the network for a
 * ghost; OnGhostArrived makes it current, and OnGhostReceiveDestruction either falls back to
 * another listed ghost or takes the object out of scope. mGhosts holds the known ghosts,
 * mCurrentGhost the one whose updates are applied, and the two must be changed together. The code
 * also keeps the GM invisibility flag, holds back the local player's ready message until the
 * object is in the world, and weighs objects for replication order.
 */
#include "kyngame/components/character/KYNGhostComponent.h"

#include "kyngame/KYNGameObjInterface.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5046.h"
#include "kyngame/KYNObjectExistsMsg.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynnetclient/NetGhostObject.h"
#include "kynnetclient/NetworkAssignGhostObjectMsg.h"
#include "kynui/UIChatLine.h"
#include "kynui/UISendMessage.h"

#include "client/KYNTranslator.h"
#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/ChangeObjectWorldState.h"
#include "gamemessages/ChatboxIsInit.h"
#include "gamemessages/EnterStandbyMode.h"
#include "gamemessages/FetchGhost.h"
#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetGMInvis.h"
#include "gamemessages/GetNumViewersScopingThis.h"
#include "gamemessages/GetObjectInScope.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/IsEnemy.h"
#include "gamemessages/LeaveStandbyMode.h"
#include "gamemessages/MoveToDeleteQueue.h"
#include "gamemessages/OnUnserialize.h"
#include "gamemessages/QueryStandbyMode.h"
#include "gamemessages/ReadyForUpdates.h"
#include "gamemessages/RestoreFromDeleteQueue.h"
#include "gamemessages/SendReadyForUpdates.h"
#include "gamemessages/SetGhostDirtyFlags.h"
#include "gamemessages/SetTransparency.h"
#include "gamemessages/ToggleGMInvis.h"
#include "gamemessages/UpdateFromGhost.h"
#include "gamemessages/WSTeamCheckForPlayerID.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/PerfProfiler.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
constexpr float kPostPriority = 1.0f;
constexpr int32_t kInWorld = static_cast<int32_t>(WorldState::WORLDSTATE_INWORLD);
// These weights are added up in GetSortPriorityValue. The one for a viewer's own object far
// exceeds the other fixed terms, which come to at most 100 + 50 + 200 + 500 = 850.
constexpr float kCharacterWeight = 100.0f;
constexpr float kOwnObjectWeight = 100000.0f;
constexpr float kEnemyWeight = 50.0f;
constexpr float kNearnessWeight = 200.0f;
constexpr float kTeamWeight = 500.0f;
constexpr float kCountWeight = 10.0f;

// Pairs each push with a pop when the scope ends, whichever way the function returns. Copying is
// disabled because a copy would pop the same scope twice.
class ProfileScope
{
public:
    explicit ProfileScope(const char* label) { GetPerfProfiler().PushScope(label); }
    ~ProfileScope() { GetPerfProfiler().PopScope(); }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;
};
} // namespace

// Decides from the upper 32 bits alone. At least one of the top six bits must be set, and upper
// words from 0x04000000 to 0x04003FFF are excluded. So 0x10000000 passes, 0x04000001 is masked to
// 0x04000000 and fails, 0x04004000 passes, and 0x00000001 fails the first test.
bool KYNGhostComponent::IsReplicatedID(KYNOBJID objectID)
{
    const auto high = static_cast<uint32_t>(objectID >> 32);
    return (high & 0xFC000000u) != 0 && (high & 0xFFFFC000u) != 0x04000000u;
}

KYNGhostComponent::KYNGhostComponent(KYNInterfaceTable* table) : KYNComponent(-1), mTable(table)
{
    Activate();
}

KYNGhostComponent::~KYNGhostComponent()
{
    // Ghosts the component still lists outlive it in the ghost manager: they must not call back into it.
    for (NetGhostObject* ghost : mGhosts)
    {
        ghost->SetGhostComponent(nullptr);
    }
    if (mCurrentGhost != nullptr)
    {
        mCurrentGhost->SetGhostComponent(nullptr);
    }
}

KYNInterfaceTable& KYNGhostComponent::Table() const
{
    return TableOrProcess(mTable);
}

bool KYNGhostComponent::LoadDataFromTemplate(bool)
{
    return true;
}

// A missing key leaves the flag unchanged. The value only sets the flag; Startup applies it to the
// object, so the data has to be loaded before Startup to take visible effect there.
bool KYNGhostComponent::LoadConfigData(const KynNameValue& configData)
{
    if (configData.HasKey(u"gminvis"))
    {
        mGMInvisible = configData.GetBool(u"gminvis");
    }
    return true;
}

// The owner is used without a null check, so a valid object must be passed.
void KYNGhostComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    // A replicated object stays out of scope until its ghost arrives.
    if (owner->GetObjectWorldState() == kInWorld)
    {
        owner->OnLeaveScope();
    }
    // ToggleClientInvis does not flip the flag, so calling it here applies the loaded state.
    if (mGMInvisible)
    {
        ToggleClientInvis();
    }
    static const AddedtoWorld added;
    static const UpdateFromGhost update;
    static const FetchGhost fetch;
    static const SetGhostDirtyFlags dirty;
    static const LeaveStandbyMode leave;
    static const EnterStandbyMode enter;
    static const QueryStandbyMode query;
    static const GetNumViewersScopingThis viewers;
    static const ToggleGMInvis toggle;
    static const GetGMInvis invisible;
    static const GetConfigData config;
    static const ChangeObjectWorldState worldState;
    static const GetObjectReportInfo report;
    static const GetObjectInScope inScope;
    static const OnUnserialize unserialize;
    static const SendReadyForUpdates ready;
    static const ChatboxIsInit chatbox;
    for (const GameMessageBase* message :
         {static_cast<const GameMessageBase*>(&added), static_cast<const GameMessageBase*>(&update),
          static_cast<const GameMessageBase*>(&fetch), static_cast<const GameMessageBase*>(&dirty),
          static_cast<const GameMessageBase*>(&leave), static_cast<const GameMessageBase*>(&enter),
          static_cast<const GameMessageBase*>(&query), static_cast<const GameMessageBase*>(&viewers),
          static_cast<const GameMessageBase*>(&toggle), static_cast<const GameMessageBase*>(&invisible),
          static_cast<const GameMessageBase*>(&config)})
    {
        RegisterMessage(message, nullptr);
    }
    RegisterMessage(worldState, &KYNGhostComponent::msgChangeObjectWorldState);
    RegisterMessage(report, &KYNGhostComponent::msgGetObjectReportInfo);
    RegisterMessage(&inScope, nullptr);
    RegisterMessage(&unserialize, nullptr);
    RegisterMessage(&ready, nullptr);
    RegisterMessage(&chatbox, nullptr);
}

// Without an owner every message goes to the base class, so the cases below may use the owner
// freely. World state changes and report requests have no case here because they are registered
// with their own methods.
bool KYNGhostComponent::iSendMessage(GameMessageBase& message)
{
    KYNGameObject* owner = GetOwner();
    if (owner == nullptr)
    {
        return KYNComponent::iSendMessage(message);
    }
    switch (message.messageID)
    {
    case AddedtoWorld::kID:
        ApplyObjectWorldState(owner->GetObjectWorldState());
        // Sends the ready message that SendReadyForUpdates held back. The flag is cleared first,
        // so a later AddedtoWorld does not send it again.
        if (mReadyForUpdatesWaiting)
        {
            mReadyForUpdatesWaiting = false;
            SendReadyForUpdatesToServer();
        }
        return true;
    case UpdateFromGhost::kID:
        OnGhostArrived(static_cast<UpdateFromGhost&>(message).pGhost);
        return true;
    case FetchGhost::kID:
        static_cast<FetchGhost&>(message).pGhost = mCurrentGhost;
        return true;
    case SetGhostDirtyFlags::kID:
    {
        const uint32_t flags = static_cast<SetGhostDirtyFlags&>(message).ulDirtyFlags;
        // Flags that arrive while there is no current ghost are dropped, not stored for the next
        // one.
        if (mCurrentGhost != nullptr && flags != 0)
        {
            mCurrentGhost->AddDirtyFlags(flags);
        }
        return true;
    }
    case LeaveStandbyMode::kID:
        mStandby = false;
        return true;
    case EnterStandbyMode::kID:
        mStandby = true;
        return true;
    case QueryStandbyMode::kID:
        static_cast<QueryStandbyMode&>(message).bInStandby = mStandby;
        return true;
    case GetNumViewersScopingThis::kID:
        // Without a ghost the count is left as the sender set it.
        if (mCurrentGhost != nullptr)
        {
            static_cast<GetNumViewersScopingThis&>(message).ulNumViewers =
                static_cast<uint32_t>(mCurrentGhost->GetViewerCount());
        }
        return true;
    case ToggleGMInvis::kID:
        // The flag must change before ToggleClientInvis runs, because that call reads it to choose
        // the transparency and the chat text.
        mGMInvisible = !mGMInvisible;
        static_cast<ToggleGMInvis&>(message).bStateOut = mGMInvisible;
        ToggleClientInvis();
        return true;
    case GetGMInvis::kID:
        static_cast<GetGMInvis&>(message).bGMInvis = mGMInvisible;
        return true;
    case GetConfigData::kID:
        // The base class handles the message first, then the flag is added under the key that
        // LoadConfigData reads, so the state can be carried over through the config data.
        KYNComponent::iSendMessage(message);
        static_cast<GetConfigData&>(message).configData.SetBool(u"gminvis", mGMInvisible);
        return true;
    case GetObjectInScope::kID:
        static_cast<GetObjectInScope&>(message).inscope = owner->IsInScope();
        return true;
    case OnUnserialize::kID:
    {
        const auto& data = static_cast<OnUnserialize&>(message);
        if (data.bitstream != nullptr)
        {
            owner->Unserialize(*data.bitstream, data.bIsInitialUpdate);
        }
        return true;
    }
    case SendReadyForUpdates::kID:
    {
        KYNObjectExistsMsg inWorld;
        inWorld.objectID = owner->GetObjectID();
        // Only the local player can be held back: if the query about its object fails, the message
        // waits for AddedtoWorld. Other objects skip the query and report at once.
        if (owner->IsLocalPlayer() &&
            !Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &inWorld, KYN_MSG_SITE))
        {
            mReadyForUpdatesWaiting = true;
            return true;
        }
        SendReadyForUpdatesToServer();
        return true;
    }
    case ChatboxIsInit::kID:
        // Sends the invisibility line again once the chat box reports that it is ready, as the
        // line from Startup may have come earlier. Nothing is shown for a visible player.
        if (mGMInvisible && owner->IsLocalPlayer())
        {
            ShowInvisibilityLine();
        }
        return true;
    default:
        return KYNComponent::iSendMessage(message);
    }
}

// The message is addressed to the local character, while the payload names this component's owner.
// The interface call must come first because it fills in the local character's id.
void KYNGhostComponent::SendReadyForUpdatesToServer()
{
    KYNMsg5004 local;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    GameMsgWrapper<ReadyForUpdates> ready(local.localCharacterID);
    ready.msg.objectID = GetOwner()->GetObjectID();
    SendToGameObjects(mTable, ready);
}

void KYNGhostComponent::Run(uint32_t, float)
{
    ProfileScope scope("KYNGhostComponent::Run");
}

// Being in the world leads to a ghost request; any other state gives up the current ghost. In that
// second case scope is entered directly, since no ghost arrival will do it.
void KYNGhostComponent::ApplyObjectWorldState(int32_t state)
{
    const bool enable = state == kInWorld;
    SetGhostObjectEnabled(enable);
    // An attached or carried object is shown without a ghost.
    if (!enable && GetOwner() != nullptr && !GetOwner()->IsInScope())
    {
        GetOwner()->OnEnterScope();
    }
}

bool KYNGhostComponent::msgChangeObjectWorldState(GameMessageBase& message)
{
    ApplyObjectWorldState(static_cast<int32_t>(static_cast<ChangeObjectWorldState&>(message).newState));
    return true;
}

// Detaches, dereplicates and deletes a ghost, in that order, so that neither of the later steps
// can call back into this component. It touches neither mGhosts nor mCurrentGhost: callers must
// drop their references first, or they keep a dangling pointer.
void KYNGhostComponent::Release(NetGhostObject* ghost)
{
    ghost->SetGhostComponent(nullptr);
    if (ghost->GetReplicaManager() != nullptr)
    {
        ghost->GetReplicaManager()->Dereplicate(ghost);
    }
    delete ghost;
}

// Enabling only sends a request; mCurrentGhost is set later, in OnGhostArrived. The local player
// never asks for a ghost here. Disabling releases the current ghost and leaves any others in
// mGhosts alone.
void KYNGhostComponent::SetGhostObjectEnabled(bool enable)
{
    KYNGameObject* owner = GetOwner();
    if (enable)
    {
        if (owner == nullptr || owner->IsLocalPlayer())
        {
            return;
        }
        NetworkAssignGhostObjectMsg assign;
        assign.objectID = owner->GetObjectID();
        // If the request for a ghost is not accepted, the object is put up for deletion.
        if (!Table().SendInterfaceMessage(KYN_INTERFACE_NETWORK, &assign, KYN_MSG_SITE))
        {
            PostToDeleteQueue();
        }
        return;
    }
    if (mCurrentGhost != nullptr)
    {
        // The pointer is kept in a local so that both references are gone before Release deletes
        // the ghost.
        NetGhostObject* ghost = mCurrentGhost;
        mGhosts.erase(ghost);
        mCurrentGhost = nullptr;
        Release(ghost);
    }
}

// Needs an owner, as its id addresses the message. The message is allocated on the heap because
// the post call takes over its ownership.
void KYNGhostComponent::PostToDeleteQueue()
{
    auto move = std::make_unique<GameMsgWrapper<MoveToDeleteQueue>>(GetOwner()->GetObjectID());
    Table().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, kPostPriority, std::move(move), KYN_MSG_SITE);
}

void KYNGhostComponent::PostScope(bool inScope)
{
    auto scope = std::make_unique<KYNMsg5046>();
    scope->enter = inScope;
    scope->objectID = GetOwner()->GetObjectID();
    Table().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, kPostPriority, std::move(scope), KYN_MSG_SITE);
}

// Makes the arriving ghost current, even if another one was. The earlier ghost stays in mGhosts
// and can take over again when the new one is destroyed.
void KYNGhostComponent::OnGhostArrived(NetGhostObject* ghost)
{
    KYNGameObject* owner = GetOwner();
    if (ghost == nullptr)
    {
        return;
    }
    if (mCurrentGhost == nullptr)
    {
        GameMsgWrapper<RestoreFromDeleteQueue> restore(owner->GetObjectID());
        // With no current ghost, the object may be waiting in the delete queue, so a restore is
        // tried first. Only if that fails is the object added to the global count, and mCounted
        // keeps a later first ghost from counting it twice. Shutdown takes the count back.
        if (!SendToGameObjects(mTable, restore) && !mCounted)
        {
            KYNGameObjInterface::AdjustGhostedObjectCount(1);
            mCounted = true;
        }
    }
    mCurrentGhost = ghost;
    ghost->SetGhostComponent(this);
    mGhosts.insert(ghost);
    if (!owner->IsInScope())
    {
        PostScope(true);
    }
}

// Only forgets the pointer. It chooses no replacement and posts no scope or deletion message; that
// is done in OnGhostReceiveDestruction.
void KYNGhostComponent::OnGhostDestroyed(PlatformNetwork::Replica* replica)
{
    // Compared as replicas, as the kit hands them over.
    for (auto ghost = mGhosts.begin(); ghost != mGhosts.end(); ++ghost)
    {
        if (static_cast<PlatformNetwork::Replica*>(*ghost) == replica)
        {
            mGhosts.erase(ghost);
            // The erase invalidates the loop's iterator, so the loop has to end here.
            break;
        }
    }
    if (mCurrentGhost != nullptr && static_cast<PlatformNetwork::Replica*>(mCurrentGhost) == replica)
    {
        mCurrentGhost = nullptr;
    }
}

// Has three outcomes. A ghost that is unknown or not current is at most taken off the list. If the
// current one goes while others remain, one of them takes over and the object stays in scope. If
// it was the last, the object leaves scope and, unless it is the local player, goes to the delete
// queue. The ghost is not deleted here.
void KYNGhostComponent::OnGhostReceiveDestruction(PlatformNetwork::Replica* replica,
                                                  PlatformNetwork::NetConnection*)
{
    // Compared as replicas, so that nothing is cast down from what the kit hands over.
    const auto held = std::find_if(mGhosts.begin(), mGhosts.end(),
                                   [replica](NetGhostObject* ghost)
                                   { return static_cast<PlatformNetwork::Replica*>(ghost) == replica; });
    NetGhostObject* ghost = held != mGhosts.end() ? *held : nullptr;
    if (held != mGhosts.end())
    {
        mGhosts.erase(held);
    }
    const bool current = ghost != nullptr && ghost == mCurrentGhost;
    if (current && !mGhosts.empty())
    {
        mCurrentGhost = *mGhosts.begin();
        return;
    }
    if (!current)
    {
        return;
    }
    KYNGameObject* owner = GetOwner();
    if (owner->IsInScope())
    {
        PostScope(false);
    }
    // Clearing the pointer makes the next arrival count as a first ghost, so OnGhostArrived will
    // try to restore the object from the delete queue.
    mCurrentGhost = nullptr;
    if (!owner->IsLocalPlayer())
    {
        PostToDeleteQueue();
    }
}

void KYNGhostComponent::OnGhostSendConstruction(uint32_t, PlatformNetwork::NetConnection*, uint32_t&,
                                                BitStream&, bool&)
{
}

void KYNGhostComponent::OnGhostSerialize(bool&, BitStream&, uint32_t, uint32_t,
                                         PlatformNetwork::NetConnection*, uint32_t&)
{
}

void KYNGhostComponent::OnGhostDeserialize(PlatformNetwork::Replica* replica, BitStream& in)
{
    // Only the current ghost may change the object; data from other listed ghosts is ignored. The
    // false marks this as a later update, not the initial one.
    if (mCurrentGhost != nullptr && static_cast<PlatformNetwork::Replica*>(mCurrentGhost) == replica &&
        GetOwner() != nullptr)
    {
        GetOwner()->Unserialize(in, false);
    }
}

// A handler of another type, or null, becomes a null viewer, and the terms that depend on the
// viewer drop out. A negative value turns into a huge unsigned count: -1 becomes 4294967295, whose
// weight of about 4.3e10 ends as INT32_MAX.
int32_t KYNGhostComponent::GetSortPriority(KYNGhostReplicaHandler* other, int32_t value)
{
    const float weight =
        GetSortPriorityValue(dynamic_cast<KYNGhostComponent*>(other), static_cast<uint32_t>(value));
    // The weight is finite and non-negative; beyond the kit's range it saturates.
    return weight >= 2147483520.0f ? INT32_MAX : static_cast<int32_t>(weight);
}

// Adds up points for how much this object matters to the viewer. Take a character on the viewer's
// team, not an enemy, at half the extents length, with a count of 2: 100 + 200 * 0.75 + 500 + 10 *
// 2 = 770. The count raises the result even when there is no viewer or owner.
float KYNGhostComponent::GetSortPriorityValue(const KYNGhostComponent* viewer, uint32_t count) const
{
    ProfileScope scope("KYNGhostComponent::GetSortPriority");
    KYNGameObject* self = GetOwner();
    float priority = 0.0f;
    if (self != nullptr && self->IsCharacter())
    {
        priority += kCharacterWeight;
    }
    KYNGameObject* watcher = viewer != nullptr ? viewer->GetOwner() : nullptr;
    if (self != nullptr && watcher != nullptr)
    {
        if (watcher == self)
        {
            // The viewer's own object skips the enemy, distance and team queries, which would only
            // compare it with itself.
            priority += kOwnObjectWeight;
        }
        else
        {
            IsEnemy enemy;
            enemy.targetID = watcher->GetObjectID();
            self->iSendMessage(enemy);
            if (enemy.enemy)
            {
                priority += kEnemyWeight;
            }
            GetPosition theirs;
            watcher->iSendMessage(theirs);
            GetPosition mine;
            self->iSendMessage(mine);
            const NiPoint3 d = mine.pos - theirs.pos;
            const float extents = mExtentsLength * mExtentsLength;
            // Compares squared lengths, so no square root is needed and the value falls slowly at
            // first: half the extents length gives 1 - 0.25 = 0.75. At the full length it reaches
            // 0, and the max keeps it there beyond.
            const float nearness = std::max(0.0f, 1.0f - (d.x * d.x + d.y * d.y + d.z * d.z) / extents);
            // A NaN position gives no nearness rather than a NaN weight.
            priority += kNearnessWeight * (std::isnan(nearness) ? 0.0f : nearness);
            if (self->IsCharacter() && watcher->IsCharacter())
            {
                WSTeamCheckForPlayerID team;
                team.i64PlayerID = watcher->GetObjectID();
                self->iSendMessage(team);
                if (team.bResult)
                {
                    priority += kTeamWeight;
                }
            }
        }
    }
    return priority + kCountWeight * static_cast<float>(count);
}

// Reads the flag as it stands, so the caller must update it before the call.
void KYNGhostComponent::ShowInvisibilityLine()
{
    UISendMessage chat("SendChat");
    const std::u16string text =
        GetKYNTranslator().Translate(mGMInvisible ? u"GM_YOU_ARE_INVISIBLE" : u"GM_YOU_ARE_NOT_INVISIBLE");
    FillChatLine(chat, text);
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &chat, KYN_MSG_SITE);
}

// Despite its name it does not change the flag; it applies the current value to the owner's
// transparency and tells the player. For anything but the local player it does nothing, although
// the flag itself may still be set.
void KYNGhostComponent::ToggleClientInvis()
{
    KYNGameObject* owner = GetOwner();
    if (owner == nullptr || !owner->IsLocalPlayer())
    {
        return;
    }
    SetTransparency transparency;
    transparency.fAlphaValue = mGMInvisible ? kInvisibleAlpha : 1.0f;
    owner->iSendMessage(transparency);
    ShowInvisibilityLine();
}

bool KYNGhostComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    // A request with no report object still counts as handled.
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& report = info->GetOrCreateMember("Ghost");
    report.GetOrCreateMember("Component ID").SetNumber(kComponentType);
    report.GetOrCreateMember("Ghost AABB extents length").SetNumber(mExtentsLength);
    report.GetOrCreateMember("No proximity physics are initialized yet").SetString("");
    return true;
}

// Empties mGhosts, releases the current ghost last and returns the global count. A second call
// finds no ghosts and mCounted false, so neither is released twice.
void KYNGhostComponent::Shutdown()
{
    while (!mGhosts.empty())
    {
        NetGhostObject* ghost = *mGhosts.begin();
        // Each ghost leaves the list before it is released, so the list never holds a deleted
        // pointer.
        mGhosts.erase(mGhosts.begin());
        // The current ghost is skipped because SetGhostObjectEnabled(false) below releases it and
        // clears mCurrentGhost; releasing it here as well would delete it twice.
        if (ghost != mCurrentGhost)
        {
            Release(ghost);
        }
    }
    SetGhostObjectEnabled(false);
    if (mCounted)
    {
        KYNGameObjInterface::AdjustGhostedObjectCount(-1);
        mCounted = false;
    }
    KYNComponent::Shutdown();
}
