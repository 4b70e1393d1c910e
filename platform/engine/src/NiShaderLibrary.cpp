/*
 * Keeps parsed effects and resolves material names to techniques, passes to programs, and names to
 * global constants shared by the loaded effects. Loading parses a text, indexes its techniques as
 * raw pointers into the parsed effect and merges its globals; where names collide, the first one
 * loaded wins. Each successful load and each clear takes a fresh generation number, which tells a
 * material that its cached technique is out of date. Pointers handed out by the lookups hold only
 * until Clear or the end of the library.
 */
#include "platform/engine/NiShaderLibrary.h"

#include "platform/engine/NiEngineLog.h"

#include "kynutil/KynTextHelpers.h"
#include "kynutil/KynWholeFile.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{
// Generations are unique across libraries, so a backend never mistakes one library's passes for another's.
std::atomic<unsigned int> g_uiNextGeneration{1};
} // namespace

NiShaderLibrary::NiShaderLibrary() : m_uiGeneration(g_uiNextGeneration++) {}

bool NiShaderLibrary::LoadEffectText(const std::string& kCompiled, const std::string& kName)
{
    auto pkLoaded = std::make_unique<Loaded>();
    pkLoaded->m_kName = kName;
    std::string kErrors;
    // Compiled effects carry no includes; they were resolved by the compiler.
    if (!pkLoaded->m_kEffect.Parse(kCompiled, {}, kErrors))
    {
        NiEngineLog("effect %s not loaded: %s", kName.c_str(), kErrors.c_str());
        return false;
    }
    // The parsed effect sits on the heap, so these pointers still hold after pkLoaded is moved
    // into m_kEffects below.
    for (const NiEffect::Technique& kTech : pkLoaded->m_kEffect.GetTechniques())
    {
        if (!m_kTechniques.emplace(kTech.m_kName, std::make_pair(&kTech, pkLoaded.get())).second)
        {
            NiEngineLog("effect %s: technique %s already loaded; the first one is kept", kName.c_str(),
                        kTech.m_kName.c_str());
        }
    }
    for (const auto& [kGlobal, kValues] : pkLoaded->m_kEffect.GetGlobals())
    {
        // emplace leaves an existing entry alone, so a value set through SetGlobalConstant
        // survives the load of another effect that declares the same name.
        m_kGlobals.emplace(kGlobal, kValues);
    }
    m_kEffects.push_back(std::move(pkLoaded));
    m_uiGeneration = g_uiNextGeneration++;
    return true;
}

bool NiShaderLibrary::LoadFolder(const std::string& kFolder)
{
    std::vector<fs::path> kFiles;
    std::error_code kError;
    // A folder that cannot be opened sets kError and yields no entries, so the call ends in the
    // log line and false rather than an exception here.
    for (const fs::directory_entry& k : fs::directory_iterator(kFolder, kError))
    {
        std::string kExt = ToLowerAscii(k.path().extension().string());
        if (k.is_regular_file(kError) && kExt == ".fxo")
        {
            kFiles.push_back(k.path());
        }
    }
    // Directory order is unspecified; sorting fixes which file wins when two declare the same
    // technique.
    std::sort(kFiles.begin(), kFiles.end());
    unsigned int uiLoaded = 0;
    for (const fs::path& kPath : kFiles)
    {
        std::string kText;
        uiLoaded +=
            ReadWholeFile(kPath.string(), kText) && LoadEffectText(kText, kPath.stem().string()) ? 1u : 0u;
    }
    if (uiLoaded == 0)
    {
        NiEngineLog("no effect loaded from %s", kFolder.c_str());
    }
    return uiLoaded > 0;
}

void NiShaderLibrary::Clear()
{
    m_kTechniques.clear();
    m_kEffects.clear();
    m_kGlobals.clear();
    m_uiGeneration = g_uiNextGeneration++;
}

const NiEffect::Technique* NiShaderLibrary::GetTechnique(const std::string& kName) const
{
    auto it = m_kTechniques.find(kName);
    return it == m_kTechniques.end() ? nullptr : it->second.first;
}

const NiEffect::Technique* NiShaderLibrary::GetTechnique(const NiMaterial& kMaterial) const
{
    if (kMaterial.m_uiTechniqueGeneration != m_uiGeneration)
    {
        // A failed lookup is cached as null too, so it is not repeated until the generation
        // changes.
        kMaterial.m_pkTechnique = GetTechnique(kMaterial.GetName());
        kMaterial.m_uiTechniqueGeneration = m_uiGeneration;
    }
    return kMaterial.m_pkTechnique;
}

const NiEffect::Program* NiShaderLibrary::GetProgram(const NiEffect::Pass& kPass, bool bVertex) const
{
    for (const auto& pkLoaded : m_kEffects)
    {
        const auto& kPrograms = pkLoaded->m_kEffect.GetPrograms();
        for (const NiEffect::Technique& kTech : pkLoaded->m_kEffect.GetTechniques())
        {
            for (const NiEffect::Pass& k : kTech.m_kPasses)
            {
                // Passes are matched by address, so kPass must be the object inside a loaded
                // technique, not a copy. The match also picks the effect whose program table the
                // pass's names belong to.
                if (&k == &kPass)
                {
                    auto it = kPrograms.find(bVertex ? kPass.m_kVertex : kPass.m_kFragment);
                    return it == kPrograms.end() ? nullptr : &it->second;
                }
            }
        }
    }
    return nullptr;
}

bool NiShaderLibrary::SetGlobalConstant(const std::string& kName, unsigned int uiCount, const float* pfValues)
{
    auto it = m_kGlobals.find(kName);
    // The count must equal the declared size: a constant of 4 floats refuses 3 values and keeps
    // its old ones.
    if (it == m_kGlobals.end() || it->second.size() != uiCount || pfValues == nullptr)
    {
        return false;
    }
    std::copy(pfValues, pfValues + uiCount, it->second.begin());
    return true;
}

const float* NiShaderLibrary::GetGlobalConstant(const std::string& kName, unsigned int& uiCount) const
{
    auto it = m_kGlobals.find(kName);
    if (it == m_kGlobals.end())
    {
        uiCount = 0;
        return nullptr;
    }
    uiCount = static_cast<unsigned int>(it->second.size());
    return it->second.data();
}
