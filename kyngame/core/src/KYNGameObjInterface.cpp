/*
 * Owns the game objects of one interface and answers the messages sent to it, either itself or by
 * handing them to the object they name. An object sits in the world map or in the delete queue,
 * moves between them by message, and its deletion tells its parent, children, proxies and groups
 * before it is destroyed. A frame runs the world's objects, then the posted messages, then the
 * expired deletions, then the timers. The id generator, data cache and loot roller are shared by
 * the interfaces of the process and dropped with the last Shutdown.
 */
#include "kyngame/KYNGameObjInterface.h"

#include "GameObjProfileScope.h"
#include "database/KYNDBConnectionManager.h"
#include "kyngame/KYNComponent.h"
#include "kyngame/KYNDataCacheService.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNObjectIDGenerator.h"
#include "kyngame/KYNTimer.h"
#include "kyngame/KYNTimerCallback.h"
#include "kyngame/LootGenerator.h"

#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNCancelTimerMsg.h"
#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNGetTemplateComponentDataMsg.h"
#include "kyngame/KYNGetUserModelFileNamesMsg.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5002.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5005.h"
#include "kyngame/KYNMsg5006.h"
#include "kyngame/KYNMsg5007.h"
#include "kyngame/KYNMsg5008.h"
#include "kyngame/KYNMsg5009.h"
#include "kyngame/KYNMsg5010.h"
#include "kyngame/KYNMsg5012.h"
#include "kyngame/KYNMsg5013.h"
#include "kyngame/KYNMsg5015.h"
#include "kyngame/KYNMsg5016.h"
#include "kyngame/KYNMsg5018.h"
#include "kyngame/KYNMsg5019.h"
#include "kyngame/KYNMsg5021.h"
#include "kyngame/KYNMsg5022.h"
#include "kyngame/KYNMsg5023.h"
#include "kyngame/KYNMsg5024.h"
#include "kyngame/KYNMsg5025.h"
#include "kyngame/KYNMsg5027.h"
#include "kyngame/KYNMsg5028.h"
#include "kyngame/KYNMsg5029.h"
#include "kyngame/KYNMsg5031.h"
#include "kyngame/KYNMsg5032.h"
#include "kyngame/KYNMsg5033.h"
#include "kyngame/KYNMsg5034.h"
#include "kyngame/KYNMsg5038.h"
#include "kyngame/KYNMsg5039.h"
#include "kyngame/KYNMsg5040.h"
#include "kyngame/KYNMsg5041.h"
#include "kyngame/KYNMsg5042.h"
#include "kyngame/KYNMsg5043.h"
#include "kyngame/KYNMsg5044.h"
#include "kyngame/KYNMsg5045.h"
#include "kyngame/KYNMsg5046.h"
#include "kyngame/KYNMsg5047.h"
#include "kyngame/KYNObjectExistsMsg.h"
#include "kyngame/NetworkMsg8022.h"
#include "kyngame/NetworkObjectChangedMsg.h"
#include "kyngame/NetworkSendPacketMsg.h"
#include "kyngame/ScriptMsg12002.h"
#include "kynlevel/LevelIsQMActiveMsg.h"
#include "kynresmgr2/ResMgrMsg11022.h"
#include "kynresmgr2/ResMgrMsg11023.h"
#include "kynui/UISetLocalCharacter.h"

#include "client/GetCfgDataMsg.h"
#include "database/KYNDBRowAccessors.h"
#include "gamemessages/AddObject.h"
#include "gamemessages/AddObjectToGroup.h"
#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/ChildRemoved.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetComponentData.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetName.h"
#include "gamemessages/GetObjectInScope.h"
#include "gamemessages/GetObjectsInGroup.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetPossessedObject.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/MissionNeedsZIM.h"
#include "gamemessages/PlayerRenameRequest.h"
#include "gamemessages/ReloadScript.h"
#include "gamemessages/RequestInfoForPhysDebugger.h"
#include "gamemessages/RollCurrency.h"
#include "gamemessages/RollLoot.h"
#include "gamemessages/RollLootSpecial.h"
#include "gamemessages/SendReadyForUpdates.h"
#include "gamemessages/SetActiveLocalCharacterID.h"
#include "gamemessages/UIMessageServerToAllClients.h"
#include "gamemessages/UIMessageServerToSingleClient.h"
#include "kyngame/DataCacheRegistry.h"
#include "kyngame/TypedDataCaches.h"
#include "kyninterface/InterfaceStatusText.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PhysicsGetWorldMsg.h"
#include "kynscript/KYNGameObjProxy.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynRandom.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTextHelpers.h"
#include "kynutil/SafeFileWriter.h"
#include "platform/system/SystemClock.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace
{
// Interface 5's ids.
constexpr int32_t kAddObjectID = 33;
constexpr int32_t kGetDataCacheObjectsID = 34;
constexpr int32_t kRollCurrencyID = 35;
constexpr int32_t kRollLootID = 134;
constexpr int32_t kRollLootSpecialID = 467;
constexpr int32_t kUpdateFromGhostID = 138;
constexpr int32_t kMoveToDeleteQueueID = 144;
constexpr int32_t kRestoreFromDeleteQueueID = 145;
constexpr int32_t kGetObjectsInGroupID = 289;
constexpr int32_t kSetActiveLocalCharacterID = 470;
constexpr int32_t kAddObjectToGroupID = 715;
constexpr int32_t kKVAudioPostSetUpID = 742;
constexpr int32_t kKVAudioPreShutDownID = 743;
constexpr int32_t kUIMessageServerToSingleClientID = 1050;
constexpr int32_t kUIMessageServerToAllClientsID = 1051;
constexpr int32_t kGetComponentDataID = 1073;
constexpr int32_t kPlayerRenameRequestID = 1099;
constexpr ZIM kSpawnerTemplate = 176;

// The component types below 75 that have a table of their own.
constexpr int32_t kComponentTypeCount = 75;
// Several types share one table: 1, 3 and 40 all give PhysicsComponent. An empty name means there
// is no table to read for the type, and TemplateComponentRows skips such a type.
const char16_t* ComponentTableName(int32_t type)
{
    switch (type)
    {
    case 1:
    case 3:
    case 18:
    case 20:
    case 40:
    case 47:
        return u"PhysicsComponent";
    case 2:
    case 15:
        return u"RenderComponent";
    case 5:
        return u"ScriptComponent";
    case 7:
        return u"DestructibleComponent";
    case 9:
        return u"ObjectSkills";
    case 11:
        return u"ItemComponent";
    case 12:
    case 61:
        return u"ModularBuildComponent";
    case 16:
        return u"VendorComponent";
    case 17:
        return u"InventoryComponent";
    case 24:
        return u"Blueprints";
    case 28:
        return u"ModuleComponent";
    case 30:
        return u"VehiclePhysics";
    case 35:
        return u"MannikComponent";
    case 37:
        return u"PetNestComponent";
    case 48:
        return u"RebuildComponent";
    case 52:
        return u"ChoiceBuildComponent";
    case 53:
        return u"PackageComponent";
    case 60:
        return u"BaseCombatAIComponent";
    default:
        return u"";
    }
}

// What the shared services are: made by the first Startup, gone with the last Shutdown.
struct SharedServices
{
    // Startups not yet matched by a Shutdown; the first one makes the services and the last one
    // drops them.
    int32_t instanceCount = 0;
    // Null before the first Startup and after the last Shutdown, so its users test it first and
    // answer id 0 without it.
    std::unique_ptr<KYNObjectIDGenerator> idGenerator;
    // A running total of the deltas given to AdjustGhostedObjectCount; Shutdown leaves it as it
    // is.
    int32_t ghostCount = 0;
    // The loot roller of every interface, made on the first roll.
    std::unique_ptr<LootGenerator> lootGenerator;
    // The table of the interface whose roll runs, through which the roller asks the looter's missions.
    KYNInterfaceTable* rollTable = nullptr;
};

SharedServices& Shared()
{
    static SharedServices services;
    return services;
}

// Writes the lowest byte first whatever the machine's own order is: 7 in 4 bytes becomes 07 00 00
// 00. Bits above the given byte count are dropped.
void WriteLittleEndian(uint8_t* at, uint64_t value, size_t bytes)
{
    for (size_t i = 0; i < bytes; ++i)
    {
        at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}
} // namespace

// Both maps are given the same entry pool, so the pool has to outlive them both.
KYNGameObjInterface::KYNGameObjInterface(KYNInterfaceTable* table)
    : mTable(table), mWorldObjects(&mEntryPool), mDeleteQueue(&mEntryPool)
{
}

KYNGameObjInterface::~KYNGameObjInterface() = default;

KYNInterfaceTable& KYNGameObjInterface::Table() const
{
    return mTable != nullptr ? *mTable : GetKYNInterfaceTable();
}

KYNObjectIDGenerator* KYNGameObjInterface::GetObjectIDGenerator()
{
    return Shared().idGenerator.get();
}

int32_t KYNGameObjInterface::GetInstanceCount()
{
    return Shared().instanceCount;
}

void KYNGameObjInterface::AdjustGhostedObjectCount(int32_t delta)
{
    Shared().ghostCount += delta;
}

// The shared cache gets the table of the interface that calls this. From Startup that is the first
// interface started, and the later ones use the same cache.
void KYNGameObjInterface::CreateDataCache()
{
    KYNDataCacheService::Environment environment;
    environment.table = &Table();
    // With USEDB the game data comes from the database server over the PostgreSQL driver.
    environment.databaseFactory = KYNDBConnectionManager::MakeFactory(KYNDBDialect::Postgres());
    GetKYNDataCacheService().CreateDataCache(environment);
}

namespace
{
constexpr size_t kRandomStateWords = 200000;
// How far ahead of the running object a frame's run asks for each step of what the objects read.
constexpr size_t kPrefetchObject = 24;
constexpr size_t kPrefetchList = 16;
constexpr size_t kPrefetchComponents = 8;
} // namespace

void KYNGameObjInterface::ReseedRandomGenerator()
{
    const uint64_t counter = static_cast<uint64_t>(SystemClock::Default().ReadCounter());
    const uint64_t now = static_cast<uint64_t>(std::time(nullptr));
    // The game's draws run over a far longer state than the generator starts with.
    KynRandom::Get().SetStateSize(kRandomStateWords);
    // The seed keeps 32 bits, so the upper half of the counter is folded onto the lower half; a
    // plain cast would lose it.
    KynRandom::Get().Seed(static_cast<uint32_t>(now ^ counter ^ (counter >> 32)));
}

void KYNGameObjInterface::Startup()
{
    SharedServices& shared = Shared();
    // The count rises for every interface, also those that find the services made, so each Startup
    // needs its own Shutdown before the services can go.
    if (shared.instanceCount++ == 0)
    {
        CreateDataCache();
        MakeTypedDataCaches();
        shared.idGenerator = std::make_unique<KYNObjectIDGenerator>();
        ReseedRandomGenerator();
    }
    // The timer manager belongs to this interface alone. A second Startup would replace it, and
    // the timers still pending in the old one would go with it.
    mTimer = std::make_unique<KYNTimer>(mTable);
    GetCfgDataMsg config;
    // The default is put in before the question is sent, so the value read back is 0 when nobody
    // answers. ComponentsOfTemplate takes 0 as no level of detail chosen.
    config.cfgData.SetInt32(u"R_RENDER_COMPONENT_LOD", 0);
    Table().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &config, KYN_MSG_SITE);
    mRenderComponentLOD = config.cfgData.GetInt32(u"R_RENDER_COMPONENT_LOD");
}

void KYNGameObjInterface::Shutdown()
{
    SharedServices& shared = Shared();
    // The first test keeps a Shutdown without a Startup from taking the count below zero, after
    // which the next Startup would not make the services.
    if (shared.instanceCount > 0 && --shared.instanceCount == 0)
    {
        GetKYNDataCacheService().DeleteDataCache();
        shared.idGenerator.reset();
        shared.lootGenerator.reset();
    }
    // Goes with every Shutdown, not just the last, which is why the methods that use the timer
    // manager test it for null.
    mTimer.reset();
}

void KYNGameObjInterface::Run(uint32_t timeMs, float frameTime)
{
    GameObjProfileScope scope("KYNGameObjInterface::Run");
    // One message serves the whole frame: it carries each character's id during the walk and 0
    // after it.
    NetworkObjectChangedMsg changed;
    if (mRunComponents)
    {
        GameObjProfileScope runScope("KYNGameObject::runComponents");
        // Objects delete and add others while they run, so the walk goes over this frame's objects as they
        // were at its start. Once one has left the world, the rest are looked up by id again: any may be gone
        // or replaced by another under its id. The list is made again only after the world changed: walking
        // the map's entries each frame read a line of the pool per few objects beside the objects themselves.
        if (mRunOrderEdits != mWorldEdits)
        {
            // Run is the one place that refills this list. An object added during the walk
            // therefore waits for the next frame, when the changed edit count brings it in.
            mRunOrder.clear();
            for (const auto& entry : mWorldObjects)
            {
                mRunOrder.push_back({entry.first, entry.second.get()});
            }
            mRunOrderEdits = mWorldEdits;
        }
        // Removals are counted apart from other edits because an addition leaves the pointers in
        // the list valid, while a removal may leave one dangling.
        const uint64_t removals = mWorldRemovals;
        const size_t count = mRunOrder.size();
        for (size_t i = 0; i < count; ++i)
        {
            const KYNOBJID id = mRunOrder[i].id;
            KYNGameObject* object = mRunOrder[i].object;
            // With object 100 running, object 124 is fetched itself, 116 has its active list
            // fetched and 108 its components. Each object thus passes through the three steps in
            // that order before its turn. After a removal no pointer in the list is followed any
            // more, so the fetching ahead stops for the rest of the frame.
            if (mWorldRemovals == removals)
            {
                // The objects ahead are all alive: what they will read comes while this one runs.
                if (i + kPrefetchObject < count)
                {
                    mRunOrder[i + kPrefetchObject].object->PrefetchForRun();
                }
                if (i + kPrefetchList < count)
                {
                    mRunOrder[i + kPrefetchList].object->PrefetchActiveList();
                }
                if (i + kPrefetchComponents < count)
                {
                    mRunOrder[i + kPrefetchComponents].object->PrefetchActiveComponents();
                }
            }
            else
            {
                // The lookup covers the world map alone, so an object that went to the delete
                // queue earlier in this frame is passed over too.
                auto found = mWorldObjects.find(id);
                if (found == mWorldObjects.end())
                {
                    continue;
                }
                object = found->second.get();
            }
            // The network interface hears of the character before the object runs, so the id is
            // sent even when the run deletes the object.
            if (object->IsCharacter())
            {
                changed.objectID = id;
                Table().SendInterfaceMessage(KYN_INTERFACE_NETWORK, &changed, KYN_MSG_SITE);
            }
            object->Run(timeMs, frameTime);
        }
    }
    // Id 0 ends the frame's series of character ids. It is sent also when running the components
    // is switched off.
    changed.objectID = 0;
    Table().SendInterfaceMessage(KYN_INTERFACE_NETWORK, &changed, KYN_MSG_SITE);

    // Written as a negation so that a frame time that is not a number stops here as well as zero
    // or a negative one. Posted messages, expired deletions and timers then wait for a frame in
    // which time passes.
    if (!(frameTime > FLT_MIN))
    {
        return;
    }
    {
        GameObjProfileScope queueScope("MessageQ");
        // The queue is asked again after each message, so one posted by a handler can still be
        // taken in this frame. The loop ends when no message is handed out.
        while (std::unique_ptr<BaseMessage> message = GetNextMessage())
        {
            iSendMessage(message.get());
        }
    }
    {
        GameObjProfileScope deleteScope("Delete");
        // Comes after the posted messages, so a message among them that restores an object from
        // the delete queue takes effect before the age is tested.
        DeleteExpired(timeMs);
    }
    if (mTimer != nullptr)
    {
        GameObjProfileScope timerScope("RunTimers");
        mTimer->Run(timeMs);
    }
}

void KYNGameObjInterface::DeleteExpired(uint32_t nowMs)
{
    // Collected first and deleted after, in the order of the walk: a deletion may change the queue.
    mExpired.clear();
    for (const auto& entry : mDeleteQueue)
    {
        // The comparison is strict: an object whose age equals the grace period stays for another
        // frame.
        if (nowMs - entry.second->GetPendingDeletionTime() > kDeleteQueueGraceMs)
        {
            mExpired.push_back(entry.first);
        }
    }
    for (KYNOBJID id : mExpired)
    {
        // Both tests are made again because an earlier deletion of this loop may have removed the
        // object, or restored it and queued it anew with a later time.
        auto found = mDeleteQueue.find(id);
        if (found != mDeleteQueue.end() &&
            nowMs - found->second->GetPendingDeletionTime() > kDeleteQueueGraceMs)
        {
            EraseAndDelete(found);
        }
    }
}

// The one way out for an object that is in either map. The entry is good only until the deletion
// is told, since the handlers may change the maps; after that the object is found by its address.
void KYNGameObjInterface::EraseAndDelete(ObjectMap::iterator entry)
{
    const KYNGameObject* object = entry->second.get();
    if (IsBeingDeleted(object))
    {
        // Asked again by something its own deletion set off: the deletion underway finishes it.
        return;
    }
    // The object stays in its map while its deletion runs: its parent, its children and its own components
    // hear of it now and still find it by its id, whole until its components have shut down.
    mDeleting.push_back(object);
    TellOfDeletion(*entry->second, true);
    // The deletion may have moved it to the other map, or changed the maps around it.
    std::unique_ptr<KYNGameObject> owned = TakeOut(object);
    // Found by address rather than taken from the end. The mark must go before the object is
    // freed: a new object could get the same address and would then be taken for one being
    // deleted.
    mDeleting.erase(std::find(mDeleting.begin(), mDeleting.end(), object));
    // The destructor runs with the object in neither map, so a lookup by its id from there no
    // longer finds it.
    owned.reset();
}

// The list holds one entry for each deletion now underway, several when one sets off another, so a
// plain search is enough. The pointer is compared, not followed.
bool KYNGameObjInterface::IsBeingDeleted(const KYNGameObject* object) const
{
    return std::find(mDeleting.begin(), mDeleting.end(), object) != mDeleting.end();
}

// Removes an object from whichever map holds it and hands it to the caller, or gives null when
// neither does.
std::unique_ptr<KYNGameObject> KYNGameObjInterface::TakeOut(const KYNGameObject* object)
{
    const KYNOBJID id = object->GetObjectID();
    for (ObjectMap* map : {&mWorldObjects, &mDeleteQueue})
    {
        auto found = map->find(id);
        // The address is compared as well as the id, since another object may have taken the id in
        // the meantime.
        if (found != map->end() && found->second.get() == object)
        {
            // Moved out before the erase, so erasing the entry does not destroy the object while
            // the map is being changed.
            std::unique_ptr<KYNGameObject> owned = std::move(found->second);
            map->erase(found);
            if (map == &mWorldObjects)
            {
                // The removal count makes a walk in progress go by id from now on, and the edit
                // count has the run list made again next frame. The delete queue is not in that
                // list and needs neither.
                ++mWorldRemovals;
                ++mWorldEdits;
            }
            return owned;
        }
    }
    return nullptr;
}

// Takes ownership of the raw pointer; the object is destroyed by the time this returns.
void KYNGameObjInterface::DeleteObject(KYNGameObject* raw)
{
    DeleteObject(std::unique_ptr<KYNGameObject>(raw), true);
}

// For an object that is in neither map, such as the queued one AddObject has already taken out.
// The object is destroyed on return, after the others have been told.
void KYNGameObjInterface::DeleteObject(std::unique_ptr<KYNGameObject> object, bool withItsID)
{
    if (object == nullptr)
    {
        return;
    }
    TellOfDeletion(*object, withItsID);
}

// The order matters: the parent and the children are told while the object is whole, then its
// components shut down, and then what the interface keeps under its id is cleared. The object
// itself is freed by the caller.
void KYNGameObjInterface::TellOfDeletion(KYNGameObject& object, bool withItsID)
{
    const KYNOBJID id = object.GetObjectID();
    if (object.GetParentID() != 0)
    {
        GameMsgWrapper<ChildRemoved> removed(object.GetParentID());
        removed.msg.childID = id;
        // The parent is reached by id through the interface, so one that has already left the
        // world costs a log line and nothing more.
        iSendMessage(&removed);
    }
    // The children hear of it while the parent is still whole: its components have not shut down yet.
    object.NotifyChildObjectsOfPendingDeletion();
    object.PrepareForDeletion();
    // Needs the object's group names, so it has to come while the object still exists.
    UnregisterObjectGroups(object);
    ForgetProxies(id);
    // Without its id means that a new object takes the id over: timers, posted messages and the
    // special ids then stay for the new one. Groups and proxies of the old object have been
    // cleared by now.
    if (!withItsID)
    {
        return;
    }
    if (mTimer != nullptr)
    {
        mTimer->CancelAllTimers(id);
    }
    if (mLocalCharacterID == id)
    {
        mLocalCharacterID = 0;
    }
    if (mZoneControlID == id)
    {
        mZoneControlID = 0;
    }
    // A wrapper left in the queue would later reach nobody, or another object that had been given
    // the same id.
    PurgeQueuedWrappers(id);
}

void KYNGameObjInterface::RegisterProxy(KYNGameObjProxy* proxy)
{
    if (proxy == nullptr)
    {
        return;
    }
    // A proxy made for an absent object is marked gone at once and not listed. An object waiting
    // in the delete queue counts as absent here.
    if (proxy->GetCurrentID() == 0 || mWorldObjects.count(proxy->GetCurrentID()) == 0)
    {
        proxy->MarkGone();
        return;
    }
    // An object may have several proxies, each with an entry of its own under the same id.
    mProxies.emplace(proxy->GetCurrentID(), proxy);
}

void KYNGameObjInterface::UnregisterProxy(KYNGameObjProxy* proxy)
{
    if (proxy == nullptr)
    {
        return;
    }
    // The proxy is looked for under the id it holds now, so it must unregister before that id
    // changes. One that is not listed, because it was refused or its object is gone, is simply not
    // found.
    auto range = mProxies.equal_range(proxy->GetCurrentID());
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        if (entry->second == proxy)
        {
            mProxies.erase(entry);
            return;
        }
    }
}

void KYNGameObjInterface::ForgetProxies(KYNOBJID objectID)
{
    auto range = mProxies.equal_range(objectID);
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        // The call must not unregister the proxy here: the entries are walked now and erased
        // together after the loop, so taking one out in between would invalidate the range.
        entry->second->OnObjectDeleted();
    }
    mProxies.erase(range.first, range.second);
}

void KYNGameObjInterface::PurgeQueuedWrappers(KYNOBJID objectID)
{
    if (GetQueuedCount() == 0)
    {
        return;
    }
    // The message id is tested before the cast, since the queue also holds messages of other
    // classes, which have no target id.
    DiscardMessages(
        [objectID](const BaseMessage& message)
        {
            return message.msgID == GameMsgWrapperBase::kMessageID &&
                   static_cast<const GameMsgWrapperBase&>(message).targetID == objectID;
        });
}

bool KYNGameObjInterface::RouteMessageToObject(KYNOBJID targetID, GameMessageBase& message)
{
    // The world map alone is searched: an object in the delete queue gets no routed messages,
    // apart from the ghost update that internalSendMessage hands it directly.
    auto found = mWorldObjects.find(targetID);
    if (found == mWorldObjects.end())
    {
        const char* name = message.getName();
        GetKynLogger().LogF(2, u"Message sent to object that doesn't exist:%I64d:%S", targetID,
                            name != nullptr ? name : "");
        return false;
    }
    // The object's answer is a number here; anything above 0 counts as handled.
    return found->second->iSendMessage(message) > 0;
}

bool KYNGameObjInterface::SendMessageToAllObjects(GameMessageBase& message, bool includeDeleteQueue)
{
    // The walk holds a place in the map, so a handler must not take its object out of the world
    // while this runs.
    for (auto& entry : mWorldObjects)
    {
        entry.second->iSendMessage(message);
    }
    if (includeDeleteQueue)
    {
        for (auto& entry : mDeleteQueue)
        {
            entry.second->iSendMessage(message);
        }
    }
    // True whether or not any object handled the message.
    return true;
}

// Reads the names from the object itself, so they must be set on it before this is called. The
// text "red;blue" puts the id into two groups, and empty names are skipped.
void KYNGameObjInterface::RegisterObjectGroups(KYNGameObject& object)
{
    std::vector<std::u16string> names;
    TokenizeWString(names, object.GetGroupNames(), u";");
    for (const std::u16string& name : names)
    {
        if (!name.empty())
        {
            mGroups[name].insert(object.GetObjectID());
        }
    }
}

void KYNGameObjInterface::UnregisterObjectGroups(KYNGameObject& object)
{
    std::vector<std::u16string> names;
    TokenizeWString(names, object.GetGroupNames(), u";");
    for (const std::u16string& name : names)
    {
        // Looked up rather than indexed, so a name that was not registered does not create an
        // empty group.
        auto group = mGroups.find(name);
        if (group != mGroups.end())
        {
            // The group stays, possibly empty, for the interface's life.
            group->second.erase(object.GetObjectID());
        }
    }
}

bool KYNGameObjInterface::AddObject(GameMsgWrapperBase& wrapper)
{
    // The leading colons name the message class, which this method's own name would otherwise
    // hide.
    auto& add = static_cast<::AddObject&>(wrapper.GetGameMessage());
    // The interface owns the object from here on, also when it refuses it: nobody else would delete it.
    std::unique_ptr<KYNGameObject> object(add.object);
    // Cleared in the message as well, so the sender is not left with a pointer to an object it no
    // longer owns.
    add.object = nullptr;
    if (object == nullptr)
    {
        return false;
    }
    const KYNOBJID id = wrapper.targetID;
    // The id comes from the wrapper, and it is the key for both maps. During the interface's
    // shutdown every object is refused, without a log line.
    if (IsShuttingDown() || mWorldObjects.count(id) != 0)
    {
        if (!IsShuttingDown())
        {
            GetKynLogger().LogF(4, u"Attempted to add object to world twice! (%I64d / %d)", id,
                                object->GetTemplateID());
        }
        // Only the refused object goes: the timers, queued wrappers and groups under its id belong to the one
        // already in the world.
        object->PrepareForDeletion();
        return false;
    }
    auto queued = mDeleteQueue.find(id);
    // A queued object whose deletion is already underway is left alone: EraseAndDelete takes it
    // out by its address, also with the new object in the world under the same id.
    if (queued != mDeleteQueue.end() && !IsBeingDeleted(queued->second.get()))
    {
        // The server made the id again while the object it destroyed waits here (an object that left the
        // viewer's scope and came straight back). The new object takes the old one's place, and the old one
        // goes now, before the new one's arrival can reach it: a ghost update or a restore finds the queued
        // object first, and a restore would put it over the new one. The timers and posted messages under
        // the id stay: they name the id, which from now on is the new object's, and its components made
        // some of them while they started.
        std::unique_ptr<KYNGameObject> old = std::move(queued->second);
        mDeleteQueue.erase(queued);
        DeleteObject(std::move(old), false);
    }
    // The reference is taken before the pointer moves into the map, after which the local pointer
    // is null.
    KYNGameObject& added = *object;
    mWorldObjects.emplace(id, std::move(object));
    ++mWorldEdits;
    // The UI gets the id stored by SetActiveLocalCharacterID, not the one being added, so that
    // message has to arrive before the object does.
    if (add.bLocalChar)
    {
        UISetLocalCharacter local;
        local.objectID = mLocalCharacterID;
        Table().SendInterfaceMessage(KYN_INTERFACE_UI, &local, KYN_MSG_SITE);
    }
    if (added.GetObjectID() == kZoneControlID)
    {
        mZoneControlID = id;
    }
    // The message's names replace those on the object before they are registered, since the
    // registration reads them from the object.
    added.SetGroupNames(add.groups);
    RegisterObjectGroups(added);
    AddedtoWorld announce;
    announce.parentID = add.parentID;
    // Sent once the object is in the map and in its groups, so a component that handles it can
    // already find its object by id. After this line the copied id alone is used, so a handler may
    // even delete the object.
    added.iSendMessage(announce);
    // An id the client made for itself is not reported to the network interface.
    if (!IsClientMadeID(id))
    {
        NetworkMsg8022 entered;
        entered.objectID = id;
        Table().SendInterfaceMessage(KYN_INTERFACE_NETWORK, &entered, KYN_MSG_SITE);
    }
    return true;
}

// Picks out the game messages the interface answers itself and routes the others to the target
// object in the world. The meaning of the result depends on the message: for some it says whether
// anything was found, for others it is fixed.
bool KYNGameObjInterface::internalSendMessage(GameMsgWrapperBase& wrapper)
{
    GameMessageBase& message = wrapper.GetGameMessage();
    const KYNOBJID target = wrapper.targetID;
    switch (message.messageID)
    {
    case kAddObjectID:
        return AddObject(wrapper);
    case kGetDataCacheObjectsID:
    {
        auto& query = static_cast<GetDataCacheObjects&>(message);
        return GetKYNDataCacheService().GetObjects(query.type, query.keyname, query.key, query.bReload,
                                                   query.objects);
    }
    case kRollCurrencyID:
    case kRollLootID:
    case kRollLootSpecialID:
        // The interface's own roller answers whatever object the wrapper names: no object answers rolls.
        return RollLootFor(message);
    case kUpdateFromGhostID:
    {
        // The delete queue comes first, so a ghost update still reaches an object that waits there
        // and may be what brings it back.
        auto waiting = mDeleteQueue.find(target);
        if (waiting != mDeleteQueue.end())
        {
            return waiting->second->iSendMessage(message) > 0;
        }
        return RouteMessageToObject(target, message);
    }
    case kMoveToDeleteQueueID:
    {
        auto found = mWorldObjects.find(target);
        if (found == mWorldObjects.end())
        {
            return false;
        }
        GetObjectInScope scope;
        // The object decides: as long as it answers that it is in scope it stays in the world, and
        // the message still counts as handled.
        found->second->iSendMessage(scope);
        if (!scope.inscope)
        {
            // AddObject keeps an id in one of the two maps; the queue is never written over.
            auto [slot, placed] = mDeleteQueue.try_emplace(target);
            if (!placed)
            {
                GetKynLogger().LogF(4, u"Object %I64d is in the world and in the delete queue", target);
                return true;
            }
            // Starts the grace period that DeleteExpired measures.
            found->second->MarkPendingDeletionTime();
            // Queued objects are not found through their groups. The names stay on the object, so
            // a restore can register them again. This has to come before the pointer is moved out
            // of the entry on the next line; timers and proxies are not touched.
            UnregisterObjectGroups(*found->second);
            slot->second = std::move(found->second);
            mWorldObjects.erase(found);
            ++mWorldRemovals;
            ++mWorldEdits;
        }
        return true;
    }
    case kRestoreFromDeleteQueueID:
    {
        auto found = mDeleteQueue.find(target);
        if (found == mDeleteQueue.end())
        {
            return false;
        }
        // The world is never written over: the object there may be the one whose message asked for this.
        auto [slot, placed] = mWorldObjects.try_emplace(target);
        if (!placed)
        {
            GetKynLogger().LogF(4, u"Object %I64d is in the world and in the delete queue", target);
            return false;
        }
        // An addition for the run list, not a removal: pointers already in the list stay valid, so
        // the removal count is left alone.
        ++mWorldEdits;
        // Taken before the pointer moves, since the queue's entry is empty afterwards; the object
        // itself does not change its address.
        KYNGameObject& object = *found->second;
        slot->second = std::move(found->second);
        mDeleteQueue.erase(found);
        RegisterObjectGroups(object);
        // Told last, when the object can again be found by its id and through its groups.
        SendReadyForUpdates ready;
        object.iSendMessage(ready);
        return true;
    }
    case kGetObjectsInGroupID:
    {
        auto& query = static_cast<GetObjectsInGroup&>(message);
        // Cleared first, so that the answer depends on this group alone and false means that no
        // member passed the filters.
        query.objects.clear();
        auto group = mGroups.find(query.group);
        if (group != mGroups.end())
        {
            for (KYNOBJID id : group->second)
            {
                // The wrapper's target is the asking object here, not a receiver.
                if (query.ignoreSelf && id == target)
                {
                    continue;
                }
                if (query.ignoreSpawners)
                {
                    // The template is asked of each member by message, so ignoring spawners costs
                    // one more message per member.
                    GameMsgWrapper<GetZIM> zim(id);
                    iSendMessage(&zim);
                    if (zim.msg.objtemplate == kSpawnerTemplate)
                    {
                        continue;
                    }
                }
                query.objects.push_back(id);
            }
        }
        return !query.objects.empty();
    }
    case kSetActiveLocalCharacterID:
        mLocalCharacterID = static_cast<SetActiveLocalCharacterID&>(message).playerID;
        // False although the id has been stored; AddObject and ControlledObject read it later.
        return false;
    case kAddObjectToGroupID:
    {
        const std::u16string& name = static_cast<AddObjectToGroup&>(message).group;
        auto found = mWorldObjects.find(target);
        if (target != 0 && !name.empty() && found != mWorldObjects.end())
        {
            std::set<KYNOBJID>& members = mGroups[name];
            // The name is added to the object just when the id is new in the group, so repeating
            // the message does not repeat the name. Having it on the object lets
            // UnregisterObjectGroups find the group later.
            if (members.insert(target).second)
            {
                found->second->AddGroupName(name);
            }
        }
        return true;
    }
    case kKVAudioPostSetUpID:
    case kKVAudioPreShutDownID:
        // Objects in the delete queue are included: they still exist and may come back into the
        // world.
        return SendMessageToAllObjects(message, true);
    case kUIMessageServerToSingleClientID:
    case kUIMessageServerToAllClientsID:
    {
        // Both server messages become the same UI message. They are separate classes with the same
        // two fields, hence the cast chosen by id.
        UISendMessage ui;
        if (message.messageID == kUIMessageServerToSingleClientID)
        {
            auto& server = static_cast<UIMessageServerToSingleClient&>(message);
            ui.name.SetString(server.strMessageName.c_str());
            ui.args = server.args;
        }
        else
        {
            auto& server = static_cast<UIMessageServerToAllClients&>(message);
            ui.name.SetString(server.strMessageName.c_str());
            ui.args = server.args;
        }
        Table().SendInterfaceMessage(KYN_INTERFACE_UI, &ui, KYN_MSG_SITE);
        return true;
    }
    case kGetComponentDataID:
    {
        auto& query = static_cast<GetComponentData&>(message);
        // Target 0 will do, because the data cache answers this message and no object is looked
        // up.
        GameMsgWrapper<GetDataCacheObjects> rows(0);
        rows.msg.type = u"ComponentsRegistry";
        rows.msg.key = query.objZIM;
        iSendMessage(&rows);
        for (const auto& row : rows.msg.objects)
        {
            // Set again for each row, so that a row cannot match through the type of the row
            // before it.
            int32_t type = -1;
            GetDBValueInt32(row.second.get(), u"ComponentsRegistry", u"component_type", type);
            if (type == query.componentType)
            {
                GetDBValueInt32(row.second.get(), u"ComponentsRegistry", u"component_id", query.componentID);
                // The first row of the wanted type wins. Without one the component id stays as the
                // sender set it, and the answer is still true.
                break;
            }
        }
        return true;
    }
    case kPlayerRenameRequestID:
    {
        auto& rename = static_cast<PlayerRenameRequest&>(message);
        return SendRenameRequest(rename.characterID, rename.newName);
    }
    default:
        return RouteMessageToObject(target, message);
    }
}

// Answers the three roll messages with the one shared generator, which is made, and reads its game
// data, on the first roll of the process.
bool KYNGameObjInterface::RollLootFor(GameMessageBase& message)
{
    std::unique_ptr<LootGenerator>& generator = Shared().lootGenerator;
    if (generator == nullptr)
    {
        // A mission drop counts only for a looter one of whose missions needs the item, as the looter's
        // mission component answers.
        generator = std::make_unique<LootGenerator>(
            GameDataReader(),
            [](uint64_t looter, int32_t itemTemplate)
            {
                // Read at the time of the question instead of being captured: the generator is
                // shared and may outlive the interface that made it, so a captured table could be
                // gone.
                KYNInterfaceTable* table = Shared().rollTable;
                GameMsgWrapper<MissionNeedsZIM> needs(looter);
                needs.msg.itemZIM = itemTemplate;
                return table != nullptr &&
                       table->SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &needs, KYN_MSG_SITE);
            });
    }
    // Kept and put back at the end, so that a roll started from within another interface's roll
    // leaves the outer one its own table.
    KYNInterfaceTable* const previousTable = Shared().rollTable;
    Shared().rollTable = &Table();
    switch (message.messageID)
    {
    case kRollCurrencyID:
    {
        auto& roll = static_cast<RollCurrency&>(message);
        roll.iCurrency = generator->rollCurrency(roll.iTable, roll.iLevel);
        break;
    }
    case kRollLootID:
    {
        auto& roll = static_cast<RollLoot&>(message);
        // The ordinary roll passes -1 in the place where the special roll passes the rarity
        // override from its message.
        roll.items = generator->rollLoot(roll.table, roll.looterID, -1);
        break;
    }
    // Stands for the special roll: internalSendMessage passes on no other id than the three
    // handled here.
    default:
    {
        auto& roll = static_cast<RollLootSpecial&>(message);
        roll.items = generator->rollLoot(roll.table, roll.looterID, roll.rarityOverride);
        break;
    }
    }
    Shared().rollTable = previousTable;
    return true;
}

bool KYNGameObjInterface::SendRenameRequest(KYNOBJID characterID, const std::u16string& newName)
{
    constexpr size_t kNameUnits = 33;
    // 15 bytes of header and 33 units of 2 bytes make 81 bytes, which are sent whole whatever the
    // name's length. Zeroing them first fills the byte at offset 6, which is not written below,
    // and the rest of the name field.
    std::array<uint8_t, 15 + kNameUnits * 2> packet{};
    WriteLittleEndian(&packet[0], 4, 2);
    WriteLittleEndian(&packet[2], 7, 4);
    // The id takes bytes 7 to 14, so the name begins at byte 15.
    WriteLittleEndian(&packet[7], characterID, 8);
    // At most 32 units are copied, so the last of the 33 stays zero and ends the text. A name of
    // 40 units is cut to 32.
    const size_t units = std::min(newName.size(), kNameUnits - 1);
    for (size_t i = 0; i < units; ++i)
    {
        WriteLittleEndian(&packet[15 + i * 2], newName[i], 2);
    }
    NetworkSendPacketMsg send;
    // Points into a local array, so the bytes must be used or copied before the send returns.
    send.packet = packet.data();
    send.length = static_cast<int32_t>(packet.size());
    Table().SendInterfaceMessage(KYN_INTERFACE_NETWORK, &send, KYN_MSG_SITE);
    return true;
}

bool KYNGameObjInterface::DeleteByID(KYNOBJID objectID, BaseMessage& request)
{
    // The log gives the place the request was sent from, as that is all there is to find the
    // sender by. The request counts as handled.
    if (objectID == 0)
    {
        GetKynLogger().LogF(3, u"Attempting to delete an KYNOBJID_EMPTY object! [%S][%S][%d]",
                            request.sourceFile, request.sourceFunction, request.sourceLine);
        return true;
    }
    ResMgrMsg11022 cancel;
    cancel.objectID = objectID;
    // Sent before either map is searched, so the resource manager hears of the id also when no
    // object has it yet.
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &cancel, KYN_MSG_SITE);
    auto found = mWorldObjects.find(objectID);
    if (found != mWorldObjects.end())
    {
        EraseAndDelete(found);
        return true;
    }
    found = mDeleteQueue.find(objectID);
    if (found != mDeleteQueue.end())
    {
        // An object in the delete queue goes at once, without waiting for its grace period.
        EraseAndDelete(found);
        return true;
    }
    return false;
}

void KYNGameObjInterface::DeleteAll(bool serverObjectsOnly)
{
    // The world comes first and the queue second, so an object that a deletion moves from the
    // world to the queue is still met in the second pass.
    for (ObjectMap* map : {&mWorldObjects, &mDeleteQueue})
    {
        // By id: a deletion may take other objects with it.
        mExpired.clear();
        for (const auto& entry : *map)
        {
            // An id with none of the mask's bits set counts as the server's. With the flag set,
            // objects whose id has any of those bits stay.
            if (!serverObjectsOnly || (entry.first & kServerIDMask) == 0)
            {
                mExpired.push_back(entry.first);
            }
        }
        // A copy, because the member is shared with DeleteExpired and with nested calls of this
        // method; a deletion that reached one of them would change the list under the loop.
        const std::vector<KYNOBJID> ids = mExpired;
        for (KYNOBJID id : ids)
        {
            // Looked up afresh, since an earlier deletion may have taken this object along or
            // moved it.
            auto found = map->find(id);
            if (found != map->end())
            {
                EraseAndDelete(found);
            }
        }
    }
}

// Fills the map from component type to component id out of the template's registry rows. False
// means that the template has no rows at all; rows without a usable type or id are left out and do
// not change the answer.
bool KYNGameObjInterface::ComponentsOfTemplate(ZIM templateID, std::map<int32_t, int32_t>& components)
{
    GameMsgWrapper<GetDataCacheObjects> rows(0);
    rows.msg.type = u"ComponentsRegistry";
    rows.msg.key = templateID;
    iSendMessage(&rows);
    if (rows.msg.objects.empty())
    {
        return false;
    }
    for (const auto& row : rows.msg.objects)
    {
        int32_t type = -1;
        int32_t id = -1;
        GetDBValueInt32(row.second.get(), u"ComponentsRegistry", u"component_type", type);
        GetDBValueInt32(row.second.get(), u"ComponentsRegistry", u"component_id", id);
        // Just the render component, type 2, is redirected, and only when the configuration chose
        // a level. Level 1 replaces its id with the one in the renderComponentLOD1 column.
        if (mRenderComponentLOD != 0 && type == 2 && id != -1)
        {
            KYNMsg5001 render;
            render.tableName = u"RenderComponent";
            render.key = id;
            iSendMessage(&render);
            // Only the first two levels have a column; the row of any other level keeps the registry's id.
            if (render.row != nullptr && (mRenderComponentLOD == 1 || mRenderComponentLOD == 2))
            {
                GetDBValueInt32(render.row, u"RenderComponent",
                                mRenderComponentLOD == 1 ? u"renderComponentLOD1" : u"renderComponentLOD2",
                                id);
            }
        }
        if (type != -1 && id != -1)
        {
            // The first row of a type is kept and a later one of the same type is ignored. What
            // the caller already had in the map stays too.
            components.emplace(type, id);
        }
    }
    return true;
}

// Collects the data rows behind a template's components: those of all its tables when no name is
// given, or the one row from the named table.
bool KYNGameObjInterface::TemplateComponentRows(ZIM templateID, const std::u16string& tableName,
                                                BaseMessage& request)
{
    // The request is also where the answer goes, so it has to be the message class named here.
    auto& answer = static_cast<KYNGetTemplateComponentDataMsg&>(request);
    KYNMsg5025 components;
    components.templateID = templateID;
    iSendMessage(&components);
    // Judged by the map, not by the message's result: a template can have registry rows and still
    // yield no usable component.
    if (components.components.empty())
    {
        return false;
    }
    // A key without a row adds nothing. The columns are copied into the answer, so it does not
    // depend on the cached row staying in place.
    auto addRow = [this, &answer](const char16_t* table, int32_t key)
    {
        KYNMsg5001 row;
        row.tableName = table;
        row.key = key;
        iSendMessage(&row);
        if (row.row != nullptr)
        {
            answer.rows.emplace(KynNamedValue(table, key), std::make_shared<TMapTableColumns>(*row.row));
        }
    };
    if (tableName.empty())
    {
        for (const auto& [type, id] : components.components)
        {
            if (type < kComponentTypeCount && ComponentTableName(type)[0] != u'\0')
            {
                addRow(ComponentTableName(type), id);
            }
        }
        // The template's own row comes on top of its components' rows and uses the template id as
        // its key.
        addRow(u"Objects", templateID);
        return true;
    }
    for (const auto& [type, id] : components.components)
    {
        // Types are tried in rising order and the first whose table matches decides, so a template
        // with types 1 and 3 gives the physics row of type 1. The answer is true for a match even
        // when that row is missing.
        if (type < kComponentTypeCount && tableName == ComponentTableName(type))
        {
            addRow(ComponentTableName(type), id);
            return true;
        }
    }
    return false;
}

// Works out which object is being controlled, starting from the given id or, when that is 0, from
// the local character.
bool KYNGameObjInterface::ControlledObject(KYNOBJID& id)
{
    LevelIsQMActiveMsg editor;
    // When the level interface answers true, no object is controlled and the given id is left
    // unchanged.
    if (Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &editor, KYN_MSG_SITE))
    {
        return false;
    }
    if (id == 0)
    {
        id = mLocalCharacterID;
    }
    if (id != 0)
    {
        GameMsgWrapper<GetPossessedObject> possessed(id);
        iSendMessage(&possessed);
        // Followed a single step: if the possessed object possesses another in turn, that one is
        // not looked for.
        if (possessed.msg.possessedObject != 0)
        {
            id = possessed.msg.possessedObject;
        }
    }
    return true;
}

void KYNGameObjInterface::WriteObjectNames(const std::string& fileName)
{
    std::string lines;
    for (const auto& entry : mWorldObjects)
    {
        GameMsgWrapper<GetName> name(entry.first);
        iSendMessage(&name);
        // Objects that give no name are left out, so the file may have fewer lines than the world
        // has objects.
        if (!name.msg.name.empty())
        {
            lines += "Object: " + WStringToString(name.msg.name) + "\n";
        }
    }
    // The list replaces the file whole, so a kill or a full disk leaves the list of before, never a cut one.
    if (!SafeFileWriter::WriteWholeFile(StringToWString(fileName), lines.data(), lines.size()))
    {
        GetKynLogger().LogF(3, u"Object list not written to %S", fileName.c_str());
    }
}

bool KYNGameObjInterface::iSendMessage(BaseMessage* message)
{
    if (message == nullptr)
    {
        return false;
    }
    return HandleInterfaceMessage(*message);
}

// Answers the messages addressed to the interface itself and passes wrapped game messages on to
// internalSendMessage. Messages that carry a pointer to be kept have it cleared after it is taken
// over. An unknown id gives false.
bool KYNGameObjInterface::HandleInterfaceMessage(BaseMessage& message)
{
    switch (message.msgID)
    {
    case KYNDeleteAllGameObjects::kID:
    {
        // The objects go first, so what their shutdown still sends comes before the resource and
        // script interfaces are told.
        DeleteAll(false);
        ResMgrMsg11023 cancel;
        Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &cancel, KYN_MSG_SITE);
        ScriptMsg12002 scripts;
        Table().SendInterfaceMessage(KYN_INTERFACE_SCRIPT, &scripts, KYN_MSG_SITE);
        return true;
    }
    case KYNMsg5001::kID:
    {
        auto& query = static_cast<KYNMsg5001&>(message);
        return GetKYNDataCacheService().GetFirstObject(query.tableName, query.keyColumn, query.reload,
                                                       query.key, query.row);
    }
    case KYNMsg5002::kID:
        GetObjectsInArea(static_cast<KYNMsg5002&>(message));
        return true;
    case GameMsgWrapperBase::kMessageID:
        return internalSendMessage(static_cast<GameMsgWrapperBase&>(message));
    case KYNMsg5004::kID:
        static_cast<KYNMsg5004&>(message).localCharacterID = mLocalCharacterID;
        return true;
    case KYNMsg5005::kID:
        static_cast<KYNMsg5005&>(message).zoneControlID = mZoneControlID;
        return true;
    case KYNMsg5007::kID:
        GetObjectsInsideTacArc(static_cast<KYNMsg5007&>(message));
        return true;
    case KYNMsg5006::kID:
        return ControlledObject(static_cast<KYNMsg5006&>(message).controlledID);
    case KYNMsg5008::kID:
        // Replaces the generator of every interface in the process and deletes the old one. A null
        // pointer leaves none, and new ids are then answered as 0.
        Shared().idGenerator.reset(static_cast<KYNMsg5008&>(message).generator);
        static_cast<KYNMsg5008&>(message).generator = nullptr;
        return true;
    case KYNMsg5009::kID:
        if (Shared().idGenerator != nullptr)
        {
            auto& next = static_cast<KYNMsg5009&>(message);
            Shared().idGenerator->SetNextID(next.highestID + 1, next.keepIfHigher);
        }
        return true;
    case KYNMsg5010::kID:
        // Looks at the next scene id without using it up; KYNGetNewObjectIDMsg is the one that
        // hands ids out.
        static_cast<KYNMsg5010&>(message).nextID =
            Shared().idGenerator != nullptr ? Shared().idGenerator->GetNextID() : 0;
        return true;
    case DeleteObjectMsg::kID:
        return DeleteByID(static_cast<DeleteObjectMsg&>(message).objectID, message);
    case KYNMsg5012::kID:
        DeleteAll(true);
        return true;
    case KYNMsg5013::kID:
    {
        const KYNOBJID id = static_cast<KYNMsg5013&>(message).objectID;
        return id != 0 && mDeleteQueue.count(id) != 0;
    }
    case KYNObjectExistsMsg::kID:
    {
        const KYNOBJID id = static_cast<KYNObjectExistsMsg&>(message).objectID;
        return id != 0 && mWorldObjects.count(id) != 0;
    }
    case KYNMsg5015::kID:
        for (const auto& entry : mWorldObjects)
        {
            // Appended to what the list already holds; it is not cleared first.
            static_cast<KYNMsg5015&>(message).objectIDs.push_back(entry.first);
        }
        return true;
    case KYNMsg5016::kID:
        static_cast<KYNMsg5016&>(message).objectCount = static_cast<int32_t>(mWorldObjects.size());
        return true;
    case KYNGetNewObjectIDMsg::kID:
    {
        auto& request = static_cast<KYNGetNewObjectIDMsg&>(message);
        request.newID = Shared().idGenerator != nullptr ? Shared().idGenerator->NewID(request.kind) : 0;
        return true;
    }
    case KYNMsg5018::kID:
    {
        ReloadScript reload;
        SendMessageToAllObjects(reload, true);
        if (mTimer != nullptr)
        {
            // Drops every pending timer of this interface, not just those the scripts made.
            mTimer->ClearAllTimers();
        }
        return false;
    }
    case KYNMsg5019::kID:
    {
        auto& add = static_cast<KYNMsg5019&>(message);
        // Ownership is taken before the timer manager is looked for, so without one the callback
        // is deleted here and does not leak.
        std::unique_ptr<KYNTimerCallback> callback(add.callback);
        add.callback = nullptr;
        if (mTimer != nullptr)
        {
            mTimer->AddTimer(add.delay, std::move(callback));
        }
        return true;
    }
    case KYNCancelTimerMsg::kID:
        if (mTimer != nullptr)
        {
            auto& cancel = static_cast<KYNCancelTimerMsg&>(message);
            // Timers keep their names as narrow text, so the wide name is converted before the
            // search.
            mTimer->CancelTimer(cancel.objectID, WStringToString(cancel.name));
        }
        return true;
    case KYNMsg5021::kID:
        // The manager stays the interface's own; the pointer is good until Shutdown or another
        // Startup.
        static_cast<KYNMsg5021&>(message).timer = mTimer.get();
        return true;
    case KYNMsg5022::kID:
    {
        auto& query = static_cast<KYNMsg5022&>(message);
        // Emptied first, so a template that is not looked up gives an empty name and not the
        // caller's old text.
        query.name.clear();
        // -1 names no template; asked for, the cache would answer with the table's first row.
        if (query.templateID != -1)
        {
            KYNMsg5001 row;
            row.tableName = u"Objects";
            row.key = query.templateID;
            iSendMessage(&row);
            GetDBValueWString(row.row, u"Objects", u"name", query.name);
        }
        return true;
    }
    case KYNMsg5023::kID:
        RegisterProxy(static_cast<KYNMsg5023&>(message).proxy);
        return true;
    case KYNMsg5024::kID:
        UnregisterProxy(static_cast<KYNMsg5024&>(message).proxy);
        return true;
    case KYNMsg5025::kID:
    {
        auto& query = static_cast<KYNMsg5025&>(message);
        return ComponentsOfTemplate(query.templateID, query.components);
    }
    case KYNGetTemplateComponentDataMsg::kID:
    {
        auto& query = static_cast<KYNGetTemplateComponentDataMsg&>(message);
        return TemplateComponentRows(query.templateID, query.tableName, message);
    }
    case KYNMsg5027::kID:
        WriteObjectNames(static_cast<KYNMsg5027&>(message).fileName);
        return false;
    case KYNMsg5028::kID:
        for (auto& entry : mWorldObjects)
        {
            if (static_cast<KYNMsg5028&>(message).inScope)
            {
                GameMsgWrapper<GetObjectInScope> scope(entry.first);
                // Set to true before asking, so an object that does not handle the question counts
                // as in scope. Leaving is not asked about: that branch applies to each object in
                // the world.
                scope.msg.inscope = true;
                iSendMessage(&scope);
                if (scope.msg.inscope)
                {
                    entry.second->OnEnterScope();
                }
            }
            else
            {
                entry.second->OnLeaveScope();
            }
        }
        return false;
    case KYNMsg5029::kID:
        for (auto& entry : mWorldObjects)
        {
            entry.second->ReleaseDisplayElements();
        }
        return true;
    case KYNGetUserModelFileNamesMsg::kID:
    {
        auto& names = static_cast<KYNGetUserModelFileNamesMsg&>(message);
        // Model 1234567 goes into folder 567, the last three digits, under its number padded with
        // zeros to 20 digits. The three files differ in their ending alone.
        const std::u16string base =
            KynFormat(u"BrickModels\\UserMade\\%03I64u\\%020I64u", names.modelID % 1000, names.modelID);
        names.renderFile = base + u".nif";
        names.physicsFile = base + u".hkx";
        names.modelFile = base + u".qbxml";
        return true;
    }
    case KYNMsg5031::kID:
    {
        auto& character = static_cast<KYNMsg5031&>(message);
        if (character.registerObject && character.object != nullptr)
        {
            // A bare pointer that the interface does not own, so a character must be unregistered
            // before it is destroyed. Registering the id again replaces the pointer.
            mCharacters[character.objectID] = character.object;
        }
        else
        {
            // Registering a null object ends here as well, so the map holds no null pointers for
            // the broadcast below to follow.
            mCharacters.erase(character.objectID);
        }
        return true;
    }
    case KYNMsg5032::kID:
    {
        GameMessageBase* game = static_cast<KYNMsg5032&>(message).message;
        if (game != nullptr)
        {
            for (auto& entry : mCharacters)
            {
                // Goes to the registered characters directly, not by id, so it also reaches one
                // that is not in the world map.
                entry.second->iSendMessage(*game);
            }
        }
        return true;
    }
    case KYNMsg5033::kID:
    {
        auto& query = static_cast<KYNMsg5033&>(message);
        // As for the name lookup, -1 names no template; objects that have it as their template are
        // not reported.
        if (query.templateID != -1)
        {
            for (const auto& entry : mWorldObjects)
            {
                if (entry.second->GetTemplateID() == query.templateID)
                {
                    query.objectIDs.insert(entry.first);
                }
            }
        }
        return true;
    }
    case KYNMsg5034::kID:
        static_cast<KYNMsg5034&>(message).ghostCount = Shared().ghostCount;
        return true;
    case KYNMsg5038::kID:
        mRunComponents = static_cast<KYNMsg5038&>(message).runComponents;
        return false;
    // The relation messages answer false also when carried out: their senders look for the objects first.
    case KYNMsg5039::kID:
    {
        auto& request = static_cast<KYNMsg5039&>(message);
        auto target = mWorldObjects.find(request.targetID);
        if (target == mWorldObjects.end() || request.delegate == nullptr)
        {
            return false;
        }
        // The request goes to the object whose messages are wanted; it is given the requester's id
        // and the delegate to call.
        target->second->receiveNotificationRequest(request.requesterID, request.messageID, *request.delegate);
        return false;
    }
    case KYNMsg5040::kID:
    {
        auto& cancel = static_cast<KYNMsg5040&>(message);
        auto target = mWorldObjects.find(cancel.targetID);
        if (target == mWorldObjects.end() || cancel.delegate == nullptr)
        {
            return false;
        }
        target->second->receiveNotificationCancel(cancel.requesterID, cancel.messageID, *cancel.delegate);
        return false;
    }
    case KYNMsg5041::kID:
    {
        auto& forget = static_cast<KYNMsg5041&>(message);
        auto requester = mWorldObjects.find(forget.requesterID);
        if (requester == mWorldObjects.end() || forget.delegate == nullptr)
        {
            return false;
        }
        // The other direction: here the requester drops its own note of the request, and the
        // target is not involved.
        requester->second->removeNotificationRequestRecord(forget.targetID, forget.messageID,
                                                           *forget.delegate);
        return false;
    }
    case KYNMsg5042::kID:
    {
        auto& store = static_cast<KYNMsg5042&>(message);
        if (store.ownerID == 0 || store.projectileID == 0)
        {
            return false;
        }
        ProjectileRecord& record = mProjectiles[store.ownerID][store.projectileKey];
        // A key already in use is overwritten, and its list starts out empty again.
        record = ProjectileRecord{store.value, store.projectileID, {}};
        return true;
    }
    case KYNMsg5043::kID:
    {
        auto& forget = static_cast<KYNMsg5043&>(message);
        auto owner = mProjectiles.find(forget.ownerID);
        // The tests run from left to right, so the erase is reached just when the owner is known,
        // and its count tells whether the key was there.
        if (forget.ownerID == 0 || forget.projectileKey == 0 || owner == mProjectiles.end() ||
            owner->second.erase(forget.projectileKey) == 0)
        {
            return false;
        }
        if (owner->second.empty())
        {
            // An owner leaves with its last projectile, so the map does not gather empty entries.
            mProjectiles.erase(owner);
        }
        return true;
    }
    case KYNMsg5044::kID:
    case KYNMsg5045::kID:
    {
        // Both messages look up the same record by owner and key, and differ in which field they
        // take from it. The message id also decides the class to cast to, so it is settled before
        // any field is read.
        const bool wantsList = message.msgID == KYNMsg5044::kID;
        const KYNOBJID ownerID =
            wantsList ? static_cast<KYNMsg5044&>(message).ownerID : static_cast<KYNMsg5045&>(message).ownerID;
        const uint64_t key = wantsList ? static_cast<KYNMsg5044&>(message).projectileKey
                                       : static_cast<KYNMsg5045&>(message).projectileKey;
        auto owner = mProjectiles.find(ownerID);
        if (owner == mProjectiles.end())
        {
            return false;
        }
        auto record = owner->second.find(key);
        if (record == owner->second.end())
        {
            return false;
        }
        if (wantsList)
        {
            static_cast<KYNMsg5044&>(message).list = record->second.list;
        }
        else
        {
            static_cast<KYNMsg5045&>(message).projectileID = record->second.projectileID;
        }
        return true;
    }
    case KYNMsg5046::kID:
    {
        auto& scope = static_cast<KYNMsg5046&>(message);
        auto found = mWorldObjects.find(scope.objectID);
        // The world is searched before the delete queue, so an object waiting for deletion can
        // still be told that it enters or leaves the scope.
        KYNGameObject* object = found != mWorldObjects.end() ? found->second.get() : nullptr;
        if (object == nullptr)
        {
            auto waiting = mDeleteQueue.find(scope.objectID);
            object = waiting != mDeleteQueue.end() ? waiting->second.get() : nullptr;
        }
        if (object != nullptr)
        {
            scope.enter ? object->OnEnterScope() : object->OnLeaveScope();
        }
        return false;
    }
    case KYNMsg5047::kID:
    {
        RequestInfoForPhysDebugger request;
        SendMessageToAllObjects(request, false);
        return false;
    }
    default:
        return false;
    }
}

void KYNGameObjInterface::AppendStatusText(std::u16string& status)
{
    AppendStatusLineF(status, u"Current character: %I64d", mLocalCharacterID);
    AppendStatusLineF(status, u"Num objects: %d", static_cast<int32_t>(mWorldObjects.size()));
    auto found = mWorldObjects.find(mLocalCharacterID);
    // The first two lines appear in any case; the name and the location need the local character
    // to be in the world.
    if (found == mWorldObjects.end())
    {
        return;
    }
    AppendStatusLineF(status, u"Name: %s", found->second->GetName().c_str());
    GetPosition position;
    found->second->iSendMessage(position);
    AppendStatusLineF(status, u"Location: %0.2f, %0.2f, %0.2f", static_cast<double>(position.pos.x),
                      static_cast<double>(position.pos.y), static_cast<double>(position.pos.z));
}

// Reloads one of three things: everything for object 0 with template -1, a single object when an
// object id is given, and otherwise the objects of one template. An object id takes precedence,
// and the template id is then not looked at.
void KYNGameObjInterface::ReloadFromDataCache(int64_t objectID, int32_t templateID)
{
    if (objectID == 0 && templateID == -1)
    {
        GetKYNDataCacheService().ReloadAll();
        // The typed caches read the reloaded data on their next use; the loot roller reads it now.
        GetDataCacheRegistry().ClearAll();
        // A roller that has not been made yet needs nothing here, because it is built from the
        // game data on the first roll.
        if (Shared().lootGenerator != nullptr)
        {
            Shared().lootGenerator->LoadData();
        }
        return;
    }
    if (objectID != 0)
    {
        auto found = mWorldObjects.find(static_cast<KYNOBJID>(objectID));
        if (found != mWorldObjects.end())
        {
            found->second->LoadDataFromTemplate(false, true);
        }
        return;
    }
    // The first object of the template is told to fetch its data again. The others load with the
    // flag off, so the same data is not fetched once for each object.
    bool reload = true;
    for (auto& entry : mWorldObjects)
    {
        if (entry.second->GetTemplateID() == templateID)
        {
            entry.second->LoadDataFromTemplate(false, reload);
            reload = false;
        }
    }
}

// Small areas are answered by the physics world from its bodies, and large ones by comparing each
// object's position, which also finds objects that have no body.
void KYNGameObjInterface::GetObjectsInArea(KYNMsg5002& query)
{
    if (query.radius >= kAreaByPositionRadius)
    {
        GetObjectsNearPosition(query);
        return;
    }
    PhysicsGetWorldMsg getWorld;
    Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &getWorld, KYN_MSG_SITE);
    auto* world = dynamic_cast<PeGameWorld*>(getWorld.world);
    // The cast gives null for no world as well as for a world of another class. The query's list
    // is then left as it was.
    if (world == nullptr)
    {
        return;
    }
    // The second mask also takes the one-sided bodies (trigger volumes, ...) the first leaves out.
    const uint32_t mask = query.secondMask ? 0x87FFFF7Fu : 0xC7FFFF7Fu;
    // The two masks differ in one bit, number 30: 0xC7FFFF7F has it set and 0x87FFFF7F does not.
    world->GetObjectsInArea(query.position, query.radius, query.objectIDs, query.areaKind, mask);
}

void KYNGameObjInterface::GetObjectsNearPosition(KYNMsg5002& query)
{
    // Squares are compared, so no root is needed. The test is strict: with radius 100 the limit is
    // 10000, and an object 60 away along one axis and 80 along another gives exactly 10000 and is
    // left out.
    const float limit = query.radius * query.radius;
    for (auto& entry : mWorldObjects)
    {
        GetPosition position;
        entry.second->iSendMessage(position);
        const float dx = position.pos.x - query.position.x;
        const float dy = position.pos.y - query.position.y;
        const float dz = position.pos.z - query.position.z;
        if (dx * dx + dy * dy + dz * dz < limit)
        {
            query.objectIDs.insert(entry.first);
        }
    }
}

// Narrows down in two steps: the physics world first gathers what lies within the largest
// distance, then each candidate is tested for height, angle and nearest distance.
void KYNGameObjInterface::GetObjectsInsideTacArc(KYNMsg5007& query)
{
    PhysicsGetWorldMsg getWorld;
    Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &getWorld, KYN_MSG_SITE);
    auto* world = dynamic_cast<PeGameWorld*>(getWorld.world);
    if (world == nullptr)
    {
        return;
    }
    world->GetObjectsInArea(query.origin, query.maxDistance, query.candidates, 0,
                            KYNGameObject::kGameQueryCollisionInfo);
    // The loop head has no step of its own: a kept candidate moves on by one, and erasing another
    // already gives the next place.
    for (auto candidate = query.candidates.begin(); candidate != query.candidates.end();)
    {
        GameMsgWrapper<GetPosition> position(*candidate);
        internalSendMessage(position);
        GameMsgWrapper<GetBoundingInfo> bounds(*candidate);
        internalSendMessage(bounds);
        NiPoint3 target = position.msg.pos;
        const float bottom = target.y;
        // The position is taken as the object's foot, so its extent runs from y to y plus its
        // height. Both values are fixed before the flat case raises the target.
        const float top = target.y + bounds.msg.height;
        if (query.flat)
        {
            // In a flat query the point to aim at is lifted from the foot by the object's radius
            // before the cone test.
            target.y += bounds.msg.radius;
        }
        float angle = 0.0f;
        float spare = 0.0f;
        float distance = 0.0f;
        // The object's extent must overlap the allowed band. With a minimum top of 5 and a maximum
        // bottom of 10, an object from 2 to 4 is too low, one from 11 to 13 is too high, and one
        // from 4 to 6 passes.
        const bool outsideHeights = query.checkHeight && (query.minTop > top || bottom > query.maxBottom);
        if (!outsideHeights)
        {
            distance = world->GetDistanceInViewCone(
                query.origin, target, query.direction, query.distanceOffset, bounds.msg.radius, query.arc,
                query.minDistance, query.maxDistance, query.flat, angle, spare);
        }
        // The distance is still 0 when the height test failed, so both tests end in this one
        // condition.
        if (distance > 0.0f)
        {
            query.results[*candidate] = {angle, distance};
            ++candidate;
        }
        else
        {
            // Erased from the query's own list, so when the loop ends the candidates are just the
            // ids that passed and got a result.
            candidate = query.candidates.erase(candidate);
        }
    }
}
