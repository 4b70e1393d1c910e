#pragma once

#include "kynlevel/editor/QMEditorTool.h"

#include <array>
#include <cstdint>
#include <string>

class BaseMessage;
class QMSceneManager;
class TerrainManager;

// The editor's terrain tool (mode 2). Its sculpting and painting come with the terrain mode; until then it
// keeps the links and the unsaved flag the root and the level manager rely on, and takes its messages
// without effect.
class QMTerrainManager : public QMEditorTool
{
public:
    void SetTerrain(TerrainManager* terrain) { m_levelTerrain = terrain; }
    TerrainManager* GetTerrain() const { return m_levelTerrain; }
    void PopulateTextureMap() {}
    void CreateBrushes() {}
    void SetSceneManager(QMSceneManager* scenes) { m_scenes = scenes; }
    // The terrain messages, sent or posted.
    void iSendMessage(BaseMessage& /*message*/) {}
    void SetModified(bool modified) { m_modified = modified; }
    bool IsModified() const { return m_modified; }
    void ShowFlair(bool shown) { m_flairShown = shown; }
    bool IsFlairShown() const { return m_flairShown; }
    void UpdateGUIMode(int32_t /*page*/, int32_t /*value*/) {}
    void ExportTerrain(const std::u16string& /*fileName*/, uint8_t /*option*/, int32_t /*value*/) {}
    void ImportTerrain(const std::u16string& /*fileName*/, float /*low*/, float /*high*/,
                       const std::array<bool, 4>& /*flags*/)
    {
    }

private:
    TerrainManager* m_levelTerrain = nullptr;
    QMSceneManager* m_scenes = nullptr;
    bool m_modified = false;
    bool m_flairShown = true;
};
