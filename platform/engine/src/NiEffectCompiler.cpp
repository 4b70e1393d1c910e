#include "platform/engine/NiEffectCompiler.h"

#include "platform/engine/NiEffect.h"

#include "kynutil/KynTextHelpers.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace
{
constexpr const char* COMPILED_HEADER = "// compiled effect 1\n";

std::string LowerExtension(const fs::path& k)
{
    return ToLowerAscii(k.extension().string());
}

// False when exactly one exists; true when neither does; else whether the last-write times are equal.
bool SameWriteTime(const fs::path& a, const fs::path& b)
{
    std::error_code e1, e2;
    bool bA = fs::exists(a, e1), bB = fs::exists(b, e2);
    if (bA != bB)
    {
        return false;
    }
    if (!bA)
    {
        return true;
    }
    return fs::last_write_time(a, e1) == fs::last_write_time(b, e2) && !e1 && !e2;
}

void CopyWriteTime(const fs::path& kFrom, const fs::path& kTo)
{
    std::error_code kError;
    auto kTime = fs::last_write_time(kFrom, kError);
    if (!kError)
    {
        fs::last_write_time(kTo, kTime, kError);
    }
}

std::vector<fs::path> FilesWithExtension(const fs::path& kFolder, const char* pcLowerExt)
{
    std::vector<fs::path> kFiles;
    std::error_code kError;
    for (const fs::directory_entry& k : fs::directory_iterator(kFolder, kError))
    {
        if (k.is_regular_file(kError) && LowerExtension(k.path()) == pcLowerExt)
        {
            kFiles.push_back(k.path());
        }
    }
    std::sort(kFiles.begin(), kFiles.end());
    return kFiles;
}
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

std::vector<NiEffectCompiler::Outcome> NiEffectCompiler::PrecompileFolder(const std::string& kSourceFolder,
                                                                          const std::string& kOutFolder)
{
    std::vector<Outcome> kOutcomes;
    std::error_code kError;
    fs::create_directories(kOutFolder, kError);
    bool bIncludeChanged = false;
    for (const fs::path& kInclude : FilesWithExtension(kSourceFolder, ".fxh"))
    {
        fs::path kMarker = fs::path(kOutFolder) / (kInclude.stem().string() + ".fxp");
        if (!SameWriteTime(kInclude, kMarker))
        {
            fs::permissions(kMarker, fs::perms::owner_write, fs::perm_options::add, kError);
            std::ofstream(kMarker, std::ios::binary | std::ios::trunc).close();
            CopyWriteTime(kInclude, kMarker);
            bIncludeChanged = true;
        }
    }
    for (const fs::path& kSource : FilesWithExtension(kSourceFolder, ".fx"))
    {
        Outcome kOutcome;
        kOutcome.m_kSource = kSource.string();
        fs::path kOutput = fs::path(kOutFolder) / (kSource.stem().string() + ".fxo");
        if (bIncludeChanged || !SameWriteTime(kSource, kOutput))
        {
            std::string kCompiled;
            if (CompileFile(kSource.string(), kCompiled, kOutcome.m_kErrors))
            {
                fs::permissions(kOutput, fs::perms::owner_write, fs::perm_options::add, kError);
                std::ofstream kOut(kOutput, std::ios::binary | std::ios::trunc);
                kOut.write(kCompiled.data(), static_cast<std::streamsize>(kCompiled.size()));
                kOut.close();
                CopyWriteTime(kSource, kOutput);
                kOutcome.m_bCompiled = true;
            }
            else
            {
                kOutcome.m_bFailed = true;
            }
        }
        kOutcomes.push_back(std::move(kOutcome));
    }
    return kOutcomes;
}
