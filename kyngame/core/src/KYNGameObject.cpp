/*
 * Brings a game object to life from its template row and config data, owns its components, and
 * carries messages between them, other objects and the network. A message sent to the object is
 * first offered to the object's own answers, then, if those let it through, to the components
 * registered for its id, and last to listeners of other objects. Parents, children and
 * notification partners are held as ids and reached through the interface table, so either end may
 * vanish without leaving a dangling pointer. Each frame Run walks the active components in the
 * order they were added and passes over resting ones, whose places in that list are kept as bit
 * and slot numbers. Components are added, then started, and before deletion are all warned and
 * shut down.
 */
#include "kyngame/KYNGameObject.h"

#include "GameObjProfileScope.h"
#include "kyngame/KYNComponent.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5006.h"
#include "kyngame/KYNMsg5025.h"
#include "kyngame/KYNMsg5039.h"
#include "kyngame/KYNMsg5040.h"
#include "kyngame/KYNMsg5041.h"
#include "kyngame/KYNObjectExistsMsg.h"
#include "kynlevel/LevelIsQMActiveMsg.h"
#include "kyngame/NetworkSendGameMessageMsg.h"

#include "client/KYNTranslator.h"
#include "database/KYNDBRowAccessors.h"
#include "gamemessages/AddComponentToObject.h"
#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/ChangeObjectWorldState.h"
#include "gamemessages/ChangePossession.h"
#include "gamemessages/ChildDetached.h"
#include "gamemessages/ChildLoaded.h"
#include "gamemessages/ChildRemoved.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetChildObjects.h"
#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetGameObjectPointer.h"
#include "gamemessages/GetInteractionDistance.h"
#include "gamemessages/GetName.h"
#include "gamemessages/GetObjectWorldState.h"
#include "gamemessages/GetParentObj.h"
#include "gamemessages/GetPossessor.h"
#include "gamemessages/GetStoredConfigData.h"
#include "gamemessages/GetType.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/IsCharacter.h"
#include "gamemessages/IsDead.h"
#include "gamemessages/IsNameLocalized.h"
#include "gamemessages/IsObjectInFOV.h"
#include "gamemessages/OnUnserialize.h"
#include "gamemessages/ParentEnteredScope.h"
#include "gamemessages/ParentLeftScope.h"
#include "gamemessages/ParentRemoved.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/RequestDisplayObjectInfo.h"
#include "gamemessages/SendReadyForUpdates.h"
#include "gamemessages/SetConfigData.h"
#include "gamemessages/SetInteractionDistance.h"
#include "gamemessages/SetName.h"
#include "gamemessages/SetParentObj.h"
#include "gamemessages/SetPossessedObject.h"
#include "gamemessages/SetStoredConfigData.h"
#include "gamemessages/ShowsNametag.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynLogger.h"

#include <algorithm>
#include <array>

namespace
{
constexpr const char16_t* kObjectsTable = u"Objects";
// Listener lists are this short almost always; a dispatch copies them onto the stack.
constexpr size_t kInlineListeners = 8;
constexpr int32_t kRequestServerObjectInfoID = 925;
} // namespace

// The parent id is only stored here. The parent itself hears of the child when AddedtoWorld
// arrives and AnnounceToParent runs.
KYNGameObject::KYNGameObject(KYNOBJID objectID, const KynNameValue& configData, ZIM templateID,
                             KYNOBJID parentID, KYNInterfaceTable* table)
    : mConfigData(configData), mObjectID(objectID), mParentID(parentID), mTemplateID(templateID),
      mTable(table)
{
    // There are no components yet, so they are skipped. mConfigData is already filled by the
    // initializer list, which matters because a name in it wins over the template's.
    LoadDataFromTemplate(true, false);
    if (mConfigData.HasKey(u"time_since_created_on_server"))
    {
        // Run adds to this starting value. With 5000 here and frames at 1000 and 1016, the first
        // frame only sets mLastRunTime and the second makes it 5016.
        mTimeSinceCreated = mConfigData.GetUInt32(u"time_since_created_on_server");
    }
}

// After PrepareForDeletion the first two calls normally find their sets empty and send nothing;
// they do the work for an object destroyed without it.
KYNGameObject::~KYNGameObject()
{
    DetachAllNotificationRelationships();
    NotifyChildObjectsOfPendingDeletion();
    // Components may still look at their owner while they go, so they are deleted before the lists.
    for (auto& component : mComponents)
    {
        // The pointers turn null one by one while the vector keeps its size, so a component's
        // destructor must not lead back into a walk that calls through mComponents.
        component.reset();
    }
}

KYNInterfaceTable& KYNGameObject::Table() const
{
    return mTable != nullptr ? *mTable : GetKYNInterfaceTable();
}

// The answer comes back inside the request, so the row belongs to whoever answered and is only
// borrowed here. Callers must expect null.
const TMapTableColumns* KYNGameObject::FindObjectsRow(bool reload) const
{
    KYNMsg5001 request;
    request.tableName = kObjectsTable;
    request.reload = reload;
    request.key = mTemplateID;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &request, KYN_MSG_SITE);
    return request.row;
}

// A template id of -1 means there is no template: the lookup is skipped and the object's own
// fields stay as they are, but the components are still asked to load. The result is true on every
// path.
bool KYNGameObject::LoadDataFromTemplate(bool skipComponents, bool reload)
{
    const TMapTableColumns* row = mTemplateID == -1 ? nullptr : FindObjectsRow(reload);
    if (row != nullptr)
    {
        // A name from the config data leaves mNameIsLocalized untouched; only a name taken from
        // the row sets that flag.
        if (mConfigData.HasKey(u"name"))
        {
            mName = mConfigData.GetWString(u"name");
        }
        else
        {
            mNameIsLocalized = GetDisplayName(row, mTemplateID, mName);
        }
        GetDBValueWString(row, kObjectsTable, u"type", mType);
        // Starting again from the default means that a reload discards a distance set earlier by a
        // message or an editor attribute. LoadConfigData must run again to bring back the one in
        // the config data.
        mInteractionDistance = kDefaultInteractionDistance;
        GetDBValueFloat(row, kObjectsTable, u"interactionDistance", mInteractionDistance);
        GetDBValueBool(row, kObjectsTable, u"nametag", mShowsNametag);
    }
    if (!skipComponents)
    {
        WakeRestingComponents();
        for (auto& component : mComponents)
        {
            component->LoadDataFromTemplate(reload);
        }
    }
    return true;
}

// The result says whether the name went through the translator. A null row leaves the name
// untouched and gives false; a row with localize off gives the raw name column and false;
// otherwise the translated text replaces the raw one and the result is true. A row that says
// nothing about localize counts as on.
bool KYNGameObject::GetDisplayName(const TMapTableColumns* objectsRow, ZIM templateID, std::u16string& name)
{
    if (objectsRow == nullptr)
    {
        return false;
    }
    bool localize = true;
    GetDBValueBool(objectsRow, kObjectsTable, u"localize", localize);
    GetDBValueWString(objectsRow, kObjectsTable, u"name", name);
    if (!localize)
    {
        return false;
    }
    // The translator reads the row's columns by name.
    KynNameValue columns;
    auto table = objectsRow->find(kObjectsTable);
    if (table != objectsRow->end())
    {
        for (const auto& column : table->second)
        {
            columns.SetValue(column.first, column.second);
        }
    }
    std::u16string localized;
    GetKYNTranslator().Localize(kObjectsTable, u"name", templateID, localized, &columns);
    name = localized;
    return true;
}

std::map<int32_t, int32_t> KYNGameObject::getRequiredComponentDefinition() const
{
    if (mTemplateID == -1)
    {
        return {};
    }
    KYNMsg5025 request;
    request.templateID = mTemplateID;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &request, KYN_MSG_SITE);
    return request.components;
}

// The leading :: picks the message type, which this method's own name would otherwise hide. The
// object has no answer of its own to this message, so bDead keeps its initial value unless a
// component or listener changes it.
bool KYNGameObject::IsDead()
{
    ::IsDead query;
    iSendMessage(query);
    return query.bDead;
}

bool KYNGameObject::isControlledObject() const
{
    KYNMsg5006 controlled;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &controlled, KYN_MSG_SITE);
    return controlled.controlledID == mObjectID;
}

// The world state is written straight into the field, so no ChangeObjectWorldState goes out and
// the components are not told. They get config data of their own through the SetConfigData
// message.
bool KYNGameObject::LoadConfigData()
{
    ReadEditorAttributes(mConfigData);
    if (mConfigData.HasKey(u"objectWorldState"))
    {
        mObjectWorldState = mConfigData.GetInt32(u"objectWorldState");
    }
    return true;
}

// Shared by config loading and QMAttributesPush. A missing key leaves its field alone, so a push
// may carry a single attribute. The keys must match those that QMAttributesPull writes out.
void KYNGameObject::ReadEditorAttributes(const KynNameValue& attributes)
{
    if (attributes.HasKey(u"interaction_distance"))
    {
        mInteractionDistance = attributes.GetFloat(u"interaction_distance");
    }
    if (attributes.HasKey(u"loadOnClientOnly"))
    {
        mLoadOnClientOnly = attributes.GetBool(u"loadOnClientOnly");
    }
    if (attributes.HasKey(u"CheckPrecondition"))
    {
        mPrecondition = attributes.GetWString(u"CheckPrecondition");
    }
}

// Reads an update in the order in which it was written: the possessor for an initial update, then
// each component in mComponents order. Adding components in another order than the sender did
// would make them read each other's bits.
void KYNGameObject::Unserialize(BitStream& stream, bool initialUpdate)
{
    if (HoldInitialUpdate(stream, initialUpdate))
    {
        return;
    }
    KYNOBJID possessor = 0;
    // One bit tells whether a possessor id follows, so this part takes 1 bit without a possessor
    // and 65 with one. Later updates do not carry even the flag bit, and reading it there would
    // shift every component by one.
    if (initialUpdate && stream.ReadBit())
    {
        stream.ReadBits(reinterpret_cast<uint8_t*>(&possessor), 64, true);
    }
    WakeRestingComponents();
    // Nothing in the stream marks where a component's part ends, so one short read shifts every later part.
    for (size_t index = 0; index < mComponents.size(); ++index)
    {
        KYNComponent& component = *mComponents[index];
        component.Unserialize(stream, initialUpdate);
        if (stream.GetReadError())
        {
            GetKynLogger().LogF(
                4,
                u"Object %I64d (%d) doesn't have enough data to unserialize - network mismatch? "
                u"Occured after component index %d (%d)",
                mObjectID, mTemplateID, static_cast<int32_t>(index), component.GetComponentID());
            break;
        }
    }
    // Possession waits until the components have read their parts, so the possessor does not take
    // over an object still in its starting state. The request goes to the possessor, which is told
    // to possess this object.
    if (possessor != 0 && ObjectExists(possessor))
    {
        GameMsgWrapper<SetPossessedObject> possess(possessor);
        possess.msg.objToPossess = mObjectID;
        SendToObject(possessor, possess);
    }
}

// True tells Unserialize to leave the stream alone. While a hold is in place the first initial
// update is kept for ReleaseLoadHold; a second initial update and the updates that follow are
// dropped, not queued.
bool KYNGameObject::HoldInitialUpdate(BitStream& stream, bool initialUpdate)
{
    if (mLoadHolds == 0)
    {
        return false;
    }
    if (!initialUpdate || mHeldUpdate != nullptr)
    {
        return true;
    }
    mHeldUpdate = std::make_unique<BitStream>(stream.GetData(), stream.GetNumberOfBytesUsed(), true);
    // The byte count is rounded up, so the exact bit count has to be put back: 13 bits fill 2
    // bytes, and without this the 3 padding bits would pass for data.
    mHeldUpdate->SetWriteOffset(stream.GetNumberOfBitsUsed());
    // Whatever the caller had already read stays read, so the replay starts at the same bit as a
    // direct update would have.
    mHeldUpdate->SetReadOffset(stream.GetReadOffset());
    return true;
}

// Holds are counted: with two in place the first release only lowers the count to 1, and the
// second replays the kept update and then announces readiness. Readiness is announced even when no
// update was kept. A release without a hold does nothing.
void KYNGameObject::ReleaseLoadHold()
{
    if (mLoadHolds == 0)
    {
        return;
    }
    if (--mLoadHolds > 0)
    {
        return;
    }
    if (mHeldUpdate != nullptr)
    {
        // Taken off the object first: the update may add and release holds of its own.
        std::unique_ptr<BitStream> held = std::move(mHeldUpdate);
        // The replay travels as a message to the object itself. The count is 0 by now, so the
        // update is not held a second time, and the message's plain pointer stays valid because
        // the local owner lives to the end of this block.
        OnUnserialize apply;
        apply.bitstream = held.get();
        apply.bIsInitialUpdate = true;
        iSendMessage(apply);
    }
    SendReadyForUpdates ready;
    iSendMessage(ready);
}

// The return value of the send is the answer here; no field of the message is read.
bool KYNGameObject::ObjectExists(KYNOBJID objectID) const
{
    KYNObjectExistsMsg exists;
    exists.objectID = objectID;
    return Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &exists, KYN_MSG_SITE);
}

// The wrapper was built with the target's id and carries it to the interface, so the id passed
// beside it must be the same one. False means that the message was not taken.
bool KYNGameObject::SendToObject(KYNOBJID, BaseMessage& wrapper) const
{
    return Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}

// A refused announcement is posted once more with a delay of 0.1. It needs a wrapper on the heap,
// since the local one ends with this call. If both get through, no harm is done: the parent keeps
// its children in a set.
void KYNGameObject::AnnounceToParent(KYNOBJID parentID)
{
    if (parentID == 0)
    {
        return;
    }
    GameMsgWrapper<ChildLoaded> loaded(parentID);
    loaded.msg.childID = mObjectID;
    loaded.msg.templateID = mTemplateID;
    if (!SendToObject(parentID, loaded))
    {
        // The parent may not be here yet: the interface delivers the announcement again later.
        auto again = std::make_unique<GameMsgWrapper<ChildLoaded>>(parentID);
        again->msg.childID = mObjectID;
        again->msg.templateID = mTemplateID;
        Table().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, 0.1f, std::move(again), KYN_MSG_SITE);
    }
}

// The message must be a SetParentObj, as the cast does not check. Moving from parent 5 to 7 sends
// ChildDetached to 5, stores 7, then sends ChildLoaded to 7. Moving from 5 to 0 only detaches, and
// naming the current parent again sends nothing. An object set as its own parent stores its own id
// but does not announce itself as a child.
void KYNGameObject::SetParent(const GameMessageBase& message)
{
    const auto& set = static_cast<const SetParentObj&>(message);
    const KYNOBJID newParent = set.bSetToSelf ? mObjectID : set.objIDParent;
    if (newParent == mParentID)
    {
        return;
    }
    if (mParentID != 0)
    {
        GameMsgWrapper<ChildDetached> detached(mParentID);
        detached.msg.childID = mObjectID;
        SendToObject(mParentID, detached);
    }
    mParentID = newParent;
    if (!set.bSetToSelf && mParentID != 0)
    {
        GameMsgWrapper<ChildLoaded> loaded(mParentID);
        loaded.msg.childID = mObjectID;
        loaded.msg.templateID = mTemplateID;
        SendToObject(mParentID, loaded);
    }
}

namespace
{
// One wrapper per child, in ascending id order, each naming this object as the parent.
template <typename Msg>
void NotifyEachChild(const std::set<KYNOBJID>& children, KYNOBJID parentID, KYNInterfaceTable& table)
{
    // The set is walked by reference, and erasing the child being visited would break the
    // iterator. The deletion walk passes a copy for that reason; in the scope walks the children
    // must not attach or detach while they answer.
    for (KYNOBJID child : children)
    {
        GameMsgWrapper<Msg> wrapper(child);
        // Decided at compile time, so the template also accepts messages that have no parentID
        // field.
        if constexpr (requires { wrapper.msg.parentID; })
        {
            wrapper.msg.parentID = parentID;
        }
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
    }
}
} // namespace

void KYNGameObject::NotifyChildObjectsOfEnterScope()
{
    NotifyEachChild<ParentEnteredScope>(mChildren, mObjectID, Table());
}

void KYNGameObject::NotifyChildObjectsOfLeaveScope()
{
    NotifyEachChild<ParentLeftScope>(mChildren, mObjectID, Table());
}

// A child answers ParentRemoved by zeroing its mParentID if that still names this object, so it
// does not go on addressing an id that is gone.
void KYNGameObject::NotifyChildObjectsOfPendingDeletion()
{
    // A child may answer by detaching itself, which edits the set: the walk goes over a copy. A child that
    // answers by announcing itself again is not kept: the set is emptied once every child was told.
    const std::set<KYNOBJID> children = mChildren;
    NotifyEachChild<ParentRemoved>(children, mObjectID, Table());
    mChildren.clear();
}

// A notification is recorded on both sides: here in mNotificationRequests, so that it can be
// cancelled later, and at the target in mNotificationsReceived, from which the delegates are
// called. A target that does not exist leaves no record on either side.
void KYNGameObject::sendNotificationRequest(KYNOBJID targetID, int32_t messageID,
                                            const KYNNotificationDelegate& delegate)
{
    if (!ObjectExists(targetID))
    {
        GetKynLogger().LogF(4,
                            u"Object %I64d tried to make notification request for message %I64d from invalid "
                            u"object %I64d",
                            mObjectID, static_cast<int64_t>(messageID), targetID);
        return;
    }
    mNotificationRequests.insert({targetID, messageID, delegate});
    KYNMsg5039 request;
    request.requesterID = mObjectID;
    request.targetID = targetID;
    request.messageID = messageID;
    // Lent by pointer for the length of the send only. Whoever keeps the delegate has to copy it.
    request.delegate = &delegate;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &request, KYN_MSG_SITE);
}

void KYNGameObject::sendNotificationCancel(KYNOBJID targetID, int32_t messageID,
                                           const KYNNotificationDelegate& delegate)
{
    // Copied first: the delegate may be the record's own, which the erase frees.
    const KYNNotificationDelegate cancelled = delegate;
    mNotificationRequests.erase({targetID, messageID, cancelled});
    // The own record is already erased at this point, so a target that has disappeared still
    // leaves nothing behind on this side.
    if (!ObjectExists(targetID))
    {
        GetKynLogger().LogF(
            4,
            u"Object %I64d tried to cancel notification for message %I64d from invalid object "
            u"%I64d",
            mObjectID, static_cast<int64_t>(messageID), targetID);
        return;
    }
    KYNMsg5040 cancel;
    cancel.requesterID = mObjectID;
    cancel.targetID = targetID;
    cancel.messageID = messageID;
    cancel.delegate = &cancelled;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &cancel, KYN_MSG_SITE);
}

// The same requester may follow one message with several delegates; only the same requester with
// an equal delegate counts as a duplicate and is refused.
void KYNGameObject::receiveNotificationRequest(KYNOBJID requesterID, int32_t messageID,
                                               const KYNNotificationDelegate& delegate)
{
    auto range = mNotificationsReceived.equal_range(messageID);
    for (auto it = range.first; it != range.second; ++it)
    {
        if (it->second.requesterID == requesterID && it->second.delegate == delegate)
        {
            GetKynLogger().LogF(
                3,
                u"Object %I64d received duplicate notification request for message %I64d from "
                u"object %I64d",
                mObjectID, static_cast<int64_t>(messageID), requesterID);
            return;
        }
    }
    // The hint places the entry after the others of the same id, so listeners are called in the
    // order in which they asked.
    mNotificationsReceived.emplace_hint(range.second, messageID, NotificationEntry{requesterID, delegate});
}

void KYNGameObject::receiveNotificationCancel(KYNOBJID requesterID, int32_t messageID,
                                              const KYNNotificationDelegate& delegate)
{
    auto range = mNotificationsReceived.equal_range(messageID);
    for (auto it = range.first; it != range.second;)
    {
        const bool same = it->second.requesterID == requesterID && it->second.delegate == delegate;
        it = same ? mNotificationsReceived.erase(it) : std::next(it);
    }
}

// Drops this side's record without sending anything, unlike sendNotificationCancel, which also
// tells the target.
void KYNGameObject::removeNotificationRequestRecord(KYNOBJID targetID, int32_t messageID,
                                                    const KYNNotificationDelegate& delegate)
{
    mNotificationRequests.erase({targetID, messageID, delegate});
}

// Ends both directions: it cancels what this object follows, then tells each follower that its
// target is going. Both walks use copies because the cancel erases from the set being walked and
// an answer may edit either container. The final clears also drop anything registered while the
// messages were going out.
void KYNGameObject::DetachAllNotificationRelationships()
{
    const std::set<NotificationRecord> requests = mNotificationRequests;
    for (const NotificationRecord& record : requests)
    {
        sendNotificationCancel(record.targetID, record.messageID, record.delegate);
    }
    const std::multimap<int32_t, NotificationEntry> received = mNotificationsReceived;
    for (const auto& [messageID, entry] : received)
    {
        KYNMsg5041 forget;
        forget.requesterID = entry.requesterID;
        forget.targetID = mObjectID;
        forget.messageID = messageID;
        forget.delegate = &entry.delegate;
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &forget, KYN_MSG_SITE);
    }
    mNotificationRequests.clear();
    mNotificationsReceived.clear();
}

// Returns how many delegates reported true, a number that iSendMessage does not add to its own
// count. Because of the copy, a delegate cancelled halfway through is still called for this
// message, whereas the component walk skips a listener that has left.
int32_t KYNGameObject::DispatchToNotificationListeners(GameMessageBase& message)
{
    auto range = mNotificationsReceived.equal_range(message.messageID);
    if (range.first == range.second)
    {
        return 0;
    }
    // Delegates may request or cancel notifications while they are called: they are called from a copy.
    std::array<KYNNotificationDelegate, kInlineListeners> inlineCopy;
    std::vector<KYNNotificationDelegate> heapCopy;
    size_t count = 0;
    for (auto it = range.first; it != range.second; ++it)
    {
        if (count < kInlineListeners)
        {
            inlineCopy[count] = it->second.delegate;
        }
        else
        {
            // With 10 listeners the first 8 go into the array. The ninth finds the vector empty,
            // moves over with those 8 and is appended, then the tenth follows, so the vector holds
            // all 10 in order. Up to 8 listeners need no heap memory.
            if (heapCopy.empty())
            {
                heapCopy.assign(inlineCopy.begin(), inlineCopy.end());
            }
            heapCopy.push_back(it->second.delegate);
        }
        ++count;
    }
    const KYNNotificationDelegate* delegates = heapCopy.empty() ? inlineCopy.data() : heapCopy.data();
    int32_t answered = 0;
    for (size_t i = 0; i < count; ++i)
    {
        answered += delegates[i].Call(mObjectID, message) ? 1 : 0;
    }
    return answered;
}

// Components enter before children are told, and mInScope is still the old value while they do.
// OnLeaveScope keeps the same order, so there the components still see the object in scope.
void KYNGameObject::OnEnterScope()
{
    WakeRestingComponents();
    for (auto& component : mComponents)
    {
        component->OnEnterScope();
    }
    mInScope = true;
    NotifyChildObjectsOfEnterScope();
}

void KYNGameObject::OnLeaveScope()
{
    // Detached first: the components take their leave without following or being followed.
    DetachAllNotificationRelationships();
    WakeRestingComponents();
    for (auto& component : mComponents)
    {
        component->OnLeaveScope();
    }
    mInScope = false;
    NotifyChildObjectsOfLeaveScope();
}

void KYNGameObject::ReleaseDisplayElements()
{
    WakeRestingComponents();
    for (auto& component : mComponents)
    {
        component->ReleaseDisplayElements();
    }
}

// Takes ownership and ignores null. The position gained here sets the order of unserializing and
// running, and the reverse order of shutdown. The component is not started yet; StartComponent
// does that.
void KYNGameObject::AddComponent(std::unique_ptr<KYNComponent> component)
{
    if (component != nullptr)
    {
        mComponents.push_back(std::move(component));
    }
}

void KYNGameObject::StartComponent(KYNComponent* component)
{
    if (component == nullptr)
    {
        return;
    }
    component->Startup(this);
    // Its registrations are made: both tables join those of the objects and components made alike.
    component->ShareHandlers();
    mListeners.Share();
    if (component->mActive &&
        std::find(mActiveComponents.begin(), mActiveComponents.end(), component) == mActiveComponents.end())
    {
        // Activated before it had an owner: it joins the list now, keeping the components' order.
        component->mActive = false;
        // The flag had to be cleared first: ActivateComponent takes a set flag to mean that the
        // component is already listed, and would only log.
        ActivateComponent(component);
    }
    DeliverAddedToWorld(component);
}

// Makes up for the AddedtoWorld that a component started later has missed. It goes straight to
// that component and not through the object, which would announce itself to its parent again and
// repeat the message to the other components.
void KYNGameObject::DeliverAddedToWorld(KYNComponent* component)
{
    if (!mAddedToWorld || component == nullptr || !component->IsMessageRegistered(AddedtoWorld::kID))
    {
        return;
    }
    AddedtoWorld added;
    added.parentID = mParentID;
    component->iSendMessage(added);
}

// mActiveComponents keeps the order of mComponents. The walk counts the active components it
// passes, and that count is the insertion place: with A, B, C, D added and A, D active, activating
// C passes A, inserts at 1 and gives A, C, D. A component that was never added is ignored.
void KYNGameObject::ActivateComponent(KYNComponent* component)
{
    if (component == nullptr)
    {
        return;
    }
    size_t activeAt = 0;
    for (const auto& listed : mComponents)
    {
        if (activeAt < mActiveComponents.size() && listed.get() == mActiveComponents[activeAt])
        {
            ++activeAt;
        }
        if (listed.get() != component)
        {
            continue;
        }
        if (component->mActive)
        {
            GetKynLogger().LogF(3, u"Component already activated for %d:%s(%d)", mTemplateID, mName.c_str(),
                                component->mComponentID);
        }
        else
        {
            // Resting components are known by their index in the active list. An insertion shifts
            // the later indices, so the mask and both slots would point at the wrong components
            // unless all are woken first.
            WakeRestingComponents();
            mActiveComponents.insert(mActiveComponents.begin() + static_cast<ptrdiff_t>(activeAt), component);
            // Tells a walk in Run that its index is no longer good and that it has to start over.
            ++mActiveEdits;
        }
        component->mActive = true;
        return;
    }
}

void KYNGameObject::DeactivateComponent(KYNComponent* component)
{
    auto found = std::find(mActiveComponents.begin(), mActiveComponents.end(), component);
    if (component == nullptr || found == mActiveComponents.end())
    {
        return;
    }
    if (!component->mActive)
    {
        GetKynLogger().LogF(3, u"Component already deactivated for %d:%s(%d)", mTemplateID, mName.c_str(),
                            component->mComponentID);
        return;
    }
    // Erasing shifts the later indices just as inserting does, so nothing may rest while the list
    // changes.
    WakeRestingComponents();
    component->mActive = false;
    mActiveComponents.erase(found);
    ++mActiveEdits;
}

void KYNGameObject::Run(uint32_t timeMs, float frameTime)
{
    if (mLastRunTime != 0)
    {
        mTimeSinceCreated += timeMs - mLastRunTime;
    }
    mLastRunTime = timeMs;

    // Components activate and deactivate each other while they run. Each one is stamped with the pass that
    // ran it; after an edit of the list the walk starts over and passes the stamped ones, so none runs twice
    // and none that is still active is missed.
    const uint32_t pass = ++mRunPass;
    // Does for resting places what the pass stamp does for running components: it remembers across
    // restarts of the walk which ones have had their turn.
    mRestPassedMask = 0;
    size_t index = 0;
    while (index < mActiveComponents.size())
    {
        if (SlotRests(index))
        {
            if (index != mRestWakeSlot && index != mRestClockSlot)
            {
                // Neither a count to read nor a clock to carry: the place is passed.
                mRestPassedMask |= 1u << index;
                ++index;
                continue;
            }
            // False means that the component was just woken, and it goes on to run in this same
            // pass.
            if (PassRestingSlot(index, frameTime))
            {
                ++index;
                continue;
            }
        }
        KYNComponent* component = mActiveComponents[index];
        if (component->mRunPass == pass)
        {
            ++index;
            continue;
        }
        // Stamped before the call, because its own Run may edit the list and restart the walk, and
        // because RestComponent reads the stamp to see that the component has already had this
        // frame.
        component->mRunPass = pass;
        const uint32_t edits = mActiveEdits;
        component->Run(timeMs, frameTime);
        // With A, B, C active and B activating D, the walk returns to 0, passes A and B by their
        // stamps, then runs C and D. Without an edit it simply moves on.
        index = edits == mActiveEdits ? index + 1 : 0;
    }
}

// True means that the place stays at rest and is done for this pass.
bool KYNGameObject::PassRestingSlot(size_t index, float frameTime)
{
    const uint32_t bit = 1u << index;
    if ((mRestPassedMask & bit) != 0)
    {
        // The walk started over after an edit of the list: the place was passed in this pass already.
        return true;
    }
    // The component is woken when the count differs from the one noted as it went to rest. This
    // must come before the bit is set: WakeComponent takes a set bit to mean that the frame is
    // already spent and would stamp the component, so Run would pass over it.
    if (index == mRestWakeSlot && mRestWakeCount() != mRestWakeSeen)
    {
        WakeComponent(mActiveComponents[index]);
        return false;
    }
    mRestPassedMask |= bit;
    if (index == mRestClockSlot)
    {
        // The mask lets this happen once a pass, however often the walk starts over. A clock put
        // to rest at 2.0 stands at 3.0 after two frames of 0.5.
        mRestClock += frameTime;
    }
    return true;
}

// Takes a component out of the frame walk, optionally with a count that wakes it and a clock that
// goes on for it. An object has one slot for each of these, so a second component asking for a
// taken one is refused. Also refused are null, inactive components and places from kRestSlots up.
// Every check precedes the first change, so a refusal alters nothing. A component already at rest
// gives true and keeps its earlier arrangement.
bool KYNGameObject::RestComponent(KYNComponent* component, uint64_t (*wakeCount)(), uint64_t seenCount,
                                  const float* clock)
{
    if (component == nullptr || component->mResting)
    {
        return component != nullptr;
    }
    const auto found = std::find(mActiveComponents.begin(), mActiveComponents.end(), component);
    const size_t index = static_cast<size_t>(found - mActiveComponents.begin());
    if (found == mActiveComponents.end() || index >= kRestSlots ||
        (wakeCount != nullptr && mRestWakeSlot != kNoRestSlot) ||
        (clock != nullptr && mRestClockSlot != kNoRestSlot))
    {
        return false;
    }
    const uint32_t bit = 1u << index;
    mRestingMask |= bit;
    component->mResting = true;
    if (component->mRunPass == mRunPass)
    {
        // It rests from within this pass's run of it: a walk that starts over passes it without a second
        // frame.
        mRestPassedMask |= bit;
    }
    if (wakeCount != nullptr)
    {
        mRestWakeSlot = static_cast<uint8_t>(index);
        mRestWakeCount = wakeCount;
        // The count comes from the caller and is not read here. If it moved after the caller
        // looked, the next check finds a difference and wakes the component, so the change is not
        // lost.
        mRestWakeSeen = seenCount;
    }
    if (clock != nullptr)
    {
        mRestClockSlot = static_cast<uint8_t>(index);
        // The value is copied and the pointer is not kept. Until the component wakes, mRestClock
        // is the current time and the component's own clock lags behind; CarriedClock gives the
        // right one.
        mRestClock = *clock;
    }
    return true;
}

void KYNGameObject::WakeComponent(KYNComponent* component)
{
    if (component == nullptr || !component->mResting)
    {
        return;
    }
    const auto found = std::find(mActiveComponents.begin(), mActiveComponents.end(), component);
    component->mResting = false;
    if (found == mActiveComponents.end())
    {
        return;
    }
    const size_t index = static_cast<size_t>(found - mActiveComponents.begin());
    const uint32_t bit = 1u << index;
    mRestingMask &= ~bit;
    // The place was already passed in the current pass, clock included. The stamp keeps a
    // restarted walk from giving the component a second turn; the next pass has a new number, so
    // it runs normally then.
    if ((mRestPassedMask & bit) != 0)
    {
        component->mRunPass = mRunPass;
    }
    if (index == mRestWakeSlot)
    {
        mRestWakeSlot = kNoRestSlot;
        mRestWakeCount = nullptr;
    }
    if (index == mRestClockSlot)
    {
        // The slot is freed before the clock is handed back, so CarriedClock already trusts the
        // component's own value while it resumes.
        mRestClockSlot = kNoRestSlot;
        component->ResumeFromRest(mRestClock);
    }
}

// Has to run before the active list changes, and is called before components are used directly, so
// that they have their clocks back. It stops as soon as the mask is empty.
void KYNGameObject::WakeRestingComponents()
{
    for (size_t index = 0; mRestingMask != 0 && index < mActiveComponents.size(); ++index)
    {
        if (SlotRests(index))
        {
            WakeComponent(mActiveComponents[index]);
        }
    }
}

// Gives the current clock of a component whether or not it rests: the object's copy while that
// copy is being carried, otherwise the value passed in. The size test comes first because the slot
// number may stand for no slot at all.
float KYNGameObject::CarriedClock(const KYNComponent* component, float own) const
{
    return mRestClockSlot < mActiveComponents.size() && mActiveComponents[mRestClockSlot] == component
               ? mRestClock
               : own;
}

void KYNGameObject::PrepareForDeletion()
{
    // Detached first: a component shutting down hears nothing it followed, and nobody hears it.
    DetachAllNotificationRelationships();
    WakeRestingComponents();
    // Two separate walks: each component hears of the deletion while none has been shut down yet,
    // so they can still use one another. Both go backwards, so a component leaves before those
    // added ahead of it.
    for (auto it = mComponents.rbegin(); it != mComponents.rend(); ++it)
    {
        (*it)->OnPendingDeletion();
    }
    for (auto it = mComponents.rbegin(); it != mComponents.rend(); ++it)
    {
        (*it)->Shutdown();
    }
    NotifyChildObjectsOfPendingDeletion();
}

void KYNGameObject::MarkPendingDeletionTime()
{
    mPendingDeletionTime = GetKynFrameTimer().GetTimeMs();
}

// Names are joined by semicolons, so adding "a" and then "b" gives "a;b". Repeated names are not
// filtered out.
void KYNGameObject::AddGroupName(const std::u16string& name)
{
    if (mGroupNames.empty())
    {
        mGroupNames = name;
    }
    else
    {
        mGroupNames += u";";
        mGroupNames += name;
    }
}

// The result tells whether the message is kept from the components; sending it is a side effect.
// Kind 2 is always taken away, and is sent unless it is marked to stay local. Kinds 3 and 5 go to
// the components too, and are sent unless they are local or came from the network, as they would
// otherwise be echoed back. Other kinds stay on this side.
bool KYNGameObject::routeMessage(GameMessageBase& message)
{
    const uint32_t kind = message.GetRoutingKind();
    const bool keepLocal = (message.flags & GameMessageBase::kKeepLocal) != 0;
    const bool fromNetwork = (message.flags & GameMessageBase::kFromNetwork) != 0;
    bool send = false;
    bool takenAway = false;
    if (kind == 2)
    {
        send = !keepLocal;
        takenAway = true;
    }
    else if (kind == 3 || kind == 5)
    {
        send = !keepLocal && !fromNetwork;
    }
    if (send)
    {
        NetworkSendGameMessageMsg forward;
        forward.message = &message;
        forward.objectID = mObjectID;
        Table().SendInterfaceMessage(KYN_INTERFACE_NETWORK, &forward, KYN_MSG_SITE);
    }
    return takenAway;
}

void KYNGameObject::DispatchToComponents(GameMessageBase& message, int32_t& count)
{
    if (routeMessage(message))
    {
        // A message taken away counts as one answer, so its sender sees it as handled.
        ++count;
        return;
    }
    const uint32_t id = static_cast<uint32_t>(message.messageID);
    mListeners.Share();
    const auto [first, last] = FindListeners(id);
    if (first == last)
    {
        return;
    }
    GameObjProfileScope scope("message passing");
    // Handlers may register or unregister ids of this object while the walk goes on: the walk follows a copy
    // of the listeners and passes over any that left the id meanwhile.
    std::array<uint32_t, kInlineListeners> inlineCopy;
    std::vector<uint32_t> heapCopy;
    const size_t listenerCount = static_cast<size_t>(last - first);
    uint32_t* slots = inlineCopy.data();
    if (listenerCount > kInlineListeners)
    {
        heapCopy.resize(listenerCount);
        slots = heapCopy.data();
    }
    for (size_t i = 0; i < listenerCount; ++i)
    {
        // Slot numbers are copied because first and last point into the table's storage, which a
        // registration made by a handler may move. After this loop neither pointer is used.
        slots[i] = first[i].slot;
    }
    const uint32_t edits = mListenerEdits;
    for (size_t i = 0; i < listenerCount; ++i)
    {
        // The lookup is repeated only once the table has been edited. If slots 3, 1, 4 listen and
        // the handler of 3 unregisters 1, then 1 is skipped and 4 is still called. A listener
        // registered during the walk has to wait for the next message.
        if (i > 0 && mListenerEdits != edits)
        {
            const auto [now, nowEnd] = FindListeners(id);
            if (std::none_of(now, nowEnd, [&](const ListenerEntry& entry) { return entry.slot == slots[i]; }))
            {
                continue;
            }
        }
        KYNComponent* component = mListenerSlots[slots[i]];
        // A component adds at most one to the count, however large its own result is.
        if (component->iSendMessage(message))
        {
            ++count;
        }
        // A handler that registers more ids (a model loaded, say) may get no other message for long.
        component->ShareHandlers();
    }
    mListeners.Share();
}

// Relies on the entries being sorted by message id. For ids 5, 7, 7, 9 a search for 7 gives places
// 1 up to 3, and one for 8 gives an empty range at 3, which is where a new entry of that id
// belongs.
std::pair<const KYNGameObject::ListenerEntry*, const KYNGameObject::ListenerEntry*>
KYNGameObject::FindListeners(uint32_t messageID) const
{
    const ListenerEntry* first =
        mListeners.begin() + mListeners.LowerBound(messageID, [](const ListenerEntry& entry) { return entry.messageID; });
    const ListenerEntry* last = first;
    while (last != mListeners.end() && last->messageID == messageID)
    {
        ++last;
    }
    return {first, last};
}

// Entries hold an index into mListenerSlots, so places there must not shift. A component therefore
// keeps its slot after it unregisters, and gets the same one when it registers again.
uint32_t KYNGameObject::ListenerSlot(KYNComponent* component)
{
    const auto found = std::find(mListenerSlots.begin(), mListenerSlots.end(), component);
    if (found != mListenerSlots.end())
    {
        return static_cast<uint32_t>(found - mListenerSlots.begin());
    }
    mListenerSlots.push_back(component);
    return static_cast<uint32_t>(mListenerSlots.size() - 1);
}

void KYNGameObject::RegisterComponentForMessage(const GameMessageBase* prototype, KYNComponent* component,
                                                bool noDuplicate)
{
    if (prototype == nullptr)
    {
        return;
    }
    const uint32_t id = static_cast<uint32_t>(prototype->messageID);
    const auto [first, last] = FindListeners(id);
    // For a message with a single listener the first registration stands, and a later one is
    // logged and refused, even from the same component.
    if (!prototype->AllowsSeveralListeners() && first != last)
    {
        const char* name = prototype->getName();
        GetKynLogger().LogF(4, u"Message '%S' Registered Twice, Object %s, ObjID: %I64d, ZIM: %d",
                            name != nullptr ? name : "", mName.c_str(), mObjectID, mTemplateID);
        return;
    }
    const uint32_t slot = ListenerSlot(component);
    // Without noDuplicate a component can be listed twice for one id and is then called twice for
    // each message.
    if (noDuplicate && std::any_of(first, last, [&](const ListenerEntry& entry) { return entry.slot == slot; }))
    {
        return;
    }
    // A new id goes where it sorts; a further listener goes right behind the first. Registering A,
    // B, C in turn gives the calling order A, C, B. The place is worked out as an index before
    // Edit, which may move the storage that first points into.
    const size_t at = static_cast<size_t>(first - mListeners.begin()) + (first == last ? 0 : 1);
    ++mListenerEdits;
    std::vector<ListenerEntry>& listeners = mListeners.Edit();
    listeners.insert(listeners.begin() + static_cast<std::ptrdiff_t>(at), ListenerEntry{id, slot});
}

void KYNGameObject::UnregisterComponentForMessage(uint32_t messageID, KYNComponent* component)
{
    const auto slot = std::find(mListenerSlots.begin(), mListenerSlots.end(), component);
    if (slot == mListenerSlots.end())
    {
        return;
    }
    const ListenerEntry gone{messageID, static_cast<uint32_t>(slot - mListenerSlots.begin())};
    const auto [first, last] = FindListeners(messageID);
    // Nothing is edited when the component does not listen to the id, so the shared table stays
    // shared and a running dispatch need not look its listeners up again. When it does listen, all
    // its entries for the id go, duplicates included.
    if (std::find(first, last, gone) == last)
    {
        return;
    }
    ++mListenerEdits;
    std::vector<ListenerEntry>& listeners = mListeners.Edit();
    listeners.erase(std::remove(listeners.begin(), listeners.end(), gone), listeners.end());
}

void KYNGameObject::RemoveComponentFromAllMessages(KYNComponent* component)
{
    const auto slot = std::find(mListenerSlots.begin(), mListenerSlots.end(), component);
    if (slot == mListenerSlots.end())
    {
        return;
    }
    const uint32_t index = static_cast<uint32_t>(slot - mListenerSlots.begin());
    const auto listens = [index](const ListenerEntry& entry) { return entry.slot == index; };
    if (std::none_of(mListeners.begin(), mListeners.end(), listens))
    {
        return;
    }
    ++mListenerEdits;
    std::vector<ListenerEntry>& listeners = mListeners.Edit();
    listeners.erase(std::remove_if(listeners.begin(), listeners.end(), listens), listeners.end());
}

int32_t KYNGameObject::CountListeners(uint32_t messageID) const
{
    const auto [first, last] = FindListeners(messageID);
    return static_cast<int32_t>(last - first);
}

// Listeners come last, so they see the message with the answers filled in, and they hear it even
// when the object kept it from the components. The returned count covers the object and its
// components only.
int32_t KYNGameObject::iSendMessage(GameMessageBase& message)
{
    int32_t count = 0;
    if (AnswerOwnMessage(message, count))
    {
        DispatchToComponents(message, count);
    }
    DispatchToNotificationListeners(message);
    return count;
}

// A case that breaks counts one answer and ends here; one that returns true passes the message on
// to the components. Routing to the network happens in DispatchToComponents, so a message that
// ends here is not sent unless its case routes it. The casts trust messageID to name the real
// type.
bool KYNGameObject::AnswerOwnMessage(GameMessageBase& message, int32_t& count)
{
    // Every case below counts the object's own answer unless it says otherwise; the result tells whether
    // the components see the message too.
    switch (message.messageID)
    {
    case ::GetConfigData::kID:
    {
        KynNameValue& data = static_cast<::GetConfigData&>(message).configData;
        data.SetWString(u"name", mName);
        data.SetInt32(u"template", mTemplateID);
        data.SetUInt64(u"objid", mObjectID);
        data.SetUInt32(u"V", 2u);
        ++count;
        return true;
    }
    case SetConfigData::kID:
        WakeRestingComponents();
        for (auto& component : mComponents)
        {
            component->LoadConfigData(static_cast<SetConfigData&>(message).configData);
        }
        break;
    case ::GetName::kID:
        static_cast<::GetName&>(message).name = mName;
        break;
    case SetName::kID:
        mName = static_cast<SetName&>(message).name;
        ++count;
        return true;
    case ::IsNameLocalized::kID:
        if (mNameIsLocalized)
        {
            static_cast<::IsNameLocalized&>(message).bIsLocalized = true;
        }
        break;
    case GetZIM::kID:
        static_cast<GetZIM&>(message).objtemplate = mTemplateID;
        break;
    case AddedtoWorld::kID:
        // From now on StartComponent delivers this message itself to components that come later.
        mAddedToWorld = true;
        AnnounceToParent(static_cast<AddedtoWorld&>(message).parentID);
        ++count;
        return true;
    case SetParentObj::kID:
        // The components hear of the move once the link is the new one, so they can reach the new parent.
        SetParent(message);
        ++count;
        return true;
    case ::IsCharacter::kID:
        static_cast<::IsCharacter&>(message).isChar = mIsCharacter;
        break;
    case ::GetType::kID:
        static_cast<::GetType&>(message).objType = mType;
        break;
    case GetParentObj::kID:
        static_cast<GetParentObj&>(message).objIDParent = mParentID;
        break;
    case ParentRemoved::kID:
        // Compared first, so a late notice from a former parent does not cut the link to the
        // present one.
        if (static_cast<ParentRemoved&>(message).parentID == mParentID)
        {
            mParentID = 0;
        }
        ++count;
        return true;
    case ChildLoaded::kID:
        mChildren.insert(static_cast<ChildLoaded&>(message).childID);
        ++count;
        return true;
    case ChildRemoved::kID:
        mChildren.erase(static_cast<ChildRemoved&>(message).childID);
        ++count;
        return true;
    case ChildDetached::kID:
        mChildren.erase(static_cast<ChildDetached&>(message).childID);
        ++count;
        return true;
    case ::GetChildObjects::kID:
        static_cast<::GetChildObjects&>(message).childObjects = mChildren;
        break;
    case ChangePossession::kID:
        mPossessorID = static_cast<ChangePossession&>(message).ownerID;
        ++count;
        return true;
    case QMAttributesPush::kID:
        ReadEditorAttributes(static_cast<QMAttributesPush&>(message).attributes);
        ++count;
        return true;
    case QMAttributesPull::kID:
    {
        KynNameValue& attributes = static_cast<QMAttributesPull&>(message).attributes;
        attributes.SetFloat(u"interaction_distance", mInteractionDistance);
        attributes.SetBool(u"loadOnClientOnly", mLoadOnClientOnly);
        attributes.SetWString(u"CheckPrecondition", mPrecondition);
        ++count;
        return true;
    }
    case ::IsObjectInFOV::kID:
        CheckObjectInFOV(static_cast<::IsObjectInFOV&>(message));
        break;
    case QMControlsPull::kID:
        msgQMControlsPull(static_cast<QMControlsPull&>(message));
        ++count;
        return true;
    case RequestDisplayObjectInfo::kID:
        msgRequestDisplayObjectInfo(static_cast<RequestDisplayObjectInfo&>(message));
        break;
    case GetStoredConfigData::kID:
        static_cast<GetStoredConfigData&>(message).configData = mConfigData;
        break;
    case SetStoredConfigData::kID:
        static_cast<SetStoredConfigData&>(message).configData.CopyInto(mConfigData);
        break;
    case GetGameObjectPointer::kID:
        static_cast<GetGameObjectPointer&>(message).pGameObj = this;
        break;
    case kRequestServerObjectInfoID:
        // Of kind 2: the routing alone takes it to the server; the object answers nothing of its own.
        routeMessage(message);
        return false;
    case ::GetInteractionDistance::kID:
        static_cast<::GetInteractionDistance&>(message).fDistance = mInteractionDistance;
        break;
    case SetInteractionDistance::kID:
    {
        auto& set = static_cast<SetInteractionDistance&>(message);
        // This goes back to the default and the template's column. An interaction_distance in the
        // object's own config data is not consulted.
        if (set.bUseConfigValue)
        {
            mInteractionDistance = kDefaultInteractionDistance;
            GetDBValueFloat(mTemplateID == -1 ? nullptr : FindObjectsRow(false), kObjectsTable,
                            u"interactionDistance", mInteractionDistance);
        }
        else
        {
            mInteractionDistance = set.fDistance;
        }
        ++count;
        return true;
    }
    case GetPossessor::kID:
        static_cast<GetPossessor&>(message).possessorID = mPossessorID;
        break;
    case ShowsNametag::kID:
        // Filled, but not counted: only a component's answer makes it handled.
        static_cast<ShowsNametag&>(message).bShow = mShowsNametag;
        return false;
    case ChangeObjectWorldState::kID:
    {
        const int32_t state = static_cast<int32_t>(static_cast<ChangeObjectWorldState&>(message).newState);
        // Setting the present state again is not counted and does not reach the components, though
        // notification listeners still hear it.
        if (state == mObjectWorldState)
        {
            return false;
        }
        // The components see the old state on the object.
        DispatchToComponents(message, count);
        // The dispatch has been done by hand above, so the case ends with a break; returning true
        // would show the message to the components twice.
        mObjectWorldState = state;
        break;
    }
    case ::GetObjectWorldState::kID:
        static_cast<::GetObjectWorldState&>(message).objState = static_cast<WorldState>(mObjectWorldState);
        break;
    case AddComponentToObject::kID:
    {
        LevelIsQMActiveMsg editor;
        // Whether anyone answers is the test. If nobody does, the component stays in the message
        // and still belongs to the sender.
        if (!Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &editor, KYN_MSG_SITE))
        {
            break;
        }
        auto& add = static_cast<AddComponentToObject&>(message);
        KYNComponent* component = add.component;
        if (component != nullptr)
        {
            // The object owns the component from here on.
            add.component = nullptr;
            component->LoadConfigData(mConfigData);
            // Added before it is started, because activation looks the component up in mComponents
            // and ignores one that is not there.
            AddComponent(std::unique_ptr<KYNComponent>(component));
            StartComponent(component);
        }
        return false;
    }
    default:
        return true;
    }
    ++count;
    return false;
}
