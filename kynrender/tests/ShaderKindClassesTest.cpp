/*
 * Draws the cloud kind into a recording backend and reads the trace back to check when depth is
 * cleared and in what order geometry is drawn, then checks the starting state of the ocean and
 * cloud kinds. The trace grows across draws, so a test empties it before a draw it wants to count
 * alone. The kind's visibleRoots are read after that draw as its own account of what was shown.
 */
#include "RenderTestNeighbours.h"

#include "kynrender/ImaginationCloudShader.h"
#include "kynrender/OceanDistortDirectionalShader.h"
#include "kynrender/OceanDistortShader.h"

#include <gtest/gtest.h>

using ShaderKindClasses = ShaderFixture;

namespace
{
constexpr int32_t kCloud = 91;

// The mode is compared for equality, so a clear of several buffers at once is not counted.
size_t DepthClears(const NiRecordingBackend& recorder)
{
    size_t n = 0;
    for (const NiRecordingBackend::Call& call : recorder.GetTrace())
        n +=
            call.m_eKind == NiRecordingBackend::CALL_CLEAR && call.m_uiClearMode == NiRenderer::CLEAR_ZBUFFER;
    return n;
}
} // namespace

TEST_F(ShaderKindClasses, TheCloudClearsTheDepthOncePerCallAndRecordsItsRoots)
{
    NiCameraPtr camera = MakeCamera();
    // This test has added no root yet, so the pass has nothing to show and must leave depth alone.
    DrawKind(kCloud, {1}, {128}, camera);
    EXPECT_EQ(DepthClears(*recorder), 0u);

    NiNodePtr near = new NiNode, far = new NiNode;
    near->AttachChild(MakeSquare("a", 5));
    near->AttachChild(MakeSquare("b", 6));
    far->AttachChild(MakeSquare("c", 9));
    Refresh(near);
    Refresh(far);
    // near goes in first but under the higher id, so the expected order c, a, b differs from the
    // order of adding.
    Add(near, kCloud, 3);
    Add(far, kCloud, 1);
    recorder->ClearTrace();
    // Of the passes 1, 16 and 128 only 128 is in the cloud's supportedPasses (0x80000080), and its
    // two environments share a single clear.
    DrawKind(kCloud, {1, 3}, {1, 16, 128}, camera);
    EXPECT_EQ(DepthClears(*recorder), 1u);
    // The environments in id order, drawn after the clear.
    std::vector<std::string> drawn;
    bool clearedFirst = false;
    for (const NiRecordingBackend::Call& call : recorder->GetTrace())
    {
        if (call.m_eKind == NiRecordingBackend::CALL_CLEAR && call.m_uiClearMode == NiRenderer::CLEAR_ZBUFFER)
            clearedFirst = drawn.empty();
        if (call.m_eKind == NiRecordingBackend::CALL_DRAW)
            drawn.push_back(call.m_pkGeometry->GetName());
    }
    EXPECT_TRUE(clearedFirst);
    EXPECT_EQ(drawn, (std::vector<std::string>{"c", "a", "b"}));
    const auto& records = manager->GetKind(kCloud)->visibleRoots;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].root, far);
    EXPECT_EQ(records[1].geometryCount, 2u);
    // near holds two squares: 2 x 4 vertices and 2 x 2 triangles.
    EXPECT_EQ(records[1].vertexCount, 8u);
    EXPECT_EQ(records[1].triangleCount, 4u);

    // Outside a frame nothing is cleared and nothing breaks.
    recorder->ClearTrace();
    manager->RenderKind(kCloud, 128, camera);
    EXPECT_EQ(DepthClears(*recorder), 0u);
}

TEST_F(ShaderKindClasses, OwnStateStartsAsTheKindsNeedIt)
{
    auto* ocean = dynamic_cast<OceanDistortShader*>(manager->GetKind(69));
    ASSERT_NE(ocean, nullptr);
    EXPECT_FLOAT_EQ(ocean->layerOffsets[1][1], 0.8f);
    EXPECT_FLOAT_EQ(ocean->layerOffsets[2][0], 0.35f);
    EXPECT_FLOAT_EQ(ocean->layerDirections[1], -1.0f);
    EXPECT_FLOAT_EQ(ocean->layerTurnTimers[2], 1.0f);
    auto* directional = dynamic_cast<OceanDistortDirectionalShader*>(manager->GetKind(89));
    ASSERT_NE(directional, nullptr);
    EXPECT_FLOAT_EQ(directional->layerOffsets[1][1], 0.0f);
    EXPECT_FLOAT_EQ(directional->layerDirections[2], 1.0f);
    EXPECT_FLOAT_EQ(directional->layerTurnTimers[0], 0.0f);
    EXPECT_NE(dynamic_cast<ImaginationCloudShader*>(manager->GetKind(kCloud)), nullptr);
    EXPECT_EQ(manager->GetKind(kCloud)->supportedPasses, static_cast<int32_t>(0x80000080u));
}
