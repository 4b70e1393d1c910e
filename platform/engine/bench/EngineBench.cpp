#include "platform/engine/NiCamera.h"
#include "platform/engine/NiCullingProcess.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiRecordingBackend.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiSingleShaderMaterial.h"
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

static void BM_Submit1000MeshesRecording(benchmark::State& kState)
{
    auto pkBackend = std::make_unique<NiRecordingBackend>(640, 480);
    std::unique_ptr<NiRenderer> pkRenderer = NiRenderer::Create(std::move(pkBackend));
    NiTriShapeDataPtr spData = MakeQuadData();
    NiNodePtr spRoot = new NiNode;
    NiAlphaPropertyPtr spAlpha = new NiAlphaProperty;
    spRoot->AttachProperty(spAlpha);
    std::vector<NiTriShape*> kMeshes;
    for (unsigned int i = 0; i < 1000; ++i)
    {
        NiTriShapePtr sp = new NiTriShape(spData);
        sp->ApplyAndSetActiveMaterial(NiSingleShaderMaterial::Create(i % 2 ? "Technique_A" : "Technique_B"));
        spRoot->AttachChild(sp);
        kMeshes.push_back(sp);
    }
    spRoot->UpdateProperties();
    spRoot->Update(0.0f);
    NiCameraPtr spCamera = new NiCamera;
    spCamera->Update(0.0f);
    for (auto _ : kState)
    {
        pkRenderer->BeginFrame();
        pkRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_NONE);
        pkRenderer->SetCameraData(spCamera);
        for (NiTriShape* pk : kMeshes)
        {
            pkRenderer->RenderImmediate(pk);
        }
        pkRenderer->EndFrame();
        pkRenderer->DisplayFrame();
    }
    kState.counters["draws"] = static_cast<double>(pkRenderer->GetDrawCount());
}
BENCHMARK(BM_Submit1000MeshesRecording)->Unit(benchmark::kMicrosecond);

// What a fade asks of the scene graph each frame it runs: the properties of each of 1,000 objects (a node
// under the zone's root with two shapes, one of them with a property of its own) brought up to date, though
// only an attribute of theirs changed.
static void BM_UpdateProperties1000Objects(benchmark::State& kState)
{
    NiTriShapeDataPtr spData = MakeQuadData();
    NiNodePtr spRoot = new NiNode;
    spRoot->AttachProperty(new NiZBufferProperty);
    std::vector<NiNode*> kObjects;
    for (unsigned int i = 0; i < 1000; ++i)
    {
        NiNodePtr spObject = new NiNode;
        spObject->AttachProperty(new NiAlphaProperty);
        NiTriShapePtr spPlain = new NiTriShape(spData), spOwn = new NiTriShape(spData);
        spOwn->AttachProperty(new NiMaterialProperty);
        spObject->AttachChild(spPlain);
        spObject->AttachChild(spOwn);
        spRoot->AttachChild(spObject);
        kObjects.push_back(spObject);
    }
    spRoot->UpdateProperties();
    for (auto _ : kState)
    {
        for (NiNode* pk : kObjects)
        {
            pk->UpdateProperties();
        }
    }
}
BENCHMARK(BM_UpdateProperties1000Objects)->Unit(benchmark::kMicrosecond);
