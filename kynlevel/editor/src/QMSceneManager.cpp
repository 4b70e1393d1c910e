#include "kynlevel/editor/QMSceneManager.h"

#include "kynlevel/TerrainManager.h"

void QMSceneManager::SetSceneOverlay(bool on)
{
    m_sceneOverlay = on;
    if (m_levelTerrain != nullptr)
        m_levelTerrain->ShowSceneOverlay(on);
}
