#pragma once

#include "kynlevel/FlairAssets.h"
#include "kynlevel/HeightFieldChunk.h"
#include "kynlevel/TerrainChunk.h"
#include "platform/engine/NiPixelData.h"
#include "platform/engine/NiPoint3.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class KYNInterfaceTable;
class LevelGetTerrainBoundsMsg;
class LevelInitTerrainChunksMsg;
class LevelLoadTerrainChunkMsg;
class LevelMsg7060;
class LevelMsg7129;
class LevelSetHeightFieldChunkMsg;
class LevelSetTerrainChunkInfoMsg;
class LevelTerrainDirty;
class NiCamera;
class QMMsg7134;

// The zone's height-field terrain: a grid of chunks assembled from the terrain loader's messages, handed to
// physics world 0, to the chunk meshes and to the flair, and asked for height, normal, surface, shadow and
// scene by the whole client. Chunk index = grid row × chunksAcross + column; the next column continues along
// z, the next grid row along x. Until every chunk has arrived every query gives its not-found answer.
class TerrainManager
{
public:
    static constexpr float kNoHeight = 0.0f;
    static constexpr int32_t kNoSurfaceType = 1;
    static constexpr uint8_t kNoShadow = 255;
    static constexpr uint8_t kNoScene = 255;

    explicit TerrainManager(KYNInterfaceTable& table, std::unique_ptr<HeightFieldChunk> chunkMeshes = nullptr,
                            std::unique_ptr<FlairAssets> flair = nullptr);
    ~TerrainManager();
    TerrainManager(const TerrainManager&) = delete;
    TerrainManager& operator=(const TerrainManager&) = delete;

    // Assembly (7001, 7002, 7003) and replacement (7128, 7129, 7012).
    void InitTerrainChunks(LevelInitTerrainChunksMsg& message);
    void SetHeightField_Chunk(LevelSetHeightFieldChunkMsg& message);
    void SetTerrainChunkInfo(LevelSetTerrainChunkInfoMsg& message);
    void LoadTerrainChunk(LevelLoadTerrainChunkMsg& message);
    void ReplaceTerrainChunkMaps(LevelMsg7129& message);
    void ClearTerrain();
    void FreeChunk(uint32_t index);
    void FreeChunkLodTables(uint32_t index);
    void AllocateLodVertexMasks(uint32_t index);
    void RefreshLodTables(uint32_t index);

    // The physics world's height-field table (9003, 9004, 9002).
    void SetPhysicsHeightFieldWorld();
    void SetPhysicsHeightField(const LevelSetHeightFieldChunkMsg& message);
    void UpdatePhysicsHeightField(uint32_t index);
    void ClearPhysicsHeightFieldWorld();

    void SetEditorActive(bool active);
    void SetViewerPosition(const NiPoint3& position);
    void ShowSceneOverlay(bool on);
    void SetFlairShown(bool shown);
    void ToggleFlairRendering();
    void ForceUpdateTerrain(LevelTerrainDirty& message);
    void UpdateShadowMapFromBlendAlpha(uint32_t index);
    void RefreshAllShadowMaps();
    // The chunk meshes' three level-of-detail distances.
    void SetLODDistances(int32_t near, int32_t middle, int32_t far);
    void Run();

    // The world editor's light tools, which its terrain tool calls. The shadow bake renders a chunk's shadows
    // from the sun into its blend alpha and goes on with the next chunk when asked; the lighting bake
    // measures sky and sun visibility for one blend texel per request and posts the next; the other three
    // set, recombine or resize a chunk's blend map.
    void HandleBakeShadows(const QMMsg7134& request);
    void HandleBakeLighting(const QMMsg7134& request);
    void BakeLighting(uint32_t index, uint32_t column, uint32_t row, float sunWeight, float skyWeight);
    void SetChunkLightValue(uint32_t index, float value);
    void CombineBakedLight(uint32_t index, float sunWeight, float skyWeight, float offset);
    void ResizeBlendMap(uint32_t index, uint32_t size);
    // 7135: the next lighting step that is not forced ends its chain.
    void RequestBakeStop() { m_bakeStopRequested = true; }
    bool IsBakeStopRequested() const { return m_bakeStopRequested; }
    // The stored bake terms of a chunk, one per blend texel; empty before its first lighting bake.
    const std::vector<float>& GetBakedSunLight(uint32_t index) const;
    const std::vector<float>& GetBakedSkyLight(uint32_t index) const;

    // Locators: a chunk index, chunkCount for none; the cells and texels are clamped into their chunk.
    uint32_t FindChunk(float x, float z, uint32_t* xi = nullptr, uint32_t* zi = nullptr) const;
    uint32_t FindSceneMapTexel(float x, float z, uint32_t& xi, uint32_t& zi) const;
    uint32_t FindColourMapTexel(float x, float z, uint32_t& xi, uint32_t& zi) const;
    uint32_t FindBlendMapTexel(float x, float z, uint32_t& xi, uint32_t& zi) const;
    std::vector<uint32_t> GetChunksInSquare(float x, float z, float r) const;
    bool GetNeighbourChunkR(uint32_t index, uint32_t& neighbour) const;
    bool GetNeighbourChunkD(uint32_t index, uint32_t& neighbour) const;
    bool GetNeighbourChunkDR(uint32_t index, uint32_t& neighbour) const;

    // True when the ray met the terrain; the point is written into the message.
    bool GetMouseRayCollision(LevelMsg7060& message, bool editorRay);
    float GetHeightAt(float x, float z) const;
    NiPoint3 GetNormalAt(float x, float z) const;
    int32_t GetTerrainTextureSurfaceType(float x, float z) const;
    uint8_t GetShadowValueAt(float x, float z) const;
    uint8_t GetSceneIndexAt(float x, float z) const;
    // The extent and the chunk grid; the grid is 0 by 0 while the terrain is incomplete.
    void GetTerrainBounds(LevelGetTerrainBoundsMsg& message) const;
    // 500000 and -500000 when no chunk holds a sample.
    void GetHeightRange(float& minHeight, float& maxHeight) const;

    // A Wavefront OBJ text of every chunk's samples, in baseName + ".obj"; false when it could not be
    // written.
    bool ExportObj(const std::string& baseName) const;
    // The same text into an open stream; false when a write failed.
    bool WriteObj(FILE* file) const;

    // Every expected chunk has arrived.
    bool IsComplete() const { return m_complete; }
    uint32_t GetChunkCount() const { return m_chunkCount; }
    uint32_t GetChunksReceived() const { return m_chunksReceived; }
    // Null for an index outside the table.
    const TerrainChunk* GetChunk(uint32_t index) const;
    // For the world editor's brushes, which edit a chunk in place and then send 7041.
    TerrainChunk* GetChunk(uint32_t index);
    HeightFieldChunk& GetChunkMeshes() { return *m_chunkMeshes; }
    FlairAssets& GetFlair() { return *m_flair; }

private:
    enum class TexelMap
    {
        Scene,
        Colour,
        Blend,
    };

    uint32_t FindMapTexel(float x, float z, TexelMap map, uint32_t& xi, uint32_t& zi) const;
    // The chunk record a loader message names, or null (logged) for a message with no table or a bad index.
    TerrainChunk* ChunkOfMessage(int64_t index, const char16_t* what);
    bool AcceptHeightField(LevelSetHeightFieldChunkMsg& field, uint32_t sceneSide, const char16_t* what);
    void InstallChunkMaps(TerrainChunk& chunk, LevelSetTerrainChunkInfoMsg& message);
    void CopyLodTablesBack(uint32_t index);
    // The chunk under a point with a blend map, and its blend texel t by truncation; null for none.
    const TerrainChunk* FindPointTexel(float x, float z, size_t& t) const;
    void SendPhysicsHeightField(uint32_t index, const std::vector<float>& heights, float originX,
                                float originZ, uint32_t samplesPerRow, uint32_t rows, float spacing);
    void SendToLevel(class BaseMessage& message);
    // Renders the kind from the camera into a pixel buffer of side × side (kind 2 with the shadow texture
    // seen from its camera).
    NiPixelDataPtr RenderView(NiCamera* camera, int32_t kind, uint32_t side, const std::u16string& imageName,
                              NiTexturingProperty* shadow = nullptr, NiCamera* shadowCamera = nullptr);
    // The light direction of the environment showing now (7140) or at the end of its transitions (7141).
    NiPoint3 SunDirection(bool target);
    void SendBakeDoneNotice(uint32_t index);
    void PostBakeStep(std::unique_ptr<QMMsg7134> step);
    // The end of a shadow-bake step: the notice and shadow copy for a baked chunk, then the next chunk's
    // request.
    void ContinueShadowChain(const QMMsg7134& request, bool baked);
    bool SendToPhysics(class BaseMessage& message);
    void HandleTerrainComplete();
    // Sorts the chunks into bins over the terrain bounds, so that FindChunk tests only the chunks near a
    // point.
    void BuildChunkBins();
    size_t BinOf(float x, float z) const;

    KYNInterfaceTable& m_table;
    bool m_complete = false;
    uint32_t m_chunkCount = 0;
    uint32_t m_chunksAcross = 0;
    uint32_t m_chunksDown = 0;
    std::vector<TerrainChunk> m_chunks;
    uint32_t m_chunksReceived = 0;
    float m_minX = 0.0f;
    float m_minZ = 0.0f;
    float m_maxX = 0.0f;
    float m_maxZ = 0.0f;
    std::unique_ptr<HeightFieldChunk> m_chunkMeshes;
    std::unique_ptr<FlairAssets> m_flair;
    // Per chunk, one float per blend texel; made on first use by the lighting bake.
    std::vector<std::vector<float>> m_bakedSunLight;
    std::vector<std::vector<float>> m_bakedSkyLight;
    bool m_bakeStopRequested = false;
    // Per bin, in ascending order, every chunk whose box (with the edge slack) reaches into it: the first of
    // them that holds a point is the first of all chunks that does.
    uint32_t m_binsX = 0;
    uint32_t m_binsZ = 0;
    float m_binSizeX = 0.0f;
    float m_binSizeZ = 0.0f;
    std::vector<std::vector<uint32_t>> m_chunkBins;
};
