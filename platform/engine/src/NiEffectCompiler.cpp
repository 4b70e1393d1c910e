/*
 * Turns an effect source file into compiled text: the whole file is read, parsed and serialised
 * behind a fixed header line. kCompiled is written only when both reading and parsing succeed.
 */
#include "platform/engine/NiEffectCompiler.h"

#include "kynutil/KynWholeFile.h"
#include "platform/engine/NiEffect.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace
{
constexpr const char* COMPILED_HEADER = "// compiled effect 1\n";
} // namespace

bool NiEffectCompiler::CompileFile(const std::string& kSourcePath, std::string& kCompiled,
                                   std::string& kErrors)
{
    std::string kText;
    if (!ReadWholeFile(kSourcePath, kText))
    {
        kErrors = "cannot open " + kSourcePath;
        return false;
    }
    NiEffect kEffect;
    if (!kEffect.Parse(kText, fs::path(kSourcePath).parent_path().string(), kErrors))
    {
        // Parse's own message is kept, with the path put in front.
        kErrors = kSourcePath + ": " + kErrors;
        return false;
    }
    kCompiled = COMPILED_HEADER + kEffect.Serialize();
    return true;
}
