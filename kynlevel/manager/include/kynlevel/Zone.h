#pragma once

#include "gamemessages/GameIds.h"
#include "gamemessages/KynZoneID.h"
#include "kynlevel/LevelPathManager.h"
#include "kynlevel/Scene.h"
#include "platform/engine/NiPoint3.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class KynNameValue;
class LevelGetZoneFileNamesMsg;
class LevelMsg7023;
class LevelMsg7031;
class LevelMsg7157;
class LevelMsg7171;
class TerrainManager;

// The loaded map: its scenes, which of them is current, its paths and its files.
class Zone
{
public:
    struct Transition;

    // Null when no scene has the id.
    Scene* GetScene(uint64_t sceneID) const;
    // All ones while the zone has no current scene.
    uint64_t GetCurrentSceneID() const;
    Scene* GetCurrentScene() const;
    bool HasScenes() const;
    // The zone, terrain, scene and trigger file names; false when the zone has no file name.
    bool GetAllFileNames(LevelGetZoneFileNamesMsg& message) const;
    void GetSceneFileTable(LevelMsg7023& message) const;
    // The first scene in scene id order holding the object answers.
    bool FindObjectConfig(LevelMsg7031& message) const;
    void GetAllObjectIDs(std::vector<KYNOBJID>& objectIDs) const;
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    bool AnySceneModified() const;
    void SetAllScenesModified(bool modified);
    void AddObjectsToScene(LevelMsg7157& message);
    bool CreateAssetReport(const std::u16string& reportFileName);
    void GetSceneRevisions(LevelMsg7171& message) const;
    const std::u16string& GetZoneFolder() const { return m_zoneFolder; }
    void SetZoneFolder(const std::u16string& folder) { m_zoneFolder = folder; }
    KynZoneID GetZoneID() const { return m_zoneID; }
    void RepopulateAllScenes();
    // Tells every scene that the object has loaded.
    void NotifyObjectLoaded(KYNOBJID objectID);
    // The zone no longer waits for the object.
    void ForgetObject(KYNOBJID objectID);
    void MarkScenesAtPosition(const NiPoint3& position, const TerrainManager& terrain);
    const NiPoint3& GetPosition() const { return m_position; }
    // Null when no transition area holds the position.
    const Transition* FindTransitionAt(const NiPoint3& position) const;
    // Inserts those of the transition's scene ids the zone knows.
    void AddTransitionScenes(const Transition& transition, std::set<uint64_t>& sceneIDs) const;
    LevelPathManager& GetPathManager() { return m_paths; }
    void Run(float frameSeconds);

private:
    KynZoneID m_zoneID;
    bool m_modified = false;
    std::u16string m_zoneFolder;
    NiPoint3 m_position;
    LevelPathManager m_paths;
};
