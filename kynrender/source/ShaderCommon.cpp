/*
 * Puts a kind's materials, textures and defaults on the geometry below submitted roots, then
 * culls, sorts and draws it. SubmitObjectToShader stores a root and, once the textures are in,
 * swaps the look onto its tree and files the geometry in geometryByEnv. In a frame InitCleanUp
 * empties the lists, PrepareForRender fills passCandidates, UpdateEnv sorts those into
 * passLodArrays, and the RenderPass methods draw the arrays, each step using what the one before
 * left. CreateRenderLists has to run before the sort, which needs its arrays. UpdateFrame runs the
 * roots' effects, which may move a node to another kind and back.
 */
#include "kynrender/ShaderCommon.h"

#include "kynrender/ShaderManager.h"
#include "kynrender/ShaderObjectData.h"

#include "NodePrefetch.h"
#include "RenderProfileScope.h"

#include "client/GetCfgDataMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynresmgr2/ResMgrCancelRequestMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "platform/engine/NiAlphaProperty.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiCullingProcess.h"
#include "platform/engine/NiFloatExtraData.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiScreenElements.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/NiTriShape.h"
#include "platform/engine/NiTriStrips.h"
#include "platform/physics/hkpQueryEdits.h"
#include "platform/physics/hkpRayEpoch.h"

#include <algorithm>
#include <atomic>
#include <bit>

namespace
{
// Shadow-receiving materials need the shadow map, which exists only above this setting.
constexpr float kDynamicShadowThreshold = 0.1f;
constexpr unsigned int kLodArrayGrowth = 32;
constexpr size_t kScratchRoom = 128;
constexpr size_t kScratchRoomPerFrame = 32;
// How far ahead the pass sort asks for a candidate geometry's lines, and for its property state.
constexpr size_t kSortGeometryAhead = 12;
constexpr size_t kSortStateAhead = 6;
// Fade look-ups kept beyond twice the geometry a kind holds before they are all dropped.

// Every geometry below the node, whatever the marks of the nodes on the way.
void SetActiveMaterialBelow(NiAVObject* pkObject, NiMaterial* pkMaterial)
{
    // A geometry ends the descent and a node hands the material on to its children. Unlike
    // SwapMaterialWalk this also enters separately submitted branches, and it files nothing in
    // geometryByEnv.
    if (auto* pkGeometry = NiDynamicCast<NiGeometry>(pkObject))
    {
        pkGeometry->ApplyAndSetActiveMaterial(pkMaterial);
    }
    else if (auto* pkNode = NiDynamicCast<NiNode>(pkObject))
    {
        for (unsigned int ui = 0; ui < pkNode->GetArrayCount(); ++ui)
        {
            if (NiAVObject* pkChild = pkNode->GetAt(ui))
            {
                SetActiveMaterialBelow(pkChild, pkMaterial);
            }
        }
    }
}

bool IsHardwareSkinned(const NiGeometry& kGeometry)
{
    return kGeometry.GetSkinInstance() != nullptr;
}

// Only kinds 2 to 96 can draw a node; an effect naming no such kind leaves the node in its own.
bool MovesToKind(const RenderEffect& kEffect)
{
    // Both halves matter: an effect can ask for a switch and still name a kind that GetShaderKind
    // does not find. AddEffect and RemoveEffectsOfType then leave the node in its base kind.
    return kEffect.switchesShader && GetShaderKind(kEffect.GetShaderID()) != nullptr;
}

// Made once: the name is longer than a short string, and every visible geometry looks it up each frame.
const std::string& FadeAttributeName()
{
    static const std::string s_kName(ShaderCommon::kFadeAttribute);
    return s_kName;
}

bool HidesRoot(const SubmittedRoot& kEntry)
{
    // A root with no display node has nothing that could hide it, so it counts as shown.
    return kEntry.displayNode && kEntry.displayNode->GetAppCulled();
}

// The cull's walk reads each root's entry and the record it keeps, and the node only of a root it may draw:
// the entry is asked for sixteen roots ahead, its record eight ahead, and four ahead the node of a root whose
// record says this kind draws it (NodePrefetch.h). The helper is inlined by force: a call of a function that
// only asks for memory counts as one without effect, and the compiler dropped it whole.
[[gnu::always_inline]] inline void PrefetchCullAhead(const ShaderCommon::RootList& kRoots, size_t i,
                                                     int32_t iKind)
{
    // Each distance has its own bounds test, so the steps run out one after another. With 20 roots
    // the entry is asked for up to i = 3 and the record up to i = 11.
    constexpr size_t kCullEntryAhead = 16;
    constexpr size_t kCullRecordAhead = 8;
    if (i + kCullEntryAhead < kRoots.size())
    {
        // Only the pointer is taken from the list, and the addresses below are computed from it.
        // Reading a field of the entry here would wait for the very line that is being asked for.
        const SubmittedRoot* pkEntry = kRoots[i + kCullEntryAhead].get();
        __builtin_prefetch(pkEntry);
        // The kept cull lies in the entry's later lines.
        const char* pcKept = reinterpret_cast<const char*>(&pkEntry->keptCull);
        __builtin_prefetch(pcKept);
        __builtin_prefetch(pcKept + 64);
    }
    if (i + kCullRecordAhead < kRoots.size())
    {
        __builtin_prefetch(kRoots[i + kCullRecordAhead]->PeekKeptRecord());
    }
    if (i + NodePrefetch::kNodeAhead < kRoots.size())
    {
        const SubmittedRoot& kAhead = *kRoots[i + NodePrefetch::kNodeAhead];
        const ShaderObjectData* pkRecord = kAhead.PeekKeptRecord();
        // The same kind and mode tests that CullRoot makes, so a root it will pass over does not
        // cost a fetch of its node. Without a kept record nothing rules the root out, and its node
        // is asked for.
        if (pkRecord == nullptr || (pkRecord->m_iCurrentKind == iKind &&
                                    pkRecord->GetCullMode() != ShaderObjectData::CULL_NOT_DRAWN))
        {
            NodePrefetch::Node(kAhead.shadedRoot);
        }
        // PrepareForRender reads the display node only through HidesRoot, and only while an effect
        // is in force. A display node that is also the shaded root is left to the request above.
        if (kAhead.effectActive && kAhead.displayNode != kAhead.shadedRoot)
        {
            NodePrefetch::Node(kAhead.displayNode);
        }
    }
}

// The frame's effects walk reads less of a root than the culling walk, and reads it in a longer chain: the
// entry, then its effects list, nodes and record, then the effects, then what each effect reads beyond
// itself (RenderEffect::readAhead). Each step is asked for a few roots ahead of the next, so that every read
// of a root finds its line already on the way. A root without effects is read for its hidden flag only until
// one root was found shown, and never beyond its entry after that.
constexpr size_t kEffectEntryAhead = 16;
constexpr size_t kEffectListAhead = 8;
constexpr size_t kEffectObjectAhead = 6;
constexpr size_t kEffectAhead = 4;
constexpr size_t kEffectReadsAhead = 2;
// No run of lines an effect names is asked for beyond this.
constexpr uint32_t kEffectLinesMost = 8;

// Root 20 shows the chain: its entry is asked for at i = 4, its effects list at i = 12, the effect
// objects at i = 14, their further lines at i = 16 and what they read elsewhere at i = 18. The
// distances must keep falling in this order, because each step reads what an earlier one fetched.
[[gnu::always_inline]] inline void PrefetchEffectRootsAhead(const ShaderCommon::RootList& kRoots, size_t i,
                                                            bool bAnyShown)
{
    const size_t uiCount = kRoots.size();
    // A root without effects is read no further than its entry.
    auto runs = [](const SubmittedRoot& kRoot) { return !kRoot.effects.empty(); };
    if (i + kEffectEntryAhead < uiCount)
    {
        __builtin_prefetch(kRoots[i + kEffectEntryAhead].get());
    }
    if (i + kEffectListAhead < uiCount)
    {
        const SubmittedRoot& kAhead = *kRoots[i + kEffectListAhead];
        const bool bRuns = runs(kAhead);
        if (bRuns)
        {
            __builtin_prefetch(kAhead.effects.data());
            NodePrefetch::Node(kAhead.shadedRoot);
        }
        // Mirrors UpdateFrame, which calls HidesRoot for a root with effects, but for one without
        // effects only until bAny is set. If the condition there changes, this one should follow.
        if (kAhead.displayNode != kAhead.shadedRoot && (!bAnyShown || bRuns))
        {
            NodePrefetch::Node(kAhead.displayNode);
        }
    }
    if (i + kEffectObjectAhead < uiCount)
    {
        // The effects themselves, and the line with the count of lines each reads, which the next step reads.
        const SubmittedRoot& kAhead = *kRoots[i + kEffectObjectAhead];
        for (const std::unique_ptr<RenderEffect>& pkEffect : kAhead.effects)
        {
            __builtin_prefetch(pkEffect.get());
            __builtin_prefetch(&pkEffect->linesRead);
        }
    }
    if (i + kEffectAhead < uiCount)
    {
        const SubmittedRoot& kAhead = *kRoots[i + kEffectAhead];
        if (runs(kAhead))
        {
            NodePrefetch::Record(kAhead.shadedRoot);
            for (const std::unique_ptr<RenderEffect>& pkEffect : kAhead.effects)
            {
                const char* pcEffect = reinterpret_cast<const char*>(pkEffect.get());
                // The count is in lines of 64 bytes from the start of the effect. A count of 12 is
                // cut to 8, so at most 512 bytes of one effect are asked for.
                for (uint32_t uiLine = 0; uiLine < pkEffect->linesRead && uiLine < kEffectLinesMost; ++uiLine)
                {
                    __builtin_prefetch(pcEffect + 64 * uiLine);
                }
            }
        }
    }
    if (i + kEffectReadsAhead < uiCount && runs(*kRoots[i + kEffectReadsAhead]))
    {
        for (const std::unique_ptr<RenderEffect>& pkEffect : kRoots[i + kEffectReadsAhead]->effects)
        {
            for (const RenderEffect::ReadAhead& kRun : pkEffect->readAhead)
            {
                const char* pcAt = static_cast<const char*>(kRun.at);
                // A run may have a null address, and then nothing is asked for. The limit holds
                // for each run by itself, not for the effect as a whole.
                for (uint32_t uiLine = 0; pcAt && uiLine < kRun.lines && uiLine < kEffectLinesMost; ++uiLine)
                {
                    __builtin_prefetch(pcAt + 64 * uiLine);
                }
            }
        }
    }
}
} // namespace

// Ends the effects in list order. For a switching effect the tree is restored before Shutdown,
// while the effect still exists. The restore can reach back into the kind that held this root,
// which is why RemoveObject, ClearAllObjects and the destructor of ShaderCommon take the entry out
// of rootsByEnv before they destroy it.
SubmittedRoot::~SubmittedRoot()
{
    for (std::unique_ptr<RenderEffect>& pkEffect : effects)
    {
        if (pkEffect->switchesShader)
        {
            RestoreObjectTree(shadedRoot);
        }
        pkEffect->Shutdown();
        pkEffect.reset();
    }
}

namespace
{
// The last version given to any kind's geometry groups.
std::atomic<uint64_t> g_uiLastGeometryGroupsVersion{0};
} // namespace

// Takes a fresh version at once, so that no hint left on a geometry by another kind can match this
// one.
ShaderCommon::ShaderCommon() : m_uiGeometryGroupsVersion(++g_uiLastGeometryGroupsVersion)
{
    GetCfgDataMsg kMsg;
    // The message carries the fallback values out and the configured ones back. If nobody changes
    // them, shadows stay off, since 0.0 is not above 0.1, and the LOD distance is not skewed.
    kMsg.cfgData.SetFloat(u"R_USE_DYNAMIC_SHADOW", 0.0f);
    kMsg.cfgData.SetFloat(u"R_LOD_DISTANCE_SKEW", 1.0f);
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &kMsg, KYN_MSG_SITE);
    dynamicShadows = kMsg.cfgData.GetFloat(u"R_USE_DYNAMIC_SHADOW") > kDynamicShadowThreshold;
    lodDistanceSkew = kMsg.cfgData.GetFloat(u"R_LOD_DISTANCE_SKEW");
}

void ShaderCommon::GeometryGroupsChanged()
{
    // The counter is shared by all kinds, so a version stands for one kind in one state of its
    // groups. Call this after every edit of geometryByEnv: FindGeometryGroup would otherwise go on
    // answering from hints made before the edit.
    m_uiGeometryGroupsVersion = ++g_uiLastGeometryGroupsVersion;
}

bool ShaderCommon::FindGeometryGroup(const std::map<int32_t, GeometrySet>& kGroups, int32_t iEnvironmentId,
                                     NiGeometry& kGeometry, int32_t& iGroup) const
{
    // The hint is stored on the geometry and holds for one version and one environment. While both
    // match, the sets are not searched at all, which matters because PrepareForRender asks this
    // for each visible geometry.
    NiGeometry::KindGroupHint& kHint = kGeometry.GetKindGroupHint();
    if (kHint.version != m_uiGeometryGroupsVersion || kHint.environment != iEnvironmentId)
    {
        kHint.version = m_uiGeometryGroupsVersion;
        kHint.environment = iEnvironmentId;
        // A miss is remembered like a hit, so a geometry outside the groups is searched for once
        // per version and environment. The map is walked in ascending key order, so a geometry
        // filed under groups 0 and 3 is reported as 0.
        kHint.found = false;
        for (const auto& [iKey, kSet] : kGroups)
        {
            if (kSet.find(&kGeometry) != kSet.end())
            {
                kHint.found = true;
                kHint.group = iKey;
                break;
            }
        }
    }
    // After a miss this may be the group of an earlier hit. The caller must look at the returned
    // flag before using it.
    iGroup = kHint.group;
    return kHint.found;
}

ShaderCommon::~ShaderCommon()
{
    // A completion arriving after the kind is gone would call into freed memory.
    if (m_bTextureRequestOut)
    {
        ResMgrCancelRequestMsg kCancel;
        kCancel.requester = this;
        GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &kCancel, KYN_MSG_SITE);
    }
    // Roots go first: their effects may still restore trees through the other kinds.
    std::map<int32_t, RootList> kRoots;
    // The member map is empty before any entry is destroyed, so an effect that comes back into
    // this kind during its restore does not meet a list that is being torn down.
    kRoots.swap(rootsByEnv);
    // Holds plain pointers to the entries, so it must be emptied before they are freed.
    m_kFoundRoots.clear();
    kRoots.clear();
    ReleaseRenderLists();
}

// Turns a pass bit into the slot used by passProperties, passCandidates and passLodArrays. Bits 1
// to 128 give their exponent, so 16 gives 4, and 0x100000 gives 8. A value not listed, or several
// bits at once, falls to slot 0 and is then mixed with bit 1, so pass a single listed bit.
int ShaderCommon::PassIndex(int32_t iPassBit)
{
    switch (iPassBit)
    {
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    case 8:
        return 3;
    case 16:
        return 4;
    case 32:
        return 5;
    case 64:
        return 6;
    case 128:
        return 7;
    case 0x100000:
        return 8;
    default:
        return 0;
    }
}

void ShaderCommon::AddTexture(const std::string& kFileName, int32_t iMapIndex, int32_t iEnvironmentId,
                              bool bLoadThroughRenderer, bool bReplaceMap)
{
    // Only queues the texture. The requests go out one by one in the order of the calls, and that
    // chain ends when it finds no entry left to ask for, so textures should be added before the
    // first root is submitted.
    auto pkEntry = std::make_unique<TextureSetEntry>();
    pkEntry->fileName = kFileName;
    pkEntry->mapIndex = iMapIndex;
    pkEntry->environmentId = iEnvironmentId;
    pkEntry->loadThroughRenderer = bLoadThroughRenderer;
    pkEntry->replaceMap = bReplaceMap;
    textureSet.push_back(std::move(pkEntry));
}

void ShaderCommon::AddDefaultAttribute(const std::string& kName, NiExtraData* pkValue)
{
    // Owns a reference for the length of the call. A new value that emplace does not keep is thus
    // released on return instead of being leaked.
    NiExtraDataPtr spKeep = pkValue;
    if (pkValue)
    {
        defaultAttributes.emplace(kName, pkValue);
    }
}

void ShaderCommon::AddPassProperty(int32_t iPassBit, NiProperty* pkProperty)
{
    if (pkProperty)
    {
        passProperties[static_cast<size_t>(PassIndex(iPassBit))].emplace_back(pkProperty);
    }
}

// Sends a request for the first entry not yet asked for and returns false when there is none. At
// most one request is out at a time; the completion callback calls this again for the next one.
bool ShaderCommon::RequestNextTexture()
{
    for (const std::unique_ptr<TextureSetEntry>& pkEntry : textureSet)
    {
        if (pkEntry->requested)
        {
            continue;
        }
        ResMgrRequestResourceMsg kRequest;
        kRequest.fileName = pkEntry->fileName;
        kRequest.completion = &ShaderCommon::ResMgrCallback_LoadTextureSet;
        kRequest.completionContext = this;
        kRequest.loadThroughRenderer = pkEntry->loadThroughRenderer ? 1 : 0;
        kRequest.loadAsTexturingProperty = 0;
        // All three flags are set before the message is sent, because a resource already at hand
        // may complete inside the send. The callback then clears m_bTextureRequestOut and may set
        // texturesReady, and nothing after the send may overwrite that.
        pkEntry->requested = true;
        texturesReady = false;
        m_bTextureRequestOut = true;
        GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &kRequest, KYN_MSG_SITE);
        return true;
    }
    return false;
}

void ShaderCommon::RequestResources()
{
    if (resourcesRequested)
    {
        return;
    }
    // Set first: a resource manager that completes at once re-enters through the callback.
    resourcesRequested = true;
    RequestNextTexture();
}

// Static, as the resource manager calls it through a plain function pointer; the kind comes back
// in completionContext. The destructor cancels an outstanding request so that this pointer is not
// used after the kind is gone.
void ShaderCommon::ResMgrCallback_LoadTextureSet(ResMgrRequestResourceMsg* pkRequest)
{
    if (pkRequest == nullptr || pkRequest->completionContext == nullptr)
    {
        return;
    }
    RenderProfileScope kScope("LoadTextureSetCallback");
    auto* pkKind = static_cast<ShaderCommon*>(pkRequest->completionContext);
    pkKind->m_bTextureRequestOut = false;
    for (const std::unique_ptr<TextureSetEntry>& pkEntry : pkKind->textureSet)
    {
        // Matches by name among the entries not yet loaded. If two entries name the same file, the
        // first completion goes to the first entry and the second completion to the other.
        if (!pkEntry->loaded && pkEntry->fileName == pkRequest->fileName)
        {
            // Set even when no texture came, so that a failed load does not hold up the ones after
            // it. AttachKindLook skips an entry that has no texture.
            pkEntry->loaded = true;
            if (pkRequest->texture)
            {
                pkRequest->texture->SetName(pkRequest->fileName);
                pkEntry->texture = pkRequest->texture;
            }
            break;
        }
    }
    // No entry left to ask for means that this completion was the last. Only now do the roots
    // submitted in the meantime get their look, all in one go.
    if (!pkKind->RequestNextTexture())
    {
        pkKind->texturesReady = true;
        pkKind->OnTextureSetLoaded();
    }
}

void ShaderCommon::SwapOntoRoot(NiNode* pkShadedRoot, int32_t iEnvironmentId)
{
    // Shadowed materials are used only if the setting allows them and level 0 has one; otherwise
    // the plain material is taken. The shadow map is passed as null here and can be put on later
    // by SetShaderMapRecursively. With neither material the tree is left alone and none of its
    // geometry is filed.
    if (dynamicShadows && shadowedMaterials[0])
    {
        SwapMaterialRecursively_Shadowed(pkShadedRoot, shadowedMaterials[0], nullptr, 0, iEnvironmentId);
    }
    else if (materials[0])
    {
        SwapMaterialRecursively(pkShadedRoot, materials[0], 0, iEnvironmentId);
    }
}

void ShaderCommon::SwapOntoAllRoots()
{
    for (auto& [iEnv, kRoots] : rootsByEnv)
    {
        for (size_t i = 0; i < kRoots.size(); ++i)
        {
            SwapOntoRoot(kRoots[i]->shadedRoot, iEnv);
        }
    }
}

void ShaderCommon::SubmitObjectToShader(NiNode* pkShadedRoot, NiNode* pkDisplayNode, int32_t,
                                        int32_t iEnvironmentId)
{
    if (pkShadedRoot == nullptr)
    {
        return;
    }
    // Requested before the root is added. If the textures complete at once, the callback swaps the
    // earlier roots only, and this one is handled below because texturesReady is then set. If they
    // complete later, the root is already in the list and the callback finds it.
    RequestResources();
    AddRoot(iEnvironmentId, pkDisplayNode, pkShadedRoot);
    // While textures are outstanding the swap waits for the last one.
    if (texturesReady)
    {
        SwapOntoRoot(pkShadedRoot, iEnvironmentId);
    }
}

void ShaderCommon::StripAllObjects()
{
    // Takes the materials off but leaves the roots in rootsByEnv, so ReapplyAllObjects can put the
    // look back without a new submit.
    for (auto& [iEnv, kRoots] : rootsByEnv)
    {
        for (const std::unique_ptr<SubmittedRoot>& pkRoot : kRoots)
        {
            RemoveObjectRecursively(pkRoot->shadedRoot);
        }
    }
}

void ShaderCommon::ApplyToObject(NiNode* pkNode)
{
    // The environment is taken from the node's record, so a node without one cannot be handled. No
    // root is added, and a node whose record names another kind is left alone by the walk.
    ShaderObjectData* pkRecord = ShaderObjectData::Get(pkNode);
    if (pkRecord == nullptr)
    {
        return;
    }
    SwapOntoRoot(pkNode, pkRecord->m_iEnvironmentId);
}

void ShaderCommon::ReapplyAllObjects()
{
    // The groups are rebuilt from nothing, so geometry that has since left the trees does not stay
    // filed and referenced here.
    geometryByEnv.clear();
    GeometryGroupsChanged();
    SwapOntoAllRoots();
}

void ShaderCommon::OnTextureSetLoaded()
{
    SwapOntoAllRoots();
}

void ShaderCommon::SwapMaterialRecursively(NiNode* pkNode, NiMaterial* pkMaterial, int32_t iGroupKey,
                                           int32_t iEnvironmentId)
{
    SwapMaterialWalk(pkNode, pkMaterial, nullptr, false, iGroupKey, iEnvironmentId);
}

void ShaderCommon::SwapMaterialRecursively_Shadowed(NiNode* pkNode, NiMaterial* pkMaterial,
                                                    NiTexture* pkShadowMap, int32_t iGroupKey,
                                                    int32_t iEnvironmentId)
{
    SwapMaterialWalk(pkNode, pkMaterial, pkShadowMap, true, iGroupKey, iEnvironmentId);
}

bool ShaderCommon::DrawnByAnotherKind(const NiNode& kNode) const
{
    // A node that another kind draws at present is left to that kind.
    const ShaderObjectData* pkRecord = ShaderObjectData::Get(&kNode);
    return pkRecord && pkRecord->m_iCurrentKind != kindIndex;
}

void ShaderCommon::SwapMaterialWalk(NiNode* pkNode, NiMaterial* pkMaterial, NiTexture* pkShadowMap,
                                    bool bShadowed, int32_t iGroupKey, int32_t iEnvironmentId)
{
    // Tested at every level of the descent, so a branch moved to another kind by an effect is
    // passed over even when the nodes above it belong to this kind.
    if (pkNode == nullptr || DrawnByAnotherKind(*pkNode))
    {
        return;
    }
    for (unsigned int ui = 0; ui < pkNode->GetArrayCount(); ++ui)
    {
        NiAVObject* pkChild = pkNode->GetAt(ui);
        if (auto* pkGeometry = NiDynamicCast<NiGeometry>(pkChild))
        {
            SwapGeometry(*pkGeometry, pkMaterial, pkShadowMap, bShadowed, iGroupKey, iEnvironmentId);
        }
        else if (auto* pkChildNode = NiDynamicCast<NiNode>(pkChild))
        {
            // Such a child is submitted as a root of its own. Walking into it from here would swap
            // its geometry under the wrong root.
            if (pkChildNode->GetSeparatelySubmitted())
            {
                continue;
            }
            if (bShadowed)
            {
                SwapMaterialRecursively_Shadowed(pkChildNode, pkMaterial, pkShadowMap, iGroupKey,
                                                 iEnvironmentId);
            }
            else
            {
                SwapMaterialRecursively(pkChildNode, pkMaterial, iGroupKey, iEnvironmentId);
            }
        }
    }
}

void ShaderCommon::SwapGeometry(NiGeometry& kGeometry, NiMaterial* pkMaterial, NiTexture* pkShadowMap,
                                bool bShadowed, int32_t iGroupKey, int32_t iEnvironmentId)
{
    kGeometry.ApplyAndSetActiveMaterial(pkMaterial);
    AttachKindLook(kGeometry, pkShadowMap, bShadowed, iEnvironmentId);
    // The set holds a counted reference, so the geometry lives at least until it is taken out of
    // the group. Inserting it again changes nothing, which makes repeated swaps of one tree
    // harmless to the sets.
    geometryByEnv[iEnvironmentId][iGroupKey].insert(NiGeometryPtr(&kGeometry));
    GeometryGroupsChanged();
}

void ShaderCommon::AttachKindLook(NiGeometry& kGeometry, NiTexture* pkShadowMap, bool bShadowed,
                                  int32_t iEnvironmentId)
{
    auto* pkTexturing = static_cast<NiTexturingProperty*>(kGeometry.GetProperty(NiProperty::TEXTURING));
    for (const std::unique_ptr<TextureSetEntry>& pkEntry : textureSet)
    {
        // Passes over entries of other environments and those whose load is still out or gave no
        // texture.
        if (!pkEntry->texture || !pkEntry->loaded || pkEntry->environmentId != iEnvironmentId)
        {
            continue;
        }
        // Created only when there is a map to hold, so a geometry without textures from this kind
        // gets no empty property. The pointer is kept for the further entries, which fill the same
        // property.
        if (pkTexturing == nullptr)
        {
            pkTexturing = new NiTexturingProperty;
            kGeometry.AttachProperty(pkTexturing);
        }
        auto uiSlot = static_cast<unsigned int>(pkEntry->mapIndex);
        // Without replaceMap a map the geometry brought along wins, and the entry only fills an
        // empty slot.
        if (pkEntry->replaceMap || pkTexturing->GetMap(uiSlot) == nullptr)
        {
            pkTexturing->SetMap(uiSlot, std::make_unique<NiTexturingProperty::Map>(
                                            pkEntry->texture, 0, NiTexturingProperty::WRAP_S_WRAP_T,
                                            NiTexturingProperty::FILTER_BILERP));
        }
    }
    if (bShadowed && pkShadowMap && pkTexturing)
    {
        pkTexturing->SetShaderMap(
            0, std::make_unique<NiTexturingProperty::Map>(pkShadowMap, 0, NiTexturingProperty::WRAP_S_WRAP_T,
                                                          NiTexturingProperty::FILTER_BILERP));
    }
    // The defaults go on before the OnGeometryAttached hook, so a kind that overrides the hook
    // sees them and can change them. The last update then carries both into the property state.
    ApplyDefaults(kGeometry);
    OnGeometryAttached(kGeometry);
    kGeometry.UpdateProperties();
}

void ShaderCommon::ApplyDefaults(NiGeometry& kGeometry)
{
    for (const NiPropertyPtr& spProperty : defaultProperties)
    {
        if (!spProperty)
        {
            continue;
        }
        // The old property of the same type is taken off first, so the geometry is left with the
        // default alone. The default object itself is attached, not a copy, and is thus shared by
        // all geometry of the kind.
        if (NiProperty* pkOld = kGeometry.GetProperty(spProperty->Type()))
        {
            kGeometry.DetachProperty(pkOld);
        }
        kGeometry.AttachProperty(spProperty);
    }
    kGeometry.UpdateProperties();
    // A starting value of 1.0 is what GetRenderPass treats as not faded. An attribute already
    // there keeps its value, so a swap during a fade does not make the object jump back to full
    // strength.
    if (kGeometry.GetExtraData(FadeAttributeName()) == nullptr)
    {
        kGeometry.AddExtraData(FadeAttributeName(), new NiFloatExtraData(1.0f));
    }
    for (const auto& [kName, spDefault] : defaultAttributes)
    {
        if (kGeometry.GetExtraData(kName) != nullptr)
        {
            continue;
        }
        // Each geometry gets its own copy, so changing the attribute on one object does not change
        // it on the others. An attribute already present under the name was passed over above.
        NiObjectPtr spCopy = spDefault->Clone();
        if (auto* pkCopy = NiDynamicCast<NiExtraData>(spCopy.data()))
        {
            kGeometry.AddExtraData(kName, pkCopy);
        }
    }
}

void ShaderCommon::SetShaderMapRecursively(NiNode* pkNode, NiTexture* pkTexture)
{
    // Skips the same branches as SwapMaterialWalk, so the map reaches only the geometry that this
    // kind draws.
    if (pkNode == nullptr || DrawnByAnotherKind(*pkNode))
    {
        return;
    }
    for (unsigned int ui = 0; ui < pkNode->GetArrayCount(); ++ui)
    {
        NiAVObject* pkChild = pkNode->GetAt(ui);
        if (auto* pkGeometry = NiDynamicCast<NiGeometry>(pkChild))
        {
            auto* pkTexturing =
                static_cast<NiTexturingProperty*>(pkGeometry->GetProperty(NiProperty::TEXTURING));
            // Only an existing texturing property takes the map; none is created here. A null
            // texture leaves the present shader map in place and does not clear it.
            if (pkTexturing && pkTexture)
            {
                pkTexturing->SetShaderMap(0, std::make_unique<NiTexturingProperty::Map>(
                                                 pkTexture, 0, NiTexturingProperty::WRAP_S_WRAP_T,
                                                 NiTexturingProperty::FILTER_BILERP));
            }
            pkGeometry->UpdateProperties();
        }
        else if (auto* pkChildNode = NiDynamicCast<NiNode>(pkChild))
        {
            if (!pkChildNode->GetSeparatelySubmitted())
            {
                SetShaderMapRecursively(pkChildNode, pkTexture);
            }
        }
    }
}

bool ShaderCommon::RemoveObject(NiNode* pkNode)
{
    ShaderObjectData* pkRecord = ShaderObjectData::Get(pkNode);
    if (pkRecord == nullptr)
    {
        return false;
    }
    // Only the environment named in the node's record is searched, and in it the first root for
    // the node. False tells the caller that nothing was removed.
    auto itEnv = rootsByEnv.find(pkRecord->m_iEnvironmentId);
    if (itEnv == rootsByEnv.end())
    {
        return false;
    }
    RootList& kRoots = itEnv->second;
    for (auto it = kRoots.begin(); it != kRoots.end(); ++it)
    {
        if ((*it)->shadedRoot != pkNode)
        {
            continue;
        }
        // Out of the list before its effects end: their restore may come back into this kind. They end before
        // the strip, since a restore puts this kind's look back on the tree.
        std::unique_ptr<SubmittedRoot> pkTaken = std::move(*it);
        kRoots.erase(it);
        // The remembered answer would point to the entry about to be destroyed. Erasing it makes
        // the next FindObject search again.
        m_kFoundRoots.erase(pkNode);
        pkTaken.reset();
        RemoveObjectRecursively(pkNode);
        return true;
    }
    return false;
}

void ShaderCommon::RemoveObjectRecursively(NiNode* pkNode)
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
            // A geometry can be filed under several environments and groups, so all of them are
            // searched. Geometry that is in none of this kind's sets keeps its materials.
            for (auto& [iEnv, kGroups] : geometryByEnv)
            {
                for (auto& [iKey, kSet] : kGroups)
                {
                    auto it = kSet.find(pkGeometry);
                    if (it == kSet.end())
                    {
                        continue;
                    }
                    // Held until the materials are off: the set may hold the last reference.
                    NiGeometryPtr spKeep = *it;
                    kSet.erase(it);
                    GeometryGroupsChanged();
                    // The active material goes first, then whatever is left from the front until
                    // the count is 0. Materials added by other users of the geometry go as well.
                    pkGeometry->RemoveMaterial(pkGeometry->GetActiveMaterial());
                    while (pkGeometry->GetMaterialCount() > 0)
                    {
                        pkGeometry->RemoveMaterial(pkGeometry->GetMaterialAt(0));
                    }
                }
            }
        }
        else if (auto* pkChildNode = NiDynamicCast<NiNode>(pkChild))
        {
            if (!pkChildNode->GetSeparatelySubmitted())
            {
                RemoveObjectRecursively(pkChildNode);
            }
        }
    }
}

void ShaderCommon::ClearAllObjects()
{
    // Emptied before the entries go, so that their effects' restores find nothing of this kind to edit.
    std::map<int32_t, RootList> kRoots;
    // Geometry keeps the materials it has, as nothing is stripped here. A caller that wants them
    // off has to run StripAllObjects while the roots are still listed.
    kRoots.swap(rootsByEnv);
    m_kFoundRoots.clear();
    geometryByEnv.clear();
    GeometryGroupsChanged();
    visibleRoots.clear();
    kRoots.clear();
}

SubmittedRoot* ShaderCommon::FindObject(NiNode* pkNode)
{
    // Answers from a table that remembers misses too, as null entries. Without them each question
    // about a node that is not in this kind would walk all roots of all environments.
    auto itFound = m_kFoundRoots.find(pkNode);
    if (itFound != m_kFoundRoots.end())
    {
        return itFound->second;
    }
    SubmittedRoot* pkFound = nullptr;
    // Environments are walked in ascending order, so a node submitted to environments 2 and 5 is
    // answered with its root in 2.
    for (auto& [iEnv, kRoots] : rootsByEnv)
    {
        for (const std::unique_ptr<SubmittedRoot>& pkRoot : kRoots)
        {
            if (pkRoot->shadedRoot == pkNode)
            {
                pkFound = pkRoot.get();
                break;
            }
        }
        if (pkFound)
        {
            break;
        }
    }
    m_kFoundRoots.emplace(pkNode, pkFound);
    return pkFound;
}

SubmittedRoot& ShaderCommon::AddRoot(int32_t iEnvironmentId, NiNode* pkDisplayNode, NiNode* pkShadedRoot)
{
    RootList& kRoots = rootsByEnv[iEnvironmentId];
    // Each entry is allocated by itself, so the returned reference and the pointers in
    // m_kFoundRoots stay good when the vector grows and moves its elements.
    kRoots.push_back(std::make_unique<SubmittedRoot>(pkDisplayNode, pkShadedRoot));
    SubmittedRoot& kAdded = *kRoots.back();
    // The node's first root is this one unless it already had one, which may come before it.
    auto [itFound, bPlaced] = m_kFoundRoots.try_emplace(pkShadedRoot, &kAdded);
    if (!bPlaced)
    {
        // A miss remembered by FindObject is turned into a hit; if it stayed, the new root would
        // not be found.
        if (itFound->second == nullptr)
        {
            itFound->second = &kAdded;
        }
        else
        {
            // Two roots now share the node, and which comes first depends on their environments,
            // not on the order of the submits. With the old one in environment 5 and this one in
            // 2, the search should give this one, so the answer is dropped and worked out again.
            m_kFoundRoots.erase(itFound);
        }
    }
    return kAdded;
}

// Falls back to the next lower level that has a material. Asking for level 2 when only 0 and 1 are
// filled gives level 1. A level above the range is cut to the highest, and a negative one gives
// null, as does an empty list.
NiMaterial* ShaderCommon::GetMaterial(int iLevel, bool bShadowed) const
{
    const auto& kList = bShadowed ? shadowedMaterials : materials;
    for (int i = std::min(iLevel, kLevelCount - 1); i >= 0; --i)
    {
        if (kList[static_cast<size_t>(i)])
        {
            return kList[static_cast<size_t>(i)];
        }
    }
    return nullptr;
}

void ShaderCommon::SetWireframe(bool bOn)
{
    // ApplyPassProperties sets the shared property only when both this flag and the property
    // exist, so the change shows at the next sort and not on geometry already sorted.
    wireframe = bOn;
    if (bOn)
    {
        ShaderManager::CreateSharedWireframeProperty();
    }
    else
    {
        ShaderManager::ReleaseSharedWireframeProperty();
    }
}

// Render effects -------------------------------------------------------------------------------------------

void ShaderCommon::AddEffect(SubmittedRoot& kEntry, std::unique_ptr<RenderEffect> pkEffect)
{
    if (!pkEffect)
    {
        return;
    }
    // An earlier switch is undone before the new one is made, since a switch submits the node to a
    // kind without taking it off the last one. This happens even if the new effect names no kind,
    // and the node then stays in its base kind.
    if (pkEffect->switchesShader)
    {
        for (auto it = kEntry.effects.rbegin(); it != kEntry.effects.rend(); ++it)
        {
            if (MovesToKind(**it))
            {
                // Cleared before the restore, so that code reached from there no longer sees an
                // effect in force.
                kEntry.effectActive = false;
                RestoreObjectTree(kEntry.shadedRoot);
                break;
            }
        }
    }
    const int32_t iType = pkEffect->GetType();
    // One effect of a type at a time: the new one replaces the old. The old one is moved out of
    // the list before its Shutdown, so it is no longer found there while it ends.
    for (auto it = kEntry.effects.begin(); it != kEntry.effects.end();)
    {
        if ((*it)->GetType() == iType)
        {
            std::unique_ptr<RenderEffect> pkOld = std::move(*it);
            it = kEntry.effects.erase(it);
            pkOld->Shutdown();
        }
        else
        {
            ++it;
        }
    }
    kEntry.effects.push_back(std::move(pkEffect));
    const RenderEffect& kAdded = *kEntry.effects.back();
    if (MovesToKind(kAdded))
    {
        kEntry.effectActive = true;
        SwitchObjectShader(kEntry.shadedRoot, kAdded);
    }
}

bool ShaderCommon::RemoveEffectsOfType(SubmittedRoot& kEntry, int32_t iType)
{
    // Erases all effects of the type first and rebuilds the switch state once afterwards. If none
    // was erased, the node is not touched.
    bool bErased = false;
    for (auto it = kEntry.effects.begin(); it != kEntry.effects.end();)
    {
        if ((*it)->GetType() == iType)
        {
            std::unique_ptr<RenderEffect> pkOld = std::move(*it);
            it = kEntry.effects.erase(it);
            pkOld->Shutdown();
            bErased = true;
        }
        else
        {
            ++it;
        }
    }
    if (bErased)
    {
        // Back to the base, then every remaining switch again in list order, an empty one (no kind of its
        // own) standing for the base as when it was added: a switch that an empty effect had put aside
        // returns once that effect goes. A switch submits the node without taking it off its kind, so each
        // one before the next is undone first and the node is never drawn by two kinds.
        kEntry.effectActive = false;
        RestoreObjectTree(kEntry.shadedRoot);
        for (const std::unique_ptr<RenderEffect>& pkLeft : kEntry.effects)
        {
            if (!pkLeft->switchesShader)
            {
                continue;
            }
            if (kEntry.effectActive)
            {
                kEntry.effectActive = false;
                RestoreObjectTree(kEntry.shadedRoot);
            }
            if (MovesToKind(*pkLeft))
            {
                kEntry.effectActive = true;
                SwitchObjectShader(kEntry.shadedRoot, *pkLeft);
            }
        }
    }
    return bErased;
}

void ShaderCommon::UpdateEffects(SubmittedRoot& kEntry, float fFrameTime)
{
    for (size_t i = 0; i < kEntry.effects.size();)
    {
        // Finished effects are removed before any effect runs. A removal shifts the list and may
        // take several entries, so the scan starts again at 0. It still comes to an end, because
        // each restart follows the loss of at least one effect.
        if (!kEntry.effects[i]->IsActive())
        {
            RemoveEffectsOfType(kEntry, kEntry.effects[i]->GetType());
            i = 0;
            continue;
        }
        ++i;
    }
    for (const std::unique_ptr<RenderEffect>& pkEffect : kEntry.effects)
    {
        // An effect that finishes during this run stays in the list until the next frame's scan,
        // so its last state is still applied by ApplyEffects in this frame.
        pkEffect->Run(fFrameTime);
    }
}

void ShaderCommon::ApplyEffects(SubmittedRoot& kEntry)
{
    for (const std::unique_ptr<RenderEffect>& pkEffect : kEntry.effects)
    {
        pkEffect->PreProcess();
    }
}

// Per frame
// --------------------------------------------------------------------------------------------------

void ShaderCommon::CreateRenderLists(unsigned int uiLodCount)
{
    // Called again, this starts from empty lists, so the arrays do not pile up when the number of
    // levels changes.
    ReleaseRenderLists();
    for (size_t i = 0; i < kDrawnPasses.size(); ++i)
    {
        // Index i serves as the slot here and in UpdateEnv, while PrepareForRender and RenderPass
        // get the slot from PassIndex. The order of kDrawnPasses must therefore agree with
        // PassIndex. An unsupported pass keeps an empty vector, and sorting and drawing then find
        // nothing to do.
        if ((supportedPasses & kDrawnPasses[i]) == 0)
        {
            continue;
        }
        for (unsigned int ui = 0; ui < uiLodCount; ++ui)
        {
            auto pkArray = std::make_unique<NiVisibleArray>(kLodArrayGrowth);
            passLodArrays[i].push_back(std::move(pkArray));
        }
    }
    // One scratch buffer per level, shared by all passes. Until this has run there are none, and
    // UpdateEnv_SortArrayDefault returns without sorting.
    sortScratch.resize(uiLodCount);
    for (std::vector<SortEntry>& kScratch : sortScratch)
    {
        kScratch.reserve(kScratchRoom);
    }
}

void ShaderCommon::ReleaseRenderLists()
{
    for (size_t i = 0; i < passLodArrays.size(); ++i)
    {
        // The kept orders of SortBuffer are not cleared here. It compares them with the new
        // entries before using them.
        passLodArrays[i].clear();
        passCandidates[i].clear();
    }
}

void ShaderCommon::InitCleanUp()
{
    // Run this once before a frame's first PrepareForRender. SortBuffer appends to the arrays, so
    // anything left from the last frame would be drawn again.
    RenderProfileScope kScope("InitCleanUp");
    if (visibleArray)
    {
        visibleArray->RemoveAll();
    }
    visibleRoots.clear();
    for (size_t i = 0; i < passCandidates.size(); ++i)
    {
        passCandidates[i].clear();
        for (const std::unique_ptr<NiVisibleArray>& pkArray : passLodArrays[i])
        {
            pkArray->RemoveAll();
        }
    }
    for (std::vector<SortEntry>& kScratch : sortScratch)
    {
        kScratch.clear();
        // clear leaves the capacity alone and reserve does not shrink, so a buffer that grew in a
        // busy frame keeps its room.
        kScratch.reserve(kScratchRoomPerFrame);
    }
}

void ShaderCommon::PrepareForRender(int32_t iEnvironmentId, NiCamera* pkCamera, bool bCountStatistics,
                                    bool bRecordVisibleRoots)
{
    // May run several times in a frame, once for each environment. Candidates and visible roots
    // are added to, not replaced, while visibleArray is empty again at the end of each run.
    if (!enabled || visibleArray == nullptr)
    {
        return;
    }
    RenderProfileScope kScope("ShaderCommon::PrepareForRender");
    if (pkCamera)
    {
        pkCamera->SetLODAdjust(lodDistanceSkew);
    }
    auto itRoots = rootsByEnv.find(iEnvironmentId);
    if (itRoots != rootsByEnv.end())
    {
        RenderProfileScope kCulling("Culling");
        const RootList& kRoots = itRoots->second;
        for (size_t i = 0; i < kRoots.size(); ++i)
        {
            PrefetchCullAhead(kRoots, i, kindIndex);
            const SubmittedRoot& kRoot = *kRoots[i];
            // The hidden flag is read only for a root whose effect is in force.
            if (kRoot.effectActive && HidesRoot(kRoot))
            {
                continue;
            }
            CullRoot(kRoot, pkCamera, bCountStatistics, bRecordVisibleRoots);
        }
    }
    auto itGeometry = geometryByEnv.find(iEnvironmentId);
    if (itGeometry != geometryByEnv.end())
    {
        RenderProfileScope kComparing("Comparing");
        for (unsigned int ui = 0; ui < visibleArray->GetCount(); ++ui)
        {
            const unsigned int uiVisible = visibleArray->GetCount();
            // The pass choice reads the geometry's group, its look-up and the fade attribute it found.
            if (ui + NodePrefetch::kNodeAhead < uiVisible)
            {
                const NiGeometry& kAhead = visibleArray->GetAt(ui + NodePrefetch::kNodeAhead);
                NodePrefetch::Node(&kAhead);
                __builtin_prefetch(&kAhead.GetRenderLookup());
                __builtin_prefetch(&kAhead.GetKindGroupHint());
            }
            if (ui + NodePrefetch::kRecordAhead < uiVisible)
            {
                __builtin_prefetch(
                    visibleArray->GetAt(ui + NodePrefetch::kRecordAhead).GetRenderLookup().answer);
            }
            NiGeometry& kGeometry = visibleArray->GetAt(ui);
            int32_t iKey = 0;
            // Something below a root can be visible without being filed for this kind and
            // environment, for example a branch that another kind draws. It gets no pass here.
            if (!FindGeometryGroup(itGeometry->second, iEnvironmentId, kGeometry, iKey))
            {
                continue;
            }
            // Comes before the pass choice, so a hook that changes the fade or the alpha still
            // affects the pass in this frame.
            OnGeometryVisible(kGeometry);
            int32_t iPass = ChoosePass(kGeometry);
            // 0 means that no pass of this kind takes the geometry now, because the pass is either
            // unsupported or switched off. It is then not drawn.
            if (iPass != 0)
            {
                // The candidate holds a plain pointer. The geometry must live until UpdateEnv has
                // sorted it and the arrays have been drawn or cleared.
                passCandidates[static_cast<size_t>(PassIndex(iPass))].push_back({iKey, &kGeometry});
            }
        }
    }
    visibleArray->RemoveAll();
}

void ShaderCommon::CullRoot(const SubmittedRoot& kRoot, NiCamera* pkCamera, bool bCountStatistics,
                            bool bRecordVisibleRoots)
{
    ShaderObjectData* pkRecord = kRoot.KeptRecord();
    NiNode* pkNode = kRoot.shadedRoot;
    // A node that an effect has moved stays in this kind's list but carries the other kind's
    // index, and is left to that kind's cull. This and the restricted mode return early, so the
    // flag set further down keeps its last value for such a root.
    if (pkRecord == nullptr || pkRecord->m_iCurrentKind != kindIndex || visibleArray == nullptr)
    {
        return;
    }
    if (restrictedMode && pkRecord->GetExcludedInRestrictedMode())
    {
        return;
    }
    // The array already holds what earlier roots put there. The count before and after tells which
    // part belongs to this root.
    const unsigned int uiBefore = visibleArray->GetCount();
    switch (pkRecord->GetCullMode())
    {
    case ShaderObjectData::CULL_ALL:
        // Every geometry below the node, without a frustum test; hidden objects are left out as the culler
        // does.
        if (pkNode)
        {
            // The kept list is brought up to date first and then appended, so the tree's geometry
            // need not be collected anew for each frame.
            kRoot.keptCull.Refresh(*pkNode);
            kRoot.keptCull.AppendTo(*visibleArray);
        }
        break;
    case ShaderObjectData::CULL_FRUSTUM:
        if (culler && NiRenderer::GetRenderer())
        {
            culler->ProcessKept(pkCamera, pkNode, visibleArray, kRoot.keptCull);
        }
        break;
    default:
        break;
    }
    const unsigned int uiAdded = visibleArray->GetCount() - uiBefore;
    // True means that the root gave at least one geometry, not that it was thrown out. A root with
    // CULL_NOT_DRAWN adds nothing and ends up false.
    pkRecord->SetCulledThisFrame(uiAdded > 0);
    if (bRecordVisibleRoots && uiAdded > 0)
    {
        RecordVisibleRoot(pkNode, *visibleArray, uiBefore, bCountStatistics);
    }
}

void ShaderCommon::RecordVisibleRoot(NiNode* pkRoot, const NiVisibleArray& kArray, unsigned int uiStart,
                                     bool bCountStatistics)
{
    VisibleRoot kEntry;
    kEntry.root = pkRoot;
    if (bCountStatistics)
    {
        // Counts only from uiStart on. If the array held 40 entries before this root and 46 now,
        // the root gets 6. Without statistics the entry carries just the root.
        kEntry.geometryCount = kArray.GetCount() - uiStart;
        for (unsigned int ui = uiStart; ui < kArray.GetCount(); ++ui)
        {
            NiGeometry& kGeometry = kArray.GetAt(ui);
            kEntry.vertexCount += kGeometry.GetVertexCount();
            if (NiIsKindOf<NiTriShape>(&kGeometry) || NiIsKindOf<NiTriStrips>(&kGeometry))
            {
                // The cast is made only after the type tests; other geometry adds its vertices but
                // no triangles.
                kEntry.triangleCount += static_cast<NiTriBasedGeom&>(kGeometry).GetTriangleCount();
            }
        }
    }
    visibleRoots.push_back(std::move(kEntry));
}

int32_t ShaderCommon::GetRenderPass(NiGeometry& kGeometry)
{
    float fFade = 1.0f;
    if (const NiFloatExtraData* pkFade = FindFadeAttribute(kGeometry))
    {
        fFade = pkFade->GetValue();
    }
    // The geometry's own alpha property: the drawn state also carries this frame's pass properties.
    auto* pkAlpha = static_cast<NiAlphaProperty*>(kGeometry.GetProperty(NiProperty::ALPHA));
    // Alpha testing counts only at a fade of exactly 1.0. Tested geometry at fade 0.5 goes on and
    // ends as translucent, so it can blend out. At full fade the test wins over the material's
    // alpha, which is looked at later.
    if (pkAlpha && pkAlpha->GetAlphaTesting() && fFade == 1.0f)
    {
        return PASS_ALPHA_TEST;
    }
    auto* pkMaterial = static_cast<NiMaterialProperty*>(kGeometry.GetProperty(NiProperty::MATERIAL));
    // The geometry may have no material property of its own and take one from its parents; the
    // property state then holds the one in effect.
    if (pkMaterial == nullptr && kGeometry.GetPropertyState())
    {
        pkMaterial = kGeometry.GetPropertyState()->GetMaterial();
    }
    if (pkMaterial && pkMaterial->GetAlpha() != 1.0f)
    {
        return PASS_TRANSLUCENT;
    }
    // A geometry with neither a fade attribute nor a material property comes here with 1.0 and is
    // opaque.
    return fFade != 1.0f ? PASS_TRANSLUCENT : PASS_OPAQUE;
}

NiFloatExtraData* ShaderCommon::FindFadeAttribute(const NiGeometry& kGeometry)
{
    const unsigned int uiCount = kGeometry.GetExtraDataSize();
    const unsigned int uiEdits = kGeometry.GetExtraDataEdits();
    NiGeometry::ExtraDataLookup& kLookup = kGeometry.GetRenderLookup();
    // The same extra data as at the last look (every addition and removal counts as an edit): the same
    // answer, without reading the extra data again.
    if (!(kLookup.valid && kLookup.count == uiCount && kLookup.edits == uiEdits))
    {
        kLookup = NiGeometry::ExtraDataLookup();
        kLookup.valid = true;
        kLookup.count = uiCount;
        kLookup.edits = uiEdits;
        for (unsigned int ui = 0; ui < uiCount; ++ui)
        {
            NiExtraData* pkData = kGeometry.GetExtraDataAt(ui);
            if (pkData && pkData->GetName() == FadeAttributeName())
            {
                kLookup.found = pkData;
                // The first entry with the name ends the search. If it is not a float, the answer
                // is null and the caller takes the geometry as not faded.
                kLookup.answer = NiDynamicCast<NiFloatExtraData>(pkData);
                kLookup.index = ui;
                break;
            }
        }
    }
    return static_cast<NiFloatExtraData*>(kLookup.answer);
}

int32_t ShaderCommon::ChoosePass(NiGeometry& kGeometry)
{
    // A value of 0 or more lists the passes from which each geometry may get its own. A negative
    // one forces all geometry of the kind into a single pass, and GetRenderPass is then not asked.
    if (supportedPasses >= 0)
    {
        const int32_t iPass = GetRenderPass(kGeometry);
        if (iPass == PASS_OPAQUE && (supportedPasses & PASS_OPAQUE))
        {
            // A pass that is supported but switched off gives 0. The geometry is left out and not
            // moved to another pass.
            return (enabledPasses & PASS_OPAQUE) ? PASS_OPAQUE : 0;
        }
        if (iPass == PASS_TRANSLUCENT && (supportedPasses & PASS_TRANSLUCENT))
        {
            return (enabledPasses & PASS_TRANSLUCENT) ? PASS_TRANSLUCENT : 0;
        }
        if (iPass == PASS_ALPHA_TEST && (supportedPasses & PASS_ALPHA_TEST) &&
            (enabledPasses & PASS_ALPHA_TEST))
        {
            return PASS_ALPHA_TEST;
        }
        return 0;
    }
    for (int32_t iBit : kDrawnPasses)
    {
        // True when the kind has no bit beyond PASS_FORCED and this one. With PASS_FORCED and 8
        // set, testing bit 4 leaves only PASS_FORCED, which differs, while testing bit 8 gives the
        // whole value back.
        if ((supportedPasses & (PASS_FORCED | iBit)) == supportedPasses)
        {
            return (enabledPasses & iBit) ? iBit : 0;
        }
    }
    return 0;
}

void ShaderCommon::UpdateEnv(float fNearRadius, float fFarRadius, float fThirdRadius, int32_t,
                             NiCamera* pkCamera)
{
    if (!enabled || pkCamera == nullptr)
    {
        return;
    }
    RenderProfileScope kScope("UpdateEnv");
    const NiPoint3 kCameraPosition = pkCamera->GetWorldTranslate();
    for (size_t i = 0; i < kDrawnPasses.size(); ++i)
    {
        if (passCandidates[i].empty())
        {
            continue;
        }
        const int32_t iBit = kDrawnPasses[i];
        // Bits 8, 16 and 32 are sorted farthest first, the other passes nearest first. Properties
        // and arrays come from the same slot as the candidates.
        UpdateEnv_SortArray(fNearRadius, fFarRadius, fThirdRadius, kCameraPosition, passCandidates[i],
                            passLodArrays[i], passProperties[i], iBit == 8 || iBit == 16 || iBit == 32);
        // The next pass fills the same buffers, so entries left here would turn up in its arrays
        // too.
        for (std::vector<SortEntry>& kScratch : sortScratch)
        {
            kScratch.clear();
        }
        // Sorted once: with several environments a frame prepares this kind again, and candidates kept
        // here would be sorted into the arrays a second time (translucent geometry blended twice).
        passCandidates[i].clear();
    }
}

void ShaderCommon::UpdateEnv_SortArray(float fNearRadius, float fFarRadius, float fThirdRadius,
                                       const NiPoint3& kCameraPosition,
                                       std::vector<PassCandidate>& kCandidates,
                                       std::vector<std::unique_ptr<NiVisibleArray>>& kLodArrays,
                                       const std::vector<NiPropertyPtr>& kPassProperties, bool bFarthestFirst)
{
    // Passes everything on to the default sort. It is a separate method so that a kind can put its
    // own sort in its place and still call the default.
    UpdateEnv_SortArrayDefault(fNearRadius, fFarRadius, fThirdRadius, kCameraPosition, kCandidates,
                               kLodArrays, kPassProperties, bFarthestFirst);
}

void ShaderCommon::UpdateEnv_SortArrayDefault(float fNearRadius, float fFarRadius, float,
                                              const NiPoint3& kCameraPosition,
                                              std::vector<PassCandidate>& kCandidates,
                                              std::vector<std::unique_ptr<NiVisibleArray>>& kLodArrays,
                                              const std::vector<NiPropertyPtr>& kPassProperties,
                                              bool bFarthestFirst)
{
    RenderProfileScope kScope("UpdateEnv_SortArray");
    if (sortScratch.empty())
    {
        return;
    }
    for (size_t i = 0; i < kCandidates.size(); ++i)
    {
        // The geometry's place, bound and active material, then the property state the pass properties go
        // into, asked for far enough ahead that the misses of several geometries overlap.
        if (i + kSortGeometryAhead < kCandidates.size())
        {
            const NiGeometry* pkAhead = kCandidates[i + kSortGeometryAhead].geometry;
            NodePrefetch::Node(pkAhead);
            __builtin_prefetch(&pkAhead->GetWorldTranslate());
            __builtin_prefetch(reinterpret_cast<const char*>(&pkAhead->GetRenderLookup()) - sizeof(void*));
        }
        if (i + kSortStateAhead < kCandidates.size())
        {
            __builtin_prefetch(kCandidates[i + kSortStateAhead].geometry->GetPropertyState());
        }
        NiGeometry& kGeometry = *kCandidates[i].geometry;
        // Measured to the edge of the bounding sphere's radius around the geometry's origin, so a
        // large object counts as near early on. The result is negative when the camera is within
        // that radius, and the sort keys allow for that.
        const float fDistance = (kGeometry.GetWorldTranslate() - kCameraPosition).Length() -
                                kGeometry.GetWorldBound().GetRadius();
        size_t uiLod = 0;
        // With radii 50 and 100, a geometry 120 away with radius 10 has distance 110 and gets
        // level 2. If materials[2] is empty, level 1 is tried, and without materials[1] it stays
        // at level 0.
        if (fDistance >= fFarRadius && materials[2])
        {
            uiLod = 2;
        }
        else if (fDistance >= fNearRadius && materials[1])
        {
            uiLod = 1;
        }
        // There may be fewer scratch buffers than levels. With two buffers a geometry meant for
        // level 2 goes to level 1, and the material is then taken from that level.
        uiLod = std::min(uiLod, sortScratch.size() - 1);
        NiMaterial* pkMaterial = materials[uiLod];
        // Changing the active material is skipped when it is already the right one, the usual case
        // for an object that stays within its level.
        if (pkMaterial && kGeometry.GetActiveMaterial() != pkMaterial)
        {
            kGeometry.ApplyAndSetActiveMaterial(pkMaterial);
        }
        sortScratch[uiLod].push_back({&kGeometry, fDistance});
        ApplyPassProperties(kGeometry, kPassProperties);
    }
    SortBuffer(kLodArrays, bFarthestFirst);
}

namespace
{
// The distance as a number whose unsigned order is the distances' order (the two zeros equal), so that the
// sort compares plain integers.
uint32_t DistanceKey(float fDistance)
{
    // Bits of positive floats rise with the value, those of negative ones fall, so negatives are
    // inverted and positives get the top bit. For example -2.0 gives 0x3FFFFFFF, -1.0 gives
    // 0x407FFFFF, 0 gives 0x80000000 and 1.0 gives 0xBF800000, in rising order.
    const uint32_t uiBits = fDistance == 0.0f ? 0u : std::bit_cast<uint32_t>(fDistance);
    return (uiBits & 0x80000000u) ? ~uiBits : (uiBits | 0x80000000u);
}

uint64_t SortKey(float fDistance, size_t uiPlace, bool bFarthestFirst)
{
    const uint32_t uiKey = DistanceKey(fDistance);
    // Distance in the upper half, place in the lower. Distance 1.0 at place 3 gives
    // 0xBF80000000000003, or 0x407FFFFF00000003 for farthest first. Only the distance is inverted,
    // so equal distances keep the order of their places both ways. The place must fit in 32 bits.
    return (static_cast<uint64_t>(bFarthestFirst ? ~uiKey : uiKey) << 32) | uiPlace;
}

constexpr uint64_t kPlaceMask = 0xffffffffu;
} // namespace

void ShaderCommon::SortBuffer(std::vector<std::unique_ptr<NiVisibleArray>>& kLodArrays, bool bFarthestFirst)
{
    RenderProfileScope kSort("SortBuffer");
    // The orders kept for a pass's own lists; lists a kind keeps elsewhere are sorted afresh each time.
    std::vector<KeptOrder>* pkKept = nullptr;
    for (size_t i = 0; i < passLodArrays.size(); ++i)
    {
        // Compared by address: only the kind's own pass arrays have a kept order, and the slot
        // tells which.
        if (&kLodArrays == &passLodArrays[i])
        {
            pkKept = &m_akKeptOrders[i];
            break;
        }
    }
    if (pkKept && pkKept->size() < sortScratch.size())
    {
        pkKept->resize(sortScratch.size());
    }
    KeptOrder kFresh;
    for (size_t uiLod = 0; uiLod < sortScratch.size() && uiLod < kLodArrays.size(); ++uiLod)
    {
        const std::vector<SortEntry>& kScratch = sortScratch[uiLod];
        // The kept order stays as it was, ready for when the level fills again with the same
        // geometry.
        if (kScratch.empty())
        {
            continue;
        }
        KeptOrder& kOrder = pkKept ? (*pkKept)[uiLod] : kFresh;
        // The same geometry in the same places as at the last sort of this list, a few of them at other
        // distances (a moving object among thousands standing): the last order with those few moved to their
        // new places. Anything else is sorted afresh.
        bool bSamePlaces =
            pkKept && kOrder.farthestFirst == bFarthestFirst && kOrder.entries.size() == kScratch.size();
        m_kMovedPlaces.clear();
        for (size_t i = 0; bSamePlaces && i < kScratch.size(); ++i)
        {
            // Kept pointers are only compared here, not followed, so an entry whose geometry is
            // gone by now does no damage. One differing place ends the check and leads to a full
            // sort.
            if (kScratch[i].geometry != kOrder.entries[i].geometry)
            {
                bSamePlaces = false;
            }
            else if (std::bit_cast<uint32_t>(kScratch[i].distance) !=
                     std::bit_cast<uint32_t>(kOrder.entries[i].distance))
            {
                m_kMovedPlaces.push_back(static_cast<uint32_t>(i));
            }
        }
        // Up to a quarter may have moved: with 100 entries 25 are merged into place and 26 cause a
        // full sort. A list of fewer than four entries takes the short way only if nothing moved.
        if (bSamePlaces && m_kMovedPlaces.size() <= kScratch.size() / 4)
        {
            MoveKeptEntries(kOrder, kScratch);
        }
        else
        {
            kOrder.farthestFirst = bFarthestFirst;
            kOrder.entries = kScratch;
            kOrder.keys.resize(kScratch.size());
            for (size_t i = 0; i < kScratch.size(); ++i)
            {
                kOrder.keys[i] = SortKey(kScratch[i].distance, i, bFarthestFirst);
            }
            std::sort(kOrder.keys.begin(), kOrder.keys.end());
        }
        NiVisibleArray& kArray = *kLodArrays[uiLod];
        // Room is added to the present count, as an earlier environment of the same frame may
        // already have filled part of the array. Its entries stay in front, so the order holds
        // within each sort.
        kArray.SetAllocatedSize(kArray.GetCount() + static_cast<unsigned int>(kOrder.keys.size()));
        for (uint64_t uiKey : kOrder.keys)
        {
            kArray.Add(*kOrder.entries[uiKey & kPlaceMask].geometry);
        }
    }
}

void ShaderCommon::MoveKeptEntries(KeptOrder& kOrder, const std::vector<SortEntry>& kScratch)
{
    // Nothing moved, so the kept keys are already the right order.
    if (m_kMovedPlaces.empty())
    {
        return;
    }
    // The moved entries' new keys in order, then one pass that leaves their old keys out and merges the
    // new ones in: the keys differ in their places, so the merge is the order a full sort would make.
    m_kSortKeys.clear();
    m_kMovedMarks.assign(kScratch.size(), 0);
    for (uint32_t uiPlace : m_kMovedPlaces)
    {
        // The kept entry must take the new distance as well, since the next frame compares against
        // it.
        kOrder.entries[uiPlace].distance = kScratch[uiPlace].distance;
        m_kSortKeys.push_back(SortKey(kScratch[uiPlace].distance, uiPlace, kOrder.farthestFirst));
        m_kMovedMarks[uiPlace] = 1;
    }
    std::sort(m_kSortKeys.begin(), m_kSortKeys.end());
    m_kMergedKeys.clear();
    m_kMergedKeys.reserve(kOrder.keys.size());
    auto itMoved = m_kSortKeys.begin();
    for (uint64_t uiKey : kOrder.keys)
    {
        // The mark is looked up by the place in the lower half of the key, so old keys are left
        // out without working out what they were. With distances 5, 2, 8 and 9 the places run 1,
        // 0, 2, 3. If place 1 moves to 6, the rest is 0, 2, 3 and the merge gives 0, 1, 2, 3.
        if (m_kMovedMarks[uiKey & kPlaceMask])
        {
            continue;
        }
        for (; itMoved != m_kSortKeys.end() && *itMoved < uiKey; ++itMoved)
        {
            m_kMergedKeys.push_back(*itMoved);
        }
        m_kMergedKeys.push_back(uiKey);
    }
    // Whatever moved behind the last unmoved entry is still waiting and goes to the end.
    m_kMergedKeys.insert(m_kMergedKeys.end(), itMoved, m_kSortKeys.end());
    // Swapped and not copied, so the old key buffer becomes the room for the next merge.
    kOrder.keys.swap(m_kMergedKeys);
}

void ShaderCommon::DrawEveryRootCulled(NiCamera* pkCamera, NiMaterial* pkActiveMaterial)
{
    visibleRoots.clear();
    if (visibleArray == nullptr)
    {
        return;
    }
    // Goes through the roots of all environments and culls, draws and records each one by itself.
    // The pass choice, the sort and the records' kinds play no part here.
    for (const auto& [iEnv, kRoots] : rootsByEnv)
    {
        for (const std::unique_ptr<SubmittedRoot>& pkRoot : kRoots)
        {
            visibleArray->RemoveAll();
            if (culler && pkCamera && pkRoot->shadedRoot)
            {
                culler->Process(pkCamera, pkRoot->shadedRoot, visibleArray);
            }
            if (pkActiveMaterial && pkRoot->shadedRoot)
            {
                // The material stays active on the whole tree after the draw; nothing here puts
                // the earlier one back. The properties are updated before the draw so that it uses
                // the new state.
                SetActiveMaterialBelow(pkRoot->shadedRoot, pkActiveMaterial);
                pkRoot->shadedRoot->UpdateProperties();
            }
            NiDrawVisibleArray(pkCamera, *visibleArray);
            // The array was emptied for this root, so its part begins at 0.
            RecordVisibleRoot(pkRoot->shadedRoot, *visibleArray, 0, true);
        }
    }
    visibleArray->RemoveAll();
}

void ShaderCommon::WriteConstant(const char* pcName, unsigned int uiCount, const float* pfValues)
{
    ShaderManager* pkManager = ShaderManager::Get();
    if (pkManager == nullptr)
    {
        return;
    }
    // A constant the library declares narrower (a three-float colour) takes the leading values.
    unsigned int uiDeclared = 0;
    if (pkManager->GetLibrary().GetGlobalConstant(pcName, uiDeclared) != nullptr)
    {
        // pfValues must hold uiCount floats, and no more than that are written even if the
        // constant is declared wider. A name the library does not know is skipped without a
        // message.
        pkManager->GetLibrary().SetGlobalConstant(pcName, std::min(uiDeclared, uiCount), pfValues);
    }
}

bool ShaderCommon::HoldsAnyRoot() const
{
    for (const auto& [iEnv, kRoots] : rootsByEnv)
    {
        if (!kRoots.empty())
        {
            return true;
        }
    }
    return false;
}

void ShaderCommon::ApplyPassProperties(NiGeometry& kGeometry, const std::vector<NiPropertyPtr>& kProperties)
{
    // The properties go into the state and not onto the geometry, so they do not pile up on the
    // object. A geometry whose state has not been built yet gets none of them.
    NiPropertyState* pkState = kGeometry.GetPropertyState();
    if (pkState == nullptr)
    {
        return;
    }
    for (const NiPropertyPtr& spProperty : kProperties)
    {
        pkState->Set(spProperty);
    }
    if (wireframe && ShaderManager::GetSharedWireframeProperty())
    {
        pkState->Set(ShaderManager::GetSharedWireframeProperty());
    }
    if (ShaderManager::GetSharedOverdrawProperty())
    {
        pkState->Set(ShaderManager::GetSharedOverdrawProperty());
    }
}

void ShaderCommon::DrawPass(int iListIndex, NiCamera* pkCamera)
{
    RenderProfileScope kScope("Drawing");
    // The argument is a slot from PassIndex, not a pass bit. The arrays are drawn from level 0
    // upwards, each in the order SortBuffer gave it.
    for (const std::unique_ptr<NiVisibleArray>& pkArray : passLodArrays[static_cast<size_t>(iListIndex)])
    {
        if (pkArray->GetCount() == 0)
        {
            continue;
        }
        // The label is taken from the first geometry only, so it names the whole array after that
        // one. The empty test above makes sure that there is a first.
        RenderProfileScope kDraw(IsHardwareSkinned(pkArray->GetAt(0)) ? "Draw_Skinned" : "Draw_Unskinned");
        NiDrawVisibleArray(pkCamera, *pkArray);
    }
}

void ShaderCommon::RenderPass(int32_t iPassBit, NiCamera* pkCamera)
{
    if (!enabled)
    {
        return;
    }
    // A kind forced into one pass ignores calls for the others. With PASS_FORCED and 8 set, a call
    // for 8 covers the whole value and goes on, while one for 4 does not and returns.
    if (supportedPasses < 0 && ((iPassBit | PASS_FORCED) & supportedPasses) != supportedPasses)
    {
        return;
    }
    if (iPassBit == PASS_CUSTOM)
    {
        RenderCustomPass(pkCamera, iPassBit);
    }
    else if (iPassBit == PASS_SCREEN_ELEMENTS)
    {
        DrawScreenElements();
    }
    else if (iPassBit >= 1 && iPassBit <= 32 && (iPassBit & (iPassBit - 1)) == 0)
    {
        // Reached only for one single bit from 1 to 32: 4 & 3 is 0 and passes, 6 & 5 is 4 and does
        // not. Any other value draws nothing.
        DrawPass(PassIndex(iPassBit), pkCamera);
    }
}

void ShaderCommon::RenderPassWithTechnique(int32_t iPassBit, NiCamera* pkCamera, int32_t iTechniqueKind,
                                           const std::vector<NiExtraDataPtr>* pkAttributes,
                                           NiTexturingProperty* pkTexturing)
{
    if (!enabled)
    {
        return;
    }
    if (iPassBit == PASS_TECHNIQUE || iPassBit == PASS_TECHNIQUE_ALT)
    {
        // These slots belong to pass bits 1, 2 and 16. The other passes are not drawn with the
        // technique.
        for (int iList : {0, 1, 4})
        {
            for (const std::unique_ptr<NiVisibleArray>& pkArray : passLodArrays[static_cast<size_t>(iList)])
            {
                if (pkArray->GetCount() > 0)
                {
                    DrawWithTechnique(pkCamera, *pkArray, iTechniqueKind, pkAttributes, pkTexturing);
                }
            }
        }
    }
    else if (iPassBit == PASS_TECHNIQUE_OPAQUE)
    {
        for (const std::unique_ptr<NiVisibleArray>& pkArray : passLodArrays[0])
        {
            if (pkArray->GetCount() > 0)
            {
                // The caller's texturing property is not used for this pass; the geometry keeps
                // its own.
                DrawWithTechnique(pkCamera, *pkArray, iTechniqueKind, pkAttributes, nullptr);
            }
        }
    }
    else if (iPassBit == PASS_SCREEN_ELEMENTS)
    {
        DrawScreenElements();
    }
    else if (iPassBit >= 1 && iPassBit <= 32 && (iPassBit & (iPassBit - 1)) == 0)
    {
        DrawPass(PassIndex(iPassBit), pkCamera);
    }
}

void ShaderCommon::RenderObjectsWithTechnique(NiCamera* pkCamera, NiVisibleArray& kArray,
                                              const std::vector<NiExtraDataPtr>* pkAttributes,
                                              NiTexturingProperty* pkTexturing)
{
    if (enabled)
    {
        DrawWithTechnique(pkCamera, kArray, kindIndex, pkAttributes, pkTexturing);
    }
}

void ShaderCommon::DrawWithTechnique(NiCamera* pkCamera, NiVisibleArray& kArray, int32_t iTechniqueKind,
                                     const std::vector<NiExtraDataPtr>* pkAttributes,
                                     NiTexturingProperty* pkTexturing)
{
    // What has to be put back on one geometry after the draw. The references are counted, so a
    // property or material taken off the geometry stays alive in between.
    struct Kept
    {
        NiMaterialPtr active;
        NiMaterialPtr technique;
        NiPropertyPtr texturing;
    };
    // One element for each place in the array, so the array must not change between the two loops.
    std::vector<Kept> kKept(kArray.GetCount());
    for (unsigned int ui = 0; ui < kArray.GetCount(); ++ui)
    {
        NiGeometry& kGeometry = kArray.GetAt(ui);
        if (pkAttributes)
        {
            for (const NiExtraDataPtr& spData : *pkAttributes)
            {
                if (spData)
                {
                    kGeometry.AddExtraData(spData->GetName(), spData);
                }
            }
        }
        if (pkTexturing)
        {
            if (NiProperty* pkOwn = kGeometry.GetProperty(NiProperty::TEXTURING))
            {
                // Moved into the kept slot before the other property is attached, so that the draw
                // sees only the one passed in.
                kKept[ui].texturing = kGeometry.DetachProperty(pkOwn);
            }
            kGeometry.AttachProperty(pkTexturing);
            kGeometry.UpdateProperties();
        }
        // Remembered before the technique changes it. The loop after the draw makes it active
        // again.
        kKept[ui].active = kGeometry.GetActiveMaterial();
        // Chosen for each geometry, so skinned and unskinned objects in one array can be drawn
        // with different variants. If no kind or no material is found, the geometry is drawn with
        // the material it has.
        ShaderCommon* pkKind = GetShaderKind(SelectSkinnedVariant(iTechniqueKind, kGeometry));
        // A technique the geometry already carries (its own kind's, say) is its own and stays on it.
        if (pkKind && pkKind->materials[0] && !kGeometry.IsMaterialApplied(pkKind->materials[0]))
        {
            kKept[ui].technique = pkKind->materials[0];
        }
        if (pkKind && pkKind->materials[0])
        {
            kGeometry.ApplyAndSetActiveMaterial(pkKind->materials[0]);
        }
    }
    NiDrawVisibleArray(pkCamera, kArray);
    for (unsigned int ui = 0; ui < kArray.GetCount(); ++ui)
    {
        NiGeometry& kGeometry = kArray.GetAt(ui);
        Kept& kOld = kKept[ui];
        // The old material becomes active first and the technique comes off after that, so the
        // material being removed is no longer the active one.
        kGeometry.SetActiveMaterial(kOld.active);
        if (kOld.technique)
        {
            kGeometry.RemoveMaterial(kOld.technique);
        }
        if (pkAttributes)
        {
            for (const NiExtraDataPtr& spData : *pkAttributes)
            {
                if (spData)
                {
                    kGeometry.RemoveExtraData(spData->GetName());
                }
            }
        }
        if (pkTexturing)
        {
            // The property passed in is shared by the whole array, so it is taken off each
            // geometry. Its own goes back only if it had one.
            kGeometry.DetachProperty(pkTexturing);
            if (kOld.texturing)
            {
                kGeometry.AttachProperty(kOld.texturing);
            }
            kGeometry.UpdateProperties();
        }
    }
}

void ShaderCommon::DrawScreenElements()
{
    NiRenderer* pkRenderer = NiRenderer::GetRenderer();
    if (!enabled || pkRenderer == nullptr)
    {
        return;
    }
    for (auto& [iEnv, kRoots] : rootsByEnv)
    {
        for (const std::unique_ptr<SubmittedRoot>& pkRoot : kRoots)
        {
            NiNode* pkShaded = pkRoot->shadedRoot;
            // Here the shaded root's own flag hides it, not that of the display node.
            if (pkShaded == nullptr || pkShaded->GetAppCulled())
            {
                continue;
            }
            for (unsigned int ui = 0; ui < pkShaded->GetArrayCount(); ++ui)
            {
                // Looks only at the root's direct children; screen elements deeper in the tree are
                // not drawn by this.
                if (auto* pkElements = NiDynamicCast<NiScreenElements>(pkShaded->GetAt(ui)))
                {
                    pkRenderer->SetScreenSpaceCameraData();
                    pkRenderer->RenderImmediate(pkElements);
                }
            }
        }
    }
}

void ShaderCommon::UpdateFrame(float fFrameTime)
{
    // A disabled kind leaves its effects unrun and hasVisibleRoots as it was.
    if (!enabled)
    {
        return;
    }
    bool bAny = false;
    for (auto& [iEnv, kRoots] : rootsByEnv)
    {
        // By index: an effect's switch may submit roots to this very kind.
        for (size_t i = 0; i < kRoots.size(); ++i)
        {
            PrefetchEffectRootsAhead(kRoots, i, bAny);
            // Stays good while roots are added, because only the pointers in the list move. The
            // loop reads the size again on each turn, so a root added to this list is still
            // reached in this frame.
            SubmittedRoot& kEntry = *kRoots[i];
            // A root without effects has nothing to run; it counts only while no root was found shown. Every
            // other root runs each frame, so that no effect's time stands still.
            if (kEntry.effects.empty())
            {
                bAny = bAny || !HidesRoot(kEntry);
                continue;
            }
            // Runs for hidden roots too, and before the hidden test, since an effect may change
            // whether the node is shown. PreProcess is then called only for roots that are.
            UpdateEffects(kEntry, fFrameTime);
            if (!HidesRoot(kEntry))
            {
                ApplyEffects(kEntry);
                bAny = true;
            }
        }
    }
    // Written after all environments are done: one shown root in any of them is enough.
    hasVisibleRoots = bAny;
}
