/*
 * Gives terrain geometry one of eight tile materials and keeps it grouped for drawing.
 * InitializeDefaults must build the materials first; SubmitObjectToShader then picks one by tile
 * kind, and TerrainWalk applies it down the tree, filing each geometry in geometryByEnv by
 * environment and group key. Keys 0 to 7 mean the lit material of that index and 8 to 15 its debug
 * twin. Removal, reapplying and the debug switch all rely on that mapping, so a geometry's key and
 * active material must change together. UpdateEnv_SortArray puts draw candidates into buckets by
 * group key.
 */
#include "kynrender/TerrainShader.h"

#include "kynrender/RenderMsg10057.h"

#include "RenderProfileScope.h"

#include "client/GetCfgDataMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"
#include "platform/engine/NiAlphaProperty.h"
#include "platform/engine/NiSingleShaderMaterial.h"
#include "platform/engine/NiStencilProperty.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/NiZBufferProperty.h"

#include <string>

namespace
{
// Position matters: the index is the tile kind minus kFirstTileKind and also the lit group key, so
// reordering the table changes which technique a kind gets.
constexpr std::array<const char*, TerrainShader::kTileMaterialCount> kTileTechniques = {
    "TerrainTiledDetail1_noDiffuseMap", "TerrainTiledDetail2_noDiffuseMap",
    "TerrainTiledDetail3_noDiffuseMap", "TerrainTiledDetail4_noDiffuseMap",
    "TerrainTiledDetail1_DiffuseMap",   "TerrainTiledDetail2_DiffuseMap",
    "TerrainTiledDetail3_DiffuseMap",   "TerrainTiledDetail4_DiffuseMap"};
// Has to equal kTileMaterialCount, because ReapplyAllObjects subtracts that count to get from a
// debug key back to its index.
constexpr int32_t kDebugKeyOffset = 8;

NiMaterialPtr Material(const std::string& kName)
{
    return NiSingleShaderMaterial::Create(kName);
}
} // namespace

TerrainShader::TerrainShader()
{
    kindIndex = 1;
}

TerrainShader::~TerrainShader() = default;

void TerrainShader::InitializeDefaults()
{
    supportedPasses = static_cast<int32_t>(0x80000001u);
    enabledPasses = static_cast<int32_t>(0x80000001u);
    // A reload runs this again: the pass-1 list is made afresh, not grown.
    passProperties[static_cast<size_t>(PassIndex(PASS_OPAQUE))].clear();
    auto* pkAlpha = new NiAlphaProperty;
    pkAlpha->SetAlphaBlending(false);
    pkAlpha->SetAlphaTesting(false);
    AddPassProperty(PASS_OPAQUE, pkAlpha);
    auto* pkStencil = new NiStencilProperty;
    pkStencil->SetDrawMode(NiStencilProperty::DRAW_CCW);
    AddPassProperty(PASS_OPAQUE, pkStencil);
    auto* pkDepth = new NiZBufferProperty;
    pkDepth->SetZBufferTest(true);
    pkDepth->SetZBufferWrite(true);
    pkDepth->SetTestFunction(NiZBufferProperty::TEST_LESSEQUAL);
    AddPassProperty(PASS_OPAQUE, pkDepth);

    GetCfgDataMsg kMsg;
    kMsg.cfgData.SetInt32(u"R_TERRAIN_SHADER_QUALITY", 0);
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &kMsg, KYN_MSG_SITE);
    int32_t iQuality = kMsg.cfgData.GetInt32(u"R_TERRAIN_SHADER_QUALITY");
    // Only 1 selects the low techniques below; every other value, negative ones included, builds
    // the full set.
    if (iQuality >= 4)
    {
        iQuality = 2;
    }
    for (size_t i = 0; i < kTileTechniques.size(); ++i)
    {
        const std::string kBase = std::string("Technique_") + kTileTechniques[i];
        if (iQuality == 1)
        {
            tiledMaterials[i] = Material(kBase + "_Low");
            // Low quality uses one material for both tables, so LitMaterial returns the same one
            // with shadows on or off.
            tiledShadowedMaterials[i] = tiledMaterials[i];
        }
        else
        {
            tiledMaterials[i] = Material(kBase);
            tiledShadowedMaterials[i] = Material(std::string("Technique_Shadowed_") + kTileTechniques[i]);
        }
        tiledDebugMaterials[i] = Material(kBase + "_DEBUG");
    }
    CreateRenderLists(32);
}

void TerrainShader::SubmitObjectToShader(NiNode* pkShadedRoot, NiNode* pkDisplayNode, int32_t iKindNumber,
                                         int32_t iEnvironmentId)
{
    if (pkShadedRoot == nullptr)
    {
        return;
    }
    // The root is recorded before the kind is checked, so an object outside the tile range is
    // still added as a root but gets no material swap or group here.
    AddRoot(iEnvironmentId, pkDisplayNode, pkShadedRoot);
    if (iKindNumber < kFirstTileKind || iKindNumber > kLastTileKind)
    {
        return;
    }
    const int i = iKindNumber - kFirstTileKind;
    // Debug view wins over shadows, the same precedence as in CurrentMaterial. Tile index 2 is
    // filed under key 10 here and under key 2 in the other two branches.
    if (debugView)
    {
        SwapMaterialRecursively(pkShadedRoot, tiledDebugMaterials[static_cast<size_t>(i)],
                                i + kDebugKeyOffset, iEnvironmentId);
    }
    else if (dynamicShadows)
    {
        RenderMsg10057 kAsk;
        // Cleared before sending, so an unanswered request reads as no shadow map, a case
        // TerrainWalk handles.
        kAsk.shadowMap = nullptr;
        GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_RENDER, &kAsk, KYN_MSG_SITE);
        SwapMaterialRecursively_Shadowed(pkShadedRoot, tiledShadowedMaterials[static_cast<size_t>(i)],
                                         kAsk.shadowMap, i, iEnvironmentId);
    }
    else
    {
        SwapMaterialRecursively(pkShadedRoot, tiledMaterials[static_cast<size_t>(i)], i, iEnvironmentId);
    }
}

void TerrainShader::SwapMaterialRecursively(NiNode* pkNode, NiMaterial* pkMaterial, int32_t iGroupKey,
                                            int32_t iEnvironmentId)
{
    TerrainWalk(pkNode, pkMaterial, nullptr, false, iGroupKey, iEnvironmentId);
}

void TerrainShader::SwapMaterialRecursively_Shadowed(NiNode* pkNode, NiMaterial* pkMaterial,
                                                     NiTexture* pkShadowMap, int32_t iGroupKey,
                                                     int32_t iEnvironmentId)
{
    TerrainWalk(pkNode, pkMaterial, pkShadowMap, true, iGroupKey, iEnvironmentId);
}

// Visits the children depth first; pkNode itself is never given a material. bShadowed is passed
// apart from pkShadowMap so that a missing map can be told from an unshadowed walk and logged.
void TerrainShader::TerrainWalk(NiNode* pkNode, NiMaterial* pkMaterial, NiTexture* pkShadowMap,
                                bool bShadowed, int32_t iGroupKey, int32_t iEnvironmentId)
{
    if (pkNode == nullptr)
    {
        return;
    }
    for (unsigned int ui = 0; ui < pkNode->GetArrayCount(); ++ui)
    {
        NiAVObject* pkChild = pkNode->GetAt(ui);
        if (auto* pkGeometry = NiDynamicCast<NiGeometry>(pkChild))
        {
            pkGeometry->ApplyAndSetActiveMaterial(pkMaterial);
            auto* pkTexturing =
                static_cast<NiTexturingProperty*>(pkGeometry->GetProperty(NiProperty::TEXTURING));
            if (bShadowed && pkTexturing)
            {
                if (pkShadowMap)
                {
                    pkTexturing->SetShaderMap(0, std::make_unique<NiTexturingProperty::Map>(
                                                     pkShadowMap, 0, NiTexturingProperty::WRAP_S_WRAP_T,
                                                     NiTexturingProperty::FILTER_BILERP));
                }
                else
                {
                    GetKynLogger().Log(
                        u"SwapMaterialRecursively_Shadowed() on terrain shader did not have access "
                        u"to the shadow map, rendering may be inconsistent",
                        2);
                }
            }
            OnGeometryAttached(*pkGeometry);
            // Missing environments and groups are created on the spot, and the stored smart
            // pointer keeps the geometry alive until it is taken out. Submitting it again under
            // the same key adds no second entry.
            geometryByEnv[iEnvironmentId][iGroupKey].insert(NiGeometryPtr(pkGeometry));
            GeometryGroupsChanged();
            pkGeometry->UpdateProperties();
        }
        else if (auto* pkChildNode = NiDynamicCast<NiNode>(pkChild))
        {
            // Another object's model attached under the terrain keeps its own look, and so does what follows.
            if (pkChildNode->GetAttachedObjectRoot())
            {
                // Ends only this node's loop; the caller carries on with its own next child.
                return;
            }
            TerrainWalk(pkChildNode, pkMaterial, pkShadowMap, bShadowed, iGroupKey, iEnvironmentId);
        }
    }
}

NiMaterial* TerrainShader::LitMaterial(int i) const
{
    return dynamicShadows ? tiledShadowedMaterials[static_cast<size_t>(i)]
                          : tiledMaterials[static_cast<size_t>(i)];
}

NiMaterial* TerrainShader::CurrentMaterial(int i) const
{
    return debugView ? tiledDebugMaterials[static_cast<size_t>(i)].data() : LitMaterial(i);
}

// Finds a geometry's tile by comparing its active material with the current mode's eight, not by
// searching the groups. A change of dynamicShadows therefore has to reach the geometry through
// ReapplyAllObjects before removal, or it may match nothing and stay in its group.
void TerrainShader::RemoveObjectRecursively(NiNode* pkNode)
{
    if (pkNode == nullptr)
    {
        return;
    }
    for (unsigned int ui = 0; ui < pkNode->GetArrayCount(); ++ui)
    {
        NiAVObject* pkChild = pkNode->GetAt(ui);
        if (auto* pkGeometry = NiDynamicCast<NiGeometry>(pkChild))
        {
            NiMaterial* pkActive = pkGeometry->GetActiveMaterial();
            for (int i = 0; i < kTileMaterialCount; ++i)
            {
                NiMaterial* pkMaterial = CurrentMaterial(i);
                if (pkActive == nullptr || pkMaterial != pkActive)
                {
                    continue;
                }
                const int32_t iKey = debugView ? i + kDebugKeyOffset : i;
                // Holds a reference while the groups drop theirs, since pkGeometry is still used
                // for RemoveMaterial afterwards.
                NiGeometryPtr spKeep = pkGeometry;
                for (auto& [iEnv, kGroups] : geometryByEnv)
                {
                    auto itGroup = kGroups.find(iKey);
                    if (itGroup != kGroups.end())
                    {
                        itGroup->second.erase(spKeep);
                        GeometryGroupsChanged();
                    }
                }
                pkGeometry->RemoveMaterial(pkMaterial);
                break;
            }
        }
        else if (auto* pkChildNode = NiDynamicCast<NiNode>(pkChild))
        {
            if (pkChildNode->GetAttachedObjectRoot())
            {
                return;
            }
            RemoveObjectRecursively(pkChildNode);
        }
    }
}

// Refreshes materials in place: keys and group membership stay as they are, so a geometry filed
// under a debug key gets the debug material again.
void TerrainShader::ReapplyAllObjects()
{
    for (auto& [iEnv, kGroups] : geometryByEnv)
    {
        for (auto& [iKey, kSet] : kGroups)
        {
            if (iKey < 0 || iKey >= 2 * kTileMaterialCount)
            {
                continue;
            }
            // Key 3 resolves to lit material 3, and key 11 to debug material 11 - 8 = 3.
            NiMaterial* pkMaterial =
                iKey < kTileMaterialCount
                    ? LitMaterial(iKey)
                    : tiledDebugMaterials[static_cast<size_t>(iKey - kTileMaterialCount)].data();
            for (const NiGeometryPtr& spGeometry : kSet)
            {
                spGeometry->RemoveMaterial(spGeometry->GetActiveMaterial());
                // Strips whatever is left from the front, as each removal shortens the list, so
                // that only the new material remains attached.
                while (spGeometry->GetMaterialCount() > 0)
                {
                    spGeometry->RemoveMaterial(spGeometry->GetMaterialAt(0));
                }
                spGeometry->ApplyAndSetActiveMaterial(pkMaterial);
            }
        }
    }
}

// Moves each group between keys k and k + 8 along with its material: for k = 5, switching on takes
// 5 to 13 and switching off brings it back. Changing only one of the two would break
// RemoveObjectRecursively, which derives the key from the material.
void TerrainShader::SetDebugView(bool bOn)
{
    if (bOn == debugView)
    {
        return;
    }
    debugView = bOn;
    for (auto& [iEnv, kGroups] : geometryByEnv)
    {
        for (int k = 0; k < kTileMaterialCount; ++k)
        {
            const int32_t iFrom = bOn ? k : k + kDebugKeyOffset;
            const int32_t iTo = bOn ? k + kDebugKeyOffset : k;
            auto itFrom = kGroups.find(iFrom);
            if (itFrom == kGroups.end())
            {
                continue;
            }
            NiMaterial* pkMaterial =
                bOn ? tiledDebugMaterials[static_cast<size_t>(k)].data() : LitMaterial(k);
            // The source is emptied before kGroups[iTo] may add a group, and itFrom isn't touched
            // after that; the emptied group stays in the map.
            GeometrySet kMoved;
            kMoved.swap(itFrom->second);
            GeometryGroupsChanged();
            GeometrySet& kTo = kGroups[iTo];
            for (const NiGeometryPtr& spGeometry : kMoved)
            {
                spGeometry->ApplyAndSetActiveMaterial(pkMaterial);
                kTo.insert(spGeometry);
            }
        }
    }
}

// The three radii are ignored, so no candidate is dropped for distance here.
void TerrainShader::UpdateEnv_SortArray(float, float, float, const NiPoint3& kCameraPosition,
                                        std::vector<PassCandidate>& kCandidates,
                                        std::vector<std::unique_ptr<NiVisibleArray>>& kLodArrays,
                                        const std::vector<NiPropertyPtr>& kPassProperties,
                                        bool bFarthestFirst)
{
    RenderProfileScope kScope("UpdateEnv_SortArray");
    for (const PassCandidate& kCandidate : kCandidates)
    {
        // Keys index sortScratch directly, so one outside its size is skipped and gets no pass
        // properties either.
        if (kCandidate.groupKey < 0 || static_cast<size_t>(kCandidate.groupKey) >= sortScratch.size())
        {
            continue;
        }
        NiGeometry& kGeometry = *kCandidate.geometry;
        // Measured to the near side of the bound: an origin 100 away with radius 30 gives 70, and
        // the value turns negative once the camera is closer than the radius.
        const float fDistance = (kGeometry.GetWorldTranslate() - kCameraPosition).Length() -
                                kGeometry.GetWorldBound().GetRadius();
        sortScratch[static_cast<size_t>(kCandidate.groupKey)].push_back({&kGeometry, fDistance});
        ApplyPassProperties(kGeometry, kPassProperties);
    }
    SortBuffer(kLodArrays, bFarthestFirst);
}
