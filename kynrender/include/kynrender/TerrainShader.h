#pragma once

#include "kynrender/ShaderCommon.h"

#include <array>
#include <cstdint>

// The terrain tiles of a zone: eight materials chosen by the tile's terrain kind id (98 to 105), in plain,
// shadow-receiving and debug-view sets, each drawn from a render list of its own.
class TerrainShader final : public ShaderCommon
{
public:
    static constexpr int32_t kFirstTileKind = 98;
    static constexpr int32_t kLastTileKind = 105;
    static constexpr int kTileMaterialCount = 8;

    TerrainShader();
    ~TerrainShader() override;

    void InitializeDefaults() override;
    void SubmitObjectToShader(NiNode* pkShadedRoot, NiNode* pkDisplayNode, int32_t iKindNumber,
                              int32_t iEnvironmentId) override;
    // The terrain keeps its materials while the effect library reloads.
    void StripAllObjects() override {}
    void ReapplyAllObjects() override;
    void UpdateEnv_SortArray(float fNearRadius, float fFarRadius, float fThirdRadius,
                             const NiPoint3& kCameraPosition, std::vector<PassCandidate>& kCandidates,
                             std::vector<std::unique_ptr<NiVisibleArray>>& kLodArrays,
                             const std::vector<NiPropertyPtr>& kPassProperties, bool bFarthestFirst) override;
    void SwapMaterialRecursively(NiNode* pkNode, NiMaterial* pkMaterial, int32_t iGroupKey,
                                 int32_t iEnvironmentId) override;
    void SwapMaterialRecursively_Shadowed(NiNode* pkNode, NiMaterial* pkMaterial, NiTexture* pkShadowMap,
                                          int32_t iGroupKey, int32_t iEnvironmentId) override;
    void RemoveObjectRecursively(NiNode* pkNode) override;

    // Switches every recorded tile between its plain (or shadowed) material and its debug one.
    void SetDebugView(bool bOn);

    std::array<NiMaterialPtr, kTileMaterialCount> tiledMaterials;
    std::array<NiMaterialPtr, kTileMaterialCount> tiledShadowedMaterials;
    std::array<NiMaterialPtr, kTileMaterialCount> tiledDebugMaterials;
    bool debugView = false;

private:
    void TerrainWalk(NiNode* pkNode, NiMaterial* pkMaterial, NiTexture* pkShadowMap, bool bShadowed,
                     int32_t iGroupKey, int32_t iEnvironmentId);
    // The material a tile of slot i carries in the present mode.
    NiMaterial* CurrentMaterial(int i) const;
    NiMaterial* LitMaterial(int i) const;
};
