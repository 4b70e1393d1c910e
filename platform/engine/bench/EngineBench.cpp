/*
 * Times four per-frame costs of the engine: culling a large scene, submitting meshes, refreshing
 * properties and drawing through OpenGL. Each benchmark builds its scene and brings it up to date
 * before the timed loop, so the loop holds only the work in question. Shapes share one geometry
 * data object, which keeps the set-up small and leaves the number of objects as the load. Three of
 * them also report a counter, read once the loop is over, that shows what the timed work amounted
 * to.
 */
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiCullingProcess.h"
#include "platform/engine/NiGLBackend.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiRecordingBackend.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiSingleShaderMaterial.h"
#include "platform/engine/NiTriShape.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// A unit square in the plane x = 0, cut along the diagonal from corner 0 to corner 2 into two
// triangles.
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
        // Spaces the groups evenly over a full turn at radius 60: of 100 groups, group 25 stands a
        // quarter turn round, at about (0, 0, 60).
        float fAngle = static_cast<float>(g) * 6.2831853f / static_cast<float>(uiGroups);
        spGroup->SetTranslate(std::cos(fAngle) * 60.0f, 0.0f, std::sin(fAngle) * 60.0f);
        for (unsigned int i = 0; i < uiPerGroup; ++i)
        {
            NiTriShapePtr spQuad = new NiTriShape(spData);
            // Ten quads to a row, two units apart. Quad 37 is column 7 of row 3, so it stands at x
            // = 4, y = -4 within its group. The row needs the integer division before the cast.
            spQuad->SetTranslate(static_cast<float>(i % 10) * 2.0f - 10.0f,
                                 static_cast<float>(i / 10) * 2.0f - 10.0f, 0.0f);
            spGroup->AttachChild(spQuad);
        }
        spRoot->AttachChild(spGroup);
    }
    // Culling tests world bounds, and those follow from the local placements only through an
    // update. One is enough because nothing moves afterwards.
    spRoot->Update(0.0f);
    return spRoot;
}
} // namespace

static void BM_Cull10000Nodes(benchmark::State& kState)
{
    // The 10000 in the name are the quads; with the 100 group nodes and the root the tree holds
    // 10101 objects.
    NiNodePtr spScene = MakeScene(100, 100);
    NiCameraPtr spCamera = new NiCamera;
    spCamera->SetPerspective(1.2f, 1.6f, 0.5f, 500.0f);
    spCamera->Update(0.0f);
    NiVisibleArray kVisible(10000);
    NiCullingProcess kCuller(&kVisible);
    for (auto _ : kState)
    {
        // Emptied before each pass, so that the count read below is the result of one pass and not
        // a running total.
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
        // Neighbours in the list get different techniques, and the loop below submits in list
        // order, so no two draws in a row share a material.
        sp->ApplyAndSetActiveMaterial(NiSingleShaderMaterial::Create(i % 2 ? "Technique_A" : "Technique_B"));
        spRoot->AttachChild(sp);
        // Plain pointers are enough here because the root keeps its children alive until the
        // function ends.
        kMeshes.push_back(sp);
    }
    // Has to follow the attaching: this is what brings the root's alpha property down to every
    // shape.
    spRoot->UpdateProperties();
    spRoot->Update(0.0f);
    NiCameraPtr spCamera = new NiCamera;
    spCamera->Update(0.0f);
    for (auto _ : kState)
    {
        pkRenderer->BeginFrame();
        pkRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_NONE);
        pkRenderer->SetCameraData(spCamera);
        // No culling pass comes first: all 1000 shapes are submitted each frame, wherever they
        // stand.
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
        // The first shape lives on inherited properties alone, the second adds a material of its
        // own, so both ways of building a shape's list are timed.
        NiTriShapePtr spPlain = new NiTriShape(spData), spOwn = new NiTriShape(spData);
        spOwn->AttachProperty(new NiMaterialProperty);
        spObject->AttachChild(spPlain);
        spObject->AttachChild(spOwn);
        spRoot->AttachChild(spObject);
        kObjects.push_back(spObject);
    }
    // Brings every list up to date once, so that the timed passes repeat work whose result does
    // not change.
    spRoot->UpdateProperties();
    for (auto _ : kState)
    {
        // Called object by object and not once on the root, so every call has to gather the root's
        // z-buffer property again before it goes down. One iteration is 1000 calls that reach 2000
        // shapes.
        for (NiNode* pk : kObjects)
        {
            pk->UpdateProperties();
        }
    }
}
BENCHMARK(BM_UpdateProperties1000Objects)->Unit(benchmark::kMicrosecond);

// A window frame of 1,000 quads of 1,024 vertices each (too large to go to GL together) over OpenGL, each
// frame moving one quad (range 1: 1) or none (0), with frames that show nothing new left out (range 0: 1) or
// all drawn (0): what holding a frame's calls costs a frame that changed, and what it saves one that did not.
static void BM_GLFrameOf1000LargeQuads(benchmark::State& kState)
{
    const bool bKeeping = kState.range(0) != 0;
    const bool bChanging = kState.range(1) != 0;
    std::unique_ptr<NiGLBackend> pkBackend = NiGLBackend::CreateOffscreen(640, 480);
    // A machine without a context reports the benchmark as skipped. The return is needed because
    // SkipWithError does not leave the function.
    if (!pkBackend)
    {
        kState.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    // Taken before the move below empties pkBackend. The renderer owns the backend from then on,
    // so this pointer is good only while pkRenderer lives.
    NiGLBackend* pkGL = pkBackend.get();
    pkGL->SetUnchangedFrameKeeping(bKeeping);
    std::unique_ptr<NiRenderer> pkRenderer = NiRenderer::Create(std::move(pkBackend));
    // 32 by 32 points give 1024 vertices, and the 31 by 31 cells between them 1922 triangles; both
    // counts and every index fit an unsigned short.
    constexpr unsigned int SIDE = 32;
    std::vector<NiPoint3> kVerts;
    std::vector<unsigned short> kTris;
    for (unsigned int y = 0; y < SIDE; ++y)
    {
        for (unsigned int x = 0; x < SIDE; ++x)
        {
            kVerts.emplace_back(0.0f, static_cast<float>(x) / SIDE - 0.5f,
                                static_cast<float>(y) / SIDE - 0.5f);
            // The last column and the last row start no cell, as their neighbours would lie
            // outside the grid.
            if (x + 1 < SIDE && y + 1 < SIDE)
            {
                // Index of the cell's first corner, counted row by row. For x = 1, y = 1 it is 33,
                // and the cell becomes the triangles 33, 66, 34 and 33, 65, 66.
                const auto us = static_cast<unsigned short>(y * SIDE + x);
                kTris.insert(kTris.end(),
                             {us, static_cast<unsigned short>(us + SIDE + 1),
                              static_cast<unsigned short>(us + 1), us, static_cast<unsigned short>(us + SIDE),
                              static_cast<unsigned short>(us + SIDE + 1)});
            }
        }
    }
    NiTriShapeDataPtr spData =
        new NiTriShapeData(static_cast<unsigned short>(kVerts.size()), kVerts.data(), nullptr, nullptr,
                           nullptr, 0, static_cast<unsigned short>(kTris.size() / 3), kTris.data());
    std::vector<NiTriShapePtr> kQuads;
    for (unsigned int i = 0; i < 1000; ++i)
    {
        NiTriShapePtr sp = new NiTriShape(spData);
        // 25 rows of 40 quads one unit apart, with y from -20 to 19 and z from -12 to 12.
        sp->SetTranslate(20.0f, static_cast<float>(i % 40) - 20.0f, static_cast<float>(i / 40) - 12.0f);
        sp->Update(0.0f);
        kQuads.push_back(sp);
    }
    NiCameraPtr spCamera = new NiCamera;
    spCamera->Update(0.0f);
    unsigned int uiFrame = 0;
    for (auto _ : kState)
    {
        if (bChanging)
        {
            // The quads take turns, quad 0 again after 1000 frames, so each frame differs from the
            // one before in exactly one quad.
            NiTriShape& kMoved = *kQuads[uiFrame++ % kQuads.size()];
            kMoved.SetTranslate(kMoved.GetTranslate() + NiPoint3(0.0f, 0.0f, uiFrame % 2 ? 0.01f : -0.01f));
            // SetTranslate changes only the local placement; without the update the world
            // transform would stay the same and the frame would show nothing new.
            kMoved.Update(0.0f);
        }
        pkRenderer->BeginFrame();
        pkRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        pkRenderer->SetCameraData(spCamera);
        for (const NiTriShapePtr& sp : kQuads)
        {
            pkRenderer->RenderImmediate(sp);
        }
        pkRenderer->EndFrame();
        pkRenderer->DisplayFrame();
    }
    // Read while pkRenderer still holds the backend. It tells whether the setting took effect in a
    // run, which the time alone does not show.
    kState.counters["frames_kept"] = static_cast<double>(pkGL->GetFramesKept());
}
// Runs all four combinations. The first list is range(0) and the second range(1), and the names
// must keep that order.
BENCHMARK(BM_GLFrameOf1000LargeQuads)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"keeping", "changing"})
    ->Unit(benchmark::kMillisecond);
