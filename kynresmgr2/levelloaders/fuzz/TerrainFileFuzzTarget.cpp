// Reads fuzzed bytes as a terrain file of a zone of the version the first byte's low seven bits choose
// (legacy or with a header), in the editor when its high bit is set, and makes the paint maps of the first
// chunks as the main thread would; every chunk must fit the limits the terrain manager relies on.
#include "kynlevel/LevelInitTerrainChunksMsg.h"
#include "kynlevel/LevelSetHeightFieldChunkMsg.h"
#include "kynlevel/LevelSetTerrainChunkInfoMsg.h"
#include "kynlevelloaders/TerrainLoader2.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    TerrainLoader2::Setup setup;
    setup.zoneVersion = data[0] & 0x7F;
    setup.editor = (data[0] & 0x80) != 0;
    TerrainLoader2::Terrain terrain = TerrainLoader2::ReadTerrainFile(data + 1, size - 1, setup);
    if (terrain.init == nullptr || terrain.heightFields.size() != terrain.paints.size() ||
        terrain.heightFields.size() != terrain.init->chunkCount)
        std::abort();
    for (size_t index = 0; index < terrain.heightFields.size(); ++index)
    {
        const LevelSetHeightFieldChunkMsg& field = *terrain.heightFields[index];
        const size_t samples = size_t{field.samplesPerRow} * field.rows;
        if (samples > TerrainLoader2::kMaxChunkSamples || field.heights.size() != samples ||
            field.sceneMap.size() != size_t{field.colourMapSize} * field.colourMapSize)
            std::abort();
        if (index < 4 && !terrain.empty)
        {
            const auto info = TerrainLoader2::BuildChunkInfo(terrain.paints[index], nullptr);
            const size_t texels = size_t{info->blendMapSize} * info->blendMapSize;
            if (info->shadowMap.size() != texels || info->textureIndexMap.size() != (texels + 3) / 4)
                std::abort();
        }
    }
    return 0;
}
