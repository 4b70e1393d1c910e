/*
 * Shows a rectangular window of terrain chunks around the viewer and keeps their meshes, normals
 * and textures in step with the terrain records. Setters such as SetViewerPosition and
 * SetChunkDirty record state and flags; Run then moves the window, picks levels, rebuilds marked
 * meshes, refreshes textures and posts nodes to the render interface. Init has to size the chunk
 * array before chunk data is set, because the window holds raw pointers into that array. Heights
 * and maps are read from the manager's records through a chunk's source pointer, while normals,
 * geometry and scene nodes are held here.
 */
#include "kynlevel/HeightFieldChunk.h"

#include "TerrainProfileScope.h"
#include "client/GetCfgDataMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelSetHeightFieldChunkMsg.h"
#include "kynlevel/ScenePalette.h"
#include "kynlevel/TerrainChunk.h"
#include "kynlevel/TerrainLodIndexBuilder.h"
#include "kynlevel/TerrainManager.h"
#include "kynlevel/TerrainMapPixels.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynrender/ShaderObjectData.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynRandom.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/SafeFileWriter.h"
#include "platform/engine/NiDynamicTexture.h"
#include "platform/engine/NiTriShape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace
{
// Sets all sixteen variant bits, so a corner sample stays in whatever mesh is drawn and a reduced
// mesh still spans the whole chunk.
constexpr uint16_t kCornerMask = 0xFFFF;
// Triangle indices and the vertex count are 16 bits wide. A grid of 256 by 256 samples has 65536
// and is refused, while 255 by 257 gives exactly 65535 and passes.
constexpr size_t kMaxMeshVertices = 65535;
// The texture slots of a chunk's texturing property that the editor's brushes paint.
constexpr unsigned int kColourTextureSlot = 5;
constexpr unsigned int kBlendTextureSlot = 4;
// One variant per bit of a vertex mask. Bits 0 to 3 are the plain levels; bits 4 to 15 are levels
// 1 to 3 stitched on one of four sides, at 4 * level + side.
constexpr int kVariants = 16;

// The cumulative level bits of a sample whose neighbours' normals meet at flatness f (1: flat).
uint16_t LODMaskFromFlatness(float f)
{
    // The tests add up as the ground bends more. For f = 0.9 the first two pass, giving 0x0001 |
    // 0x00F2 = 0x00F3: the sample is in level 0 and in the plain and stitched forms of level 1.
    // For f = 1 the mask stays 0 and the sample drops out of the reduced meshes.
    uint16_t mask = 0;
    if (f <= 0.9968f)
    {
        mask |= 0x0001;
    }
    if (f <= 0.95f)
    {
        mask |= 0x00F2;
    }
    if (f <= 0.8f)
    {
        mask |= 0x0F04;
    }
    if (f <= 0.6f)
    {
        mask |= 0xF008;
    }
    return mask;
}

// The dynamic texture in a shader map of the texturing property, where the terrain's loaders and the editor
// put the paint maps, or null.
NiDynamicTexture* DynamicTextureInSlot(const NiTexturingPropertyPtr& texturing, unsigned int slot)
{
    if (!texturing)
    {
        return nullptr;
    }
    const NiTexturingProperty::Map* map = texturing->GetShaderMap(slot);
    return map == nullptr ? nullptr : dynamic_cast<NiDynamicTexture*>(map->GetTexture());
}

// Locks the texture and hands its pixels to fill when it holds at least the given bytes; a smaller texture
// is left alone rather than written past.
template <typename Fill> void FillTexture(NiDynamicTexture* texture, size_t bytes, Fill fill)
{
    // The width is widened to size_t before multiplying, so the product is not computed in a
    // narrower type. Four bytes are counted per texel.
    if (texture == nullptr || size_t{texture->GetWidth()} * texture->GetHeight() * 4 < bytes)
    {
        return;
    }
    int pitch = 0;
    uint8_t* pixels = texture->Lock(pitch);
    if (pixels == nullptr)
    {
        return;
    }
    fill(pixels);
    texture->UnLock();
}

// Only the last part of the base name, so that the debug file stays inside "terrainDebug".
std::string ExportBaseName(const std::string& baseName)
{
    // Both kinds of slash count, so "maps/a\\b" gives "b". A name ending in a slash gives an empty
    // string, which ExportChunkObj refuses just like the empty result returned below.
    const size_t slash = baseName.find_last_of("/\\");
    std::string name = slash == std::string::npos ? baseName : baseName.substr(slash + 1);
    if (name == "." || name == ".." ||
        std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
    {
        return {};
    }
    return name;
}
} // namespace

HeightFieldChunk::HeightFieldChunk(KYNInterfaceTable& table, TerrainManager& owner)
    : m_table(&table), m_owner(&owner)
{
}

HeightFieldChunk::~HeightFieldChunk()
{
    m_owner = nullptr;
}

void HeightFieldChunk::Init(uint32_t count, uint32_t across, uint32_t down, int32_t maxAcross,
                            int32_t maxDown)
{
    int32_t adjustment = 0;
    if (m_table != nullptr)
    {
        GetCfgDataMsg request;
        // The request already holds 0 under the key, and the answer is read from the same object
        // straight after the send, so the message has to be handled before SendInterfaceMessage
        // returns.
        request.cfgData.SetInt32(u"R_TERRAIN_MESH_DETAIL_ADJUSTMENT", 0);
        m_table->SendInterfaceMessage(KYN_INTERFACE_CONFIG, &request, KYN_MSG_SITE);
        adjustment = request.cfgData.GetInt32(u"R_TERRAIN_MESH_DETAIL_ADJUSTMENT");
    }
    SetMeshDetailAdjustment(adjustment);
    // This replaces the chunk objects, so pointers in the old window are stale until FillWindow
    // runs below.
    m_chunks.assign(count, ChunkMesh());
    for (uint32_t index = 0; index < count; ++index)
    {
        m_chunks[index].index = index;
    }
    m_chunksAcross = across;
    m_chunksDown = down;
    // The window is cut to the grid: a maximum of 9 on a grid 4 across gives 4, and a negative
    // maximum gives 0. MoveWindow relies on the window being no larger than the grid. The 64-bit
    // comparison keeps large unsigned counts from turning negative.
    m_windowAcross = static_cast<int32_t>(std::min<int64_t>(across, std::max(maxAcross, 0)));
    m_windowDown = static_cast<int32_t>(std::min<int64_t>(down, std::max(maxDown, 0)));
    m_windowColumn = 0;
    m_windowRow = 0;
    FillWindow();
    // Lets the first Run after SetReady pick levels and build meshes even if the viewer has not
    // moved.
    m_windowMoved = true;
    m_dataChanged = false;
    m_sceneOverlay = false;
}

void HeightFieldChunk::Clear()
{
    // Has to come before the chunks are cleared, because their node pointers are needed to post
    // the removals.
    ClearSubmitChunks();
    m_chunks.clear();
    m_window.clear();
    m_chunksAcross = 0;
    m_chunksDown = 0;
    m_windowAcross = 0;
    m_windowDown = 0;
    m_windowColumn = 0;
    m_windowRow = 0;
    m_ready = false;
    m_windowMoved = false;
    m_dataChanged = false;
}

void HeightFieldChunk::FillWindow()
{
    // The window stores pointers into m_chunks in row order, so it must be filled again whenever
    // the origin changes or the chunk array is replaced.
    m_window.assign(size_t(std::max(m_windowAcross, 0)) * size_t(std::max(m_windowDown, 0)), nullptr);
    for (int32_t wr = 0; wr < m_windowDown; ++wr)
    {
        for (int32_t wc = 0; wc < m_windowAcross; ++wc)
        {
            // Turns a window slot into a grid index. With the window at row 2, column 3 of a grid
            // 10 across, slot row 1, column 2 is (2 + 1) * 10 + 3 + 2 = 35. A slot past the end of
            // the chunk array becomes null, so users of the window test for that.
            const uint64_t index =
                (uint64_t{m_windowRow} + uint64_t(wr)) * m_chunksAcross + m_windowColumn + wc;
            m_window[size_t(wr) * size_t(m_windowAcross) + size_t(wc)] =
                index < m_chunks.size() ? &m_chunks[index] : nullptr;
        }
    }
}

namespace
{
// The tables the chunk is drawn with; the chunk must have its record.
TerrainLodTables& LodOf(const ChunkMesh& chunk)
{
    // Tables moved in by LoadChunkHeightField take precedence over those in the manager's record.
    return chunk.ownLod != nullptr ? *chunk.ownLod : chunk.source->lod;
}
} // namespace

// Gives null outside the window as well as for an empty slot, so the neighbour lookups in
// UpdateWindowAndLOD can step over the window's border without their own range test.
ChunkMesh* HeightFieldChunk::WindowAt(int32_t windowRow, int32_t windowColumn) const
{
    if (windowRow < 0 || windowColumn < 0 || windowRow >= m_windowDown || windowColumn >= m_windowAcross)
    {
        return nullptr;
    }
    return m_window[size_t(windowRow) * size_t(m_windowAcross) + size_t(windowColumn)];
}

const ChunkMesh* HeightFieldChunk::GetChunkMesh(uint32_t index) const
{
    return index < m_chunks.size() ? &m_chunks[index] : nullptr;
}

// The result is the smallest distance from the viewer, in chunks, at which the level starts to be
// used. Level 0 and unknown levels give 0.
int32_t HeightFieldChunk::GetLODDistance(int level) const
{
    return level == 1 ? m_lodDistance1 : level == 2 ? m_lodDistance2 : level == 3 ? m_lodDistance3 : 0;
}

void HeightFieldChunk::SetChunkHeightField(uint32_t index, const TerrainChunk& chunk)
{
    if (index >= m_chunks.size())
    {
        return;
    }
    ChunkMesh& mesh = m_chunks[index];
    mesh.index = index;
    mesh.samplesPerRow = chunk.samplesPerRow;
    mesh.rows = chunk.rows;
    mesh.sampleCount = static_cast<int32_t>(chunk.samplesPerRow * chunk.rows);
    mesh.spacing = chunk.spacing;
    mesh.originX = chunk.originX;
    mesh.originZ = chunk.originZ;
    // The heights are not copied; this points at the manager's record, which has to stay in place
    // for as long as the chunk uses it.
    mesh.source = m_owner != nullptr ? m_owner->GetChunk(index) : nullptr;
    mesh.ownLod.reset();
    // Empty normals are the sign for BuildChunkMesh to compute them afresh from the new heights.
    mesh.normals.clear();
    // This assigns rather than adds, so earlier flags are dropped, including the blend map flag.
    // SetChunkMaps therefore has to come after this call, not before it.
    mesh.dirty = ChunkMesh::kRebuild;
    mesh.lodLevel = 0;
}

void HeightFieldChunk::LoadChunkHeightField(uint32_t index, const TerrainChunk& chunk,
                                            LevelSetHeightFieldChunkMsg& payload)
{
    SetChunkHeightField(index, chunk);
    if (index < m_chunks.size())
    {
        ChunkMesh& mesh = m_chunks[index];
        mesh.originX = payload.originX;
        mesh.originZ = payload.originZ;
        // The tables are moved out of the message, so the caller can't use payload.lod afterwards.
        // From here on LodOf picks these tables for the chunk.
        mesh.ownLod = std::make_shared<TerrainLodTables>(std::move(payload.lod));
    }
    // Wakes Run, which SetChunkHeightField alone does not do.
    m_dataChanged = true;
}

// Reports just the tables that came with a message; a chunk drawn with its record's tables gives
// null.
const TerrainLodTables* HeightFieldChunk::GetLODTables(uint32_t index) const
{
    return index < m_chunks.size() ? m_chunks[index].ownLod.get() : nullptr;
}

void HeightFieldChunk::SetChunkMaps(uint32_t index, const TerrainChunk& chunk)
{
    if (index >= m_chunks.size())
    {
        return;
    }
    ChunkMesh& mesh = m_chunks[index];
    mesh.shaderId = chunk.shaderId;
    mesh.textureIds = chunk.textureIds;
    mesh.texturing = chunk.texturing;
    mesh.colourMapSize = chunk.colourMapSize;
    mesh.blendMapSize = chunk.blendMapSize;
    // The sender's colour texture already shows its colour map; only the blend map is filled again.
    mesh.dirty |= ChunkMesh::kRebuild | ChunkMesh::kBlendMap;
    // The texturing property is attached when SubmitChunks makes a new shape, so the new maps need
    // a rebuild and a submit to reach the screen.
    m_needSubmit = true;
}

void HeightFieldChunk::ReplaceChunkMaps(uint32_t index, const TerrainChunk& chunk)
{
    SetChunkMaps(index, chunk);
    m_dataChanged = true;
    // Fills the blend texture now, if the chunk is in the window and level-of-detail mode is off,
    // instead of waiting for Run. The rebuild flag stays set for the next Run.
    UpdateDirtyChunks();
}

void HeightFieldChunk::SetReady(bool ready)
{
    m_ready = ready;
}

// Stores the mode; levels, stitch sides and meshes follow when UpdateWindowAndLOD next runs.
void HeightFieldChunk::SetLODMode(bool on)
{
    m_lodMode = on;
}

void HeightFieldChunk::ShowSceneOverlay(bool on)
{
    m_sceneOverlay = on;
    m_dataChanged = true;
    for (ChunkMesh& chunk : m_chunks)
    {
        // The overlay and the colour map share one texture slot, so switching the overlay off has
        // to paint the colour map back. Chunks outside the window are marked too and keep the flag
        // until they come into view.
        chunk.dirty |= on ? ChunkMesh::kSceneOverlay : ChunkMesh::kColourMap;
    }
}

void HeightFieldChunk::SetChunkDirty(uint32_t index, bool heights, bool colour, bool blend, bool sceneOverlay)
{
    if (index >= m_chunks.size())
    {
        return;
    }
    ChunkMesh& chunk = m_chunks[index];
    // Flags are added to those already waiting. None of them asks for a rebuild: changed heights
    // are patched into the existing mesh by UpdateMeshHeights.
    chunk.dirty |= (heights ? ChunkMesh::kHeights : 0u) | (colour ? ChunkMesh::kColourMap : 0u) |
                   (blend ? ChunkMesh::kBlendMap : 0u) | (sceneOverlay ? ChunkMesh::kSceneOverlay : 0u);
    m_dataChanged = true;
}

void HeightFieldChunk::SetMeshDetailAdjustment(int32_t adjustment)
{
    // The value 1 brings the coarser levels closer: level 1 starts 2 chunks away instead of 3.
    // Other values use the wider distances. No chunk is marked here; Init calls this before the
    // chunks exist.
    if (adjustment == 1)
    {
        m_lodDistance1 = 2;
        m_lodDistance2 = 3;
        m_lodDistance3 = 4;
        return;
    }
    m_lodDistance1 = 3;
    m_lodDistance2 = 5;
    m_lodDistance3 = 7;
}

// UpdateWindowAndLOD tests the distances in the order near, middle, far, so they should rise. With
// near 5 and middle 3, level 1 would not be chosen at any distance.
void HeightFieldChunk::SetLODDistances(int32_t near, int32_t middle, int32_t far)
{
    m_lodDistance1 = near;
    m_lodDistance2 = middle;
    m_lodDistance3 = far;
    for (ChunkMesh& chunk : m_chunks)
    {
        chunk.dirty |= ChunkMesh::kRebuild;
    }
    m_needSubmit = true;
}

NiPoint3 HeightFieldChunk::GetSampleNormal(uint32_t index, uint32_t sample) const
{
    if (index >= m_chunks.size() || sample >= m_chunks[index].normals.size())
    {
        // Straight up stands in for a normal that has not been computed or was released when the
        // chunk left the window.
        return NiPoint3(0.0f, 1.0f, 0.0f);
    }
    return m_chunks[index].normals[sample];
}

void HeightFieldChunk::Run(float)
{
    TerrainProfileScope scope("HeightFieldChunk::Run");
    // Work is done only when a flag asks for it. The flags survive while the terrain is not ready,
    // so changes made during loading are picked up by the first Run after SetReady.
    if (!m_ready || !(m_windowMoved || m_needSubmit || m_dataChanged))
    {
        return;
    }
    UpdateWindowAndLOD();
    m_windowMoved = false;
    m_dataChanged = false;
    // Has to run before SubmitChunks, which sets a submitted chunk's flags to 0 and would lose
    // pending texture and height work.
    UpdateDirtyChunks();
    if (m_needSubmit)
    {
        SubmitChunks();
    }
}

void HeightFieldChunk::SetViewerPosition(uint32_t index, uint32_t localA, uint32_t localB,
                                         const NiPoint3& position)
{
    // Height is left out, so climbing or falling on the spot does not count as movement.
    const NiPoint3 flat(position.x, 0.0f, position.z);
    bool moved = false;
    if ((m_recentrePosition - flat).SqrLength() >= kRecentreDistanceSquared)
    {
        m_recentrePosition = m_viewerPosition;
        moved = true;
    }
    m_viewerPosition = flat;
    if (!m_ready || m_chunksAcross == 0)
    {
        return;
    }
    m_previousViewerColumn = static_cast<uint32_t>(m_viewerColumn);
    m_previousViewerRow = static_cast<uint32_t>(m_viewerRow);
    m_viewerChunk = index;
    // The chunk index runs along the columns first: index 23 on a grid 10 across is column 3, row
    // 2.
    m_viewerColumn = static_cast<int32_t>(index % m_chunksAcross);
    m_viewerRow = static_cast<int32_t>(index / m_chunksAcross);
    m_viewerLocalA = localA;
    m_viewerLocalB = localB;
    // Both conditions are needed: the viewer has moved far enough, and stands in another chunk
    // than at the last recentring. Small steps to and fro over a chunk border thus cause no
    // rebuilding.
    if (moved && index != m_chunkAtLastRecentre)
    {
        m_windowMoved = true;
        m_chunkAtLastRecentre = index;
    }
}

void HeightFieldChunk::MoveWindow()
{
    // Finds how far to move one axis so that the viewer sits in the middle, then holds the window
    // inside the grid. With size 5 and grid 20, viewer 10 and origin 3 give 10 - (3 + 2) = 5, so
    // the window covers 8 to 12. Viewer 19 and origin 12 also give 5, but 12 + 5 + 5 is 2 too
    // many, so the shift becomes 3 and the window covers 15 to 19.
    const auto shift = [](int64_t viewer, int64_t origin, int64_t size, int64_t gridSize)
    {
        int64_t d = viewer - (origin + size / 2);
        if (origin + d < 0)
        {
            d = -origin;
        }
        else if (origin + d + size > gridSize)
        {
            d -= origin + d + size - gridSize;
        }
        return d;
    };
    const int64_t dx = shift(m_viewerColumn, m_windowColumn, m_windowAcross, m_chunksAcross);
    const int64_t dy = shift(m_viewerRow, m_windowRow, m_windowDown, m_chunksDown);
    if (dx == 0 && dy == 0)
    {
        return;
    }
    // Chunks leaving the window give up their node, geometry and normals. This has to happen
    // before the origin changes and FillWindow runs, since WindowAt still has to find the old
    // chunks.
    const auto cleanup = [this](int32_t wr, int32_t wc)
    {
        if (ChunkMesh* chunk = WindowAt(wr, wc))
        {
            CleanupChunkMesh(*chunk, true);
        }
    };
    // If the old and new windows overlap, chunks in both keep their meshes; otherwise the whole
    // old window is released.
    if (std::abs(dx) < m_windowAcross && std::abs(dy) < m_windowDown)
    {
        for (int32_t wr = 0; wr < m_windowDown; ++wr)
        {
            for (int32_t wc = 0; wc < m_windowAcross; ++wc)
            {
                // For a window 5 across, a shift of 2 drops window columns 0 and 1, and a shift of
                // -2 drops columns 3 and 4. Rows follow the same rule.
                const bool leavesColumn = (dx < 0 && wc >= m_windowAcross + dx) || (dx > 0 && wc < dx);
                const bool leavesRow = (dy < 0 && wr >= m_windowDown + dy) || (dy > 0 && wr < dy);
                if (leavesColumn || leavesRow)
                {
                    cleanup(wr, wc);
                }
            }
        }
    }
    else
    {
        for (int32_t wr = 0; wr < m_windowDown; ++wr)
        {
            for (int32_t wc = 0; wc < m_windowAcross; ++wc)
            {
                cleanup(wr, wc);
            }
        }
    }
    m_windowColumn = static_cast<uint32_t>(int64_t{m_windowColumn} + dx);
    m_windowRow = static_cast<uint32_t>(int64_t{m_windowRow} + dy);
    FillWindow();
}

void HeightFieldChunk::UpdateWindowAndLOD()
{
    MoveWindow();
    if (m_lodMode)
    {
        for (int32_t wr = 0; wr < m_windowDown; ++wr)
        {
            for (int32_t wc = 0; wc < m_windowAcross; ++wc)
            {
                ChunkMesh* chunk = WindowAt(wr, wc);
                if (chunk == nullptr)
                {
                    continue;
                }
                const int32_t column = static_cast<int32_t>(m_windowColumn) + wc;
                const int32_t row = static_cast<int32_t>(m_windowRow) + wr;
                // The larger of the two offsets makes the levels square rings around the viewer.
                // With distances 3, 5 and 7, a chunk 4 columns and 1 row away has d = 4 and gets
                // level 1.
                const int32_t d = std::max(std::abs(column - m_viewerColumn), std::abs(row - m_viewerRow));
                const uint8_t level = d < m_lodDistance1   ? 0
                                      : d < m_lodDistance2 ? 1
                                      : d < m_lodDistance3 ? 2
                                                           : 3;
                if (level != chunk->lodLevel)
                {
                    chunk->lodLevel = level;
                    chunk->dirty |= ChunkMesh::kRebuild;
                }
            }
        }
        // Offsets are row first, then column, and their order has to match kSides in
        // StitchSideFor.
        constexpr int32_t kNeighbours[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
        // A second pass, because a stitch side depends on the neighbours' levels and these are
        // final only once the whole window has been through the first pass.
        for (int32_t wr = 0; wr < m_windowDown; ++wr)
        {
            for (int32_t wc = 0; wc < m_windowAcross; ++wc)
            {
                ChunkMesh* chunk = WindowAt(wr, wc);
                if (chunk == nullptr)
                {
                    continue;
                }
                std::array<int32_t, 4> levels{};
                for (size_t n = 0; n < levels.size(); ++n)
                {
                    const ChunkMesh* other = WindowAt(wr + kNeighbours[n][0], wc + kNeighbours[n][1]);
                    // A place with no chunk in the window counts as -1, which StitchSideFor passes
                    // over.
                    levels[n] = other != nullptr ? other->lodLevel : -1;
                }
                const int32_t side = StitchSideFor(chunk->lodLevel, levels);
                if (side != chunk->stitchSide)
                {
                    chunk->stitchSide = side;
                    chunk->dirty |= ChunkMesh::kRebuild;
                }
            }
        }
    }
    else
    {
        for (ChunkMesh* chunk : m_window)
        {
            if (chunk != nullptr && chunk->lodLevel != 0)
            {
                chunk->lodLevel = 0;
                chunk->stitchSide = ChunkMesh::kNoStitch;
                chunk->dirty |= ChunkMesh::kRebuild;
            }
        }
    }
    for (ChunkMesh* chunk : m_window)
    {
        if (chunk != nullptr && (chunk->dirty & ChunkMesh::kRebuild) != 0)
        {
            // The old node is withdrawn before the geometry is replaced. Normals are kept, since a
            // new level or new maps leave the heights as they were.
            CleanupChunkMesh(*chunk, false);
            BuildChunkMesh(*chunk);
            // The cleanup leaves kRebuild set, which lets the chunk through the dirty test in
            // SubmitChunks. A chunk that gets no geometry is skipped there, keeps the flag and is
            // tried again on the next pass.
            m_needSubmit = true;
        }
    }
}

// Lower levels are finer. One side at most is stitched, towards the finest neighbour, and on a tie
// the first in the order wins: level 2 with neighbours {1, 2, -1, 1} gives kStitchPreviousColumn.
// Neighbours as coarse or coarser give no stitch, so a level 0 chunk has none.
int32_t HeightFieldChunk::StitchSideFor(int32_t level, const std::array<int32_t, 4>& neighbourLevels)
{
    constexpr int32_t kSides[4] = {ChunkMesh::kStitchPreviousColumn, ChunkMesh::kStitchNextColumn,
                                   ChunkMesh::kStitchPreviousRow, ChunkMesh::kStitchNextRow};
    int32_t side = ChunkMesh::kNoStitch;
    int32_t finest = level;
    for (size_t n = 0; n < neighbourLevels.size(); ++n)
    {
        if (neighbourLevels[n] >= 0 && neighbourLevels[n] < finest)
        {
            finest = neighbourLevels[n];
            side = kSides[n];
        }
    }
    return side;
}

void HeightFieldChunk::BuildChunkMesh(ChunkMesh& chunk)
{
    // Without a record, with too few heights, or with a grid too large for 16-bit indices, the
    // chunk stays without geometry. At least two samples each way are needed, because the texture
    // scales divide by the count minus one.
    if (chunk.source == nullptr || chunk.source->heights.size() < size_t(chunk.sampleCount) ||
        size_t(chunk.sampleCount) > kMaxMeshVertices || chunk.samplesPerRow < 2 || chunk.rows < 2)
    {
        return;
    }
    if (chunk.normals.empty())
    {
        ComputeSampleNormals(chunk);
    }
    // A chunk without level masks, or whose variant fails the checks in BuildLODMesh, is drawn at
    // full detail instead.
    if (m_lodMode && !LodOf(chunk).vertexMasks.empty() && BuildLODMesh(chunk))
    {
        return;
    }
    BuildFullMesh(chunk);
}

void HeightFieldChunk::BuildFullMesh(ChunkMesh& chunk)
{
    const std::vector<float>& heights = chunk.source->heights;
    const size_t samples = size_t(chunk.sampleCount);
    std::vector<NiPoint3> positions(samples);
    std::vector<NiPoint2> uvs(samples);
    const float uScale = 1.0f / static_cast<float>(chunk.samplesPerRow - 1);
    const float vScale = 1.0f / static_cast<float>(chunk.rows - 1);
    for (uint32_t r = 0; r < chunk.rows; ++r)
    {
        for (uint32_t c = 0; c < chunk.samplesPerRow; ++c)
        {
            const size_t s = size_t{r} * chunk.samplesPerRow + c;
            // Rows run along x and columns along z. Positions are relative to the chunk;
            // SubmitChunks moves the shape to its origin.
            positions[s] = NiPoint3(static_cast<float>(r) * chunk.spacing, heights[s],
                                    static_cast<float>(c) * chunk.spacing);
            // The texture spans the chunk once: u follows the column and v the row, from 0 to 1.
            // With 33 samples in a row the step is 1/32.
            uvs[s] = NiPoint2(static_cast<float>(c) * uScale, static_cast<float>(r) * vScale);
        }
    }
    std::vector<uint16_t> triangles;
    triangles.reserve(size_t{chunk.samplesPerRow - 1} * (chunk.rows - 1) * 6);
    for (uint32_t r = 0; r + 1 < chunk.rows; ++r)
    {
        for (uint32_t c = 0; c + 1 < chunk.samplesPerRow; ++c)
        {
            // The cast holds because BuildChunkMesh refuses more than 65535 samples. In a grid 3
            // samples across, the first cell has v = 0 and below = 3 and yields the triangles 0,
            // 1, 3 and 3, 1, 4.
            const auto v = static_cast<uint16_t>(r * chunk.samplesPerRow + c);
            const auto below = static_cast<uint16_t>(v + chunk.samplesPerRow);
            triangles.insert(triangles.end(),
                             {v, static_cast<uint16_t>(v + 1), below, below, static_cast<uint16_t>(v + 1),
                              static_cast<uint16_t>(below + 1)});
        }
    }
    chunk.geometry = new NiTriShapeData(static_cast<unsigned short>(samples), positions.data(),
                                        chunk.normals.data(), nullptr, uvs.data(), 1,
                                        static_cast<unsigned short>(triangles.size() / 3), triangles.data());
}

bool HeightFieldChunk::BuildLODMesh(ChunkMesh& chunk)
{
    const TerrainLodTables& lod = LodOf(chunk);
    const int variant = chunk.Variant();
    const auto bit = static_cast<uint16_t>(1u << variant);
    const std::vector<float>& heights = chunk.source->heights;
    const size_t samples = size_t(chunk.sampleCount);
    if (lod.vertexMasks.size() < samples)
    {
        return false;
    }
    std::vector<NiPoint3> positions;
    std::vector<NiPoint3> normals;
    std::vector<NiPoint2> uvs;
    const float uScale = 1.0f / static_cast<float>(chunk.samplesPerRow - 1);
    const float vScale = 1.0f / static_cast<float>(chunk.rows - 1);
    for (uint32_t r = 0; r < chunk.rows; ++r)
    {
        for (uint32_t c = 0; c < chunk.samplesPerRow; ++c)
        {
            const size_t s = size_t{r} * chunk.samplesPerRow + c;
            // Kept samples are numbered in row order, and the index lists have to use the same
            // numbering. On a 3 by 3 grid with just the corners kept, samples 0, 2, 6 and 8 become
            // vertices 0 to 3, with their texture coordinates unchanged.
            if ((lod.vertexMasks[s] & bit) == 0)
            {
                continue;
            }
            positions.emplace_back(static_cast<float>(r) * chunk.spacing, heights[s],
                                   static_cast<float>(c) * chunk.spacing);
            normals.push_back(chunk.normals[s]);
            uvs.emplace_back(static_cast<float>(c) * uScale, static_cast<float>(r) * vScale);
        }
    }
    const std::vector<uint16_t>& list = lod.indexLists[size_t(variant)];
    // The stored count is held to the list's real length, so a count that is too large can't read
    // past its end.
    const size_t indices = std::min<size_t>(lod.indexCounts[size_t(variant)], list.size());
    // The tables come with the terrain file: a variant that does not match its own samples is not drawn.
    if (positions.size() != lod.vertexCounts[size_t(variant)] || indices < 3 ||
        std::any_of(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(indices),
                    [&](uint16_t i) { return i >= positions.size(); }))
    {
        return false;
    }
    chunk.geometry =
        new NiTriShapeData(static_cast<unsigned short>(positions.size()), positions.data(), normals.data(),
                           nullptr, uvs.data(), 1, static_cast<unsigned short>(indices / 3), list.data());
    return true;
}

const ChunkMesh* HeightFieldChunk::MatchingNeighbour(const ChunkMesh& chunk, int32_t dColumn,
                                                     int32_t dRow) const
{
    if (m_chunksAcross == 0)
    {
        return nullptr;
    }
    // Signed 64-bit arithmetic lets a step back from column 0 show up as -1 instead of wrapping
    // round.
    const int64_t column = int64_t{chunk.index % m_chunksAcross} + dColumn;
    const int64_t row = int64_t{chunk.index / m_chunksAcross} + dRow;
    // Column and row are tested apart, because from an index alone a step left of column 0 would
    // look like the last chunk of the row above.
    if (column < 0 || column >= int64_t{m_chunksAcross} || row < 0 || row >= int64_t{m_chunksDown})
    {
        return nullptr;
    }
    const uint64_t index = uint64_t(row) * m_chunksAcross + uint64_t(column);
    if (index >= m_chunks.size())
    {
        return nullptr;
    }
    const ChunkMesh& other = m_chunks[index];
    // Heights of a neighbour with another grid would be read from the wrong samples or past its end.
    const bool lined = dRow != 0 ? other.samplesPerRow == chunk.samplesPerRow : other.rows == chunk.rows;
    // Two samples each way are required because ComputeSampleNormals reads the second sample in
    // from the shared edge, at index 1 or count - 2.
    if (other.source == nullptr || other.spacing != chunk.spacing || !lined || other.rows < 2 ||
        other.samplesPerRow < 2 || other.source->heights.size() < size_t(other.sampleCount))
    {
        return nullptr;
    }
    return &other;
}

void HeightFieldChunk::ComputeSampleNormals(ChunkMesh& chunk)
{
    if (chunk.source == nullptr || chunk.source->heights.size() < size_t(chunk.sampleCount))
    {
        return;
    }
    const std::vector<float>& h = chunk.source->heights;
    const uint32_t spr = chunk.samplesPerRow;
    const uint32_t rows = chunk.rows;
    const float s = chunk.spacing;
    const ChunkMesh* previousColumn = MatchingNeighbour(chunk, -1, 0);
    const ChunkMesh* nextColumn = MatchingNeighbour(chunk, 1, 0);
    const ChunkMesh* previousRow = MatchingNeighbour(chunk, 0, -1);
    const ChunkMesh* nextRow = MatchingNeighbour(chunk, 0, 1);
    const auto at = [](const ChunkMesh& mesh, uint32_t r, uint32_t c)
    { return mesh.source->heights[size_t{r} * mesh.samplesPerRow + c]; };
    chunk.normals.assign(size_t(chunk.sampleCount), NiPoint3(0.0f, 0.0f, 0.0f));
    for (uint32_t r = 0; r < rows; ++r)
    {
        for (uint32_t c = 0; c < spr; ++c)
        {
            const float height = h[size_t{r} * spr + c];
            // Inside the chunk the four adjoining heights are used. At a border without a matching
            // neighbour, the index stays on the sample itself, so the ground counts as level in
            // that direction.
            float hPC = at(chunk, r, c > 0 ? c - 1 : 0);
            float hNC = at(chunk, r, std::min(c + 1, spr - 1));
            float hPR = at(chunk, r > 0 ? r - 1 : 0, c);
            float hNR = at(chunk, std::min(r + 1, rows - 1), c);
            if (c == 0 && previousColumn != nullptr)
            {
                // Adjoining chunks share their edge samples, so the neighbour's last column is
                // this same point and the height wanted is one further in. Using it lets the
                // shading run on across the border.
                hPC = at(*previousColumn, r, previousColumn->samplesPerRow - 2);
            }
            if (c == spr - 1 && nextColumn != nullptr)
            {
                hNC = at(*nextColumn, r, 1);
            }
            if (r == 0 && previousRow != nullptr)
            {
                hPR = at(*previousRow, previousRow->rows - 2, c);
            }
            if (r == rows - 1 && nextRow != nullptr)
            {
                hNR = at(*nextRow, 1, c);
            }
            const NiPoint3 tPC(0.0f, hPC - height, -s);
            const NiPoint3 tNC(0.0f, hNC - height, s);
            const NiPoint3 tPR(-s, hPR - height, 0.0f);
            const NiPoint3 tNR(s, hNR - height, 0.0f);
            // Adds the normals of the four triangles around the sample; the factor order makes
            // them point up. With spacing 1 and the next row 1 higher, the sum is (-2, 4, 0),
            // about (-0.45, 0.89, 0) after scaling to length 1, so the normal leans away from the
            // rise.
            NiPoint3 sum = tNR.Cross(tPC) + tNC.Cross(tNR) + tPR.Cross(tNC) + tPC.Cross(tPR);
            const float length = sum.Length();
            // The upward part of the sum is 4 * s * s, so a zero length comes from zero spacing;
            // the test avoids dividing by it.
            if (length > 0.0f)
            {
                sum /= length;
            }
            chunk.normals[size_t{r} * spr + c] = sum;
        }
    }
}

void HeightFieldChunk::ComputeLODMaskBits(uint32_t spr, uint32_t rows, const std::vector<NiPoint3>& normals,
                                          std::vector<uint16_t>& masks)
{
    // With a grid or arrays that are too small, the masks are left as they were.
    if (spr < 2 || rows < 2 || normals.size() < size_t{spr} * rows || masks.size() < size_t{spr} * rows)
    {
        return;
    }

    const auto normal = [&](uint32_t r, uint32_t c) -> const NiPoint3&
    { return normals[size_t{r} * spr + c]; };
    for (uint32_t r = 0; r < rows; ++r)
    {
        for (uint32_t c = 0; c < spr; ++c)
        {
            const bool columnEdge = c == 0 || c == spr - 1;
            const bool rowEdge = r == 0 || r == rows - 1;
            uint16_t& mask = masks[size_t{r} * spr + c];
            if (columnEdge && rowEdge)
            {
                mask = kCornerMask;
                continue;
            }
            int side = -1;
            float f = 1.0f;
            if (columnEdge)
            {
                // On an edge, flatness is measured along the edge alone, so the ground inside the
                // chunk does not decide which edge samples stay. Corners were handled above, so r
                // - 1 and r + 1 exist.
                f = normal(r - 1, c).Dot(normal(r + 1, c));
                // Sides are numbered 0 for the first row, 1 for the last row, 2 for the first
                // column and 3 for the last column.
                side = c == 0 ? 2 : 3;
            }
            else if (rowEdge)
            {
                f = normal(r, c - 1).Dot(normal(r, c + 1));
                side = r == 0 ? 0 : 1;
            }
            else
            {
                // The sharper bend of the two directions decides, so a ridge keeps its samples
                // even though it is flat along its length.
                f = std::min(normal(r, c - 1).Dot(normal(r, c + 1)), normal(r - 1, c).Dot(normal(r + 1, c)));
            }
            mask = LODMaskFromFlatness(f);
            if (side >= 0)
            {
                // Each stitched variant of a level keeps the next finer level's samples along its own edge.
                for (int level = 0; level < 3; ++level)
                {
                    if ((mask & (1u << level)) != 0)
                    {
                        // For f = 0.99 on the first column the mask starts as 0x0001. Level 0 is
                        // set and side is 2, so bit 4 * 1 + 2 = 6 is added and the mask becomes
                        // 0x0041: the sample also stays in level 1 stitched on that side.
                        mask = static_cast<uint16_t>(mask | (1u << (4 * (level + 1) + side)));
                    }
                }
            }
        }
    }
}

void HeightFieldChunk::ComputeLODMasks(ChunkMesh& chunk)
{
    if (chunk.source == nullptr || m_owner == nullptr || chunk.normals.size() < size_t(chunk.sampleCount))
    {
        return;
    }
    TerrainLodTables& lod = LodOf(chunk);
    if (lod.vertexMasks.size() != size_t(chunk.sampleCount))
    {
        // Tables owned by the chunk are resized here, while the record's tables are allocated
        // through the manager. The size is tested again afterwards, since that request may not
        // have produced them.
        if (chunk.ownLod != nullptr)
        {
            lod.vertexMasks.assign(size_t(chunk.sampleCount), 0);
        }
        else
        {
            m_owner->AllocateLodVertexMasks(chunk.index);
        }
    }
    if (lod.vertexMasks.size() != size_t(chunk.sampleCount))
    {
        return;
    }
    // The old counts belong to the previous masks, so they are cleared first. The masks are then
    // set before BuildLodIndexLists runs on the same tables.
    lod.vertexCounts.fill(0);
    lod.indexCounts.fill(0);
    ComputeLODMaskBits(chunk.samplesPerRow, chunk.rows, chunk.normals, lod.vertexMasks);
    BuildLodIndexLists(chunk.samplesPerRow, chunk.rows, lod);
}

void HeightFieldChunk::BuildLODData(bool buildLists)
{
    // Normals come first for the whole grid. They depend on heights alone, so the chunk order does
    // not matter here; the masks below are derived from them.
    for (ChunkMesh& chunk : m_chunks)
    {
        if (chunk.normals.empty())
        {
            ComputeSampleNormals(chunk);
        }
    }
    if (!buildLists)
    {
        return;
    }
    for (ChunkMesh& chunk : m_chunks)
    {
        // Chunks that already have masks, such as those loaded with the terrain, keep them.
        if (chunk.source != nullptr && LodOf(chunk).vertexMasks.empty())
        {
            ComputeLODMasks(chunk);
        }
    }
    const auto stitch = [this](ChunkMesh& first, int32_t dColumn, int32_t dRow)
    {
        const ChunkMesh* other = MatchingNeighbour(first, dColumn, dRow);
        // MatchingNeighbour compares just the shared edge; stitching passes one grid size for both
        // chunks, so both dimensions have to agree.
        if (other == nullptr || other->samplesPerRow != first.samplesPerRow || other->rows != first.rows)
        {
            return;
        }
        ChunkMesh& second = m_chunks[other->index];
        TerrainLodTables& a = LodOf(first);
        TerrainLodTables& b = LodOf(second);
        if (a.vertexMasks.size() != size_t(first.sampleCount) ||
            b.vertexMasks.size() != size_t(second.sampleCount))
        {
            return;
        }
        StitchLodIndexLists(first.samplesPerRow, first.rows, a, b, dRow != 0);
    };
    for (ChunkMesh& chunk : m_chunks)
    {
        if (chunk.source == nullptr)
        {
            continue;
        }
        // Looking only at the next column and next row handles each shared border once, from the
        // chunk before it.
        stitch(chunk, 1, 0);
        stitch(chunk, 0, 1);
    }
}

void HeightFieldChunk::UpdateMeshHeights(ChunkMesh& chunk)
{
    // Vertex s stands for sample s only in a full mesh. A reduced mesh with another vertex count
    // is left alone, because the heights would land on the wrong vertices.
    if (!chunk.geometry || chunk.source == nullptr ||
        chunk.geometry->GetVertexCount() != static_cast<unsigned short>(chunk.sampleCount) ||
        chunk.source->heights.size() < size_t(chunk.sampleCount) ||
        chunk.normals.size() < size_t(chunk.sampleCount))
    {
        return;
    }
    NiPoint3* vertices = chunk.geometry->GetVertices();
    NiPoint3* normals = chunk.geometry->GetNormals();
    for (size_t s = 0; s < size_t(chunk.sampleCount); ++s)
    {
        vertices[s].y = chunk.source->heights[s];
        if (normals != nullptr)
        {
            normals[s] = chunk.normals[s];
        }
    }
    // New heights change the extent of the mesh, so the bound is computed again, and the update
    // below carries it up to the node.
    chunk.geometry->ComputeBound();
    chunk.geometry->MarkAsChanged(NiGeometryData::VERTEX_MASK | NiGeometryData::NORMAL_MASK);
    if (chunk.node)
    {
        chunk.node->Update(0.0f);
    }
}

void HeightFieldChunk::FillColourTexture(ChunkMesh& chunk)
{
    // The map is square with four bytes per texel: a side of 64 needs 16384 bytes. A side of 0
    // means there is no map, and nothing is filled.
    const size_t bytes = size_t{chunk.colourMapSize} * chunk.colourMapSize * 4;
    if (chunk.source == nullptr || chunk.source->colourMap.size() < bytes || bytes == 0)
    {
        return;
    }
    const uint8_t* colours = chunk.source->colourMap.data();
    FillTexture(DynamicTextureInSlot(chunk.texturing, kColourTextureSlot), bytes,
                [&](uint8_t* pixels) { CopyTerrainMapToPixels(colours, bytes / 4, pixels); });
}

void HeightFieldChunk::FillSceneOverlayTexture(ChunkMesh& chunk)
{
    // The scene map holds one byte per texel and has to cover the same square as the colour map,
    // because it is painted into the same texture.
    const size_t texels = size_t{chunk.colourMapSize} * chunk.colourMapSize;
    if (chunk.source == nullptr || chunk.source->sceneMap.size() < texels || texels == 0)
    {
        return;
    }
    const ScenePalette& palette = GetScenePalette();
    const uint8_t* scenes = chunk.source->sceneMap.data();
    FillTexture(DynamicTextureInSlot(chunk.texturing, kColourTextureSlot), texels * 4,
                [&](uint8_t* pixels)
                {
                    for (size_t t = 0; t < texels; ++t)
                    {
                        // Scene value 255 names no scene and has no palette entry: it shows black.
                        const std::array<float, 3> colour =
                            scenes[t] < palette.size() ? palette[scenes[t]] : std::array<float, 3>{};
                        // The textures take red first: red from the entry's last element, as the scene
                        // list shows it.
                        pixels[t * 4] = static_cast<uint8_t>(colour[2] * 255.0f);
                        // The cast cuts off the fraction, so 0.5 becomes 127. Palette values need
                        // to lie between 0 and 1 to fit a byte.
                        pixels[t * 4 + 1] = static_cast<uint8_t>(colour[1] * 255.0f);
                        pixels[t * 4 + 2] = static_cast<uint8_t>(colour[0] * 255.0f);
                        pixels[t * 4 + 3] = 255;
                    }
                });
}

// Works like FillColourTexture, but with the blend map's own size and slot, so the scene overlay
// does not disturb it.
void HeightFieldChunk::FillBlendTexture(ChunkMesh& chunk)
{
    const size_t bytes = size_t{chunk.blendMapSize} * chunk.blendMapSize * 4;
    if (chunk.source == nullptr || chunk.source->blendMap.size() < bytes || bytes == 0)
    {
        return;
    }
    const uint8_t* blend = chunk.source->blendMap.data();
    FillTexture(DynamicTextureInSlot(chunk.texturing, kBlendTextureSlot), bytes,
                [&](uint8_t* pixels) { CopyTerrainMapToPixels(blend, bytes / 4, pixels); });
}

void HeightFieldChunk::UpdateDirtyChunks()
{
    for (ChunkMesh* chunk : m_window)
    {
        if (chunk != nullptr && (chunk->dirty & ChunkMesh::kHeights) != 0)
        {
            // Only marked chunks in the window are recomputed. Edge normals also read the
            // neighbour's heights, so a change at a border needs the neighbour marked too.
            ComputeSampleNormals(*chunk);
        }
    }
    // In level-of-detail mode the work ends with the normals; meshes and textures are not touched
    // here and the flags stay set.
    if (m_lodMode)
    {
        return;
    }
    bool heightsUpdated = false;
    for (ChunkMesh* chunk : m_window)
    {
        if (chunk == nullptr)
        {
            continue;
        }
        if ((chunk->dirty & ChunkMesh::kHeights) != 0)
        {
            UpdateMeshHeights(*chunk);
            chunk->dirty &= ~ChunkMesh::kHeights;
            heightsUpdated = true;
        }
        if ((chunk->dirty & ChunkMesh::kColourMap) != 0)
        {
            // The flag is cleared even while the overlay covers the map. Nothing is lost, because
            // ShowSceneOverlay marks the colour map again when the overlay is switched off.
            if (!m_sceneOverlay)
            {
                FillColourTexture(*chunk);
            }
            chunk->dirty &= ~ChunkMesh::kColourMap;
        }
        if ((chunk->dirty & ChunkMesh::kSceneOverlay) != 0)
        {
            if (m_sceneOverlay)
            {
                FillSceneOverlayTexture(*chunk);
            }
            chunk->dirty &= ~ChunkMesh::kSceneOverlay;
        }
        if ((chunk->dirty & ChunkMesh::kBlendMap) != 0)
        {
            FillBlendTexture(*chunk);
            chunk->dirty &= ~ChunkMesh::kBlendMap;
        }
    }
    // The stored level-of-detail tables were made for the old heights.
    if (heightsUpdated && m_owner != nullptr)
    {
        // Goes over the whole grid, not just the edited chunks, since BuildLODData ties the lists
        // of adjoining chunks together.
        for (const ChunkMesh& chunk : m_chunks)
        {
            m_owner->FreeChunkLodTables(chunk.index);
        }
    }
}

void HeightFieldChunk::PostToRender(std::unique_ptr<BaseMessage> message)
{
    // Ownership of the message passes to the interface table. Without a table the message is
    // destroyed when this returns.
    if (m_table != nullptr)
    {
        m_table->PostInterfaceMessage(KYN_INTERFACE_RENDER, 1.0f, std::move(message), KYN_MSG_SITE);
    }
}

void HeightFieldChunk::PostRemove(const NiNodePtr& node)
{
    auto remove = std::make_unique<RenderRemoveObjectMsg>();
    remove->node = node;
    PostToRender(std::move(remove));
}

void HeightFieldChunk::SubmitChunks()
{
    for (ChunkMesh* chunk : m_window)
    {
        // A chunk still lacking its texturing, shader or geometry is skipped with its flags
        // intact, so a later submit can take it. Flags of 0 mean that the node already shown is up
        // to date.
        if (chunk == nullptr || !chunk->texturing || chunk->shaderId == -1 || !chunk->geometry ||
            chunk->dirty == 0)
        {
            continue;
        }
        chunk->dirty = 0;
        NiTriShape* shape = new NiTriShape(chunk->geometry);
        // Holds a reference to the new shape while it is being set up, before the node takes it as
        // a child.
        NiAVObjectPtr keepShape = shape;
        shape->AttachProperty(chunk->texturing);
        // The vertices already carry absolute heights, so the shape is moved in x and z only.
        shape->SetTranslate(chunk->originX, 0.0f, chunk->originZ);
        shape->SetScale(kChunkScale);
        shape->Update(0.0f);
        shape->UpdateProperties();
        shape->UpdateEffects();
        // A chunk that is dirty for another reason than a rebuild still has its old node. Its
        // removal is posted ahead of the new node, which is why removeFirst is false below.
        if (chunk->node)
        {
            PostRemove(chunk->node);
        }
        chunk->node = new NiNode;
        char name[96];
        // Chunk 12 at level 1 with shader 7 becomes "Terrain_ID12_LOD1_Shader7". Even the longest
        // numbers stay well under 96 characters.
        std::snprintf(name, sizeof(name), "Terrain_ID%u_LOD%d_Shader%d", chunk->index, int{chunk->lodLevel},
                      chunk->shaderId);
        chunk->node->SetName(name);
        chunk->node->AttachChild(shape);
        chunk->node->Update(0.0f);
        // The record's defaults already mark the node as one a restricted render leaves out.
        auto* record = new ShaderObjectData;
        record->SetExcludedInRestrictedMode(true);
        chunk->node->SetRenderRecord(record);
        auto add = std::make_unique<RenderAddObjectMsg>();
        add->shaderType = chunk->shaderId;
        add->node = chunk->node;
        add->removeFirst = false;
        add->mode = 1;
        PostToRender(std::move(add));
    }
    // Cleared even if chunks were skipped; their own flags remain and count once something asks
    // for a submit again.
    m_needSubmit = false;
}

void HeightFieldChunk::CleanupChunkMesh(ChunkMesh& chunk, bool releaseNormals)
{
    if (chunk.node)
    {
        PostRemove(chunk.node);
    }
    chunk.geometry = nullptr;
    chunk.node = nullptr;
    // Makes the chunk build again the next time UpdateWindowAndLOD finds it in the window.
    chunk.dirty |= ChunkMesh::kRebuild;
    if (releaseNormals)
    {
        // Clearing alone would keep the memory, so the vector is also asked to shrink.
        // BuildChunkMesh takes the empty vector as a sign to compute the normals again.
        chunk.normals.clear();
        chunk.normals.shrink_to_fit();
    }
}

void HeightFieldChunk::ClearSubmitChunks()
{
    // Posts a removal for each node but leaves the pointers in the chunks; Clear drops those right
    // afterwards.
    for (const ChunkMesh& chunk : m_chunks)
    {
        if (chunk.node)
        {
            PostRemove(chunk.node);
        }
    }
    m_needSubmit = false;
}

bool HeightFieldChunk::ExportChunkObj(const std::string& baseName, uint32_t index, int variant) const
{
    const std::string base = ExportBaseName(baseName);
    const ChunkMesh* chunk = GetChunkMesh(index);
    // The source test has to come before LodOf, which reads the record when the chunk has no
    // tables of its own.
    if (base.empty() || chunk == nullptr || chunk->source == nullptr || variant < 0 || variant >= kVariants)
    {
        GetKynLogger().LogF(3, u"Terrain: no debug export of chunk %u variant %d", index, variant);
        return false;
    }
    const TerrainLodTables& lod = LodOf(*chunk);
    const std::string folder = "terrainDebug";
    std::error_code error;
    // A failure is not tested here, since opening the file for writing would then fail and be
    // logged.
    std::filesystem::create_directories(folder, error);
    char numbers[48];
    // Chunk 12 and variant 3 with the base name "map" go to terrainDebug/map_12_3.obj.
    std::snprintf(numbers, sizeof(numbers), "_%u_%d.obj", index, variant);
    const std::string path = folder + "/" + base + numbers;
    // Appending: the groups already in the file are written again in front of the new one.
    std::string kept;
    {
        SafeFileWriter reader(path, "rb", false);
        FILE* in = nullptr;
        // On the first export there is no file to open, so kept stays empty and the new group
        // stands alone.
        if (reader.Open(&in) == 0 && in != nullptr)
        {
            char buffer[4096];
            size_t got = 0;
            while ((got = std::fread(buffer, 1, sizeof(buffer), in)) > 0)
            {
                kept.append(buffer, got);
            }
            reader.Commit();
        }
    }
    SafeFileWriter writer(path, "wb", false);
    FILE* file = nullptr;
    if (writer.Open(&file) != 0 || file == nullptr)
    {
        GetKynLogger().LogF(3, u"Terrain: cannot write %s", StringToWString(path).c_str());
        return false;
    }
    std::fwrite(kept.data(), 1, kept.size(), file);
    std::fprintf(file, "g CHUNK_%i\n", static_cast<int>(index));
    const auto bit = static_cast<uint16_t>(1u << variant);
    const std::vector<float>& heights = chunk->source->heights;
    for (uint32_t r = 0; r < chunk->rows; ++r)
    {
        for (uint32_t c = 0; c < chunk->samplesPerRow; ++c)
        {
            const size_t s = size_t{r} * chunk->samplesPerRow + c;
            // Vertices are written in the same row order that BuildLODMesh uses, which the face
            // indices below rely on.
            if (s < lod.vertexMasks.size() && s < heights.size() && (lod.vertexMasks[s] & bit) != 0)
            {
                std::fprintf(file, "v %f %f %f\n",
                             static_cast<double>(static_cast<float>(c) + chunk->originZ),
                             static_cast<double>(heights[s]),
                             static_cast<double>(static_cast<float>(r) + chunk->originX));
            }
        }
    }
    const std::vector<uint16_t>& list = lod.indexLists[size_t(variant)];
    const size_t indices = std::min<size_t>(lod.indexCounts[size_t(variant)], list.size());
    const int vertices = lod.vertexCounts[size_t(variant)];
    // Stops before an incomplete last triangle, so a count that is not a multiple of 3 does not
    // read past the end.
    for (size_t i = 0; i + 2 < indices; i += 3)
    {
        // In OBJ files a negative index counts back from the last vertex written. With 4 vertices,
        // index 0 becomes -4 and index 3 becomes -1, so faces refer to their own group however
        // many groups stand before it. This needs vertexCounts to equal the number of vertices
        // just written.
        std::fprintf(file, "f %i %i %i\n", list[i] - vertices, list[i + 1] - vertices,
                     list[i + 2] - vertices);
    }
    // The export counts as done only once the commit succeeds; a failure is logged and reported to
    // the caller.
    if (!writer.Commit())
    {
        GetKynLogger().LogF(3, u"Terrain: cannot write %s", StringToWString(path).c_str());
        return false;
    }
    return true;
}
