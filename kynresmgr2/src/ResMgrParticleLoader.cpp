/*
 * Collects the files of a particle effect under the effect's name instead of loading one given
 * file. An optional text file and a run of numbered emitter files are gathered in one object,
 * which is then attached to the request.
 */
#include "kynresmgr2/ResMgrParticleLoader.h"

#include "kynresmgr2/ResMgrFileSource.h"
#include "kynresmgr2/ResMgrParticleFiles.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"

namespace
{
// The last part of a path: "fx\fire" and "fx/fire" give "fire".
std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

// The result is true even if nothing was found; the request then carries an empty list.
bool ResMgrParticleLoader::LoadWithoutFile(ResMgrRequestResourceMsg& request)
{
    NiPointer<ResMgrParticleFiles> effect(new ResMgrParticleFiles);
    const std::string stem = std::string(kEffectFolder) + request.fileName;
    const std::string name = BaseName(request.fileName);
    // A refused path and a missing file both give null, so the callers below need a single test.
    auto read = [this](const std::string& path)
    {
        std::string relative, resolved;
        return m_files.NormalisePath(path, relative) ? m_files.Read(relative, resolved)
                                                     : NiPointer<ResMgrFileData>();
    };
    if (NiPointer<ResMgrFileData> text = read(stem + ".txt"); text != nullptr)
        effect->files.push_back({"C", name, text});
    // Emitter 0 has no number in its file name: fire.psb becomes E0, fire1.psb E1, up to and
    // including kLastEmitterNumber.
    for (int32_t k = 0; k <= kLastEmitterNumber; ++k)
    {
        const std::string number = k == 0 ? std::string() : std::to_string(k);
        NiPointer<ResMgrFileData> emitter = read(stem + number + ".psb");
        // The first gap ends the run: without fire2.psb, fire3.psb is not looked for.
        if (emitter == nullptr)
            break;
        effect->files.push_back({"E" + std::to_string(k), name + number, emitter});
    }
    request.particleFiles = effect;
    return true;
}
