#pragma once

#include "kynlevel/editor/QMEditorTool.h"

class BaseMessage;
class QMSceneManager;
class QMTerrainManager;

// The scene transition tool (mode 4); its editing comes with the scene editing.
class QMTransitionEditor : public QMEditorTool
{
public:
    void SetSceneManager(QMSceneManager* scenes) { m_scenes = scenes; }
    void SetTerrainManager(QMTerrainManager* terrain) { m_terrain = terrain; }
    void HandleMessage(BaseMessage& /*message*/) {}

private:
    QMSceneManager* m_scenes = nullptr;
    QMTerrainManager* m_terrain = nullptr;
};
