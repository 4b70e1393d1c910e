/*
 * Holds up to three technique names, each with an optional shadowed one, and turns them into
 * materials for up to three detail slots. The configured quality picks the technique for slot 0,
 * and later slots take the techniques that follow it. The names must therefore be in place before
 * InitializeDefaults runs, which ends by asking for as many render lists as there are slots in
 * use.
 */
#include "kynrender/ShaderSimple.h"

#include "client/GetCfgDataMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "platform/engine/NiSingleShaderMaterial.h"

ShaderSimple::ShaderSimple(int32_t iKindIndex, const std::string& kName0, const std::string& kShadowed0,
                           const std::string& kName1, const std::string& kShadowed1,
                           const std::string& kName2, const std::string& kShadowed2)
{
    kindIndex = iKindIndex;
    techniqueNames[0] = kName0;
    shadowedTechniqueNames[0] = kShadowed0;
    // A gap in the middle is closed by moving the third pair down, since InitializeDefaults stops
    // advancing at the first missing level.
    if (kName1.empty() && !kName2.empty())
    {
        techniqueNames[1] = kName2;
        shadowedTechniqueNames[1] = kShadowed2;
    }
    else
    {
        techniqueNames[1] = kName1;
        shadowedTechniqueNames[1] = kShadowed1;
        techniqueNames[2] = kName2;
        shadowedTechniqueNames[2] = kShadowed2;
    }
}

ShaderSimple::ShaderSimple(const ShaderKindRow& kRow)
    : ShaderSimple(kRow.kindIndex, kRow.names[0], kRow.names[1], kRow.names[2], kRow.names[3], kRow.names[4],
                   kRow.names[5])
{
    // Zero leaves both pass masks as they were instead of switching every pass off.
    if (kRow.passes != 0)
    {
        supportedPasses = kRow.passes;
        enabledPasses = kRow.passes;
    }
}

void ShaderSimple::RunInitializeHooks()
{
    InitializeTextures();
    InitializeAttributes();
    InitializeProperties();
    InitializePassProperties();
}

int32_t ShaderSimple::ReadShaderQuality()
{
    GetCfgDataMsg kMsg;
    kMsg.cfgData.SetUInt32(u"R_BRIK_SHADER_QUALITY", 0u);
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &kMsg, KYN_MSG_SITE);
    const int32_t iQuality = kMsg.cfgData.GetInt32(u"R_BRIK_SHADER_QUALITY");
    // Values 0 to 3 pass through; 7 or -1 becomes 2.
    return iQuality >= 4 || iQuality < 0 ? 2 : iQuality;
}

void ShaderSimple::InitializeDefaults()
{
    const int32_t iQuality = ReadShaderQuality();
    int iLast = 0;
    for (int i = 0; i < kLevelCount; ++i)
    {
        if (!techniqueNames[static_cast<size_t>(i)].empty())
        {
            iLast = i;
        }
    }
    materials = {};
    shadowedMaterials = {};
    // Quality is capped at the last named technique: quality 2 with a single name uses level 0.
    int iLevel = std::min(iQuality, iLast);
    materials[0] = NiSingleShaderMaterial::Create(techniqueNames[static_cast<size_t>(iLevel)]);
    if (dynamicShadows && !shadowedTechniqueNames[static_cast<size_t>(iLevel)].empty())
    {
        shadowedMaterials[0] =
            NiSingleShaderMaterial::Create(shadowedTechniqueNames[static_cast<size_t>(iLevel)]);
    }
    ++iLevel;
    unsigned int uiLodCount = 1;
    for (size_t uiLod = 1; uiLod <= 2; ++uiLod)
    {
        bool bMade = false;
        if (iLevel < kLevelCount && !techniqueNames[static_cast<size_t>(iLevel)].empty())
        {
            materials[uiLod] = NiSingleShaderMaterial::Create(techniqueNames[static_cast<size_t>(iLevel)]);
            bMade = true;
        }
        if (dynamicShadows && iLevel < kLevelCount &&
            !shadowedTechniqueNames[static_cast<size_t>(iLevel)].empty())
        {
            shadowedMaterials[uiLod] =
                NiSingleShaderMaterial::Create(shadowedTechniqueNames[static_cast<size_t>(iLevel)]);
            bMade = true;
        }
        // The level moves on only when a slot was filled. With three names and quality 1, slot 0
        // takes level 1, slot 1 takes level 2, and slot 2 finds nothing, so the count is 2.
        if (bMade)
        {
            ++iLevel;
            ++uiLodCount;
        }
    }
    CreateRenderLists(uiLodCount);
}
