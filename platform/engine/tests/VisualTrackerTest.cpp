/*
 * Drives a visual tracker with hand-picked times and sample values, then checks which samples it
 * keeps and the lines it draws from them. Drawing goes through a renderer over a recording
 * backend, whose trace shows how many draws were made. A separate test follows the engine's count
 * of live object bytes as nodes are created and released.
 */
#include "platform/engine/NiMemObject.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiRecordingBackend.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiVisualTracker.h"

#include <gtest/gtest.h>

#include <vector>

TEST(VisualTracker, EachGraphSamplesAtItsPeriodAndKeepsItsLatestSamples)
{
    NiVisualTracker tracker(400.0f, 0, NiRect<float>(0.05f, 0.95f, 0.1f, 0.5f), "Performance", true, 2);
    EXPECT_EQ(tracker.GetName(), "Performance");
    float value = 0.0f;
    int fast = 0;
    // Samplers capture locals by reference, so those locals must outlive the tracker's updates. A
    // successful add returns the graph's index.
    ASSERT_EQ(tracker.AddGraph([&] { return value; }, "GB_Mem(MB)", NiColor(1, 0, 0), 3, 0.1f, true), 0);
    ASSERT_EQ(tracker.AddGraph([&] { return static_cast<float>(++fast); }, "DX_Mem(MB)", NiColor(1, 1, 0), 2,
                               0.0f, true),
              1);
    // No room beyond the two graphs, and none without a sampler or samples.
    EXPECT_EQ(tracker.AddGraph([] { return 0.0f; }, "more", NiColor(), 3, 0.1f, true), -1);
    EXPECT_EQ(tracker.GetGraphCount(), 2u);
    // With a 0.1 period the updates at 0.05 and 0.15 come too early, so the first graph samples
    // values 0, 2, 4 and 5 and drops the 0. The second has period 0, samples at all six updates,
    // counts 1 to 6 and keeps the last two.
    const float times[] = {0.0f, 0.05f, 0.1f, 0.15f, 0.25f, 0.4f};
    for (int i = 0; i < 6; ++i)
    {
        value = static_cast<float>(i);
        tracker.Update(times[i]);
    }
    // Sampled at 0, 0.1, 0.25 and 0.4; three kept, oldest first.
    EXPECT_EQ(tracker.GetGraphSamples(0), (std::vector<float>{2.0f, 4.0f, 5.0f}));
    EXPECT_EQ(tracker.GetGraphSamples(1), (std::vector<float>{5.0f, 6.0f}));
    EXPECT_EQ(tracker.GetGraphName(0), "GB_Mem(MB)");
    EXPECT_FLOAT_EQ(tracker.GetGraphSamplingTime(0), 0.1f);
    EXPECT_EQ(tracker.GetGraphSamplesToKeep(0), 3u);
    tracker.RemoveAll();
    EXPECT_EQ(tracker.GetGraphCount(), 0u);
}

TEST(VisualTracker, DrawsItsFrameAndEveryShownGraphInsideTheWindow)
{
    auto backend = std::make_unique<NiRecordingBackend>(640, 480);
    // Taken before the move, which empties backend; the pointer is usable while the renderer
    // lives.
    NiRecordingBackend* recorder = backend.get();
    std::unique_ptr<NiRenderer> renderer = NiRenderer::Create(std::move(backend));
    NiVisualTracker tracker(400.0f, 0, NiRect<float>(0.05f, 0.95f, 0.1f, 0.5f), "Performance", true, 3);
    std::vector<float> values = {0.0f, 200.0f, 1000.0f, -5.0f};
    size_t next = 0;
    tracker.AddGraph([&] { return values[next++ % values.size()]; }, "shown", NiColor(0, 1, 0), 4, 0.0f,
                     true);
    tracker.AddGraph([] { return 1.0f; }, "hidden", NiColor(0, 0, 1), 4, 0.0f, false);
    // Four updates at period 0 fill the four kept samples with 0, 200, 1000 and -5.
    for (int i = 0; i < 4; ++i)
        tracker.Update(static_cast<float>(i));
    ASSERT_TRUE(renderer->BeginFrame());
    ASSERT_TRUE(renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    renderer->SetScreenSpaceCameraData();
    // Clears what frame setup recorded, so the count below covers the tracker alone: one draw for
    // its frame, one for the shown graph, none for the hidden one.
    recorder->ClearTrace();
    EXPECT_TRUE(tracker.Draw(renderer.get()));
    EXPECT_EQ(recorder->GetDraws().size(), 2u);
    ASSERT_EQ(tracker.GetDrawnLines().size(), 2u);
    // Entry 0 is the frame, so the graph's line is entry 1.
    const NiLinesData& line = *tracker.GetDrawnLines()[1]->GetData();
    ASSERT_EQ(line.GetVertexCount(), 4u);
    // Left to right across the window, the value's share of the maximum up from the bottom, clamped to it.
    const float expectedY[] = {0.5f, 0.3f, 0.1f, 0.5f};
    for (unsigned short i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(line.GetVertices()[i].x, 0.05f + 0.3f * i, 1e-5f) << i;
        EXPECT_NEAR(line.GetVertices()[i].y, expectedY[i], 1e-5f) << i;
        EXPECT_EQ(line.GetColors()[i], NiColorA(0, 1, 0, 1));
    }
    EXPECT_EQ(line.GetSegmentCount(), 3u);
    tracker.SetShow(false);
    recorder->ClearTrace();
    EXPECT_FALSE(tracker.Draw(renderer.get()));
    EXPECT_TRUE(recorder->GetDraws().empty());
    renderer->EndUsingRenderTargetGroup();
    renderer->EndFrame();
}

TEST(MemoryTracker, CountsTheBytesOfLiveEngineObjects)
{
    // Measured as a baseline because other engine objects may already be alive.
    const size_t before = NiMemObject::GetLiveBytes();
    {
        NiNodePtr node = new NiNode;
        EXPECT_EQ(NiMemObject::GetLiveBytes(), before + sizeof(NiNode));
        NiAVObjectPtr asBase = new NiNode;
        // The second node counts as a full NiNode although the pointer holding it is of a base
        // type.
        EXPECT_EQ(NiMemObject::GetLiveBytes(), before + 2 * sizeof(NiNode));
        // Released through its base, the object gives back its own size.
        asBase = nullptr;
        EXPECT_EQ(NiMemObject::GetLiveBytes(), before + sizeof(NiNode));
    }
    EXPECT_EQ(NiMemObject::GetLiveBytes(), before);
}
