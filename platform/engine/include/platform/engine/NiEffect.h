#pragma once

#include "platform/engine/NiRenderState.h"

#include <map>
#include <string>
#include <vector>

// One effect of the effect library: GLSL programs, techniques made of passes with their render state,
// and the global constants it declares. Text format (one statement per line, '//' comments):
//   include <file.fxh>                      (sources only; beside the including file)
//   global <g_name> <float|float2|float3|float4|float4x4|float2[16]|float4[16]> [one value per float]
//     (names start g_ or gm_, or g and lower-case type letters before the name: gakSampleOffsets)
//   program <name> <vertex|fragment>  ...GLSL lines...  end
//   technique <Technique_Name>
//     pass vertex=<program> fragment=<program> [blend=off|alpha|additive] [alphatest=off|<0-255>]
//          [ztest=on|off] [zwrite=on|off] [cull=back|front|none] [wireframe=on|off]
//          [colorwrite=none|<channels of rgba, in that order>]
//          [stencil=on|off] [stencilfunc=<func>] [stencilref=<0-255>] [stencilmask=<0-255>]
//          [stencilfail=<action>] [stencilzfail=<action>] [stencilpass=<action>]
//          [stencilfaces=both|front|back]
//   end
// A pass that names any stencil option sets the whole stencil state: what it leaves out is off, always,
// reference 0, mask 255, keep, both faces. <func> is never, less, equal, lessequal, greater, notequal,
// greaterequal or always (reference against the stencil value, both masked); <action> is keep, zero,
// replace, incr, decr or invert. stencilfaces limits the test and its actions to one side, the other
// passing untouched; which faces are drawn at all is cull's.
// Programs read the texturing property's maps as samplers of their own: the base map as uTexture (uHasTexture
// tells whether there is one), shader maps 0 to 5 as uShaderMap0 to uShaderMap5 (uHasShaderMap0 to
// uHasShaderMap5), the dark map as uDarkMap and the detail map as uDetailMap. The base map and the shader
// maps are addressed and filtered as their maps say; the dark and detail maps are always wrapped and filtered
// bilinearly. A one-channel float texture reads as (value, 0, 0, 1).
class NiEffect
{
public:
    enum StateBits
    {
        SETS_BLEND = 1,
        SETS_ALPHA_TEST = 2,
        SETS_ZTEST = 4,
        SETS_ZWRITE = 8,
        SETS_CULL = 16,
        SETS_WIREFRAME = 32,
        SETS_STENCIL = 64,
        SETS_COLOR_WRITE = 128
    };
    struct Program
    {
        bool m_bVertex = true;
        std::string m_kSource;
    };
    struct Pass
    {
        std::string m_kVertex;
        std::string m_kFragment;
        // Only the fields named by m_uiSets override the geometry's own state.
        NiRenderState m_kState;
        unsigned int m_uiSets = 0;
    };
    struct Technique
    {
        std::string m_kName;
        std::vector<Pass> m_kPasses;
    };

    // Reads effect text; includes are resolved in kFolder (none are allowed when it is empty).
    bool Parse(const std::string& kText, const std::string& kFolder, std::string& kErrors);

    const std::map<std::string, Program>& GetPrograms() const { return m_kPrograms; }
    const std::vector<Technique>& GetTechniques() const { return m_kTechniques; }
    // Each global with its initial values, one per float (zeros unless the text gives them).
    const std::map<std::string, std::vector<float>>& GetGlobals() const { return m_kGlobals; }
    // The text form with includes resolved: what the compiler writes and the library reads.
    std::string Serialize() const;

    // Applies the pass's overrides to a state.
    static void ApplyPassState(const Pass& kPass, NiRenderState& kState);

private:
    // What one parse has read through includes so far, across every level.
    struct IncludeBudget
    {
        unsigned int m_uiIncludes = 0;
        size_t m_uiBytes = 0;
    };

    bool ParseText(const std::string& kText, const std::string& kFolder, int iDepth, std::string& kErrors,
                   IncludeBudget& kBudget);

    std::map<std::string, Program> m_kPrograms;
    std::vector<Technique> m_kTechniques;
    std::map<std::string, std::vector<float>> m_kGlobals;
};
