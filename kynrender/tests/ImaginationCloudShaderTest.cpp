// The cloud technique's late pass on the recording renderer: its depth clear, its draw order by group key and
// its draw records.
#include "RenderTestNeighbours.h"

#include "kynrender/ImaginationCloudShader.h"

#include "platform/engine/NiLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using ImaginationCloud = ShaderFixture;

namespace
{
constexpr int32_t kCloud = 91;

// What the trace holds, in order: "clear" for each depth clear, the geometry's name for each draw.
std::vector<std::string> ClearsAndDraws(const NiRecordingBackend& recorder)
{
    std::vector<std::string> seen;
    for (const NiRecordingBackend::Call& call : recorder.GetTrace())
    {
        if (call.m_eKind == NiRecordingBackend::CALL_CLEAR && call.m_uiClearMode == NiRenderer::CLEAR_ZBUFFER)
            seen.push_back("clear");
        if (call.m_eKind == NiRecordingBackend::CALL_DRAW)
            seen.push_back(call.m_pkGeometry->GetName());
    }
    return seen;
}

NiNodePtr Root(std::initializer_list<NiAVObject*> children)
{
    NiNodePtr root = new NiNode;
    for (NiAVObject* child : children)
        root->AttachChild(child);
    root->UpdateProperties();
    root->Update(0.0f);
    return root;
}
} // namespace

// Keys 0 and 2 and none under 1: the depth is cleared (mode 4, depth only) and key 0 drawn before key 2; a
// root of a square (4 vertices, 2 triangles) and three line points records 2 pieces, 7 vertices and only the
// square's 2 triangles.
TEST_F(ImaginationCloud, TheDepthIsClearedThenEachKeyDrawnInOrderAndRecorded)
{
    const NiPoint3 points[3] = {{5, 0, 0}, {5, 0.2f, 0}, {5, 0.4f, 0}};
    const bool joined[3] = {true, true, false};
    NiLines* lines = new NiLines(3, points, nullptr, nullptr, 0, joined);
    lines->SetName("lines");
    NiNodePtr second = Root({MakeSquare("second", 6)});
    NiNodePtr first = Root({MakeSquare("first", 5), lines});
    ASSERT_TRUE(Add(second, kCloud, 2));
    ASSERT_TRUE(Add(first, kCloud, 0));
    NiCameraPtr camera = MakeCamera();
    DrawKind(kCloud, {0, 2}, {128}, camera);

    EXPECT_EQ(NiRenderer::CLEAR_ZBUFFER, 4u);
    const std::vector<std::string> seen = ClearsAndDraws(*recorder);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "clear");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "clear"), 1);
    const auto firstDrawn = std::find(seen.begin(), seen.end(), "first");
    EXPECT_LT(firstDrawn, std::find(seen.begin(), seen.end(), "second"));
    const auto& records = manager->GetKind(kCloud)->visibleRoots;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].root, first);
    EXPECT_EQ(records[0].geometryCount, 2u);
    EXPECT_EQ(records[0].vertexCount, 7u);
    EXPECT_EQ(records[0].triangleCount, 2u);
    EXPECT_EQ(records[1].root, second);
}

// Without a render target in use the clear is skipped and the objects are still culled and recorded; with
// nothing submitted nothing is cleared and the records stay as they were.
TEST_F(ImaginationCloud, NoTargetSkipsTheClearAndNothingSubmittedKeepsTheRecords)
{
    NiNodePtr root = Root({MakeSquare("cloud", 5)});
    ASSERT_TRUE(Add(root, kCloud, 0));
    NiCameraPtr camera = MakeCamera();
    manager->PrepareKind(kCloud, {0}, camera);
    recorder->ClearTrace();
    // A frame without a render target in use: the engine refuses the clear.
    ASSERT_TRUE(renderer->BeginFrame());
    manager->RenderKind(kCloud, 128, camera);
    renderer->EndFrame();
    renderer->DisplayFrame();
    const std::vector<std::string> seen = ClearsAndDraws(*recorder);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "clear"), 0);
    const auto& records = manager->GetKind(kCloud)->visibleRoots;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].geometryCount, 1u);

    // The pass alone, without the frame's preparation that empties the records.
    manager->RemoveObject(root);
    recorder->ClearTrace();
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    manager->RenderKind(kCloud, 128, camera);
    renderer->EndFrame();
    renderer->DisplayFrame();
    EXPECT_TRUE(ClearsAndDraws(*recorder).empty());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].root, root);
}

// Only the late pass reaches the technique: the other passes of a frame draw nothing of it.
TEST_F(ImaginationCloud, OnlyPass128DrawsTheClouds)
{
    NiNodePtr root = Root({MakeSquare("cloud", 5)});
    ASSERT_TRUE(Add(root, kCloud, 0));
    NiCameraPtr camera = MakeCamera();
    DrawKind(kCloud, {0}, {1, 2, 4, 8, 16, 32, 64}, camera);
    EXPECT_TRUE(ClearsAndDraws(*recorder).empty());
    recorder->ClearTrace();
    DrawKind(kCloud, {0}, {128}, camera);
    EXPECT_EQ(ClearsAndDraws(*recorder), (std::vector<std::string>{"clear", "cloud"}));
}
