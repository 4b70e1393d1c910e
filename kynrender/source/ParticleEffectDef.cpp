/*
 * Builds an effect from its files: the one with key "C" is parsed as text into settings by emitter
 * name, and those whose key starts with "E" are read as emitters. The two are joined by lower-case
 * name, so the order of the files does not matter for the match. FindEmitter then looks emitters
 * up without regard to ASCII case.
 */
#include "kynrender/ParticleEffectDef.h"

#include "kynrender/ParticleEffectText.h"
#include "kynutil/KynLogger.h"
#include "platform/particles/PsbReader.h"

#include <algorithm>
#include <map>

ParticleEffectDef ParticleEffectDef::Build(const std::string& effectName,
                                           const std::vector<ResMgrParticleFile>& files)
{
    ParticleEffectDef effect;
    effect.name = effectName;
    std::map<std::string, EmitterDef> sections;
    std::vector<const ResMgrParticleFile*> emitterFiles;
    for (const ResMgrParticleFile& file : files)
    {
        if (file.data == nullptr)
            continue;
        if (file.key == "C")
        {
            const std::vector<uint8_t>& bytes = file.data->GetBytes();
            // A later "C" file replaces the sections of an earlier one; they are not merged.
            sections = ParticleEffectText::Parse(
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        }
        else if (!file.key.empty() && file.key[0] == 'E')
            emitterFiles.push_back(&file);
    }
    std::vector<std::pair<std::string, const ResMgrParticleFile*>> ordered;
    for (const ResMgrParticleFile* file : emitterFiles)
        ordered.emplace_back(ParticleEffectText::LowerAscii(file->name), file);
    // Being stable, the sort keeps files whose names differ only in case, such as Smoke and smoke,
    // in the order they came.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [lowerName, file] : ordered)
    {
        ParticleEmitterPair pair;
        pair.name = lowerName;
        pair.bytes = file->data->GetBytes();
        std::string error;
        // A file that cannot be read is logged and left out, and the remaining emitters are still
        // built.
        if (!PsbReader::Read(pair.bytes, pair.description, error))
        {
            GetKynLogger().LogNarrow("Particle effect " + effectName + ": emitter file " + file->name +
                                         " is refused: " + error,
                                     3);
            continue;
        }
        auto section = sections.find(lowerName);
        // Without a section of its own the emitter keeps the default def, and hasSection tells the
        // two cases apart.
        if (section != sections.end())
        {
            pair.def = section->second;
            pair.hasSection = true;
        }
        effect.emitters.push_back(std::move(pair));
    }
    return effect;
}

// Only the argument is lowered, as Build stored the names in lower case. Of equal names the first
// wins.
const ParticleEmitterPair* ParticleEffectDef::FindEmitter(std::string_view emitterName) const
{
    // Compared letter by letter, so that starting a sub-emitter per particle builds no string.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (const ParticleEmitterPair& pair : emitters)
        if (pair.name.size() == emitterName.size() &&
            std::equal(pair.name.begin(), pair.name.end(), emitterName.begin(),
                       [&](char a, char b) { return a == lower(b); }))
            return &pair;
    return nullptr;
}
