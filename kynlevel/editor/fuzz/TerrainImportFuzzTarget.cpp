// Reads fuzzed bytes as the terrain import's bitmaps (heights, colour, blend and shadow alike) onto a small
// terrain: whatever the bytes, every grey height stays between the low and the high height given.
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelInitTerrainChunksMsg.h"
#include "kynlevel/LevelSetHeightFieldChunkMsg.h"
#include "kynlevel/LevelSetTerrainChunkInfoMsg.h"
#include "kynlevel/TerrainManager.h"
#include "kynlevel/editor/QMTerrainManager.h"
#include "kynutil/KynHostPath.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace
{
// Two chunks along z of 5 x 5 samples, colour maps 2 x 2 and blend maps 4 x 4.
void LoadTerrain(TerrainManager& terrain)
{
    LevelInitTerrainChunksMsg init;
    init.chunkCount = 2;
    init.chunksAcross = 2;
    init.chunksDown = 1;
    terrain.InitTerrainChunks(init);
    for (uint32_t index = 0; index < 2; ++index)
    {
        LevelSetHeightFieldChunkMsg field;
        field.chunkIndex = static_cast<int32_t>(index);
        field.samplesPerRow = field.rows = 5;
        field.spacing = 1.0f;
        field.originZ = 4.0f * static_cast<float>(index);
        field.heights.assign(25, 0.0f);
        field.colourMapSize = 2;
        field.sceneMap.assign(4, 0);
        field.flairList = {0, 0, 0, 0};
        terrain.SetHeightField_Chunk(field);
        LevelSetTerrainChunkInfoMsg info;
        info.chunkIndex = static_cast<int32_t>(index);
        info.colourMapSize = 2;
        info.colourMap.assign(16, 0);
        info.blendMapSize = 4;
        info.blendMap.assign(64, 0);
        info.shadowMap.assign(16, 0);
        info.textureIndexMap.assign(4, 0);
        terrain.SetTerrainChunkInfo(info);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The process's own folder, removed when it ends.
    static const struct Folder
    {
        Folder() { std::filesystem::create_directories(path); }
        ~Folder() { std::filesystem::remove_all(path); }
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("kyn terrain import fuzz " + std::to_string(::getpid()));
    } scratch;
    const std::filesystem::path& folder = scratch.path;
    for (const char* name : {"in.bmp", "in_color.bmp", "in_blend.bmp", "in_shadow.bmp"})
    {
        FILE* file = std::fopen((folder / name).c_str(), "wb");
        if (file == nullptr)
            return 0;
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    TerrainManager terrain(GetKYNInterfaceTable());
    LoadTerrain(terrain);
    QMTerrainManager tool;
    tool.SetTerrain(&terrain);
    tool.ImportTerrain(KynHostPath::WidenNarrow((folder / "in.bmp").string()), 0.0f, 10.0f,
                       {true, true, true, true});
    for (uint32_t index = 0; index < 2; ++index)
        for (const float height : terrain.GetChunk(index)->heights)
            if (!(height >= 0.0f && height <= 10.0f))
                std::abort();
    return 0;
}
