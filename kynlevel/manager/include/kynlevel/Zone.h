#pragma once

#include "gamemessages/GameIds.h"
#include "gamemessages/KynZoneID.h"
#include "kynlevel/LevelFileChecks.h"
#include "kynlevel/LevelPathManager.h"
#include "kynlevel/LevelZoneData.h"
#include "kynlevel/Scene.h"
#include "kynlevel/ZoneTransition.h"
#include "platform/engine/NiPoint3.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class KYNInterfaceTable;
class LevelGetZoneFileNamesMsg;
class LevelGetZoneIDsMsg;
class LevelMsg7023;
class LevelMsg7031;
class LevelMsg7157;
class LevelMsg7171;
class LevelSetScenePropertiesMsg;
class LevelSetZoneDataMsg;
class TerrainManager;

// The loaded map: its scenes, which of them the local character needs, its transitions, its paths and its
// files. Each frame it loads the scenes that became wanted and unloads those that no longer are.
class Zone
{
public:
    using Transition = ZoneTransition;
    // {scene name, scene id} per scene for the editor's scene list.
    using SceneList = std::vector<std::pair<std::u16string, uint64_t>>;
    static constexpr uint64_t kNoSceneID = Scene::kNoSceneID;

    explicit Zone(KYNInterfaceTable& table, const LevelFileChecks& files = LevelFileChecks::HostFiles());
    ~Zone();
    Zone(const Zone&) = delete;
    Zone& operator=(const Zone&) = delete;

    // A new, empty zone for the world editor: the next free zone id of "ZoneTable" and scene 0.
    void Create(const std::u16string& name, const std::u16string& secondText);
    // Takes over a loaded zone and asks the resource manager for each scene file.
    void SetZoneData(LevelSetZoneDataMsg& message);
    void Unload();
    void ClearScenes();

    void Run(float frameSeconds);
    // second may be null.
    void UpdateZonePlayerPositions(const NiPoint3& position, const NiPoint3* second);

    // Null when no scene has the id.
    Scene* GetScene(uint64_t sceneID) const;
    // Replaces a scene of the same id.
    void AddScene(Scene* scene);
    void RemoveScene(uint64_t sceneID);
    // All ones while the zone has no current scene.
    uint64_t GetCurrentSceneID() const { return m_currentSceneID; }
    Scene* GetCurrentScene() const;
    // Takes the id only when a scene has it.
    void SetCurrentScene(uint64_t sceneID);
    bool HasScenes() const { return !m_scenes.empty(); }
    const std::map<uint64_t, ScenePtr>& GetScenes() const { return m_scenes; }
    void ListScenes(SceneList& list) const;
    void RenameScenes(const std::vector<std::pair<uint8_t, std::u16string>>& names);
    // The scene of the record's id takes the short record, keeping its spawn point and editor points.
    void ReplaceSceneData(LevelSetScenePropertiesMsg& record);
    void MarkScenesAtPosition(const NiPoint3& position, const TerrainManager& terrain);
    // Null when no transition area holds the position.
    const Transition* FindTransitionAt(const NiPoint3& position) const;
    // Inserts those of the transition's end scene ids the zone knows.
    void AddTransitionScenes(const Transition& transition, std::set<uint64_t>& sceneIDs) const;

    bool IsModified() const { return m_modified; }
    // Tells the editor once per change to modified when the zone file is write-protected.
    void SetModified(bool modified);
    void SetAllScenesModified(bool modified);
    bool AnySceneModified() const;
    // The zone, terrain, scene and trigger file names; false, leaving the message as it was, when the zone
    // has neither a "ZoneTable" row nor a terrain file path.
    bool GetAllFileNames(LevelGetZoneFileNamesMsg& message) const;
    // The scene's file and, when it exists, its trigger file.
    void GetSceneFileNames(uint64_t sceneID, std::vector<std::u16string>& files) const;
    bool CreateAssetReport(const std::u16string& reportFileName);
    const std::u16string& GetZoneFolder() const { return m_zoneFolder; }
    void SetZoneFolder(const std::u16string& folder) { m_zoneFolder = folder; }

    void GetSceneFileTable(LevelMsg7023& message) const;
    // The first scene in scene id order holding the object answers.
    bool FindObjectConfig(LevelMsg7031& message) const;
    void GetAllObjectIDs(std::vector<KYNOBJID>& objectIDs) const;
    void AddObjectsToScene(LevelMsg7157& message);
    void GetSceneRevisions(LevelMsg7171& message) const;
    void GetZoneIDs(LevelGetZoneIDsMsg& message) const;
    void RepopulateAllScenes();
    // Tells every scene that the object has loaded.
    void NotifyObjectLoaded(KYNOBJID objectID);
    // The zone no longer waits for the object.
    void ForgetObject(KYNOBJID objectID);

    KynZoneID GetZoneID() const { return m_zoneID; }
    const NiPoint3& GetPosition() const { return m_position; }
    const std::string& GetTerrainFilePath() const { return m_terrainFilePath; }
    // A save names the zone's files after its terrain file from then on.
    void SetTerrainFilePath(std::string path) { m_terrainFilePath = std::move(path); }
    const std::u16string& GetZoneText(int index) const { return index == 0 ? m_zoneText1 : m_zoneText2; }
    const std::vector<Transition>& GetTransitions() const { return m_transitions; }
    // The editor's transitions replace the zone's before a save.
    void SetTransitions(std::vector<Transition> transitions) { m_transitions = std::move(transitions); }
    int32_t GetRevision() const { return m_revision; }
    void SetRevision(int32_t revision) { m_revision = revision; }
    LevelPathManager& GetPathManager() { return m_paths; }

private:
    KYNInterfaceTable& m_table;
    const LevelFileChecks& m_files;
    KynZoneID m_zoneID;
    std::string m_terrainFilePath;
    std::u16string m_zoneFolder;
    std::map<uint64_t, ScenePtr> m_scenes;
    std::vector<std::unique_ptr<ZoneBoundaryRecord>> m_boundaries;
    std::vector<Transition> m_transitions;
    std::u16string m_zoneText1;
    std::u16string m_zoneText2;
    uint64_t m_currentSceneID = kNoSceneID;
    LevelPathManager m_paths;
    int32_t m_revision = 0;
    NiPoint3 m_position;
    bool m_modified = false;
};
