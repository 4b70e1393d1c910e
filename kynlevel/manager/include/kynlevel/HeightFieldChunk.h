#pragma once

#include "kynlevel/ChunkMesh.h"
#include "platform/engine/NiPoint3.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BaseMessage;
class KYNInterfaceTable;
class LevelSetHeightFieldChunkMsg;
class TerrainManager;
struct TerrainChunk;
struct TerrainLodTables;

// The render meshes of the terrain chunks in a window of at most 10 × 10 chunks around the viewer: in the
// game each at one of four levels of detail with stitched variants towards finer neighbours, in the world
// editor at full resolution and updated in place by the brushes. The terrain manager tells it what arrived
// and what an edit changed; meshes reach the renderer only through posted render messages.
class HeightFieldChunk
{
public:
    static constexpr int32_t kMaxWindow = 10;
    // The viewer must move this far (squared) before the window follows it into another chunk.
    static constexpr float kRecentreDistanceSquared = 10000.0f;
    // Slightly above 1, so that neighbouring chunks overlap by a hair and no seam shows between them.
    static constexpr float kChunkScale = 1.00001f;

    HeightFieldChunk(KYNInterfaceTable& table, TerrainManager& owner);
    virtual ~HeightFieldChunk();
    HeightFieldChunk(const HeightFieldChunk&) = delete;
    HeightFieldChunk& operator=(const HeightFieldChunk&) = delete;

    // The chunk count and grid, then the largest window across and down (10 and 10).
    virtual void Init(uint32_t count, uint32_t across, uint32_t down, int32_t maxAcross, int32_t maxDown);
    virtual void Clear();
    // The chunk's record already holds the message's buffers.
    virtual void SetChunkHeightField(uint32_t index, const TerrainChunk& chunk);
    // A chunk reloaded in a complete terrain: the record keeps its place and tables, while the mesh is drawn
    // where the reloaded height field lies, with the tables that came with it (taken from the payload).
    virtual void LoadChunkHeightField(uint32_t index, const TerrainChunk& chunk,
                                      LevelSetHeightFieldChunkMsg& payload);
    virtual void SetChunkMaps(uint32_t index, const TerrainChunk& chunk);
    virtual void ReplaceChunkMaps(uint32_t index, const TerrainChunk& chunk);
    // Normals for every chunk; with buildLists also the masks of chunks without any and the stitched seams.
    virtual void BuildLODData(bool buildLists);
    virtual void SetReady(bool ready);
    // Flags: heights, colour map, blend map, scene overlay changed.
    virtual void SetChunkDirty(uint32_t index, bool heights, bool colour, bool blend, bool sceneOverlay);
    virtual void UpdateDirtyChunks();
    // The chunk's tables when its mesh keeps tables of its own (a reloaded chunk); null while the mesh works
    // in the terrain manager's record, which then has nothing to copy back.
    virtual const TerrainLodTables* GetLODTables(uint32_t index) const;
    // (0, 1, 0) for a chunk without normals or an index outside it.
    virtual NiPoint3 GetSampleNormal(uint32_t index, uint32_t sample) const;
    // The chunk, the cell (zi, then xi) and the viewer.
    virtual void SetViewerPosition(uint32_t index, uint32_t localA, uint32_t localB,
                                   const NiPoint3& position);
    virtual void SetLODMode(bool on);
    virtual void ShowSceneOverlay(bool on);
    virtual void SetLODDistances(int32_t near, int32_t middle, int32_t far);
    virtual void Run(float frameTime);

    // Value 1: the nearer distances 2, 3, 4; any other value 3, 5, 7.
    void SetMeshDetailAdjustment(int32_t adjustment);
    // Posts every window chunk whose mesh changed.
    void SubmitChunks();
    // Takes every chunk node out of the renderer, keeping the meshes.
    void ClearSubmitChunks();
    // Appends one variant of the chunk to "terrainDebug/<base>_<index>_<variant>.obj"; false (logged) when it
    // cannot be written.
    bool ExportChunkObj(const std::string& baseName, uint32_t index, int variant) const;

    // The stitch side of a chunk at the level, from its window neighbours' levels in the order previous
    // column, next column, previous row, next row (-1 where there is none): the finest strictly finer
    // neighbour wins, among equally fine ones the first.
    static int32_t StitchSideFor(int32_t level, const std::array<int32_t, 4>& neighbourLevels);
    // The level bits of every sample from the flatness of its neighbours' normals, before the index builder
    // adds what its lists need: the corners belong to every variant, border samples also to the stitched
    // variants of their edge.
    static void ComputeLODMaskBits(uint32_t samplesPerRow, uint32_t rows,
                                   const std::vector<NiPoint3>& normals, std::vector<uint16_t>& masks);

    // Read by the tests and the world editor.
    const ChunkMesh* GetChunkMesh(uint32_t index) const;
    uint32_t GetChunkCount() const { return static_cast<uint32_t>(m_chunks.size()); }
    uint32_t GetWindowColumn() const { return m_windowColumn; }
    uint32_t GetWindowRow() const { return m_windowRow; }
    int32_t GetWindowAcross() const { return m_windowAcross; }
    int32_t GetWindowDown() const { return m_windowDown; }
    int32_t GetLODDistance(int level) const;

protected:
    // For stand-ins that replace every operation.
    HeightFieldChunk() = default;

private:
    void UpdateWindowAndLOD();
    void MoveWindow();
    void FillWindow();
    ChunkMesh* WindowAt(int32_t windowRow, int32_t windowColumn) const;
    void BuildChunkMesh(ChunkMesh& chunk);
    void BuildFullMesh(ChunkMesh& chunk);
    // False when the stored variant cannot be drawn; the caller then draws the full mesh.
    bool BuildLODMesh(ChunkMesh& chunk);
    void ComputeSampleNormals(ChunkMesh& chunk);
    void ComputeLODMasks(ChunkMesh& chunk);
    void UpdateMeshHeights(ChunkMesh& chunk);
    void FillColourTexture(ChunkMesh& chunk);
    void FillSceneOverlayTexture(ChunkMesh& chunk);
    void FillBlendTexture(ChunkMesh& chunk);
    void CleanupChunkMesh(ChunkMesh& chunk, bool releaseNormals);
    // The chunk next to this one in the grid, when it has heights with exactly the same spacing and the
    // sample counts that make its border line up; null otherwise.
    const ChunkMesh* MatchingNeighbour(const ChunkMesh& chunk, int32_t dColumn, int32_t dRow) const;
    void PostToRender(std::unique_ptr<BaseMessage> message);
    void PostRemove(const NiNodePtr& node);

    KYNInterfaceTable* m_table = nullptr;
    TerrainManager* m_owner = nullptr;
    bool m_lodMode = true;
    int32_t m_lodDistance1 = 3;
    int32_t m_lodDistance2 = 5;
    int32_t m_lodDistance3 = 7;
    bool m_ready = false;
    bool m_needSubmit = false;
    bool m_dataChanged = false;
    bool m_sceneOverlay = false;
    bool m_windowMoved = false;
    NiPoint3 m_viewerPosition = NiPoint3(0.0f, 0.0f, 0.0f);
    NiPoint3 m_recentrePosition = NiPoint3(0.0f, 0.0f, 0.0f);
    uint32_t m_viewerChunk = 0;
    int32_t m_viewerColumn = 0;
    int32_t m_viewerRow = 0;
    uint32_t m_chunkAtLastRecentre = 0;
    uint32_t m_previousViewerColumn = 0;
    uint32_t m_previousViewerRow = 0;
    // Kept as the terrain manager passes them; nothing here reads them.
    uint32_t m_viewerLocalA = 0;
    uint32_t m_viewerLocalB = 0;
    uint32_t m_chunksAcross = 0;
    uint32_t m_chunksDown = 0;
    std::vector<ChunkMesh> m_chunks;
    uint32_t m_windowColumn = 0;
    uint32_t m_windowRow = 0;
    int32_t m_windowAcross = 0;
    int32_t m_windowDown = 0;
    // Row-major: entry (wr, wc) = wr × windowAcross + wc; null where the grid names no chunk record.
    std::vector<ChunkMesh*> m_window;
};
