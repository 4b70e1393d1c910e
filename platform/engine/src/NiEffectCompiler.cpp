#include "platform/engine/NiEffectCompiler.h"

#include "platform/engine/NiEffect.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace
{
constexpr const char* COMPILED_HEADER = "// compiled effect 1\n";
} // namespace

bool NiEffectCompiler::CompileFile(const std::string& kSourcePath, std::string& kCompiled,
                                   std::string& kErrors)
{
    std::ifstream kFile(kSourcePath, std::ios::binary);
    if (!kFile)
    {
        kErrors = "cannot open " + kSourcePath;
        return false;
    }
    std::string kText((std::istreambuf_iterator<char>(kFile)), std::istreambuf_iterator<char>());
    NiEffect kEffect;
    if (!kEffect.Parse(kText, fs::path(kSourcePath).parent_path().string(), kErrors))
    {
        kErrors = kSourcePath + ": " + kErrors;
        return false;
    }
    kCompiled = COMPILED_HEADER + kEffect.Serialize();
    return true;
}
