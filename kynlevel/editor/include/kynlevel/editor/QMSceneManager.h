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

    // The scene the designer selected, by its number in the terrain's scene map; 255 for none.
    uint8_t GetSelectedSceneNumber() const { return m_selectedScene; }
    void SetSelectedSceneNumber(uint8_t scene) { m_selectedScene = scene; }
    // The scene-map overlay on the terrain, which the scene brush paints only while it shows.
    bool IsSceneOverlayOn() const { return m_sceneOverlay; }
    void SetSceneOverlay(bool on);

private:
    TerrainManager* m_levelTerrain = nullptr;
    QMObjectEditor* m_objects = nullptr;
    uint8_t m_selectedScene = 255;
    bool m_sceneOverlay = false;
};
