#pragma once

#include "kynlevel/editor/QMEditorTool.h"

class BaseMessage;
class QMTerrainManager;

// The terrain chunk selector (mode 6); its selection comes with the default-terrain work.
class TerrainChunkSelector : public QMEditorTool
{
public:
    void SetTerrainManager(QMTerrainManager* terrain) { m_terrain = terrain; }
    void HandleMessage(BaseMessage& /*message*/) {}

private:
    QMTerrainManager* m_terrain = nullptr;
};
