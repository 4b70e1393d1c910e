#pragma once

#include <string>

// Compiles effect sources (".FX") into the compiled form (".fxo") that NiShaderLibrary loads.
class NiEffectCompiler
{
public:
    // False with the reasons in kErrors when the source cannot be read or is not a valid effect.
    static bool CompileFile(const std::string& kSourcePath, std::string& kCompiled, std::string& kErrors);
};
