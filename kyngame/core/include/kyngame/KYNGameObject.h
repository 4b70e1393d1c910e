#pragma once

#include "database/TMapMappedObjects.h"
#include "gamemessages/GameIds.h"
#include "kyngame/KYNNotificationDelegate.h"
#include "kyngame/KYNObjectArena.h"
#include "kyngame/KYNSharedTable.h"
#include "kynutil/KynNameValue.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class BaseMessage;
class GFxValue;
class BitStream;
class GameMessageBase;
class KYNComponent;
class KYNInterfaceTable;
class IsObjectInFOV;
class QMControlsPull;
class RequestDisplayObjectInfo;

// One game object in the client's world: an id, a template and the components that carry its behaviour;
// it routes the game messages that reach it to the server, to itself and to its components.
class KYNGameObject
{
public:
    // Objects lie beside their components, in the order they were made (see KYNObjectArena.h).
    KYN_OBJECT_ARENA_STORAGE

    // The components that run every frame, in their order; the list lies in the arena beside them.
    using ActiveComponentList = std::vector<KYNComponent*, KYNObjectArena::Allocator<KYNComponent*>>;

    static constexpr float kDefaultInteractionDistance = 16.0f;
    // The collision info of the game's own area queries: every collidable not marked one-sided.
    static constexpr uint32_t kGameQueryCollisionInfo = 0x40000000u;

    // The table is where the object asks the game-object interface (5) and reaches the network (10) and the
    // level interface (8); null: the process's table.
    KYNGameObject(KYNOBJID objectID, const KynNameValue& configData, ZIM templateID, KYNOBJID parentID,
                  KYNInterfaceTable* table = nullptr);
    virtual ~KYNGameObject();

    KYNGameObject(const KYNGameObject&) = delete;
    KYNGameObject& operator=(const KYNGameObject&) = delete;

    // The number of handlers that took the message: the object's own answer, each component that answered
    // true, and a message that the routing sent to the server instead of delivering it here.
    virtual int32_t iSendMessage(GameMessageBase& message);
    virtual bool LoadDataFromTemplate(bool skipComponents, bool reload);
    virtual void Unserialize(BitStream& stream, bool initialUpdate);
    virtual void OnEnterScope();
    virtual void OnLeaveScope();
    virtual void ReleaseDisplayElements();
    virtual bool LoadConfigData();

    // The object owns the component from here on.
    void AddComponent(std::unique_ptr<KYNComponent> component);
    void StartComponent(KYNComponent* component);
    void DeliverAddedToWorld(KYNComponent* component);
    void ActivateComponent(KYNComponent* component);
    void DeactivateComponent(KYNComponent* component);
    // The frame's walk leaves a resting component out (see KYNComponent::Rest). Rest is refused with false;
    // a wake hands a carried clock back, and a component woken after the walk passed it in the current pass
    // counts as run in that pass, as a run of a resting component changes nothing.
    bool RestComponent(KYNComponent* component, uint64_t (*wakeCount)(), uint64_t seenCount,
                       const float* clock);
    void WakeComponent(KYNComponent* component);
    // Wakes every resting component: before the active list changes and before the object hands its
    // components a change of its state (scope, configuration, template data, replica data, deletion).
    void WakeRestingComponents();
    float CarriedClock(const KYNComponent* component, float own) const;
    void Run(uint32_t timeMs, float frameTime);
    void PrepareForDeletion();

    // True when the message is sent to the server in place of local delivery.
    bool routeMessage(GameMessageBase& message);
    void DispatchToComponents(GameMessageBase& message, int32_t& count);
    void RegisterComponentForMessage(const GameMessageBase* prototype, KYNComponent* component,
                                     bool noDuplicate);
    void UnregisterComponentForMessage(uint32_t messageID, KYNComponent* component);
    void RemoveComponentFromAllMessages(KYNComponent* component);
    int32_t CountListeners(uint32_t messageID) const;
    // The listener table shared by every object whose components registered alike (see KYNSharedTable.h);
    // null while it is the object's own. For tests.
    const void* SharedListenerTable() const { return mListeners.IsShared() ? mListeners.Identity() : nullptr; }

    void MarkPendingDeletionTime();
    uint32_t GetPendingDeletionTime() const { return mPendingDeletionTime; }
    void AddGroupName(const std::u16string& name);
    void SetGroupNames(const std::u16string& names) { mGroupNames = names; }
    const std::u16string& GetGroupNames() const { return mGroupNames; }

    KYNOBJID GetObjectID() const { return mObjectID; }
    KYNOBJID GetParentID() const { return mParentID; }
    KYNOBJID GetPossessorID() const { return mPossessorID; }
    ZIM GetTemplateID() const { return mTemplateID; }
    const std::u16string& GetName() const { return mName; }
    const std::u16string& GetType() const { return mType; }
    const std::u16string& GetPrecondition() const { return mPrecondition; }
    // The use-precondition text, which the item's component takes from its game data.
    void SetPrecondition(const std::u16string& text) { mPrecondition = text; }
    const KynNameValue& GetConfigData() const { return mConfigData; }
    const std::set<KYNOBJID>& GetChildren() const { return mChildren; }
    const std::vector<std::unique_ptr<KYNComponent>>& GetComponents() const { return mComponents; }
    const ActiveComponentList& GetActiveComponents() const { return mActiveComponents; }
    // A frame's run over many objects asks for what it will read a few objects ahead, in three steps: the
    // object's own lines, then the list of its active components, then the components that do not rest.
    // Inlined by force: out of line, the compiler takes a function that only asks for memory for one without
    // effect and drops its calls.
    [[gnu::always_inline]] void PrefetchForRun() const
    {
        // The run's members start in the object's first line and end in the next one (the rest count's
        // function and the count seen); an object starts on a line of its own.
        __builtin_prefetch(this);
        __builtin_prefetch(&mRestWakeSeen);
    }
    [[gnu::always_inline]] void PrefetchActiveList() const
    {
        if (!AllActiveRest())
        {
            __builtin_prefetch(mActiveComponents.data());
        }
    }
    [[gnu::always_inline]] void PrefetchActiveComponents() const
    {
        if (AllActiveRest())
        {
            return;
        }
        const size_t count = mActiveComponents.size();
        for (size_t i = 0; i < count; ++i)
        {
            if (!SlotRests(i))
            {
                // The base's line and the next, where a component's own members start.
                __builtin_prefetch(mActiveComponents[i]);
                __builtin_prefetch(reinterpret_cast<const char*>(mActiveComponents[i]) + 64);
            }
        }
    }
    float GetInteractionDistance() const { return mInteractionDistance; }
    uint32_t GetTimeSinceCreated() const { return mTimeSinceCreated; }
    int32_t GetObjectWorldState() const { return mObjectWorldState; }
    bool IsCharacter() const { return mIsCharacter; }
    void SetIsCharacter(bool value) { mIsCharacter = value; }
    bool IsLocalPlayer() const { return mIsLocalPlayer; }
    void SetIsLocalPlayer(bool value) { mIsLocalPlayer = value; }
    // Shows no name: no name billboard, and chat bubbles sit as low as over a name without a guild line.
    bool HasNoName() const { return mNoName; }
    void SetNoName(bool value) { mNoName = value; }
    bool IsAddedToWorld() const { return mAddedToWorld; }
    bool IsNameLocalized() const { return mNameIsLocalized; }
    bool IsInScope() const { return mInScope; }
    bool GetLoadOnClientOnly() const { return mLoadOnClientOnly; }

    // Relations to other objects, which are known by id only.
    void sendNotificationRequest(KYNOBJID targetID, int32_t messageID,
                                 const KYNNotificationDelegate& delegate);
    void sendNotificationCancel(KYNOBJID targetID, int32_t messageID,
                                const KYNNotificationDelegate& delegate);
    void receiveNotificationRequest(KYNOBJID requesterID, int32_t messageID,
                                    const KYNNotificationDelegate& delegate);
    void receiveNotificationCancel(KYNOBJID requesterID, int32_t messageID,
                                   const KYNNotificationDelegate& delegate);
    void removeNotificationRequestRecord(KYNOBJID targetID, int32_t messageID,
                                         const KYNNotificationDelegate& delegate);
    void DetachAllNotificationRelationships();
    // The number of delegates that answered true.
    int32_t DispatchToNotificationListeners(GameMessageBase& message);
    void NotifyChildObjectsOfEnterScope();
    void NotifyChildObjectsOfLeaveScope();
    void NotifyChildObjectsOfPendingDeletion();

    struct NotificationEntry
    {
        KYNOBJID requesterID;
        KYNNotificationDelegate delegate;
    };
    struct NotificationRecord
    {
        KYNOBJID targetID;
        int32_t messageID;
        KYNNotificationDelegate delegate;
        bool operator<(const NotificationRecord& other) const
        {
            if (targetID != other.targetID)
            {
                return targetID < other.targetID;
            }
            if (messageID != other.messageID)
            {
                return messageID < other.messageID;
            }
            return delegate < other.delegate;
        }
    };
    const std::multimap<int32_t, NotificationEntry>& GetNotificationsReceived() const
    {
        return mNotificationsReceived;
    }
    const std::set<NotificationRecord>& GetNotificationRequests() const { return mNotificationRequests; }

    // The object's own section of the object report, then every component's, which they add on
    // GetObjectReportInfo.
    void FillObjectDetailsForObjectReport(GFxValue& root);
    // "Spawned", "Global", "Local" or "Static", by the high half of the id.
    static const char* ObjectIDKind(KYNOBJID objectID);
    // Shows the report in the object debugger and, unless told not to, asks the server for its side.
    void msgRequestDisplayObjectInfo(const RequestDisplayObjectInfo& request);
    // Whether the request's target lies in this object's view cone and range; false without a physics world.
    void CheckObjectInFOV(IsObjectInFOV& request);
    // The world editor's rows for the object's own editable values.
    void msgQMControlsPull(const QMControlsPull& pull);

    // Replica data that arrives while the object is still being built waits for the last hold's release.
    // True when the data was taken over or dropped.
    bool HoldInitialUpdate(BitStream& stream, bool initialUpdate);
    void AddLoadHold() { ++mLoadHolds; }
    void ReleaseLoadHold();
    int32_t GetLoadHolds() const { return mLoadHolds; }
    bool HasHeldUpdate() const { return mHeldUpdate != nullptr; }

    // The components (type to component id) the template is built from; empty without a template.
    std::map<int32_t, int32_t> getRequiredComponentDefinition() const;
    // Asks the object itself; false when nobody answers.
    bool IsDead();
    // True when this is the object the local player controls.
    bool isControlledObject() const;
    // The interface table the object sends through: the one it was made with, else the process's.
    KYNInterfaceTable& GetInterfaceTable() const { return Table(); }

    // The display name of a template from its Objects row: true when it came from the localisation service.
    static bool GetDisplayName(const TMapTableColumns* objectsRow, ZIM templateID, std::u16string& name);

private:
    // Answers the ids the object handles itself, counting its own answer; true when the components see the
    // message as well.
    bool AnswerOwnMessage(GameMessageBase& message, int32_t& count);
    // The keys the configuration data and the world editor's attributes share.
    void ReadEditorAttributes(const KynNameValue& attributes);
    KYNInterfaceTable& Table() const;
    bool ObjectExists(KYNOBJID objectID) const;
    // Sends a game message to another object through the game-object interface; the send's result.
    bool SendToObject(KYNOBJID objectID, BaseMessage& wrapper) const;
    // Tells the parent that AddedtoWorld names (not this object's own parent id) that this child is here.
    void AnnounceToParent(KYNOBJID parentID);
    void SetParent(const GameMessageBase& setParent);
    const TMapTableColumns* FindObjectsRow(bool reload) const;

    // Resting components (see KYNComponent::Rest): at most the first kRestSlots places of the active list.
    static constexpr size_t kRestSlots = 32;
    static constexpr uint8_t kNoRestSlot = 0xFF;
    [[gnu::always_inline]] bool SlotRests(size_t index) const
    {
        return index < kRestSlots && (mRestingMask >> index & 1u) != 0;
    }
    [[gnu::always_inline]] bool AllActiveRest() const
    {
        const size_t count = mActiveComponents.size();
        return count != 0 && count <= kRestSlots &&
               mRestingMask == (count == kRestSlots ? ~0u : (1u << count) - 1);
    }
    // True when the resting component in the place stays out of this pass; false when it woke to run.
    bool PassRestingSlot(size_t index, float frameTime);

    // What a frame's run reads, together at the front: a world of many objects reads two lines of each.
    ActiveComponentList mActiveComponents;
    // Counts the run passes, so that a component runs at most once in one pass.
    uint32_t mRunPass = 0;
    // Changes whenever the active list changes, so that the run pass sees edits made by the components.
    uint32_t mActiveEdits = 0;
    uint32_t mTimeSinceCreated = 0;
    uint32_t mLastRunTime = 0;
    bool mIsCharacter = false;
    // The places of the active list whose component rests and the one whose count or clock the object keeps.
    uint8_t mRestClockSlot = kNoRestSlot;
    uint8_t mRestWakeSlot = kNoRestSlot;
    uint32_t mRestingMask = 0;
    // The resting places the current pass went past: one woken now counts as run in this pass.
    uint32_t mRestPassedMask = 0;
    float mRestClock = 0.0f;
    uint64_t (*mRestWakeCount)() = nullptr;
    uint64_t mRestWakeSeen = 0;
    std::vector<std::unique_ptr<KYNComponent>> mComponents;
    KynNameValue mConfigData;
    // One listener of an id: the component by its place in mListenerSlots, so that objects of one template,
    // whose components register alike, share one table.
    struct ListenerEntry
    {
        uint32_t messageID;
        uint32_t slot;
        bool operator==(const ListenerEntry& other) const = default;
    };
    struct ListenerHash
    {
        size_t operator()(const ListenerEntry& entry) const
        {
            return (static_cast<size_t>(entry.messageID) << 32) ^ entry.slot;
        }
    };
    // The entries of one id, the end when it has none.
    std::pair<const ListenerEntry*, const ListenerEntry*> FindListeners(uint32_t messageID) const;
    uint32_t ListenerSlot(KYNComponent* component);
    // Per message id, in the order of the ids, the listening components in delivery order: the first
    // registered, then the others from the newest to the oldest. A sorted list rather than a map of lists
    // (about 10 KB an object before).
    KYNSharedTable<ListenerEntry, ListenerHash> mListeners;
    // Counts the changes of the listener table, so that a dispatch looks again only after a handler changed it.
    uint32_t mListenerEdits = 0;
    // Every component that registered with the object, in the order of its first registration.
    ActiveComponentList mListenerSlots;
    KYNOBJID mObjectID;
    KYNOBJID mParentID;
    KYNOBJID mPossessorID = 0;
    std::u16string mName;
    ZIM mTemplateID;
    std::u16string mGroupNames;
    std::u16string mType;
    std::u16string mPrecondition;
    uint32_t mPendingDeletionTime = 0;
    bool mNameIsLocalized = false;
    bool mAddedToWorld = false;
    std::set<KYNOBJID> mChildren;
    bool mIsLocalPlayer = false;
    bool mNoName = false;
    bool mShowsNametag = false;
    bool mInScope = false;
    float mInteractionDistance = kDefaultInteractionDistance;
    bool mLoadOnClientOnly = false;
    int32_t mObjectWorldState = 0;

    std::multimap<int32_t, NotificationEntry> mNotificationsReceived;
    std::set<NotificationRecord> mNotificationRequests;
    int32_t mLoadHolds = 0;
    std::unique_ptr<BitStream> mHeldUpdate;

    KYNInterfaceTable* mTable;
};
