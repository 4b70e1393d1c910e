#pragma once

#include "platform/engine/NiEffect.h"
#include "platform/engine/NiMaterial.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The loaded effect library: techniques by name and the table of global shader constants.
class NiShaderLibrary
{
public:
    NiShaderLibrary();
    // Loads every ".fxo" directly in the folder; false (with a log line) when none loads.
    bool LoadFolder(const std::string& kFolder);
    bool LoadEffectText(const std::string& kCompiled, const std::string& kName);
    // Drops every loaded effect and constant.
    void Clear();

    const NiEffect::Technique* GetTechnique(const std::string& kName) const;
    // The technique of the material's name, looked up by the name once for each generation of the library
    // (generations are unique across libraries too).
    const NiEffect::Technique* GetTechnique(const NiMaterial& kMaterial) const;
    unsigned int GetTechniqueCount() const { return static_cast<unsigned int>(m_kTechniques.size()); }
    const NiEffect::Program* GetProgram(const NiEffect::Pass& kPass, bool bVertex) const;
    // Rises on every load or clear so that backends drop programs made from older effects.
    unsigned int GetGeneration() const { return m_uiGeneration; }

    // Sets a global constant by name; false when no loaded effect declares it or the size differs.
    bool SetGlobalConstant(const std::string& kName, unsigned int uiCount, const float* pfValues);
    // Null for an undeclared name; otherwise the values (zero until set) and their count.
    const float* GetGlobalConstant(const std::string& kName, unsigned int& uiCount) const;
    const std::map<std::string, std::vector<float>>& GetGlobalConstants() const { return m_kGlobals; }

private:
    struct Loaded
    {
        std::string m_kName;
        NiEffect m_kEffect;
    };
    std::vector<std::unique_ptr<Loaded>> m_kEffects;
    std::map<std::string, std::pair<const NiEffect::Technique*, const Loaded*>> m_kTechniques;
    std::map<std::string, std::vector<float>> m_kGlobals;
    unsigned int m_uiGeneration;
};
