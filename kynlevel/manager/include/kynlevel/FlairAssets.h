#pragma once

#include "platform/engine/NiPoint3.h"

#include <cstdint>

struct TerrainChunk;

// The terrain's flair, placed from each chunk's flair list. Until the flair is built this base places none.
class FlairAssets
{
public:
    virtual ~FlairAssets() = default;

    // The chunk count and grid.
    virtual void Init(uint32_t, uint32_t, uint32_t) {}
    virtual void Uninit() {}
    virtual void SetChunk(uint32_t, const TerrainChunk&) {}
    virtual void ReloadChunk(uint32_t, const TerrainChunk&) {}
    virtual void SetActive(bool) {}
    virtual void MarkChunkDirty(uint32_t) {}
    // Re-tints the flair by the chunks' shadow maps.
    virtual void FollowShadowMaps() {}
    // The chunk, the cell (zi, then xi) and the viewer.
    virtual void SetViewerPosition(uint32_t, uint32_t, uint32_t, const NiPoint3&) {}
    virtual void SetEditorMode(bool) {}
    virtual void SetShown(bool) {}
    virtual void ToggleRendering() {}
    virtual void Run(float) {}
};
