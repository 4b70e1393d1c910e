#pragma once

#include "kynrender/ShaderCommon.h"

#include <array>
#include <cstdint>
#include <string>

// Base of the brick kinds: every geometry is classified into one of eight variants (vertex colours, base
// map, skinning), each with its own four quality levels and shadow-receiving names, and is filed, sorted
// and drawn per variant and level-of-detail slot.
class BRIKShaderCommon : public ShaderCommon
{
public:
    static constexpr int kVariantCount = 8;
    static constexpr int kSlotCount = 4;
    static constexpr const char* kBrickColorAttribute = "attr_brickColor";

    using LevelNames = std::array<std::string, kLevelCount>;
    using VariantNames = std::array<LevelNames, kVariantCount>;

    // The technique sets of the family, by the name of the set.
    enum class NameSet
    {
        Standard,
        FadeUp,
        FrontEnd,
        Glow,
        Grayscale,
        Emissive,
        ShinyGlint,
        NoAmbient,
        AnimUV,
        NonUniformScale,
        Item,
        ItemGlow,
        FaceCreate,
        VertexFog,
        NL,
        Darkling,
        DarklingNonDecal,
        DarklingSpecular,
        AlphaAnim,
        InsideBubble,
    };
    enum class ShadowedSet
    {
        None,
        Standard,
        Item,
    };
    // The four texture sets the kinds register.
    enum class TextureSet
    {
        None,
        T1,
        T2,
        T3,
        T4,
    };

    struct VariantTechniqueBlock
    {
        LevelNames names;
        LevelNames shadowedNames;
        std::array<NiMaterialPtr, kSlotCount> materials;
        std::array<NiMaterialPtr, kSlotCount> shadowedMaterials;
    };

    BRIKShaderCommon();
    ~BRIKShaderCommon() override;

    // 4 with vertex colours, plus 2 with a base map, plus 1 when skinned.
    static int GeometryVariant(const NiGeometry& kGeometry);
    // The names of a set, variant by variant and level by level (empty where the set has none).
    static VariantNames TechniqueNameSet(NameSet eSet);
    // The level-0 shadow-receiving names of a set.
    static std::array<std::string, kVariantCount> ShadowedNameSet(ShadowedSet eSet);

    void InitializeDefaults() override;
    virtual void InitializeTechniqueNames() = 0;
    virtual void FillMissingVariantTechniques();
    void SwapMaterialRecursively(NiNode* pkNode, NiMaterial* pkMaterial, int32_t iGroupKey,
                                 int32_t iEnvironmentId) override;
    void SwapMaterialRecursively_Shadowed(NiNode* pkNode, NiMaterial* pkMaterial, NiTexture* pkShadowMap,
                                          int32_t iGroupKey, int32_t iEnvironmentId) override;
    void UpdateEnv_SortArray(float fNearRadius, float fFarRadius, float fThirdRadius,
                             const NiPoint3& kCameraPosition, std::vector<PassCandidate>& kCandidates,
                             std::vector<std::unique_ptr<NiVisibleArray>>& kLodArrays,
                             const std::vector<NiPropertyPtr>& kPassProperties, bool bFarthestFirst) override;
    void OnGeometryAttached(NiGeometry& kGeometry) override;
    void OnGeometryVisible(NiGeometry& kGeometry) override;
    int32_t GetRenderPass(NiGeometry& kGeometry) override;

    // Variant 0 is ShaderCommon's own row, so its operations see the plain variant.
    LevelNames& Names(int iVariant);
    LevelNames& ShadowedNames(int iVariant);
    std::array<NiMaterialPtr, kSlotCount>& Materials(int iVariant);
    std::array<NiMaterialPtr, kSlotCount>& ShadowedMaterials(int iVariant);

    std::array<VariantTechniqueBlock, kVariantCount - 1> variantBlocks;
    // Entry slot x 8 + variant.
    std::array<NiMaterialPtr, kSlotCount * kVariantCount> variantMaterials;

protected:
    // Writes a set (and its shadowed set) into the eight blocks.
    void UseNameSet(NameSet eSet, ShadowedSet eShadowed = ShadowedSet::None);
    void AddTextureSet(TextureSet eSet);
    void AddShadowTerrainAttribute();
    void AddItemColorAttribute();
    void AddFogColorAttribute();
    void AddNonUniformScaleAttribute();
    // Runs the kind's texture, attribute and pass-property bodies; a kind's constructor calls it, then sets
    // its index.
    void RunKindInitializers(int32_t iKindIndex);

private:
    void SwapBrickWalk(NiNode* pkNode, NiTexture* pkShadowMap, bool bShadowed, int32_t iEnvironmentId);
};
