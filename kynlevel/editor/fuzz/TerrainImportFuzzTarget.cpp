// Reads fuzzed bytes as the terrain import's bitmaps (heights, colour, blend and shadow alike) onto a small
// terrain: whatever the bytes, every grey height stays between the low and the high height given.
#include "../tests/SmallTerrain.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/TerrainManager.h"
#include "kynlevel/editor/QMTerrainManager.h"
#include "kynutil/KynHostPath.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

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
    LoadSmallTerrain(terrain, 2, 1, 1.0f, 0.0f);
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
