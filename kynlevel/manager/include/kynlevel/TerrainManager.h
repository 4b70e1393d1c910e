#pragma once

#include "platform/engine/NiPoint3.h"

#include <cstdint>

class LevelGetTerrainBoundsMsg;
class LevelInitTerrainChunksMsg;
class LevelLoadTerrainChunkMsg;
class LevelMsg7060;
class LevelMsg7129;
class LevelSetHeightFieldChunkMsg;
class LevelSetTerrainChunkInfoMsg;
class LevelTerrainDirty;

// The zone's terrain: height-field chunks assembled from the terrain loader's messages. Until the chunks are
// built every query gives its not-found answer.
class TerrainManager
{
public:
    static constexpr float kNoHeight = 0.0f;
    static constexpr int32_t kNoSurfaceType = 1;
    static constexpr uint8_t kNoShadow = 255;
    static constexpr uint8_t kNoScene = 255;

    void InitTerrainChunks(LevelInitTerrainChunksMsg& message);
    void SetHeightField_Chunk(LevelSetHeightFieldChunkMsg& message);
    void SetTerrainChunkInfo(LevelSetTerrainChunkInfoMsg& message);
    void ClearTerrain();
    void LoadTerrainChunk(LevelLoadTerrainChunkMsg& message);
    void ReplaceTerrainChunkMaps(LevelMsg7129& message);
    void SetEditorActive(bool active);
    void SetViewerPosition(const NiPoint3& position);
    void ForceUpdateTerrain(LevelTerrainDirty& message);
    // True when the ray met the terrain; the point is written into the message.
    bool GetMouseRayCollision(LevelMsg7060& message, bool editorRay);
    float GetHeightAt(float x, float z) const;
    NiPoint3 GetNormalAt(float x, float z) const;
    int32_t GetTerrainTextureSurfaceType(float x, float z) const;
    uint8_t GetShadowValueAt(float x, float z) const;
    // The extent and the chunk grid; the grid is 0 by 0 while the terrain is incomplete.
    void GetTerrainBounds(LevelGetTerrainBoundsMsg& message) const;
    void GetHeightRange(float& minHeight, float& maxHeight) const;
    uint8_t GetSceneIndexAt(float x, float z) const;
    void ToggleFlairRendering();
    void RefreshAllShadowMaps();
    // The chunk meshes' three level-of-detail distances.
    void SetLODDistances(int32_t near, int32_t middle, int32_t far);
    // Every expected chunk has arrived.
    bool IsComplete() const { return false; }
    void Run();
};
