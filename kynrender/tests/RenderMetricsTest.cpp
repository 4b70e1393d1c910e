#include "RenderInterfaceRig.h"

#include "kynrender/AudioMemUsage.h"
#include "kynrender/DXMemUsage.h"
#include "kynrender/PhysicsMemUsage.h"
#include "kynrender/RenderMetricsOutput.h"
#include "kynrender/UIMemUsage.h"

#include "kynaudio/SoundMsg13009.h"
#include "kynphysics/PhysicsGetMemoryStatsMsg.h"
#include "kynui/UIGetMemoryUsage.h"
#include "platform/engine/NiMetricsLayer.h"

#include <gtest/gtest.h>

namespace
{
std::u16string Line(const char16_t* name, const char16_t* figures)
{
    return std::u16string(name) + u": " + figures;
}
} // namespace

// One line per metric in the order of the sort mode, the first limit of them; a request covers the samples
// since the previous one, so a metric without new ones shows Count 0 and Mean 0 with its old Sum, Max and
// Min.
TEST(RenderMetrics, TextLinesBySortModeAndLimit)
{
    RenderMetricsOutput metrics;
    metrics.AddValue("draws", 4.0f);
    metrics.AddValue("draws", 2.0f);
    metrics.AddValue("alpha", 10.0f);
    metrics.AddValue("culled", 1.0f);
    metrics.AddValue("culled", 9.0f);
    metrics.AddValue("culled", 2.0f);
    metrics.AddValue("", 0.5f);
    const std::u16string draws =
        Line(u"draws", u"Count=2.000000, Mean=3.000000, Sum=6.000000, Max=4.000000, Min=2.000000");
    const std::u16string alpha =
        Line(u"alpha", u"Count=1.000000, Mean=10.000000, Sum=10.000000, Max=10.000000, Min=10.000000");
    const std::u16string culled =
        Line(u"culled", u"Count=3.000000, Mean=4.000000, Sum=12.000000, Max=9.000000, Min=1.000000");
    const std::u16string unknown =
        Line(u"Unknown Metric", u"Count=1.000000, Mean=0.500000, Sum=0.500000, Max=0.500000, Min=0.500000");
    struct Case
    {
        int32_t mode;
        uint32_t limit;
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        {RenderMetricsOutput::SORT_BY_NAME, 0, {unknown, alpha, culled, draws}},
        {RenderMetricsOutput::SORT_BY_MAX, 0, {alpha, culled, draws, unknown}},
        {RenderMetricsOutput::SORT_BY_MEAN, 2, {alpha, culled}},
        {RenderMetricsOutput::SORT_BY_SUM, 1, {culled}},
        {RenderMetricsOutput::SORT_AS_COLLECTED, 0, {draws, alpha, culled, unknown}},
    };
    for (const Case& c : cases)
    {
        // Each request brings the figures up to date once; add the samples again for the next one.
        RenderMetricsOutput fresh;
        for (auto [name, value] : std::vector<std::pair<const char*, float>>{{"draws", 4},
                                                                             {"draws", 2},
                                                                             {"alpha", 10},
                                                                             {"culled", 1},
                                                                             {"culled", 9},
                                                                             {"culled", 2},
                                                                             {"", 0.5f}})
            fresh.AddValue(name, value);
        EXPECT_EQ(fresh.GetTextLines(c.mode, c.limit), c.lines) << c.mode;
    }
    metrics.GetTextLines(RenderMetricsOutput::SORT_AS_COLLECTED, 0);
    metrics.AddValue("alpha", 3.0f);
    const std::vector<std::u16string> later = metrics.GetTextLines(RenderMetricsOutput::SORT_AS_COLLECTED, 2);
    EXPECT_EQ(later[0],
              Line(u"draws", u"Count=0.000000, Mean=0.000000, Sum=6.000000, Max=4.000000, Min=2.000000"));
    EXPECT_EQ(later[1],
              Line(u"alpha", u"Count=1.000000, Mean=3.000000, Sum=3.000000, Max=3.000000, Min=3.000000"));
    metrics.DeleteAllMetrics();
    EXPECT_TRUE(metrics.GetTextLines(0, 0).empty());
}

// The render interface's collector hears the engine's metrics while it lives.
TEST(RenderMetrics, InterfaceCollectsTheEnginesMetrics)
{
    RenderInterfaceRig rig;
    KYNRenderInterface& render = rig.Start();
    NiMetricsLayer::ReportMetric("frame.draws", 12.0f);
    NiMetricsLayer::UpdateOutputModules();
    ASSERT_EQ(render.GetMetrics().GetMetricCount(), 1u);
    EXPECT_EQ(render.GetMetrics().GetTextLines(0, 0)[0].substr(0, 18), u"frame.draws: Count");
}

// The four samplers read their byte counts in MiB: audio its pool (its use when the pool is 0, nothing when
// unanswered), physics its allocated bytes, the UI its answer, the device what the backend holds.
TEST(RenderMetrics, MemorySamplersInMebibytes)
{
    RenderInterfaceRig rig;
    KYNRenderInterface& render = rig.Start();
    constexpr uint32_t kMiB = 1048576;
    uint32_t pool = 0;
    bool answered = true;
    rig.Neighbour(7).answers[SoundMsg13009::kID] = [&](BaseMessage& m)
    {
        auto& stats = static_cast<SoundMsg13009&>(m);
        stats.answer = answered;
        stats.memoryPoolSize = pool;
        stats.memoryUsed = 2 * kMiB;
        return true;
    };
    rig.Neighbour(4).answers[PhysicsGetMemoryStatsMsg::kID] = [&](BaseMessage& m)
    {
        static_cast<PhysicsGetMemoryStatsMsg&>(m).allocated = kMiB / 2;
        return true;
    };
    rig.Neighbour(14).answers[UIGetMemoryUsage::kID] = [&](BaseMessage& m)
    {
        static_cast<UIGetMemoryUsage&>(m).answer = 3 * kMiB;
        return true;
    };
    AudioMemUsage audio(GetKYNInterfaceTable());
    EXPECT_FLOAT_EQ(audio.TakeSample(), 2.0f);
    pool = 8 * kMiB;
    EXPECT_FLOAT_EQ(audio.TakeSample(), 8.0f);
    answered = false;
    EXPECT_FLOAT_EQ(audio.TakeSample(), 0.0f);
    EXPECT_FLOAT_EQ(PhysicsMemUsage(GetKYNInterfaceTable()).TakeSample(), 0.5f);
    EXPECT_FLOAT_EQ(UIMemUsage(GetKYNInterfaceTable()).TakeSample(), 3.0f);

    NiRenderer& renderer = *render.GetRenderer();
    NiRenderedTexturePtr target = NiRenderedTexture::Create(512, 512, &renderer);
    NiRenderTargetGroupPtr group = NiRenderTargetGroup::Create(target, &renderer);
    ASSERT_TRUE(renderer.BeginOffScreenFrame());
    ASSERT_TRUE(renderer.BeginUsingRenderTargetGroup(group, NiRenderer::CLEAR_ALL));
    renderer.EndUsingRenderTargetGroup();
    renderer.EndOffScreenFrame();
    // Colour and stencil of 512 x 512: five bytes a pixel.
    EXPECT_FLOAT_EQ(DXMemUsage(&renderer).TakeSample(), 1.25f);
    EXPECT_FLOAT_EQ(DXMemUsage(nullptr).TakeSample(), 0.0f);
}
