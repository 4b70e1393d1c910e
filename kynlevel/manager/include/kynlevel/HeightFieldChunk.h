#pragma once

#include "platform/engine/NiPoint3.h"

#include <cstdint>

struct TerrainChunk;
struct TerrainLodTables;

// The render meshes of all terrain chunks, with their levels of detail. The terrain manager tells it what
// arrived and what an edit changed; until the meshes are built this base draws nothing, keeps no tables of
// its own and answers the flat normal.
class HeightFieldChunk
{
public:
    virtual ~HeightFieldChunk() = default;

    // The chunk count and grid, then two tuning values (10 and 10).
    virtual void Init(uint32_t, uint32_t, uint32_t, int32_t, int32_t) {}
    virtual void Clear() {}
    // The chunk's record already holds the message's buffers.
    virtual void SetChunkHeightField(uint32_t, const TerrainChunk&) {}
    virtual void LoadChunkHeightField(uint32_t, const TerrainChunk&) {}
    virtual void SetChunkMaps(uint32_t, const TerrainChunk&) {}
    virtual void ReplaceChunkMaps(uint32_t, const TerrainChunk&) {}
    virtual void BuildLODData(bool) {}
    virtual void SetReady(bool) {}
    // Flags: heights, colour map, blend map, scene overlay changed.
    virtual void SetChunkDirty(uint32_t, bool, bool, bool, bool) {}
    virtual void UpdateDirtyChunks() {}
    // The chunk's tables as the meshes rebuilt them; null when the meshes keep none of their own.
    virtual const TerrainLodTables* GetLODTables(uint32_t) const { return nullptr; }
    virtual NiPoint3 GetSampleNormal(uint32_t, uint32_t) const { return NiPoint3(0.0f, 1.0f, 0.0f); }
    // The chunk, the cell (zi, then xi) and the viewer.
    virtual void SetViewerPosition(uint32_t, uint32_t, uint32_t, const NiPoint3&) {}
    virtual void SetLODMode(bool) {}
    virtual void ShowSceneOverlay(bool) {}
    virtual void SetLODDistances(int32_t, int32_t, int32_t) {}
    virtual void Run(float) {}
};
