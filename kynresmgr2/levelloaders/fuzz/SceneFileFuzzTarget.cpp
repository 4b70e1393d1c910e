// Reads fuzzed bytes as a scene file and makes the scene record of both modes from what was read; nothing
// read may outnumber what the bytes can carry.
#include "kynlevel/LevelAddSceneToZoneMsg.h"
#include "kynlevelloaders/SceneLoader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SceneLoader::Contents contents;
    if (!SceneLoader::ReadSceneFile(data, size, contents))
    {
        return 0;
    }
    if (contents.version > SceneLoader::kNewestVersion ||
        contents.favouriteColours.size() > SceneLoader::kMaxFavouriteColours ||
        contents.objects.size() > size || contents.sounds.size() > size || contents.particles.size() > size)
        std::abort();
    for (const bool editor : {false, true})
    {
        SceneLoader::RecordSetup setup;
        setup.editor = editor;
        const auto record = SceneLoader::BuildSceneRecord(contents, setup);
        if (record->objects.size() != contents.objects.size())
            std::abort();
    }
    return 0;
}
