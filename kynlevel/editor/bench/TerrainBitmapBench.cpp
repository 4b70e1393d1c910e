// The terrain bitmap round trip on the default terrain's grid (10 x 10 chunks of 65 x 65 samples, colour maps
// 32 x 32, blend maps 128 x 128): an export (four bitmaps and the level's ".obj" mesh) then an import of all
// four parts, against writing and reading back the same four bitmaps' bytes alone.
#include "BenchTerrainGrid.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/editor/QMTerrainManager.h"
#include "kynutil/KynHostPath.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace
{
const char* const kFiles[] = {"round.bmp", "round_color.bmp", "round_blend.bmp", "round_shadow.bmp"};

std::filesystem::path Folder()
{
    const auto folder =
        std::filesystem::temp_directory_path() / ("kyn terrain bitmap bench " + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Hilly heights and varied maps, so that no image is flat.
void LoadTerrain(TerrainManager& terrain)
{
    BenchTerrainGrid::Load(
        terrain, [](uint32_t index, uint32_t s) { return static_cast<float>((s * 37 + index * 11) % 500); },
        [](uint32_t index, uint32_t t) { return static_cast<uint8_t>(t * 13 + index); },
        [](uint32_t index, uint32_t t) { return static_cast<uint8_t>(t * 7 + index); });
}

void BM_TerrainBitmapExportThenImport(benchmark::State& state)
{
    GetKYNInterfaceTable().Reset();
    const std::filesystem::path folder = Folder();
    const std::u16string name = KynHostPath::WidenNarrow((folder / "round.bmp").string());
    {
        TerrainManager terrain{GetKYNInterfaceTable()};
        LoadTerrain(terrain);
        QMTerrainManager tool;
        tool.SetTerrain(&terrain);
        for (auto _ : state)
        {
            tool.ExportTerrain(name, false, 0);
            tool.ImportTerrain(name, 0.0f, 500.0f, {true, true, true, true});
        }
        if (ReadFile(folder / kFiles[0]).empty())
            state.SkipWithError("the export wrote no height bitmap");
    }
    GetKYNInterfaceTable().Reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_TerrainBitmapExportThenImport)->Unit(benchmark::kMillisecond);

// The bytes of the same four bitmaps, written and read back as they are.
void BM_SameBitmapBytesWrittenAndRead(benchmark::State& state)
{
    GetKYNInterfaceTable().Reset();
    const std::filesystem::path folder = Folder();
    std::vector<std::vector<uint8_t>> bitmaps;
    {
        TerrainManager terrain{GetKYNInterfaceTable()};
        LoadTerrain(terrain);
        QMTerrainManager tool;
        tool.SetTerrain(&terrain);
        tool.ExportTerrain(KynHostPath::WidenNarrow((folder / "round.bmp").string()), false, 0);
        for (const char* file : kFiles)
            bitmaps.push_back(ReadFile(folder / file));
    }
    for (auto _ : state)
    {
        for (size_t i = 0; i < bitmaps.size(); ++i)
        {
            const std::filesystem::path path = folder / ("copy" + std::to_string(i));
            FILE* out = std::fopen(path.c_str(), "wb");
            if (out == nullptr)
            {
                state.SkipWithError("no file");
                break;
            }
            std::fwrite(bitmaps[i].data(), 1, bitmaps[i].size(), out);
            std::fclose(out);
            benchmark::DoNotOptimize(ReadFile(path).data());
        }
    }
    GetKYNInterfaceTable().Reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SameBitmapBytesWrittenAndRead)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_TerrainBitmapExportThenImport", "BM_SameBitmapBytesWrittenAndRead"}});
}
