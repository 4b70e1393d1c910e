/*
 * Owns the editor's object wrappers and answers the messages that add, find, group, remove and
 * convert them. The wrappers live in m_lists, one list per kind, while m_byID and m_byRoot hold
 * plain pointers to the same wrappers; Insert and Unindex keep these in step, so a wrapper has to
 * be unindexed before it is destroyed. Settings may arrive before their object: StoreExtraData
 * queues them by object ID and AddObject applies the oldest. Groups hold object IDs, not wrappers,
 * and so do not depend on a wrapper existing. Saving and scene conversion walk the lists in kind
 * order up to kLastSavedKind.
 */
#include "kynlevel/editor/QMObjectManager.h"

#include "QMObjectText.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelMsg7006.h"
#include "kynlevel/LevelMsg7008.h"
#include "kynlevel/LevelMsg7123.h"
#include "kynlevel/LevelMsg7157.h"
#include "kynlevel/LevelMsg7161.h"
#include "kynlevel/QMMsg7007.h"
#include "kynlevel/QMMsg7054.h"
#include "kynlevel/QMMsg7055.h"
#include "kynlevel/QMMsg7071.h"
#include "kynlevel/QMMsg7159.h"
#include "kynlevel/QMRemoveObjectsFromGroupMsg.h"
#include "kynlevel/RemoveObjectGroupQMMsg.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynlevel/editor/QMObjectKinds.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynutil/KynLogger.h"

#include <algorithm>

namespace
{
// Works by the numbering of the kinds: one numbered above kParticle is left out of both
// CollectLoadMessages and ConvertAllObjToScenes.
constexpr int32_t kLastSavedKind = QMObjectKind::kParticle;

bool Send(int32_t interfaceID, BaseMessage& message)
{
    return GetKYNInterfaceTable().SendInterfaceMessage(interfaceID, &message, KYN_MSG_SITE);
}

// Posted rather than sent, so callers can use it while walking a list; the deletion is not carried
// out inside their loop.
void PostDeletion(KYNOBJID objectID)
{
    auto remove = std::make_unique<DeleteObjectMsg>();
    remove->objectID = objectID;
    GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, 1.0f, std::move(remove), KYN_MSG_SITE);
}

} // namespace

QMObjectManager::~QMObjectManager()
{
    // Done here, while the lists and lookups are still whole, because a wrapper's destructor may
    // look up other objects.
    DeleteAll();
}

// The result says whether the message was dealt with. An unknown message gives false, and so do a
// lookup that finds no object and the removal of a group that does not exist.
bool QMObjectManager::iSendMessage(BaseMessage& message, const SceneAt& sceneAt)
{
    switch (message.msgID)
    {
    case LevelMsg7006::kID:
        AddObject(static_cast<LevelMsg7006&>(message));
        return true;
    case QMMsg7007::kID:
        RemoveObject(static_cast<QMMsg7007&>(message));
        return true;
    case LevelMsg7008::kID:
        DeleteAll();
        return true;
    case QMMsg7054::kID:
    {
        auto& lists = static_cast<QMMsg7054&>(message);
        // Hands out the live lists, not a copy, so the receiver sees later additions and removals.
        lists.lists = &m_lists;
        lists.count = kQMObjectListCount;
        return true;
    }
    case QMMsg7055::kID:
    {
        auto& find = static_cast<QMMsg7055&>(message);
        find.object = FindObject(find.objectID);
        return find.object != nullptr;
    }
    case QMMsg7071::kID:
        StoreExtraData(static_cast<QMMsg7071&>(message));
        return true;
    case RemoveObjectGroupQMMsg::kID:
        return RemoveGroup(static_cast<RemoveObjectGroupQMMsg&>(message).groupName);
    case LevelMsg7123::kID:
    {
        auto& names = static_cast<LevelMsg7123&>(message);
        names.text = GetGroupNames(names.flag);
        return true;
    }
    case QMMsg7159::kID:
        ConvertAllObjToScenes(sceneAt);
        return true;
    default:
        return false;
    }
}

// Returns null for a kind without a class of its own; AddObject then uses a plain QMBaseObject.
std::unique_ptr<QMBaseObject> QMObjectManager::CreateObjectOfKind(int32_t kind)
{
    switch (kind)
    {
    case QMObjectKind::kEnemy:
        return std::make_unique<QMEnemyObject>();
    case QMObjectKind::kSpawned:
        return std::make_unique<QMSpawnedObject>();
    case QMObjectKind::kCannon:
        return std::make_unique<QMCannonObject>();
    case QMObjectKind::kSound:
        return std::make_unique<QMSoundObject>();
    case QMObjectKind::kParticle:
        return std::make_unique<QMParticleObject>();
    case QMObjectKind::kPlaceHolder:
        return std::make_unique<QMPlaceHolderObject>();
    case QMObjectKind::kError:
        return std::make_unique<QMErrorObject>();
    case QMObjectKind::kPlayerStart:
        return std::make_unique<QMPlayerStartObject>();
    default:
        return nullptr;
    }
}

// The visitor must not add or remove wrappers directly, as that would invalidate the iteration
// over the list.
template <typename Visit> void QMObjectManager::ForEach(Visit visit, int32_t lastKind)
{
    for (int32_t kind = 0; kind <= lastKind; ++kind)
        for (const std::unique_ptr<QMBaseObject>& object : m_lists[static_cast<size_t>(kind)])
            visit(*object);
}

QMBaseObject* QMObjectManager::First(const std::vector<Entry>& entries)
{
    const auto first = std::min_element(entries.begin(), entries.end(),
                                        [](const Entry& a, const Entry& b) { return a.order < b.order; });
    return first == entries.end() ? nullptr : first->object;
}

void QMObjectManager::Insert(std::unique_ptr<QMBaseObject> object)
{
    QMBaseObject* added = object.get();
    // The kind sits in the top 8 bits and a running number below it, so the order matches a walk
    // through the lists. The fifth object added, of kind 2, gets (2 << 56) | 5 and comes after
    // every object of kind 1, whenever that was added.
    const uint64_t order = (static_cast<uint64_t>(added->GetKind()) << 56) | ++m_added;
    // Indexed before the wrapper is moved into its list. The pointers stay valid when a list
    // grows, because the lists move the unique_ptr and not the wrapper.
    m_byID[added->GetObjectID()].push_back({added, order});
    if (added->GetSceneRoot())
        m_byRoot[added->GetSceneRoot().data()].push_back({added, order});
    m_lists[static_cast<size_t>(added->GetKind())].push_back(std::move(object));
}

// Looks up by the ID and scene root the wrapper holds now, so both must still be those it had at
// Insert; otherwise its entries stay behind. Emptied entries are erased with their key.
void QMObjectManager::Unindex(QMBaseObject* object)
{
    const auto drop = [object](auto& index, const auto& key)
    {
        const auto found = index.find(key);
        if (found == index.end())
            return;
        std::erase_if(found->second, [object](const Entry& entry) { return entry.object == object; });
        if (found->second.empty())
            index.erase(found);
    };
    drop(m_byID, object->GetObjectID());
    if (object->GetSceneRoot())
        drop(m_byRoot, static_cast<const void*>(object->GetSceneRoot().data()));
}

QMBaseObject* QMObjectManager::AddObject(const LevelMsg7006& message)
{
    const int32_t kind = static_cast<int32_t>(message.renderValue);
    if (kind < 0 || kind >= QMObjectKind::kCount)
    {
        GetKynLogger().LogF(3, u"Editor object %I64u of kind %d refused",
                            static_cast<uint64_t>(message.objectID), kind);
        return nullptr;
    }
    NiQuaternion rotation;
    NiPoint3 position;
    float scale = 1.0f;
    if (message.node)
    {
        position = message.node->GetTranslate();
        message.node->GetRotate(rotation);
        scale = message.node->GetScale();
    }
    // For a player start, the deletion of the earlier ones is posted before the new one enters its
    // list, so the new one is not among them.
    std::unique_ptr<QMBaseObject> object = CreateObjectOfKind(kind);
    if (!object)
        object = std::make_unique<QMBaseObject>();
    else if (kind == QMObjectKind::kPlayerStart)
        DeleteExtraSpawnMarkers();
    // Identity and placement come before Insert, which indexes by ID and root, and before
    // AddExtraData, whose init methods read them: a particle, for example, starts its effect at
    // the recorded position.
    object->SetIdentity(message.objectID, message.templateID, kind, message.node);
    object->SetPlacement(position, rotation, scale);
    if (kind >= QMObjectKind::kPlaceHolder)
    {
        object->SetStateFlag(QMBaseObject::kNetworkSpawnerFlag);
        object->SetStateFlag(QMBaseObject::kMarkerFlag);
    }
    QMBaseObject* added = object.get();
    Insert(std::move(object));
    AddExtraData(*added);
    // Asked only after the settings have been applied, so that they can affect the answer.
    if (added->IsNetworkSpawner())
        added->SetStateFlag(QMBaseObject::kNetworkSpawnerFlag);
    return added;
}

// Settings are used in the order they came: if two were stored for ID 7, the first object with
// that ID gets the first and the next object the second. An object without stored settings is
// given the scene the level interface reports.
void QMObjectManager::AddExtraData(QMBaseObject& object)
{
    const auto found = m_extraData.find(object.GetObjectID());
    if (found == m_extraData.end())
    {
        LevelMsg7161 scene;
        Send(KYN_INTERFACE_LEVEL, scene);
        object.SetTriggerScene(static_cast<int64_t>(scene.sceneID));
        return;
    }
    // Taken out of the queue before use, so the queue may change during InitFromConfigData without
    // affecting the settings being read.
    const KynNameValue config = std::move(found->second.front());
    found->second.pop_front();
    if (found->second.empty())
        m_extraData.erase(found);
    object.InitFromConfigData(&config);
}

void QMObjectManager::StoreExtraData(const QMMsg7071& message)
{
    StoreExtraData(message.objectID, message.settings);
}

void QMObjectManager::StoreExtraData(KYNOBJID objectID, const KynNameValue& config)
{
    if (config.HasKey(u"groupID"))
    {
        const std::string groups = QMNarrowText(config.GetWString(u"groupID"));
        size_t start = 0;
        while (start <= groups.size())
        {
            // Without a further semicolon, find returns npos and the end of the text is used.
            // "a;;b" adds groups "a" and "b": the empty piece is skipped, and start then reaches
            // 5, past the size of 4, which ends the loop.
            const size_t end = std::min(groups.find(';', start), groups.size());
            if (end > start)
                AddToGroup(objectID, groups.substr(start, end - start));
            start = end + 1;
        }
    }
    // Queued even if the object already exists; the groups above are joined at once, while the
    // settings wait for the next AddObject with this ID.
    m_extraData[objectID].push_back(config);
}

// Counts queued settings, not IDs: two for one ID and one for another make 3.
size_t QMObjectManager::GetExtraDataCount() const
{
    size_t count = 0;
    for (const auto& [id, entries] : m_extraData)
        count += entries.size();
    return count;
}

void QMObjectManager::RemoveObject(const QMMsg7007& message)
{
    // Comes before the checks, so the ID leaves its groups even if the kind is out of range or no
    // wrapper is found.
    RemoveFromAllGroups(message.objectID);
    const int32_t kind = static_cast<int32_t>(message.renderValue);
    if (kind < 0 || kind >= QMObjectKind::kCount)
        return;
    List& list = m_lists[static_cast<size_t>(kind)];
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const std::unique_ptr<QMBaseObject>& object)
                                    { return object->GetSceneRoot() == message.node; });
    if (found == list.end())
        return;
    // Taken out of the list and the lookups before OnDelete, so nothing that OnDelete sets off can
    // find the wrapper again. It is destroyed at the end of the method.
    std::unique_ptr<QMBaseObject> object = std::move(*found);
    list.erase(found);
    Unindex(object.get());
    object->OnDelete();
}

QMBaseObject* QMObjectManager::FindObject(KYNOBJID objectID) const
{
    const auto found = m_byID.find(objectID);
    // Several wrappers may share an ID; the one that comes first in the lists is returned.
    return found == m_byID.end() ? nullptr : First(found->second);
}

QMBaseObject* QMObjectManager::FindObjectByNode(const NiAVObject* node) const
{
    // Every wrapper whose scene root is the node or above it; the first in the lists' order wins.
    QMBaseObject* best = nullptr;
    uint64_t bestOrder = UINT64_MAX;
    // The walk goes on to the top instead of stopping at the first match: a wrapper of kind 1 on a
    // parent wins over one of kind 2 on the node itself.
    for (const NiAVObject* at = node; at != nullptr; at = at->GetParent())
    {
        const auto found = m_byRoot.find(at);
        if (found == m_byRoot.end())
            continue;
        for (const Entry& entry : found->second)
        {
            if (entry.order < bestOrder)
            {
                best = entry.object;
                bestOrder = entry.order;
            }
        }
    }
    return best;
}

// A node counts as containing itself. A null node gives false whatever the root is.
bool QMObjectManager::NodeContains(const NiAVObject* root, const NiAVObject* node)
{
    for (const NiAVObject* at = node; at != nullptr; at = at->GetParent())
        if (at == root)
            return true;
    return false;
}

void QMObjectManager::DeleteAll()
{
    // A wrapper going may still look others up (a cannon its markers): the lookups see only the living.
    for (List& list : m_lists)
    {
        List going = std::move(list);
        list.clear();
        for (std::unique_ptr<QMBaseObject>& object : going)
        {
            // Each wrapper leaves the lookups just before it is destroyed, so those still waiting
            // can be found by the ones going. OnDelete is not called here, and groups and queued
            // settings are left alone.
            Unindex(object.get());
            object.reset();
        }
    }
}

// Only notifies the wrappers; they stay in the lists.
void QMObjectManager::ShutdownObjects(bool keepGameObjects)
{
    if (!keepGameObjects)
        ForEach([](QMBaseObject& object) { object.OnEditorShutdown(); });
}

void QMObjectManager::SetAllPlaceHoldersVisible(bool show)
{
    ForEach([show](QMBaseObject& object) { object.SetPlaceHoldersVisible(show); });
}

void QMObjectManager::SetKindVisible(bool show, int32_t kind)
{
    if (kind < 0 || kind >= QMObjectKind::kCount)
        return;
    for (const std::unique_ptr<QMBaseObject>& object : m_lists[static_cast<size_t>(kind)])
        object->SetVisibleInQM(show, QMBaseObject::kHiddenByOption, true);
}

void QMObjectManager::DeleteExtraSpawnMarkers()
{
    // Deletes just the game objects; the wrappers stay in the list at this point.
    for (const std::unique_ptr<QMBaseObject>& start : m_lists[QMObjectKind::kPlayerStart])
        PostDeletion(start->GetObjectID());
}

void QMObjectManager::AddToGroup(KYNOBJID objectID, const std::string& name)
{
    // A group comes into being with its first member, and adding the same ID twice has no effect.
    m_groups[name].insert(objectID);
}

void QMObjectManager::RemoveFromGroup(KYNOBJID objectID, const std::string& name)
{
    const auto found = m_groups.find(name);
    // A group that loses its last member keeps its name, which is why GetGroupNames can be asked
    // to leave out empty ones.
    if (found != m_groups.end())
        found->second.erase(objectID);
}

void QMObjectManager::RemoveFromAllGroups(KYNOBJID objectID)
{
    for (auto& [name, members] : m_groups)
        members.erase(objectID);
}

bool QMObjectManager::RemoveGroup(const std::string& name)
{
    const auto found = m_groups.find(name);
    if (found == m_groups.end())
        return false;
    // Each member's removal comes back to the group table while the members are being walked: walk a copy.
    const std::set<KYNOBJID> members = found->second;
    for (KYNOBJID member : members)
    {
        QMRemoveObjectsFromGroupMsg remove;
        remove.groupName = name;
        remove.objectID = member;
        Send(KYN_INTERFACE_LEVEL, remove);
    }
    // Erased by name, not through the iterator found above, since the messages just sent may have
    // changed the table.
    m_groups.erase(name);
    return true;
}

std::string QMObjectManager::GetGroupNames(bool onlyNonEmpty) const
{
    std::string names;
    for (const auto& [name, members] : m_groups)
        if (!onlyNonEmpty || !members.empty())
            names += name + "\n";
    return names;
}

void QMObjectManager::CollectLoadMessages(LoadMessages& objects, LoadMessages& particles,
                                          LoadMessages& sounds, int64_t sceneID)
{
    // Cleared first, so that lists used for an earlier save do not carry old messages into this
    // one.
    objects.clear();
    particles.clear();
    sounds.clear();
    ForEach(
        [&](QMBaseObject& object)
        {
            auto message = std::make_shared<ResMgrLoadObjectMsg>();
            object.GetLoadObjectMessage(*message, false);
            object.SetTriggerScene(sceneID);
            LoadMessages& list = object.GetKind() == QMObjectKind::kSound      ? sounds
                                 : object.GetKind() == QMObjectKind::kParticle ? particles
                                                                               : objects;
            list.push_back(std::move(message));
        },
        kLastSavedKind);
}

void QMObjectManager::ConvertAllObjToScenes(const SceneAt& sceneAt)
{
    ForEach(
        [&](QMBaseObject& object)
        {
            const NiPoint3 at =
                object.GetSceneRoot() ? object.GetSceneRoot()->GetTranslate() : object.GetPosition();
            // Just x and z decide the scene; height plays no part. Without a lookup function, or
            // when it answers 0 or 255, the object stays as it is.
            const uint8_t scene = sceneAt ? sceneAt(at.x, at.z) : 0;
            if (scene == 0 || scene == 255)
                return;
            SetSceneUnsavedIf(true, scene);
            LevelMsg7157 move;
            move.sceneID = scene;
            auto message = std::make_shared<ResMgrLoadObjectMsg>();
            object.GetLoadObjectMessage(*message, false);
            if (object.HasTrigger())
            {
                // Moving to another scene gives the trigger a new number there, so the text
                // GetLoadObjectMessage may have written is replaced by the new pair.
                const int32_t newTrigger = object.SceneTransferTriggerData(scene);
                message->configData.SetWString(u"trigger_id",
                                               QMBaseObject::FormatTriggerText(scene, newTrigger));
            }
            const bool effect =
                object.GetKind() == QMObjectKind::kSound || object.GetKind() == QMObjectKind::kParticle;
            KYNGetNewObjectIDMsg newID;
            newID.kind = effect ? 0 : 3;
            Send(KYN_INTERFACE_GAMEOBJ, newID);
            // Replaces the ID of the old object. The old one is deleted below by its own ID, and
            // with a shared ID that deletion could hit the new object as well.
            message->objectID = newID.newID;
            (object.GetKind() == QMObjectKind::kSound      ? move.soundObjects
             : object.GetKind() == QMObjectKind::kParticle ? move.particleObjects
                                                           : move.objects)
                .push_back(std::move(message));
            PostDeletion(object.GetObjectID());
            // Each object travels in a message of its own, with one entry in one of the three
            // lists.
            Send(KYN_INTERFACE_LEVEL, move);
        },
        kLastSavedKind);
}
