#pragma once

#include "kynlevel/QMObjectLists.h"
#include "kynlevel/editor/QMBaseObject.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class LevelMsg7006;
class QMMsg7007;
class QMMsg7071;
class NiAVObject;

// The world editor's wrappers of its placed objects: made as the game objects appear in the edited level
// (7006), deleted as they go (7007), kept in sixteen lists by kind, each in the order of adding. It keeps
// configuration that arrives before its object, the named object groups, and lookups by id and by scene
// node that give the answers of a scan of the lists in kind order while costing a hash lookup (by id) or one
// per level above the node (by node). Main thread only.
class QMObjectManager
{
public:
    using List = QMObjectLists::value_type;
    using LoadMessages = std::vector<std::shared_ptr<ResMgrLoadObjectMsg>>;
    // The scene the terrain paints at x, z; 0 and 255 leave an object where it is.
    using SceneAt = std::function<uint8_t(float x, float z)>;

    QMObjectManager() = default;
    ~QMObjectManager();
    QMObjectManager(const QMObjectManager&) = delete;
    QMObjectManager& operator=(const QMObjectManager&) = delete;

    // The editor messages the object editor routes here: 7006, 7007, 7008, 7054 (answered with the lists),
    // 7055, 7071, 7122, 7123 and 7159 (with sceneAt, the terrain's scene map). False for any other id.
    bool iSendMessage(BaseMessage& message, const SceneAt& sceneAt = SceneAt());

    // The wrapper of the kind's class, or null for a kind the plain wrapper serves.
    static std::unique_ptr<QMBaseObject> CreateObjectOfKind(int32_t kind);

    // The message's kind is its render value; a kind outside 0 to 15 is refused (logged) and null returned.
    QMBaseObject* AddObject(const LevelMsg7006& message);
    void RemoveObject(const QMMsg7007& message);
    void StoreExtraData(const QMMsg7071& message);
    void StoreExtraData(KYNOBJID objectID, const KynNameValue& config);
    size_t GetExtraDataCount() const;

    QMBaseObject* FindObject(KYNOBJID objectID) const;
    // Every object of kinds 0 and 1, selected or not, as a COLLADA document at the path; a failed write posts
    // one error box.
    void ExportCollada(const std::string& path) const;
    QMBaseObject* FindObjectByNode(const NiAVObject* node) const;
    // The node is root itself or below it.
    static bool NodeContains(const NiAVObject* root, const NiAVObject* node);

    void DeleteAll();
    void ShutdownObjects(bool keepGameObjects);
    void SetAllPlaceHoldersVisible(bool show);
    void SetKindVisible(bool show, int32_t kind);
    void DeleteExtraSpawnMarkers();

    void AddToGroup(KYNOBJID objectID, const std::string& name);
    void RemoveFromGroup(KYNOBJID objectID, const std::string& name);
    void RemoveFromAllGroups(KYNOBJID objectID);
    bool RemoveGroup(const std::string& name);
    // The member ids in ascending order; null for no group of that name.
    const std::set<KYNOBJID>* FindGroup(const std::string& name) const
    {
        const auto found = m_groups.find(name);
        return found != m_groups.end() ? &found->second : nullptr;
    }
    // In name order, each followed by a line feed; with onlyNonEmpty, groups without members are left out.
    std::string GetGroupNames(bool onlyNonEmpty) const;

    // The load messages of kinds 0 to 12 for a save of the scene: sounds (11), particles (12), the rest.
    void CollectLoadMessages(LoadMessages& objects, LoadMessages& particles, LoadMessages& sounds,
                             int64_t sceneID);
    // Moves every object of kinds 0 to 12 into the scene the terrain paints under it, under a new id.
    void ConvertAllObjToScenes(const SceneAt& sceneAt);

    const List& GetList(int32_t kind) const { return m_lists[static_cast<size_t>(kind)]; }
    const QMObjectLists& GetLists() const { return m_lists; }

private:
    struct Entry
    {
        QMBaseObject* object = nullptr;
        // Kind in the high bits, the order of adding below: the smallest is what a scan would find first.
        uint64_t order = 0;
    };
    using Index = std::unordered_map<const void*, std::vector<Entry>>;

    void Insert(std::unique_ptr<QMBaseObject> object);
    void Unindex(QMBaseObject* object);
    void AddExtraData(QMBaseObject& object);
    static QMBaseObject* First(const std::vector<Entry>& entries);
    template <typename Visit> void ForEach(Visit visit, int32_t lastKind = QMObjectKind::kCount - 1);

    static_assert(kQMObjectListCount == QMObjectKind::kCount, "one list per object kind");
    QMObjectLists m_lists;
    std::unordered_map<KYNOBJID, std::vector<Entry>> m_byID;
    Index m_byRoot;
    uint64_t m_added = 0;
    // Configuration waiting for its object, first come first used.
    std::unordered_map<KYNOBJID, std::deque<KynNameValue>> m_extraData;
    std::map<std::string, std::set<KYNOBJID>> m_groups;
};
