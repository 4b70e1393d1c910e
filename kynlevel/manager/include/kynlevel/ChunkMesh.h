#pragma once

#include "platform/engine/NiNode.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/NiTriShapeData.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

struct TerrainChunk;
struct TerrainLodTables;

// The render state of one terrain chunk: its grid, its paint textures, the mesh it is drawn with and the
// node the renderer holds. Heights, maps and level-of-detail tables stay in the terrain manager's record,
// except the tables of a reloaded chunk, which the mesh keeps.
struct ChunkMesh
{
    // Dirty bits.
    static constexpr uint32_t kRebuild = 1;
    static constexpr uint32_t kHeights = 2;
    static constexpr uint32_t kColourMap = 4;
    static constexpr uint32_t kBlendMap = 8;
    static constexpr uint32_t kSceneOverlay = 16;
    static constexpr uint32_t kAllDirty = 31;

    // Stitch sides: the window neighbour the chunk's edge meets.
    static constexpr int32_t kNoStitch = 0;
    static constexpr int32_t kStitchPreviousColumn = 1;
    static constexpr int32_t kStitchNextColumn = 2;
    static constexpr int32_t kStitchPreviousRow = 3;
    static constexpr int32_t kStitchNextRow = 4;

    // The variant of the tables drawn at this level and stitch side.
    int Variant() const;

    uint32_t index = 0;
    float originX = 0.0f;
    float originZ = 0.0f;
    float spacing = 0.0f;
    uint32_t samplesPerRow = 0;
    uint32_t rows = 0;
    int32_t sampleCount = 0;
    // The terrain manager's record of the chunk; null until its height field arrived.
    TerrainChunk* source = nullptr;
    // The tables that came with a reload of the chunk, drawn in place of the record's; null otherwise.
    std::shared_ptr<TerrainLodTables> ownLod;
    // -1: never drawn.
    int32_t shaderId = -1;
    std::array<uint32_t, 4> textureIds = {};
    NiTexturingPropertyPtr texturing;
    uint32_t colourMapSize = 0;
    uint32_t blendMapSize = 0;
    uint32_t dirty = kAllDirty;
    uint8_t lodLevel = 0;
    // One unit normal per sample; empty until computed.
    std::vector<NiPoint3> normals;
    int32_t stitchSide = kNoStitch;
    NiTriShapeDataPtr geometry;
    NiNodePtr node;
};
