#pragma once

#include "kynlevel/ZoneTransition.h"
#include "kynlevel/editor/QMObjectManager.h"
#include "platform/engine/NiPoint3.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class LevelMsg7152;
class QMObjectEditor;
class QMTransitionEditor;
class TerrainManager;
class Zone;

// One transition of the zone: a five-point path from the scene of its first point into the scene of its last.
struct QMTransition
{
    static constexpr size_t kPointCount = 5;
    static constexpr float kNewWidth = 10.0f;

    std::u16string name;
    // Unplaced points stay at the origin until the designer places them.
    std::array<NiPoint3, kPointCount> points{};
    float width = kNewWidth;
    uint8_t placedPoints = 0;
    // The scene under each point; only the first and the last are looked up, 255 until they are.
    std::array<uint8_t, kPointCount> pointScenes{255, 255, 255, 255, 255};
};

// The world editor's keeper of the zone's scenes and transitions: it answers the front's scene commands (one
// level message, 7152, by operation), keeps the current scene or transition, sends the scene list and the
// transition panel to the front, stores the scene the designer leaves into the zone and keeps the terrain's
// scene maps consistent when a scene goes.
class QMSceneManager
{
public:
    static constexpr uint8_t kNoScene = 255;
    static constexpr uint8_t kGlobalScene = 0;
    static constexpr uint32_t kNoTransition = 0xFFFFFF;
    // At most this many scenes: ids 0 to 254.
    static constexpr size_t kMaxScenes = 255;

    struct SceneEntry
    {
        std::u16string name;
        uint8_t id = 0;
    };
    using SceneMap = std::map<int64_t, SceneEntry>;
    using LoadMessages = QMObjectManager::LoadMessages;

    void SetLevelTerrainManager(TerrainManager* terrain) { m_levelTerrain = terrain; }
    void SetObjectEditor(QMObjectEditor* objects) { m_objects = objects; }
    void SetTransitionEditor(QMTransitionEditor* editor) { m_transitionEditor = editor; }
    void Shutdown();

    // The front's scene commands; always false, the sender reads the answer from the message.
    bool iSendMessage(LevelMsg7152& message);
    void UpdateUIList();
    void HandleCreate(const std::u16string& text);
    void HandleDelete(const std::u16string& text);
    void HandleUpdate(const std::u16string& text);
    void HandlePick(const std::u16string& text);
    void HandleDisplayOptions(const std::u16string& text);
    // 255 both for no scene and for the Global Scene.
    void GetSceneAtPoint(uint8_t& answer, const NiPoint3& point) const;

    // Zone load and save. Scenes and transitions whose ids the editor cannot hold (a scene id past 254, a
    // transition's scene past 255) are refused with one message box: they are neither shown nor changed, and
    // the fills before a save give them back to the zone as they came.
    void TakeZoneLists(const Zone& zone);
    void LoadScenes(const std::vector<std::pair<std::u16string, uint64_t>>& scenes);
    void LoadTransitions(const std::vector<QMTransition>& transitions);
    void FillZoneScenes(Zone& zone) const;
    void FillZoneTransitions(Zone& zone) const;
    void PopulateSceneObjectLists();
    const SceneMap& GetScenes() const { return m_scenes; }
    // Null for an index outside the array.
    QMTransition* GetTransition(uint32_t index);
    size_t GetTransitionCount() const { return m_transitions.size(); }
    const std::u16string& GetSceneName(uint8_t id);

    void PickScene(uint8_t id, bool silent);
    void PickTransition(uint32_t index);
    void DeleteScene(uint8_t id);
    void DeleteTransition(uint32_t index);
    void DeleteAll();
    void CreateGlobalScene();
    void UpdateTransitionUIList(const QMTransition& transition) const;
    // Whether every scene id of the stored transition fits the editor's 8-bit ids (255 being none).
    static bool CanHoldTransition(const ZoneTransition& transition);

    // Copies of the lists last gathered; the load requests are shared with the copies, not duplicated.
    LoadMessages GetObjectList() const { return m_objectList; }
    LoadMessages GetParticleObjectList() const { return m_particleList; }
    LoadMessages GetSoundObjectList() const { return m_soundList; }

    uint8_t GetCurrentScene() const { return m_currentScene; }
    uint32_t GetCurrentTransition() const { return m_currentTransition; }
    uint8_t GetHighestSceneID() const { return m_highestSceneID; }
    // The scene brush paints the current scene, and only while the overlay shows.
    uint8_t GetSelectedSceneNumber() const { return m_currentScene; }
    void SetSelectedSceneNumber(uint8_t scene) { m_currentScene = scene; }
    bool IsSceneOverlayOn() const { return m_overlay; }
    void SetSceneOverlay(bool on);
    bool AreObjectsShown() const { return m_showObjects; }

private:
    // The id a new scene takes: one above the highest handed out, or past 254 the lowest free id from 1.
    uint8_t NextSceneID();
    void QMSE_SceneDeleted(uint8_t id);
    void QMSE_ScenePicked(uint8_t id);
    void QMSE_SaveScenePropertiesInZone(uint8_t id);
    void QMSE_AddActiveSceneToZoneList(uint8_t id);
    // The id of a scene command's number, or false (logged) for one that names no scene the editor holds.
    static bool SceneIDOfCommand(uint32_t number, const char* command, uint8_t& id);
    void ShowRefusedIDs(const std::vector<uint64_t>& ids) const;

    uint8_t m_currentScene = kNoScene;
    uint32_t m_currentTransition = kNoTransition;
    bool m_overlay = false;
    bool m_showObjects = true;
    SceneMap m_scenes;
    std::vector<QMTransition> m_transitions;
    TerrainManager* m_levelTerrain = nullptr;
    QMTransitionEditor* m_transitionEditor = nullptr;
    QMObjectEditor* m_objects = nullptr;
    LoadMessages m_objectList;
    LoadMessages m_particleList;
    LoadMessages m_soundList;
    uint8_t m_highestSceneID = 0;
    // The zone's transitions the editor cannot hold, by their place in the zone's list.
    std::vector<std::pair<size_t, ZoneTransition>> m_heldTransitions;
};
