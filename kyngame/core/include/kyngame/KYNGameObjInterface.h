#pragma once

#include "gamemessages/GameIds.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynscript/KYNScriptObject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class GameMessageBase;
class GameMsgWrapperBase;
class KYNGameObjProxy;
class KYNGameObject;
class KYNInterfaceTable;
class KYNMsg5002;
class KYNMsg5007;
class KYNObjectIDGenerator;
class KYNTimer;

// Interface 5: owns every game object of the client, runs them each frame, delivers game messages to them,
// deletes them at once or after a grace period, and answers the interface messages 5000 to 5047. Scripts
// reach it as the shared table "GAMEOBJ".
class KYNGameObjInterface : public KYNMainInterface, public KYNScriptObject
{
public:
    // The maps' entries come from a pool of their own, close together in the order they were made: a frame
    // walks every entry, and entries spread over the heap between the objects made the walk wait on memory
    // for each one.
    using ObjectMap = std::pmr::unordered_map<KYNOBJID, std::unique_ptr<KYNGameObject>>;

    static constexpr int32_t kInterfaceID = 5;
    // An object waits this long in the delete queue before it is deleted (more than, not equal to).
    static constexpr uint32_t kDeleteQueueGraceMs = 30000;
    static constexpr KYNOBJID kZoneControlID = 0x00003FFFFFFFFFFEull;
    // The top 18 bits of a locally made id.
    static constexpr KYNOBJID kLocalIDMask = 0xFFFFC00000000000ull;
    static constexpr KYNOBJID kLocalIDPattern = 0x0400000000000000ull;
    // An id this client made (a player character's or a client-side object's) rather than one the server
    // handed out.
    static constexpr bool IsClientMadeID(KYNOBJID id) { return (id & kLocalIDMask) == kLocalIDPattern; }
    // Bits 58 to 63: none of them set in a server's id.
    static constexpr KYNOBJID kServerIDMask = 0xFC00000000000000ull;

    // Null table: the process's table. The interface reaches its neighbours through it.
    explicit KYNGameObjInterface(KYNInterfaceTable* table = nullptr);
    ~KYNGameObjInterface() override;

    bool iSendMessage(BaseMessage* message) override;
    void Startup() override;
    void PostStartup() override {}
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;
    void AppendStatusText(std::u16string& status) override;
    int32_t GetInterfaceID() override { return kInterfaceID; }
    // The metatables of the timer manager, of proxies and of this interface, then "GAMEOBJ".
    void RegisterScriptFunctions(lua_State* L) override;
    const char* GetTypeName() const override { return "KYNGameObjInterface"; }
    const luaL_Reg* GetMethodTable() const override;
    void ReloadFromDataCache(int64_t objectID, int32_t templateID) override;
    // Opens the process's game-data cache; called by the first Startup.
    virtual void CreateDataCache();
    // Seeds the process's random generator afresh from the time and the processor clock.
    virtual void ReseedRandomGenerator();

    const ObjectMap& GetWorldObjects() const { return mWorldObjects; }
    // Objects enter and leave the world only through the interface's own messages, which the frame's run
    // counts on.
    ObjectMap& GetWorldObjects() { return mWorldObjects; }
    const ObjectMap& GetDeleteQueue() const { return mDeleteQueue; }
    ObjectMap& GetDeleteQueue() { return mDeleteQueue; }
    bool IsRunningComponents() const { return mRunComponents; }

    // Destroys an object the caller has taken, or is about to take, out of its map; null is ignored.
    void DeleteObject(KYNGameObject* object);
    bool RouteMessageToObject(KYNOBJID targetID, GameMessageBase& message);
    bool SendMessageToAllObjects(GameMessageBase& message, bool includeDeleteQueue);
    bool internalSendMessage(GameMsgWrapperBase& wrapper);

    KYNTimer* GetTimer() const { return mTimer.get(); }
    KYNOBJID GetZoneControlID() const { return mZoneControlID; }
    int32_t GetRenderComponentLOD() const { return mRenderComponentLOD; }
    const std::map<std::u16string, std::set<KYNOBJID>>& GetGroups() const { return mGroups; }
    // Script proxies of live objects; a deleted object's proxies are told and dropped.
    size_t GetProxyCount() const { return mProxies.size(); }

    // Shared by every instance: made by the first Startup, gone with the last Shutdown.
    static KYNObjectIDGenerator* GetObjectIDGenerator();
    static int32_t GetInstanceCount();
    // The process-wide count of ghosted objects that KYNMsg5034 answers; the ghost components raise and
    // lower it.
    static void AdjustGhostedObjectCount(int32_t delta);

private:
    struct ProjectileRecord
    {
        int32_t value = 0;
        KYNOBJID projectileID = 0;
        std::vector<KYNOBJID> list;
    };

    KYNInterfaceTable& Table() const;

    static int l2cGetObjectByID(lua_State* L);
    static int l2cGetControlledID(lua_State* L);
    static int l2cGetZoneControlID(lua_State* L);
    static int l2cGetDBTable(lua_State* L);
    static int l2cGetTimer(lua_State* L);
    static int l2cGetLocalCharID(lua_State* L);
    static int l2cGetSystemTime(lua_State* L);
    static int l2cGetWaypointLoc(lua_State* L);
    static int l2cDeleteObject(lua_State* L);
    static int l2cGenerateSpawnedID(lua_State* L);
    static int l2cRollLoot(lua_State* L);
    static int l2cRollCurrency(lua_State* L);
    static int l2cGetObjectsByProximity(lua_State* L);
    bool HandleInterfaceMessage(BaseMessage& message);
    bool AddObject(GameMsgWrapperBase& wrapper);
    bool DeleteByID(KYNOBJID objectID, BaseMessage& request);
    void DeleteAll(bool serverObjectsOnly);
    void DeleteExpired(uint32_t nowMs);
    // Deletes the entry's object and then erases the entry from whichever map then holds the object.
    void EraseAndDelete(ObjectMap::iterator entry);
    // withItsID: also what the interface keeps under the object's id (timers, the local character and zone
    // control ids, posted messages for it); without, only the object and what it alone had.
    void DeleteObject(std::unique_ptr<KYNGameObject> object, bool withItsID);
    // Everything of a deletion but the object's destruction.
    void TellOfDeletion(KYNGameObject& object, bool withItsID);
    bool IsBeingDeleted(const KYNGameObject* object) const;
    // Takes the object's entry out of the world map or the delete queue; null when neither holds it.
    std::unique_ptr<KYNGameObject> TakeOut(const KYNGameObject* object);
    void PurgeQueuedWrappers(KYNOBJID objectID);
    void RegisterProxy(KYNGameObjProxy* proxy);
    void UnregisterProxy(KYNGameObjProxy* proxy);
    void ForgetProxies(KYNOBJID objectID);
    // Areas this large are wider than any physics query; their objects are found by position instead.
    static constexpr float kAreaByPositionRadius = 1000.0f;
    // Adds the objects whose bodies lie in the area, as the physics world finds them; none without a world.
    void GetObjectsInArea(KYNMsg5002& query);
    void GetObjectsNearPosition(KYNMsg5002& query);
    // Keeps the candidates inside the arc and within its heights, each with its angle and distance.
    void GetObjectsInsideTacArc(KYNMsg5007& query);
    void RegisterObjectGroups(KYNGameObject& object);
    void UnregisterObjectGroups(KYNGameObject& object);
    bool ComponentsOfTemplate(ZIM templateID, std::map<int32_t, int32_t>& components);
    bool TemplateComponentRows(ZIM templateID, const std::u16string& tableName, BaseMessage& request);
    bool ControlledObject(KYNOBJID& id);
    void WriteObjectNames(const std::string& fileName);
    // Rolls a currency amount or a loot drop with the shared loot roller, made on the first roll.
    bool RollLootFor(GameMessageBase& message);
    bool SendRenameRequest(KYNOBJID characterID, const std::u16string& newName);

    KYNInterfaceTable* mTable;
    // Before the maps, which give their entries back to it.
    std::pmr::unsynchronized_pool_resource mEntryPool;
    ObjectMap mWorldObjects;
    ObjectMap mDeleteQueue;
    std::unordered_map<KYNOBJID, KYNGameObject*> mCharacters;
    KYNOBJID mLocalCharacterID = 0;
    int32_t mRenderComponentLOD = 0;
    KYNOBJID mZoneControlID = 0;
    std::map<std::u16string, std::set<KYNOBJID>> mGroups;
    std::unique_ptr<KYNTimer> mTimer;
    std::unordered_multimap<KYNOBJID, KYNGameObjProxy*> mProxies;
    bool mRunComponents = true;
    std::unordered_map<KYNOBJID, std::unordered_map<uint64_t, ProjectileRecord>> mProjectiles;
    // The objects of a frame's run, in the map's order, kept from frame to frame while the world map is
    // unchanged: objects may delete others while they run.
    struct RunEntry
    {
        KYNOBJID id = 0;
        KYNGameObject* object = nullptr;
    };
    std::vector<RunEntry> mRunOrder;
    // Counts the objects that have left the world map (deleted or moved to the delete queue); a run that sees
    // it change finds its remaining objects by id.
    uint64_t mWorldRemovals = 0;
    // Counts every entry added to or taken from the world map; the run order is that of the count it shows.
    uint64_t mWorldEdits = 0;
    uint64_t mRunOrderEdits = ~uint64_t(0);
    std::vector<KYNOBJID> mExpired;
    // The objects whose deletion is underway, still in their maps while they hear of it; nested when one's
    // deletion deletes another.
    std::vector<const KYNGameObject*> mDeleting;
};
