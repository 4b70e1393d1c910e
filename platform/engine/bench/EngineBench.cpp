#include "platform/engine/NiCamera.h"
#include "platform/engine/NiCullingProcess.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiTriShape.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
NiTriShapeDataPtr MakeQuadData()
{
    const NiPoint3 akVerts[4] = {{0, -0.5f, -0.5f}, {0, 0.5f, -0.5f}, {0, 0.5f, 0.5f}, {0, -0.5f, 0.5f}};
    const unsigned short ausTris[6] = {0, 2, 1, 0, 3, 2};
    return new NiTriShapeData(4, akVerts, nullptr, nullptr, nullptr, 0, 2, ausTris);
}

// 100 groups of 100 quads spread round the camera, about half of them in view.
NiNodePtr MakeScene(unsigned int uiGroups, unsigned int uiPerGroup)
{
    NiTriShapeDataPtr spData = MakeQuadData();
    NiNodePtr spRoot = new NiNode;
    for (unsigned int g = 0; g < uiGroups; ++g)
    {
        NiNodePtr spGroup = new NiNode;
        float fAngle = static_cast<float>(g) * 6.2831853f / static_cast<float>(uiGroups);
        spGroup->SetTranslate(std::cos(fAngle) * 60.0f, 0.0f, std::sin(fAngle) * 60.0f);
        for (unsigned int i = 0; i < uiPerGroup; ++i)
        {
            NiTriShapePtr spQuad = new NiTriShape(spData);
            spQuad->SetTranslate(static_cast<float>(i % 10) * 2.0f - 10.0f,
                                 static_cast<float>(i / 10) * 2.0f - 10.0f, 0.0f);
            spGroup->AttachChild(spQuad);
        }
        spRoot->AttachChild(spGroup);
    }
    spRoot->Update(0.0f);
    return spRoot;
}
} // namespace

static void BM_Cull10000Nodes(benchmark::State& kState)
{
    NiNodePtr spScene = MakeScene(100, 100);
    NiCameraPtr spCamera = new NiCamera;
    spCamera->SetPerspective(1.2f, 1.6f, 0.5f, 500.0f);
    spCamera->Update(0.0f);
    NiVisibleArray kVisible(10000);
    NiCullingProcess kCuller(&kVisible);
    for (auto _ : kState)
    {
        kVisible.RemoveAll();
        kCuller.Process(spCamera, spScene, nullptr);
        benchmark::DoNotOptimize(kVisible.GetCount());
    }
    kState.counters["visible"] = static_cast<double>(kVisible.GetCount());
}
BENCHMARK(BM_Cull10000Nodes)->Unit(benchmark::kMicrosecond);
