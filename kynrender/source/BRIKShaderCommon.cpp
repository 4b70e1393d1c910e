/*
 * Names, creates and assigns the materials of brick geometry, which falls into eight variants by
 * vertex colours, base map and skin. InitializeDefaults turns technique names into materials, with
 * slot 0 at the chosen quality level and later slots at the levels after it. The unshadowed walk
 * in SwapBrickWalk applies slot 0, both walks file geometry by environment and variant, and
 * UpdateEnv_SortArray picks the slot again by distance. Brick colour travels separately as extra
 * data on the geometry, where GetRenderPass reads its alpha. Names must be set before materials
 * are created, and materials before a walk or sort.
 */
#include "kynrender/BRIKShaderCommon.h"

#include "kynrender/ShaderKindDefaults.h"
#include "kynrender/ShaderObjectData.h"

#include "RenderProfileScope.h"

#include "client/GetCfgDataMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "platform/engine/NiColorExtraData.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiSingleShaderMaterial.h"
#include "platform/engine/NiTexturingProperty.h"

#include <algorithm>

namespace
{
constexpr const char* kPrefix = "Technique_BRIKPPLighting";
// Indexed by the number GeometryVariant returns, so the order is fixed: 4 for vertex colours, 2
// for a base map, 1 for a skin. Entry 5 is 4 + 1, "VertColorSkinned".
constexpr std::array<const char*, BRIKShaderCommon::kVariantCount> kVariantWords = {
    "OK",        "SkinnedOK",        "Textured",          "TexturedSkinned",
    "VertColor", "VertColorSkinned", "VertColorTextured", "VertColorTexturedSkinned"};
// Indexed by detail level. Level 0 has the full technique, and a higher quality setting means a
// plainer one.
constexpr std::array<const char*, ShaderCommon::kLevelCount> kLevelSuffixes = {"", "_noenv", "_noenv_nospec",
                                                                               "_low"};
constexpr int32_t kWorld = 1;
constexpr int32_t kFrontEnd = 3;
constexpr const char* kFrontEndReflection = "textures/env/frontend_reflection.dds";
constexpr const char* kDefaultReflection = "textures/env/default_reflection.dds";
constexpr const char* kToonGradient = "textures/brik/bricks/toon_gradient.dds";

using NameSet = BRIKShaderCommon::NameSet;

// The sets made by the rule: prefix, variant word, level suffix, set suffix.
struct RegularSet
{
    NameSet set;
    const char* suffix;
    int lastVariant;    // variants above it have no names
    bool allLevels;     // false: level 0 only
    bool lastLevelZero; // variant 7 named at level 0 only
    bool suffixFirst;   // the set suffix goes before the level suffix
};
// A set listed here is built by the loop in TechniqueNameSet and never reaches the switch there.
// Where the last variant is 5, variants 6 and 7 stay empty until FillMissingVariantTechniques
// gives them variant 0's level 0 name.
constexpr RegularSet kRegularSets[] = {
    {NameSet::Standard, "", 7, true, false, false},
    {NameSet::FadeUp, "_FadeUp", 7, true, true, false},
    {NameSet::FrontEnd, "_FrontEnd", 5, true, false, false},
    {NameSet::Glow, "_Glow", 7, true, true, false},
    {NameSet::Grayscale, "_Grayscale", 5, true, false, false},
    {NameSet::Emissive, "_Emissive", 7, true, false, false},
    {NameSet::ShinyGlint, "_ShinyGlint", 7, true, false, false},
    {NameSet::NoAmbient, "_NoAmbient", 7, true, false, true},
    {NameSet::AnimUV, "_AnimUV", 7, false, false, false},
    {NameSet::NonUniformScale, "_NonUniformScale", 7, false, false, false},
};

// The names of the regular sets that do not follow the rule.
struct NameException
{
    NameSet set;
    int variant;
    int level;
    const char* name;
};
// These overwrite what the rule produced. For Standard, variant 0, level 2 the rule gives
// "Technique_BRIKPPLightingOK_noenv_nospec", and the entry here drops the "OK". The strings go
// unchanged to NiSingleShaderMaterial::Create, so even irregular spellings matter.
constexpr NameException kExceptions[] = {
    {NameSet::Standard, 0, 2, "Technique_BRIKPPLighting_noenv_nospec"},
    {NameSet::FadeUp, 0, 2, "Technique_BRIKPPLighting_noenvOK_nospec_FadeUp"},
    {NameSet::FrontEnd, 0, 0, "Technique_BRIKPPLighting_FrontEnd"},
    {NameSet::FrontEnd, 0, 2, "Technique_BRIKPPLighting_noenvOK_nospec_FrontEnd"},
    {NameSet::FrontEnd, 4, 0, "Technique_BRIKPPLightingVertColor_FrontEnd_FrontEnd"},
    {NameSet::Glow, 0, 2, "Technique_BRIKPPLighting_noenvOK_nospec_Glow"},
    {NameSet::Grayscale, 0, 2, "Technique_BRIKPPLighting_noenvOK_nospec_Grayscale"},
    {NameSet::Emissive, 0, 2, "Technique_BRIKPPLighting_noenv_nospec_Emissive"},
    {NameSet::Emissive, 7, 1, "Technique_BRIKPPLightingVertColorTexturedSkinned__noenv_Emissive"},
    {NameSet::NoAmbient, 0, 2, "Technique_BRIKPPLighting_NoAmbient_noenv_nospec"},
};

// One name for every even variant and one for every odd (skinned) one, at the given levels.
void EvenOdd(BRIKShaderCommon::VariantNames& kNames, int iLevels, const std::array<const char*, 4>& kEven,
             const std::array<const char*, 4>& kOdd)
{
    for (int v = 0; v < BRIKShaderCommon::kVariantCount; ++v)
    {
        for (int l = 0; l < iLevels; ++l)
        {
            kNames[static_cast<size_t>(v)][static_cast<size_t>(l)] =
                (v % 2 == 0 ? kEven : kOdd)[static_cast<size_t>(l)];
        }
    }
}

bool HasBaseMap(const NiGeometry& kGeometry)
{
    auto* pkTexturing = static_cast<NiTexturingProperty*>(
        const_cast<NiGeometry&>(kGeometry).GetProperty(NiProperty::TEXTURING));
    return pkTexturing && pkTexturing->GetMap(NiTexturingProperty::BASE_INDEX) != nullptr;
}

// Packs diffuse colour and material alpha into one value, so the alpha can later be read back from
// the extra data by GetRenderPass.
NiColorA BrickColor(const NiMaterialProperty& kMaterial)
{
    const NiColor& kDiffuse = kMaterial.GetDiffuseColor();
    return NiColorA(kDiffuse.r, kDiffuse.g, kDiffuse.b, kMaterial.GetAlpha());
}
} // namespace

BRIKShaderCommon::BRIKShaderCommon() = default;

// Materials and names go before ShaderCommon's members, as members declared later are released first.
BRIKShaderCommon::~BRIKShaderCommon() = default;

// Adds up three independent flags, giving 0 to 7. A skinned brick with a base map and no vertex
// colours is 2 + 1 = 3, "TexturedSkinned". Name tables, material slots and sort lists all use this
// number, so changing a weight means changing them all.
int BRIKShaderCommon::GeometryVariant(const NiGeometry& kGeometry)
{
    int iVariant = 0;
    if (kGeometry.GetColors() != nullptr)
    {
        iVariant += 4;
    }
    if (HasBaseMap(kGeometry))
    {
        iVariant += 2;
    }
    // A bound skin instance stands for its skin partition.
    if (kGeometry.GetSkinInstance() != nullptr)
    {
        iVariant += 1;
    }
    return iVariant;
}

// Returns names by variant and level, leaving an empty string where the set has no technique.
// Regular sets are built by rule and then patched with their exceptions; the others are spelled
// out in the switch. An unlisted set returns all names empty, which leads InitializeDefaults to
// create no materials from it.
BRIKShaderCommon::VariantNames BRIKShaderCommon::TechniqueNameSet(NameSet eSet)
{
    // Not value-initialised with {}: clang 14 crashes evaluating that initialiser of nested string arrays.
    VariantNames kNames;
    for (const RegularSet& kSet : kRegularSets)
    {
        if (kSet.set != eSet)
        {
            continue;
        }
        for (int v = 0; v <= kSet.lastVariant; ++v)
        {
            // The || binds before the ?:, so either condition limits the variant to level 0.
            // Glow's variant 7 therefore has one name while its variant 6 has all four.
            const int iLevels = !kSet.allLevels || (v == 7 && kSet.lastLevelZero) ? 1 : kLevelCount;
            for (int l = 0; l < iLevels; ++l)
            {
                std::string kName = std::string(kPrefix) + kVariantWords[static_cast<size_t>(v)];
                // NoAmbient puts its own suffix first, giving "..._NoAmbient_noenv" where the
                // other sets give "..._noenv_Emissive" and the like.
                if (kSet.suffixFirst)
                {
                    kName += std::string(kSet.suffix) + kLevelSuffixes[static_cast<size_t>(l)];
                }
                else
                {
                    kName += std::string(kLevelSuffixes[static_cast<size_t>(l)]) + kSet.suffix;
                }
                kNames[static_cast<size_t>(v)][static_cast<size_t>(l)] = kName;
            }
        }
        // This has to follow the loop above, which would otherwise overwrite the exceptions with
        // the regular names.
        for (const NameException& kException : kExceptions)
        {
            if (kException.set == eSet)
            {
                kNames[static_cast<size_t>(kException.variant)][static_cast<size_t>(kException.level)] =
                    kException.name;
            }
        }
        return kNames;
    }
    switch (eSet)
    {
    case NameSet::Item:
        // Only unskinned variants are named. The odd ones stay empty here and get variant 0's name
        // from FillMissingVariantTechniques.
        kNames[0][0] = "Technique_BRIKPPLighting_Item";
        kNames[2][0] = "Technique_BRIKPPLightingTextured_Item";
        kNames[4][0] = "Technique_BRIKPPLightingVertColor_Item";
        kNames[6][0] = "Technique_BRIKPPLightingVertColorTextured_Item";
        break;
    case NameSet::ItemGlow:
        kNames[0][0] = "Technique_BRIKPPLighting_Item_Glow";
        kNames[2][0] = "Technique_BRIKPPLightingTextured_Item_Glow";
        kNames[4][0] = "Technique_BRIKPPLightingVertColor_Item_Glow";
        kNames[6][0] = "Technique_BRIKPPLightingVertColor_Item_Glow";
        break;
    case NameSet::FaceCreate:
        kNames[0][0] = "Technique_BRIKPPLighting_FaceCreate";
        break;
    case NameSet::VertexFog:
        kNames[0][0] = "Technique_VertexFog";
        break;
    case NameSet::NL:
        // Variant 0 borrows all four Standard levels. The nested call ends in the regular-set
        // loop, so it does not come back to this switch. Variants 2 and 5 use one technique at
        // every level.
        kNames[0] = TechniqueNameSet(NameSet::Standard)[0];
        kNames[2].fill("Technique_BRIKPPLightingTextured_NL");
        kNames[5].fill("Technique_BRIKPPLightingVertColorSkinned_NL");
        break;
    case NameSet::Darkling:
        EvenOdd(kNames, 1, {"Technique_BRIKPPLightingVertColor_Darkling"},
                {"Technique_BRIKPPLightingVertColorSkinned_Darkling"});
        break;
    case NameSet::DarklingNonDecal:
        EvenOdd(kNames, 1, {"Technique_BRIKPPLightingVertColor_Darkling_NonDecal"},
                {"Technique_BRIKPPLightingVertColorSkinned_Darkling_NonDecal"});
        break;
    case NameSet::DarklingSpecular:
        // Levels 2 and 3 share the plain Darkling technique, so going from one to the other
        // changes nothing in the name.
        EvenOdd(kNames, kLevelCount,
                {"Technique_BRIKPPLightingVertColor_Darkling_Specular",
                 "Technique_BRIKPPLightingVertColor_noenv_Darkling_Specular",
                 "Technique_BRIKPPLightingVertColor_Darkling", "Technique_BRIKPPLightingVertColor_Darkling"},
                {"Technique_BRIKPPLightingVertColorSkinned_Darkling_Specular",
                 "Technique_BRIKPPLightingVertColorSkinned_noenv_Darkling_Specular",
                 "Technique_BRIKPPLightingVertColorSkinned_Darkling",
                 "Technique_BRIKPPLightingVertColorSkinned_Darkling"});
        break;
    case NameSet::AlphaAnim:
        EvenOdd(kNames, 1, {"Technique_AlphaAsAlpha_UVScrolling_SimpleV_NoLighting_AlphaAnim"},
                {"Technique_AlphaAsAlphaSkinned_UVScrolling_SimpleV_NoLighting_AlphaAnim"});
        break;
    case NameSet::InsideBubble:
    {
        constexpr std::array<const char*, 4> kWords = {"OK", "Textured", "VertColor", "VertColorTextured"};
        for (int v = 0; v < kVariantCount; ++v)
        {
            // Dividing by 2 drops the skin flag, so variants 4 and 5 both take word 2,
            // "VertColor".
            kNames[static_cast<size_t>(v)][0] =
                std::string("Technique_InsideBubble_BRIK_") + kWords[static_cast<size_t>(v / 2)];
        }
        break;
    }
    default:
        break;
    }
    return kNames;
}

// Gives one name per variant, with no levels. A set other than Standard and Item returns eight
// empty names, and then no shadowed materials are created from it.
std::array<std::string, BRIKShaderCommon::kVariantCount> BRIKShaderCommon::ShadowedNameSet(ShadowedSet eSet)
{
    std::array<std::string, kVariantCount> kNames{};
    if (eSet == ShadowedSet::Standard)
    {
        kNames = {"Technique_BRIKPPLightingOK_Shadowed",
                  "Technique_BRIKPPLightingSkinnedOK",
                  "Technique_BRIKPPLightingTextured_Shadowed",
                  "Technique_BRIKPPLightingTexturedSkinned_Shadowed",
                  "Technique_BRIKPPLightingVertColor_Shadowed",
                  "Technique_BRIKPPLightingVertColorSkinned_Shadowed",
                  "Technique_BRIKPPLightingVertColorTextured_Shadowed",
                  "Technique_BRIKPPLightingVertColorTexturedSkinned_Shadowed"};
    }
    else if (eSet == ShadowedSet::Item)
    {
        kNames[0] = "Technique_BRIKPPLighting_Item_Shadowed";
        kNames[2] = "Technique_BRIKPPLightingTextured_Item_Shadowed";
        kNames[4] = "Technique_BRIKPPLightingVertColor_Item_Shadowed";
        kNames[6] = "Technique_BRIKPPLightingVertColorTextured_Item_Shadowed";
    }
    return kNames;
}

// Variant 0 lives in the plain members and variants 1 to 7 in variantBlocks, shifted down by one:
// variant 5 is variantBlocks[4]. The three accessors below use the same layout. iVariant is not
// checked, so callers must keep it within 0 to 7.
BRIKShaderCommon::LevelNames& BRIKShaderCommon::Names(int iVariant)
{
    return iVariant == 0 ? techniqueNames : variantBlocks[static_cast<size_t>(iVariant - 1)].names;
}

BRIKShaderCommon::LevelNames& BRIKShaderCommon::ShadowedNames(int iVariant)
{
    return iVariant == 0 ? shadowedTechniqueNames
                         : variantBlocks[static_cast<size_t>(iVariant - 1)].shadowedNames;
}

std::array<NiMaterialPtr, BRIKShaderCommon::kSlotCount>& BRIKShaderCommon::Materials(int iVariant)
{
    return iVariant == 0 ? materials : variantBlocks[static_cast<size_t>(iVariant - 1)].materials;
}

std::array<NiMaterialPtr, BRIKShaderCommon::kSlotCount>& BRIKShaderCommon::ShadowedMaterials(int iVariant)
{
    return iVariant == 0 ? shadowedMaterials
                         : variantBlocks[static_cast<size_t>(iVariant - 1)].shadowedMaterials;
}

void BRIKShaderCommon::UseNameSet(NameSet eSet, ShadowedSet eShadowed)
{
    const VariantNames kNames = TechniqueNameSet(eSet);
    const std::array<std::string, kVariantCount> kShadowed = ShadowedNameSet(eShadowed);
    for (int v = 0; v < kVariantCount; ++v)
    {
        Names(v) = kNames[static_cast<size_t>(v)];
        // Shadowed names exist at level 0 only. InitializeDefaults therefore creates shadowed
        // materials just for slot 0, and only when the quality in use is 0.
        ShadowedNames(v) = {kShadowed[static_cast<size_t>(v)], "", "", ""};
    }
}

// Copies only level 0 from variant 0; the higher levels stay empty. The shadowed name is replaced
// along with it, so both come from the same variant. A variant that already has a level 0 name is
// left alone.
void BRIKShaderCommon::FillMissingVariantTechniques()
{
    for (int v : {2, 4, 6, 1, 3, 5, 7})
    {
        if (Names(v)[0].empty())
        {
            Names(v)[0] = Names(0)[0];
            ShadowedNames(v)[0] = ShadowedNames(0)[0];
        }
    }
}

// Settles the names first, then the quality, then creates the materials, since each step reads the
// result of the one before.
void BRIKShaderCommon::InitializeDefaults()
{
    InitializeTechniqueNames();
    FillMissingVariantTechniques();

    GetCfgDataMsg kMsg;
    // Puts 0 in the message before sending it, so a reply that leaves the key untouched reads back
    // as level 0.
    kMsg.cfgData.SetUInt32(u"R_BRIK_SHADER_QUALITY", 0u);
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &kMsg, __FILE__, __LINE__,
                                                "BRIKShaderCommon::InitializeDefaults");
    int32_t iConfigured = kMsg.cfgData.GetInt32(u"R_BRIK_SHADER_QUALITY");
    if (iConfigured < 0 || iConfigured >= kLevelCount)
    {
        // A setting outside 0 to 3 falls back to level 2, not to the nearest valid level.
        iConfigured = 2;
    }
    // Finds the highest level named for variant 0 and caps the quality there. Item has only level
    // 0, so a setting of 2 becomes 0 and its materials still get created. Other variants are not
    // looked at, so they may have no name at the chosen level.
    int iLast = 0;
    for (int l = kLevelCount - 1; l >= 0; --l)
    {
        if (!Names(0)[static_cast<size_t>(l)].empty())
        {
            iLast = l;
            break;
        }
    }
    const int iQuality = std::min<int>(iConfigured, iLast);

    // Clears the old materials first, because the loop below writes only the slots that have a
    // name and would leave stale ones behind on a second call.
    for (int v = 0; v < kVariantCount; ++v)
    {
        Materials(v) = {};
        ShadowedMaterials(v) = {};
    }
    variantMaterials = {};
    // Slot k holds level iQuality + k. At quality 1, slots 0, 1 and 2 hold levels 1, 2 and 3; at
    // quality 3 only slot 0 is filled. At quality 0, k reaches 3, so the slot arrays need room for
    // four.
    for (int k = 0; iQuality + k < kLevelCount; ++k)
    {
        for (int v = 0; v < kVariantCount; ++v)
        {
            // A variant not named at the slot's level has no material there: at slot 0 the engine draws
            // such geometry with its own default shading; for slots 1 and 2 the sort takes a nearer slot.
            const size_t iLevel = static_cast<size_t>(iQuality + k);
            const std::string& kName = Names(v)[iLevel];
            if (!kName.empty())
            {
                NiMaterialPtr spMaterial = NiSingleShaderMaterial::Create(kName);
                Materials(v)[static_cast<size_t>(k)] = spMaterial;
                // The same object is stored in both tables. The sort can then compare pointers and
                // skip geometry to which the walk has already given the right material. Variant 5
                // in slot 2 is at 2 * 8 + 5 = 21.
                variantMaterials[static_cast<size_t>(k * kVariantCount + v)] = spMaterial;
            }
            const std::string& kShadowed = ShadowedNames(v)[iLevel];
            if (dynamicShadows && !kShadowed.empty())
            {
                ShadowedMaterials(v)[static_cast<size_t>(k)] = NiSingleShaderMaterial::Create(kShadowed);
            }
        }
    }
    CreateRenderLists(kSlotCount * kVariantCount);
    RequestResources();
}

// The material argument is ignored, since each geometry gets one chosen by its own variant.
void BRIKShaderCommon::SwapMaterialRecursively(NiNode* pkNode, NiMaterial*, int32_t, int32_t iEnvironmentId)
{
    SwapBrickWalk(pkNode, nullptr, false, iEnvironmentId);
}

void BRIKShaderCommon::SwapMaterialRecursively_Shadowed(NiNode* pkNode, NiMaterial*, NiTexture* pkShadowMap,
                                                        int32_t, int32_t iEnvironmentId)
{
    SwapBrickWalk(pkNode, pkShadowMap, true, iEnvironmentId);
}

// Walks the children of a node depth first, filing each geometry and, when unshadowed, setting its
// material. Child nodes go back through the public methods, so the record check below runs for
// them too.
void BRIKShaderCommon::SwapBrickWalk(NiNode* pkNode, NiTexture* pkShadowMap, bool bShadowed,
                                     int32_t iEnvironmentId)
{
    if (pkNode == nullptr)
    {
        return;
    }
    const ShaderObjectData* pkRecord = ShaderObjectData::Get(pkNode);
    // A node recorded under another kind is skipped with its whole subtree, so this shader does
    // not take over its geometry. A node without a record is walked as usual.
    if (pkRecord && pkRecord->m_iCurrentKind != kindIndex)
    {
        return;
    }
    // The count is read again on every step: the attach hook may add children.
    for (unsigned int ui = 0; ui < pkNode->GetArrayCount(); ++ui)
    {
        NiAVObject* pkChild = pkNode->GetAt(ui);
        if (pkChild == nullptr)
        {
            continue;
        }
        if (auto* pkGeometry = NiDynamicCast<NiGeometry>(pkChild))
        {
            const int iVariant = GeometryVariant(*pkGeometry);
            // The shadowed walk leaves the material to the next sort.
            if (!bShadowed)
            {
                NiMaterial* pkMaterial = Materials(iVariant)[0];
                if (pkMaterial)
                {
                    pkGeometry->ApplyAndSetActiveMaterial(pkMaterial);
                }
                else
                {
                    // Clears whatever material was active before, so geometry without a slot 0
                    // technique does not keep one from an earlier assignment.
                    pkGeometry->SetActiveMaterial(nullptr);
                }
            }
            AttachKindLook(*pkGeometry, pkShadowMap, bShadowed, iEnvironmentId);
            // The variant is the one found during this walk. If colours, base map or skin change
            // later, the geometry stays in its old group until it is filed again.
            geometryByEnv[iEnvironmentId][iVariant].insert(NiGeometryPtr(pkGeometry));
            GeometryGroupsChanged();
        }
        else if (auto* pkChildNode = NiDynamicCast<NiNode>(pkChild))
        {
            // Separately submitted nodes are left out together with everything below them.
            if (!pkChildNode->GetSeparatelySubmitted())
            {
                if (bShadowed)
                {
                    SwapMaterialRecursively_Shadowed(pkChildNode, nullptr, pkShadowMap, 0, iEnvironmentId);
                }
                else
                {
                    SwapMaterialRecursively(pkChildNode, nullptr, 0, iEnvironmentId);
                }
            }
        }
    }
}

void BRIKShaderCommon::UpdateEnv_SortArray(float fNearRadius, float fFarRadius, float,
                                           const NiPoint3& kCameraPosition,
                                           std::vector<PassCandidate>& kCandidates,
                                           std::vector<std::unique_ptr<NiVisibleArray>>& kLodArrays,
                                           const std::vector<NiPropertyPtr>& kPassProperties,
                                           bool bFarthestFirst)
{
    RenderProfileScope kScope("UpdateEnv_SortArray");
    // Slots times variants lists are needed for the index used below; without them the method
    // returns before touching any candidate.
    if (sortScratch.size() < static_cast<size_t>(kSlotCount * kVariantCount))
    {
        return;
    }
    for (const PassCandidate& kCandidate : kCandidates)
    {
        NiGeometry& kGeometry = *kCandidate.geometry;
        // The group key serves as the variant number, clamped to 0 to 7 so that it cannot index
        // past the tables.
        const int iVariant = std::clamp(kCandidate.groupKey, 0, kVariantCount - 1);
        // Measures from the camera to the near side of the geometry, roughly, by taking off the
        // bound's radius. A brick 50 away with radius 5 counts as 45, and the result is negative
        // when the camera is within the radius.
        const float fDistance = (kGeometry.GetWorldTranslate() - kCameraPosition).Length() -
                                kGeometry.GetWorldBound().GetRadius();
        size_t uiSlot = 0;
        // The offsets 16 and 8 are slots 2 and 1 times kVariantCount, so they must change with it.
        // With radii 40 and 80, a distance of 90 picks slot 2, or slot 1 if slot 2 has no
        // material, or slot 0 if neither has.
        if (fDistance >= fFarRadius && variantMaterials[static_cast<size_t>(16 + iVariant)])
        {
            uiSlot = 2;
        }
        else if (fDistance >= fNearRadius && variantMaterials[static_cast<size_t>(8 + iVariant)])
        {
            uiSlot = 1;
        }
        NiMaterial* pkMaterial = variantMaterials[uiSlot * kVariantCount + static_cast<size_t>(iVariant)];
        // Applies a material only when it differs from the active one, which spares repeated work
        // for geometry that stays in its distance band.
        if (kGeometry.GetActiveMaterial() != pkMaterial)
        {
            if (pkMaterial)
            {
                kGeometry.ApplyAndSetActiveMaterial(pkMaterial);
            }
            else
            {
                kGeometry.SetActiveMaterial(nullptr);
            }
        }
        // Uses the same layout as variantMaterials, so each list holds geometry of one variant and
        // one slot. The entries are raw pointers and do not keep the geometry alive.
        sortScratch[static_cast<size_t>(iVariant) + kVariantCount * uiSlot].push_back(
            {&kGeometry, fDistance});
        ApplyPassProperties(kGeometry, kPassProperties);
    }
    SortBuffer(kLodArrays, bFarthestFirst);
}

// Adds the colour once. Existing data under that name is kept, so repeated walks do not add a
// second copy. Geometry without a material property gets none.
void BRIKShaderCommon::OnGeometryAttached(NiGeometry& kGeometry)
{
    if (kGeometry.GetExtraData(kBrickColorAttribute) != nullptr)
    {
        return;
    }
    auto* pkMaterial = static_cast<NiMaterialProperty*>(kGeometry.GetProperty(NiProperty::MATERIAL));
    if (pkMaterial == nullptr)
    {
        return;
    }
    kGeometry.AddExtraData(kBrickColorAttribute,
                           new NiColorExtraData(BrickColor(*pkMaterial), kBrickColorAttribute));
}

// Copies the current material colour into the existing extra data, so later changes to diffuse or
// alpha are picked up. It adds nothing itself; that is left to OnGeometryAttached.
void BRIKShaderCommon::OnGeometryVisible(NiGeometry& kGeometry)
{
    auto* pkMaterial = static_cast<NiMaterialProperty*>(kGeometry.GetProperty(NiProperty::MATERIAL));
    if (pkMaterial == nullptr)
    {
        return;
    }
    if (auto* pkColor = NiDynamicCast<NiColorExtraData>(kGeometry.GetExtraData(kBrickColorAttribute)))
    {
        pkColor->SetValue(BrickColor(*pkMaterial));
    }
}

// Reads alpha from the stored colour, not from the material, so a changed alpha counts only after
// OnGeometryVisible has copied it. An alpha of 0.5 gives the translucent pass; 1.0, or no stored
// colour, leaves the choice to ShaderCommon.
int32_t BRIKShaderCommon::GetRenderPass(NiGeometry& kGeometry)
{
    if (auto* pkColor = NiDynamicCast<NiColorExtraData>(kGeometry.GetExtraData(kBrickColorAttribute)))
    {
        if (pkColor->GetValue().a < 1.0f)
        {
            return PASS_TRANSLUCENT;
        }
    }
    return ShaderCommon::GetRenderPass(kGeometry);
}

void BRIKShaderCommon::AddTextureSet(TextureSet eSet)
{
    switch (eSet)
    {
    case TextureSet::T1:
    case TextureSet::T2:
    {
        AddTexture(kFrontEndReflection, 1, kFrontEnd, true, false);
        AddTexture(kDefaultReflection, 1, kWorld, true, false);
        // T1 and T2 add the same four entries and differ only in which toon gradient goes in
        // first.
        const bool bWorldFirst = eSet == TextureSet::T1;
        AddTexture(kToonGradient, 2, bWorldFirst ? kWorld : kFrontEnd, false, false);
        AddTexture(kToonGradient, 2, bWorldFirst ? kFrontEnd : kWorld, false, false);
        break;
    }
    case TextureSet::T3:
        // T3 uses the front-end reflection for the world as well and adds no front-end entries.
        AddTexture(kFrontEndReflection, 1, kWorld, true, false);
        AddTexture(kToonGradient, 2, kWorld, false, false);
        break;
    case TextureSet::T4:
        AddTexture(kFrontEndReflection, 1, kFrontEnd, true, false);
        AddTexture(kDefaultReflection, 1, kWorld, true, false);
        AddTexture(kToonGradient, 2, kWorld, false, false);
        break;
    case TextureSet::None:
        break;
    }
}

void BRIKShaderCommon::AddShadowTerrainAttribute()
{
    ShaderKindDefaults::AddFloatAttribute(*this, "attr_ShadowTerrain", 1.0f);
}

void BRIKShaderCommon::AddItemColorAttribute()
{
    ShaderKindDefaults::AddColorAttribute(*this, "attr_itemColor", NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
}

void BRIKShaderCommon::AddFogColorAttribute()
{
    ShaderKindDefaults::AddColorAttribute(*this, "attr_fogColor", NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
}

void BRIKShaderCommon::AddNonUniformScaleAttribute()
{
    ShaderKindDefaults::AddFloatsAttribute(*this, "attr_nonUniformScale", {1.0f, 1.0f, 1.0f});
}

// The kind index is stored last, so the three initializers still see its previous value.
// SwapBrickWalk compares node records with it, so this must run before geometry is walked.
void BRIKShaderCommon::RunKindInitializers(int32_t iKindIndex)
{
    InitializeTextures();
    InitializeAttributes();
    InitializePassProperties();
    kindIndex = iKindIndex;
}
