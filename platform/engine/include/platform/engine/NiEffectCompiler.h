#pragma once

#include <string>
#include <vector>

// Compiles effect sources (".FX") into the compiled form (".fxo") that NiShaderLibrary loads.
class NiEffectCompiler
{
public:
    // False with the reasons in kErrors when the source cannot be read or is not a valid effect.
    static bool CompileFile(const std::string& kSourcePath, std::string& kCompiled, std::string& kErrors);

    struct Outcome
    {
        std::string m_kSource;
        bool m_bCompiled = false;
        bool m_bFailed = false;
        std::string m_kErrors;
    };
    // Brings a precompiled folder up to date: every ".FXH" of the source folder gets an empty ".fxp" marker
    // carrying its time stamp; an ".FX" is compiled to ".fxo" when an include changed or the ".fxo" does not
    // carry the source's last-write time. A failed compile keeps the old ".fxo". Only files directly in the
    // folder count; extensions match in any case. One outcome per ".FX".
    static std::vector<Outcome> PrecompileFolder(const std::string& kSourceFolder,
                                                 const std::string& kOutFolder);
};
