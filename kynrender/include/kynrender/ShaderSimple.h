#pragma once

#include "kynrender/ShaderCommon.h"
#include "kynrender/ShaderKindRow.h"

#include <string>

// The plain shader kind: up to three levels of technique names, made into materials from the level the
// quality setting selects.
class ShaderSimple : public ShaderCommon
{
public:
    ShaderSimple(int32_t iKindIndex, const std::string& kName0, const std::string& kShadowed0,
                 const std::string& kName1, const std::string& kShadowed1, const std::string& kName2,
                 const std::string& kShadowed2);
    // The row's names, and its pass masks when it gives them.
    explicit ShaderSimple(const ShaderKindRow& kRow);

    void InitializeDefaults() override;

    // The quality setting as the kinds read it: 4 and above, and negative values, are 2.
    static int32_t ReadShaderQuality();

protected:
    // Runs the four set-up hooks in their order; a kind's constructor calls it last, so its own overrides
    // run.
    void RunInitializeHooks();
};
