#include "kynlevel/TerrainManager.h"

#include "kynlevel/LevelGetTerrainBoundsMsg.h"

// No chunk is built here yet: the loader's messages are taken and dropped, and the queries answer as for a
// point outside the terrain.
void TerrainManager::InitTerrainChunks(LevelInitTerrainChunksMsg&) {}

void TerrainManager::SetHeightField_Chunk(LevelSetHeightFieldChunkMsg&) {}

void TerrainManager::SetTerrainChunkInfo(LevelSetTerrainChunkInfoMsg&) {}

void TerrainManager::ClearTerrain() {}

void TerrainManager::LoadTerrainChunk(LevelLoadTerrainChunkMsg&) {}

void TerrainManager::ReplaceTerrainChunkMaps(LevelMsg7129&) {}

void TerrainManager::SetEditorActive(bool) {}

void TerrainManager::SetViewerPosition(const NiPoint3&) {}

void TerrainManager::ForceUpdateTerrain(LevelTerrainDirty&) {}

bool TerrainManager::GetMouseRayCollision(LevelMsg7060&, bool)
{
    return false;
}

float TerrainManager::GetHeightAt(float, float) const
{
    return kNoHeight;
}

NiPoint3 TerrainManager::GetNormalAt(float, float) const
{
    return NiPoint3(0.0f, 1.0f, 0.0f);
}

int32_t TerrainManager::GetTerrainTextureSurfaceType(float, float) const
{
    return kNoSurfaceType;
}

uint8_t TerrainManager::GetShadowValueAt(float, float) const
{
    return kNoShadow;
}

void TerrainManager::GetTerrainBounds(LevelGetTerrainBoundsMsg& message) const
{
    message.chunksAcross = 0;
    message.chunksDown = 0;
}

void TerrainManager::GetHeightRange(float&, float&) const {}

uint8_t TerrainManager::GetSceneIndexAt(float, float) const
{
    return kNoScene;
}

void TerrainManager::ToggleFlairRendering() {}

void TerrainManager::RefreshAllShadowMaps() {}

void TerrainManager::SetLODDistances(int32_t, int32_t, int32_t) {}

void TerrainManager::Run() {}
