#pragma once

#include <cstdint>

class BaseMessage;
class QMObjectEditor;
class TerrainManager;
class Zone;

// The scenes and transitions of the edited zone. Until the scene editing comes the zone keeps its own lists:
// the fills before a save leave them as they were loaded, so a save loses no scene.
class QMSceneManager
{
public:
    void SetLevelTerrainManager(TerrainManager* terrain) { m_levelTerrain = terrain; }
    void SetObjectEditor(QMObjectEditor* objects) { m_objects = objects; }
    void TakeZoneLists(Zone& /*zone*/) {}
    void PopulateSceneObjectLists(Zone& /*zone*/) {}
    void FillZoneScenes(Zone& /*zone*/) {}
    void FillZoneTransitions(Zone& /*zone*/) {}
    void HandleSceneProperties(BaseMessage& /*message*/) {}
    void Shutdown() {}

private:
    TerrainManager* m_levelTerrain = nullptr;
    QMObjectEditor* m_objects = nullptr;
};
