// The brick kinds' per-frame sort of 20,000 geometries over eight variants and three level-of-detail slots,
// against one std::sort of the same {geometry, distance} pairs: the price of filing by variant and slot.
#include "kynrender/BRIKShaderStandard.h"
#include "kynutil/testing/KynBenchRatios.h"

#include "platform/engine/NiPixelData.h"
#include "platform/engine/NiSkinInstance.h"
#include "platform/engine/NiSourceTexture.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/NiTriShape.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
constexpr int kGeometries = 20000;

// Both benchmarks work on the same pieces: candidates pairs each one with its variant number for
// the brick kind, and pairs holds it with its distance for std::sort.
struct Scene
{
    Scene()
    {
        ShaderKindRow row;
        row.kindIndex = 5;
        kind = std::make_unique<BRIKShaderStandard>(row);
        kind->InitializeDefaults();
        const NiPoint3 verts[3] = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        const NiColorA colours[3] = {};
        const NiPoint2 uv[3] = {};
        const unsigned short tris[3] = {0, 1, 2};
        NiTexturePtr texture = NiSourceTexture::Create(new NiPixelData(1, 1));
        for (int i = 0; i < kGeometries; ++i)
        {
            // The bits of the variant choose what a piece carries: 4 gives vertex colours, 2 a
            // texturing property and 1 a skin instance. Piece 13 is variant 5, so it has colours
            // and a skin but no texturing property; each variant gets 2,500 pieces.
            const int variant = i % 8;
            NiTriShapePtr piece = new NiTriShape(
                new NiTriShapeData(3, verts, nullptr, (variant & 4) ? colours : nullptr, uv, 1, 1, tris));
            if (variant & 2)
                piece->AttachProperty(new NiTexturingProperty(texture));
            if (variant & 1)
                piece->SetSkinInstance(new NiSkinInstance);
            // Out to 600 units, so that all three slots are used.
            piece->SetTranslate(5.0f + static_cast<float>((i * 7919) % 600), 0, 0);
            piece->Update(0.0f);
            candidates.push_back({variant, piece});
            // With y and z at 0, x alone is the distance from the origin, the point BM_BrickSort
            // passes too. Piece 1 lies at 5 + 7919 % 600 = 124.
            pairs.push_back({piece, piece->GetTranslate().x});
            pieces.push_back(piece);
        }
    }
    std::unique_ptr<BRIKShaderStandard> kind;
    std::vector<NiTriShapePtr> pieces;
    std::vector<ShaderCommon::PassCandidate> candidates;
    std::vector<ShaderCommon::SortEntry> pairs;
};

// The scene is built on the first call and then shared. Both benchmarks call this ahead of their
// timed loops, so the building is not measured.
Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void BM_OneStdSort(benchmark::State& state)
{
    Scene& scene = GetScene();
    std::vector<ShaderCommon::SortEntry> work;
    work.reserve(scene.pairs.size());
    for (auto _ : state)
    {
        // The unsorted order is restored for each iteration; without this, every sort after the
        // first would get sorted input. The copy is part of the measured time.
        work.assign(scene.pairs.begin(), scene.pairs.end());
        std::sort(work.begin(), work.end(),
                  [](const auto& a, const auto& b) { return a.distance < b.distance; });
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_OneStdSort);

void BM_BrickSort(benchmark::State& state)
{
    Scene& scene = GetScene();
    BRIKShaderStandard& kind = *scene.kind;
    auto& arrays = kind.passLodArrays[0];
    for (auto _ : state)
    {
        kind.UpdateEnv_SortArray(100.0f, 300.0f, 0.0f, NiPoint3(0, 0, 0), scene.candidates, arrays,
                                 kind.passProperties[0], false);
        // The arrays are emptied within the timed loop, so each sort is handed empty ones and the
        // emptying counts towards its time.
        for (auto& array : arrays)
            array->RemoveAll();
        for (auto& scratch : kind.sortScratch)
            scratch.clear();
    }
}
BENCHMARK(BM_BrickSort);
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv, {{"BM_BrickSort", "BM_OneStdSort"}});
}
