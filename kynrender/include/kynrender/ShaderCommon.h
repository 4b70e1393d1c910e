#pragma once

#include "kynrender/SubmittedRoot.h"
#include "kynrender/TextureSetEntry.h"

#include "platform/engine/NiExtraData.h"
#include "platform/engine/NiGeometry.h"
#include "platform/engine/NiMaterial.h"
#include "platform/engine/NiMemPool.h"
#include "platform/engine/NiProperty.h"
#include "platform/engine/NiVisibleArray.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class NiCamera;
class NiFloatExtraData;
class NiCullingProcess;
class NiTexturingProperty;
class ResMgrRequestResourceMsg;

// Base of every shader kind: its techniques as level-of-detail materials, the roots submitted to it per
// render environment, the look it puts on their geometry (material, textures, properties, attributes), and
// the per-frame culling, pass sorting and drawing of that geometry.
class ShaderCommon
{
public:
    // Pass bits.
    static constexpr int32_t PASS_OPAQUE = 1;
    static constexpr int32_t PASS_ALPHA_TEST = 2;
    static constexpr int32_t PASS_FORCED_4 = 4;
    static constexpr int32_t PASS_FORCED_8 = 8;
    static constexpr int32_t PASS_TRANSLUCENT = 16;
    static constexpr int32_t PASS_FORCED_32 = 32;
    static constexpr int32_t PASS_TECHNIQUE = 64;
    static constexpr int32_t PASS_CUSTOM = 128;
    static constexpr int32_t PASS_SCREEN_ELEMENTS = 0x100000;
    static constexpr int32_t PASS_TECHNIQUE_OPAQUE = 0x1000000;
    static constexpr int32_t PASS_TECHNIQUE_ALT = 0x40000000;
    static constexpr int32_t PASS_FORCED = static_cast<int32_t>(0x80000000u);
    static constexpr int32_t kDefaultSupportedPasses = 63;
    static constexpr int32_t kDefaultEnabledPasses = 191;
    // The six drawn passes, in list order.
    static constexpr std::array<int32_t, 6> kDrawnPasses = {1, 2, 4, 8, 16, 32};
    static constexpr int kLevelCount = 4;
    static constexpr int kPassListCount = 7;
    static constexpr const char* kFadeAttribute = "attr_fadeEffectAlphaValue";

    struct VisibleRoot
    {
        NiNodePtr root;
        uint32_t geometryCount = 0;
        uint32_t vertexCount = 0;
        uint32_t triangleCount = 0;
    };
    struct PassCandidate
    {
        int32_t groupKey = 0;
        NiGeometry* geometry = nullptr;
    };
    struct SortEntry
    {
        NiGeometry* geometry = nullptr;
        float distance = 0.0f;
    };
    using RootList = std::vector<std::unique_ptr<SubmittedRoot>>;
    // A geometry's set is asked for every visible geometry in every frame: hashed by address, so that the
    // question reads a bucket and a node instead of a path down a tree of thousands. Asked with any pointer
    // to a geometry; the order of a walk over it means nothing.
    struct GeometryHash
    {
        using is_transparent = void;
        template <class T> size_t operator()(const T& kPointer) const noexcept
        {
            const NiGeometry* pkGeometry = kPointer;
            return std::hash<const NiGeometry*>()(pkGeometry);
        }
    };
    struct GeometryEqual
    {
        using is_transparent = void;
        template <class A, class B> bool operator()(const A& kA, const B& kB) const noexcept
        {
            const NiGeometry* pkA = kA;
            const NiGeometry* pkB = kB;
            return pkA == pkB;
        }
    };
    // Its nodes lie together in the order the geometry came (NiMemPool::For), which is the order of the walk.
    using GeometrySet =
        std::unordered_set<NiGeometryPtr, GeometryHash, GeometryEqual, NiTypePoolAllocator<NiGeometryPtr>>;

    ShaderCommon();
    virtual ~ShaderCommon();
    ShaderCommon(const ShaderCommon&) = delete;
    ShaderCommon& operator=(const ShaderCommon&) = delete;

    // Pass bit to its list index: 1 0, 2 1, 4 2, 8 3, 16 4, 32 5, 64 6, 128 7, 0x100000 8, others 0.
    static int PassIndex(int32_t iPassBit);

    virtual void InitializeDefaults() {}
    virtual void InitializeTextures() {}
    virtual void InitializeAttributes() {}
    virtual void InitializeProperties() {}
    virtual void InitializePassProperties() {}
    virtual void SubmitObjectToShader(NiNode* pkShadedRoot, NiNode* pkDisplayNode, int32_t iKindNumber,
                                      int32_t iEnvironmentId);
    // Takes the kind's look off every root; the roots stay submitted.
    virtual void StripAllObjects();
    virtual void ApplyToObject(NiNode* pkNode);
    virtual void ReapplyAllObjects();
    virtual void OnScreenResize(unsigned int, unsigned int) {}
    virtual void PrepareForRender(int32_t iEnvironmentId, NiCamera* pkCamera, bool bCountStatistics,
                                  bool bRecordVisibleRoots);
    virtual void RenderPass(int32_t iPassBit, NiCamera* pkCamera);
    virtual void RenderPassWithTechnique(int32_t iPassBit, NiCamera* pkCamera, int32_t iTechniqueKind,
                                         const std::vector<NiExtraDataPtr>* pkAttributes,
                                         NiTexturingProperty* pkTexturing);
    virtual void ReservedHook() {}
    virtual void RenderObjectsWithTechnique(NiCamera* pkCamera, NiVisibleArray& kArray,
                                            const std::vector<NiExtraDataPtr>* pkAttributes,
                                            NiTexturingProperty* pkTexturing);
    virtual void UpdateFrame(float fFrameTime);
    virtual void UpdateEnv(float fNearRadius, float fFarRadius, float fThirdRadius, int32_t iEnvironmentId,
                           NiCamera* pkCamera);
    virtual bool RemoveObject(NiNode* pkNode);
    virtual void SetCuller(NiCullingProcess* pkCuller) { culler = pkCuller; }
    virtual void SetVisibleArray(NiVisibleArray* pkArray) { visibleArray = pkArray; }
    // Forgets every root without taking the look off.
    virtual void ClearAllObjects();
    // The first root submitted with the node (by environment, then in the order they came), or null.
    virtual SubmittedRoot* FindObject(NiNode* pkNode);
    // Appends a root to the environment's list: the way every root comes in, so that FindObject knows it.
    SubmittedRoot& AddRoot(int32_t iEnvironmentId, NiNode* pkDisplayNode, NiNode* pkShadedRoot);
    virtual void RenderCustomPass(NiCamera*, int32_t) {}
    virtual void UpdateEnv_SortArray(float fNearRadius, float fFarRadius, float fThirdRadius,
                                     const NiPoint3& kCameraPosition, std::vector<PassCandidate>& kCandidates,
                                     std::vector<std::unique_ptr<NiVisibleArray>>& kLodArrays,
                                     const std::vector<NiPropertyPtr>& kPassProperties, bool bFarthestFirst);
    void UpdateEnv_SortArrayDefault(float fNearRadius, float fFarRadius, float fThirdRadius,
                                    const NiPoint3& kCameraPosition, std::vector<PassCandidate>& kCandidates,
                                    std::vector<std::unique_ptr<NiVisibleArray>>& kLodArrays,
                                    const std::vector<NiPropertyPtr>& kPassProperties, bool bFarthestFirst);
    virtual void OnTextureSetLoaded();
    virtual void SwapMaterialRecursively(NiNode* pkNode, NiMaterial* pkMaterial, int32_t iGroupKey,
                                         int32_t iEnvironmentId);
    virtual void SwapMaterialRecursively_Shadowed(NiNode* pkNode, NiMaterial* pkMaterial,
                                                  NiTexture* pkShadowMap, int32_t iGroupKey,
                                                  int32_t iEnvironmentId);
    virtual void SetShaderMapRecursively(NiNode* pkNode, NiTexture* pkTexture);
    virtual void OnGeometryAttached(NiGeometry&) {}
    virtual void OnGeometryVisible(NiGeometry&) {}
    virtual int32_t GetRenderPass(NiGeometry& kGeometry);
    virtual void ApplyPassProperties(NiGeometry& kGeometry, const std::vector<NiPropertyPtr>& kProperties);
    virtual void RemoveObjectRecursively(NiNode* pkNode);

    void AddTexture(const std::string& kFileName, int32_t iMapIndex, int32_t iEnvironmentId,
                    bool bLoadThroughRenderer, bool bReplaceMap);
    // The first value of a name stays.
    void AddDefaultAttribute(const std::string& kName, NiExtraData* pkValue);
    void AddPassProperty(int32_t iPassBit, NiProperty* pkProperty);
    void RequestResources();
    static void ResMgrCallback_LoadTextureSet(ResMgrRequestResourceMsg* pkRequest);
    void ApplyDefaults(NiGeometry& kGeometry);
    void CreateRenderLists(unsigned int uiLodCount);
    void ReleaseRenderLists();
    NiMaterial* GetMaterial(int iLevel, bool bShadowed) const;
    void InitCleanUp();
    void CullRoot(const SubmittedRoot& kRoot, NiCamera* pkCamera, bool bCountStatistics,
                  bool bRecordVisibleRoots);
    void RecordVisibleRoot(NiNode* pkRoot, const NiVisibleArray& kArray, unsigned int uiStart,
                           bool bCountStatistics);
    // The pass a visible geometry goes to this frame, 0 for none.
    int32_t ChoosePass(NiGeometry& kGeometry);
    // The geometry's fade attribute, null when it has none (or one that is not a number).
    NiFloatExtraData* FindFadeAttribute(const NiGeometry& kGeometry);
    // Switches this kind's wireframe, making or dropping the shared wireframe property.
    void SetWireframe(bool bOn);

    // Render effects of a submitted root.
    void AddEffect(SubmittedRoot& kEntry, std::unique_ptr<RenderEffect> pkEffect);
    bool RemoveEffectsOfType(SubmittedRoot& kEntry, int32_t iType);
    void UpdateEffects(SubmittedRoot& kEntry, float fFrameTime);
    void ApplyEffects(SubmittedRoot& kEntry);

    int32_t kindIndex = -1;
    // Roots come through AddRoot and go through RemoveObject and ClearAllObjects, which FindObject follows.
    std::map<int32_t, RootList> rootsByEnv;
    // Every change to the groups (a geometry in or out, a group emptied or moved) calls GeometryGroupsChanged,
    // so that the group a geometry was found in stands only while they do.
    std::map<int32_t, std::map<int32_t, GeometrySet>> geometryByEnv;
    void GeometryGroupsChanged();
    // The first group (in key order) of the environment's groups that holds the geometry; false when none.
    bool FindGeometryGroup(const std::map<int32_t, GeometrySet>& kGroups, int32_t iEnvironmentId,
                           NiGeometry& kGeometry, int32_t& iGroup) const;
    std::array<std::string, kLevelCount> techniqueNames;
    std::array<std::string, kLevelCount> shadowedTechniqueNames;
    std::array<NiMaterialPtr, kLevelCount> materials;
    std::array<NiMaterialPtr, kLevelCount> shadowedMaterials;
    NiCullingProcess* culler = nullptr;
    NiVisibleArray* visibleArray = nullptr;
    std::vector<VisibleRoot> visibleRoots;
    std::array<std::vector<PassCandidate>, 6> passCandidates;
    std::array<std::vector<std::unique_ptr<NiVisibleArray>>, 6> passLodArrays;
    std::vector<std::vector<SortEntry>> sortScratch;
    bool hasVisibleRoots = false;
    bool enabled = true;
    bool wireframe = false;
    bool dynamicShadows = false;
    bool restrictedMode = false;
    int32_t supportedPasses = kDefaultSupportedPasses;
    int32_t enabledPasses = kDefaultEnabledPasses;
    float lodDistanceSkew = 1.0f;
    bool resourcesRequested = false;
    bool texturesReady = true;
    std::vector<std::unique_ptr<TextureSetEntry>> textureSet;
    std::map<std::string, NiExtraDataPtr> defaultAttributes;
    std::array<NiPropertyPtr, NiProperty::MAX_TYPES> defaultProperties;
    std::array<std::vector<NiPropertyPtr>, kPassListCount> passProperties;

protected:
    // Swaps the kind's first-level material (or its shadowed one) onto the tree of one root.
    void SwapOntoRoot(NiNode* pkShadedRoot, int32_t iEnvironmentId);
    void SwapOntoAllRoots();
    // Requests the next unrequested texture; false when none is left.
    bool RequestNextTexture();
    void DrawPass(int iListIndex, NiCamera* pkCamera);
    void DrawWithTechnique(NiCamera* pkCamera, NiVisibleArray& kArray, int32_t iTechniqueKind,
                           const std::vector<NiExtraDataPtr>* pkAttributes, NiTexturingProperty* pkTexturing);
    void DrawScreenElements();
    // The kind's look on one geometry besides its material: the textures of the environment (and the shadow
    // map for a shadowed walk), the default properties and attributes, then the attach hook.
    // Sorts each scratch list by distance into the LOD array of the same index, equal distances in the order
    // they came.
    void SortBuffer(std::vector<std::unique_ptr<NiVisibleArray>>& kLodArrays, bool bFarthestFirst);
    // Culls every submitted root with the kind's culler, draws it with the materials its geometry carries
    // (or, when one is given, with that material made active on every geometry below the root) and records it
    // in visibleRoots.
    void DrawEveryRootCulled(NiCamera* pkCamera, NiMaterial* pkActiveMaterial = nullptr);
    bool HoldsAnyRoot() const;
    // Writes a global constant of the effect library, uiCount floats.
    static void WriteConstant(const char* pcName, unsigned int uiCount, const float* pfValues);
    void AttachKindLook(NiGeometry& kGeometry, NiTexture* pkShadowMap, bool bShadowed,
                        int32_t iEnvironmentId);

private:
    bool DrawnByAnotherKind(const NiNode& kNode) const;
    void SwapGeometry(NiGeometry& kGeometry, NiMaterial* pkMaterial, NiTexture* pkShadowMap, bool bShadowed,
                      int32_t iGroupKey, int32_t iEnvironmentId);
    void SwapMaterialWalk(NiNode* pkNode, NiMaterial* pkMaterial, NiTexture* pkShadowMap, bool bShadowed,
                          int32_t iGroupKey, int32_t iEnvironmentId);

    // A texture request is out; its completion would find this kind through the request's context.
    bool m_bTextureRequestOut = false;
    // The groups' version: a number no other kind's groups, nor these at another time, ever had.
    uint64_t m_uiGeometryGroupsVersion;
    // FindObject's answers by node (null: none), so that each node effect's start does not walk every root. A
    // node's answer goes when a second root of it comes or one of its roots goes, all of them when the roots
    // are cleared; FindObject walks the roots again for a node it has no answer for.
    std::unordered_map<const NiNode*, SubmittedRoot*> m_kFoundRoots;
    // The last sort of each level-of-detail list of each drawn pass: the entries it was given (geometry and
    // distance, in the order they came) and its keys in order (each the distance above the entry's place).
    // Sorted by distance, equal distances in the order they came.
    struct KeptOrder
    {
        bool farthestFirst = false;
        std::vector<SortEntry> entries;
        std::vector<uint64_t> keys;
    };
    // Takes the new distances of the entries at m_kMovedPlaces into the kept order.
    void MoveKeptEntries(KeptOrder& kOrder, const std::vector<SortEntry>& kScratch);
    std::array<std::vector<KeptOrder>, 6> m_akKeptOrders;
    std::vector<uint32_t> m_kMovedPlaces;
    std::vector<uint8_t> m_kMovedMarks;
    std::vector<uint64_t> m_kMergedKeys;
    std::vector<uint64_t> m_kSortKeys;
};
