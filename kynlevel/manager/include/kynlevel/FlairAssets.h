#pragma once

#include "kynlevel/FlairChunk.h"
#include "kynlevel/FlairInstance.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/NiTriShape.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class BaseMessage;
class KYNInterfaceTable;
class ResMgrRequestResourceMsg;
class TerrainManager;
struct TerrainChunk;

// The terrain's flair: the painted decoration of every chunk's flair list, each type drawn from one textured
// mesh of its model and batched into as few meshes per chunk and base texture as 16-bit counts allow, all
// under one node "Flair". The game shows the 3 × 3 chunks around the viewer and builds a chunk's batches
// once; the world editor shows 7 × 7 and rebuilds them on every change.
class FlairAssets
{
public:
    // A batch stays below these so that its counts fit in 16 bits.
    static constexpr uint32_t kBufferLimit = 65535;
    static constexpr int32_t kFlairShader = 9;

    FlairAssets(KYNInterfaceTable& table, TerrainManager& owner);
    virtual ~FlairAssets();
    FlairAssets(const FlairAssets&) = delete;
    FlairAssets& operator=(const FlairAssets&) = delete;

    // The chunk count and grid.
    virtual void Init(uint32_t count, uint32_t across, uint32_t down);
    virtual void UnInit();
    // The chunk's record already holds its flair list.
    virtual void SetChunk(uint32_t index, const TerrainChunk& chunk);
    virtual void ReloadChunk(uint32_t index, const TerrainChunk& chunk);
    // Every chunk of the terrain has arrived.
    virtual void SetActive(bool ready);
    // The terrain under the chunk was edited: the instances take the new ground height (editor only).
    virtual void SetDirty(uint32_t index);
    // Re-tints the flair by the terrain's shadow values (editor only; darkens again each time).
    virtual void UpdateFlairToShadow();
    // The chunk, the cell (zi, then xi) and the viewer.
    virtual void SetViewerPosition(uint32_t index, uint32_t localA, uint32_t localB,
                                   const NiPoint3& position);
    virtual void SetEditorMode(bool editor);
    // Hides the flair node without taking it from the renderer (the lighting bake).
    virtual void SetShown(bool shown);
    virtual void ToggleRendering();
    virtual void Run(float frameTime);

    // The resource manager's completion of a model request.
    static void FlairAssetLoadedCallback(ResMgrRequestResourceMsg* request);
    void OnFlairAssetLoaded(NiAVObject* model, uint32_t flairId);
    // True when the models of every flair type painted on the chunk lie in the folder, or with an empty
    // folder in the folder of the type with the lowest id.
    bool CheckFlairInProperSet(uint32_t index, const std::u16string& folder);

    // Read by the tests and the world editor.
    NiNode* GetFlairNode() const { return m_flairNode; }
    const FlairChunk* GetChunk(uint32_t index) const;
    const std::vector<uint32_t>& GetCurrentChunks() const { return m_currentChunks; }
    bool IsVisible() const { return m_visible; }
    bool AreAssetsLoaded() const { return m_assetsLoaded; }
    NiTriShape* GetTemplate(uint32_t flairId) const;
    uint32_t GetBatchKey(uint32_t flairId) const;

protected:
    // For stand-ins that replace every operation.
    FlairAssets() = default;

private:
    void UpdateRender(bool editor);
    void CreateRenderBufferBlock(FlairChunk& chunk);
    void CalculateRenderBufferSizes(FlairChunk& chunk);
    void CreateRenderBuffer(FlairChunk& chunk, uint32_t key, uint32_t vertices, uint32_t triangles);
    void AppendRenderBuffer(FlairChunk& chunk, uint32_t key, const FlairInstance& instance,
                            const NiTriShape& source);
    void SubmitRenderMesh(bool on);
    NiNodePtr MakeFlairNode() const;
    static void ReleaseBatches(FlairChunk& chunk);
    static bool HoldsType(const std::vector<uint8_t>& list, uint32_t flairId);
    void LoadAllFlairAsset();
    void LoadFlairAsset(uint32_t flairId);
    void RequestModel(uint32_t flairId, const std::u16string& asset);
    // A type that will never have a model counts as arrived, so that the others still show.
    void CountArrival();
    NiTriShapePtr FlairAssetParseNode(NiAVObject* root, uint32_t flairId, NiTexturingPropertyPtr& texturing);
    bool Send(int32_t interfaceId, BaseMessage& message) const;

    KYNInterfaceTable* m_table = nullptr;
    TerrainManager* m_owner = nullptr;
    uint32_t m_chunkCount = 0;
    uint32_t m_chunksAcross = 0;
    uint32_t m_chunksDown = 0;
    bool m_terrainReady = false;
    bool m_editorMode = false;
    bool m_visible = true;
    bool m_dirty = false;
    bool m_gridMoved = false;
    NiPoint3 m_recentrePosition = NiPoint3(0.0f, 0.0f, 0.0f);
    NiPoint3 m_viewerPosition = NiPoint3(0.0f, 0.0f, 0.0f);
    uint32_t m_viewerChunk = 0;
    uint32_t m_builtChunk = 0;
    int32_t m_viewerColumn = 0;
    int32_t m_viewerRow = 0;
    std::vector<uint32_t> m_currentChunks;
    NiNodePtr m_flairNode;
    std::vector<FlairChunk> m_chunks;
    bool m_assetsLoaded = false;
    int32_t m_assetsLoadedCount = 0;
    std::map<uint32_t, NiAVObjectPtr> m_flairModels;
    // Types whose model can still arrive; a late or repeated completion of any other is ignored.
    std::set<uint32_t> m_awaited;
    std::map<uint32_t, NiTriShapePtr> m_flairTemplates;
    std::map<uint32_t, NiTexturingPropertyPtr> m_batchTextures;
    std::map<std::string, std::vector<uint32_t>> m_flairByTexture;
    std::map<uint32_t, uint32_t> m_batchKeyOfFlair;
};
