#include "kynutil/PerfProfiler.h"
#include "platform/system/ManualClock.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

namespace
{
// A profiler on a clock whose ticks are microseconds, so dump values are exact.
class PerfProfilerTest : public ::testing::Test
{
protected:
    // One scope entry that lasts `micros`.
    void Scope(const char* label, int64_t micros)
    {
        profiler.PushScope(label);
        clock.Advance(micros);
        profiler.PopScope();
    }

    // Switches profiling on and starts a clean period.
    void Enable()
    {
        profiler.SetEnabled(true);
        profiler.BeginFrame();
        std::string discard;
        profiler.DumpText(discard, false, 0.0f);
    }

    // Two frames: RenderFrame 3 times for 12,345 us, then once for 7,655 us; 1 ms and 3 ms outside scopes.
    void TwoRenderFrames()
    {
        Scope("RenderFrame", 5000);
        Scope("RenderFrame", 5000);
        Scope("RenderFrame", 2345);
        clock.Advance(1000);
        profiler.BeginFrame();
        Scope("RenderFrame", 7655);
        clock.Advance(3000);
        profiler.BeginFrame();
    }

    std::string DumpXML()
    {
        char* data = nullptr;
        size_t size = 0;
        FILE* file = open_memstream(&data, &size);
        profiler.DumpXML(file);
        std::fclose(file);
        std::string text(data, size);
        std::free(data);
        return text;
    }

    std::string DumpText(bool all = false, float threshold = 0.0f)
    {
        std::string text = "stale";
        profiler.DumpText(text, all, threshold);
        return text;
    }

    ManualClock clock{1000000, 0};
    PerfProfiler profiler{clock};
};
} // namespace

TEST_F(PerfProfilerTest, NeverEnabledProfilerDumpsOnlyTheRootElement)
{
    EXPECT_EQ(profiler.PushScope("Work"), nullptr);
    profiler.SetEnabled(true);
    EXPECT_EQ(profiler.PushScope("Work"), nullptr) << "enabling waits for the next frame";
    profiler.SetEnabled(false);
    profiler.BeginFrame();
    EXPECT_EQ(DumpText(), "");
    EXPECT_EQ(DumpXML(), "<perfNode0 id=\"Tessar\" maxtime=\"0.000\" avgtime=\"0.000\" maxcount=\"0\" "
                         "avgcount=\"0\">\n</perfNode0>\n");
}

TEST_F(PerfProfilerTest, TextDumpLinesAndUnloggedRemainder)
{
    Enable();
    TwoRenderFrames();
    EXPECT_EQ(DumpText(), "13.345ms: Tessar (12.000a)(0,0a)\n"
                          " 12.345ms: RenderFrame (10.000a)(3,2a)\n"
                          "1.000ms: Tessar Unlogged (2.000a)\n");
    // The dump started a new period: nothing measured since.
    EXPECT_EQ(DumpText(), "");
}

TEST_F(PerfProfilerTest, XmlDumpWritesEveryNodeWithDepthNamedElements)
{
    Enable();
    profiler.PushScope("RenderFrame");
    Scope("Tiny", 1);
    profiler.PopScope();
    TwoRenderFrames();
    // Frame A holds the first entry (with Tiny) and three more: 12,346 us in four entries.
    EXPECT_EQ(DumpXML(),
              "<perfNode0 id=\"Tessar\" maxtime=\"13.346\" avgtime=\"12.000\" maxcount=\"0\" "
              "avgcount=\"0\">\n"
              "  <perfNode1 id=\"RenderFrame\" maxtime=\"12.346\" avgtime=\"10.000\" maxcount=\"4\" "
              "avgcount=\"2\">\n"
              "    <perfNode2 id=\"Tiny\" maxtime=\"0.001\" avgtime=\"0.000\" maxcount=\"1\" "
              "avgcount=\"0\">\n"
              "    </perfNode2>\n"
              "  <unlogged maxtime=\"12.345\" avgtime=\"10.000\"/>\n"
              "  </perfNode1>\n"
              "<unlogged maxtime=\"1.000\" avgtime=\"2.000\"/>\n"
              "</perfNode0>\n");
}

TEST_F(PerfProfilerTest, ThresholdExpansionAndTinyScopes)
{
    // Cheap 0.4 ms, Costly 2.001 ms holding Inner and the 1 us Blink, then time outside every scope.
    auto frame = [this](int64_t outside)
    {
        Enable();
        Scope("Cheap", 400);
        profiler.PushScope("Costly");
        Scope("Inner", 2000);
        profiler.PushScope("Blink");
        Scope("UnderBlink", 1);
        profiler.PopScope();
        profiler.PopScope();
        clock.Advance(outside);
        profiler.BeginFrame();
    };
    frame(200);
    // Cheap has no line, but its 0.4 ms still comes off the root's unlogged 0.6 ms, which then has none
    // either.
    EXPECT_EQ(DumpText(false, 0.5f), "2.601ms: Tessar (2.601a)(0,0a)\n"
                                     " 2.001ms: Costly (2.001a)(1,1a)\n");

    frame(700);
    // With every node expanded, Blink (1 us at most) is left out together with its child.
    EXPECT_EQ(DumpText(true, 0.0f), "3.101ms: Tessar (3.101a)(0,0a)\n"
                                    " 0.400ms: Cheap (0.400a)(1,1a)\n"
                                    " 2.001ms: Costly (2.001a)(1,1a)\n"
                                    "  2.000ms: Inner (2.000a)(1,1a)\n"
                                    " 0.000ms: Costly Unlogged (0.000a)\n"
                                    "0.700ms: Tessar Unlogged (0.700a)\n");
}

TEST_F(PerfProfilerTest, IdleScopesArePrunedAtTheFourthIdleDump)
{
    Enable();
    Scope("Once", 100);
    profiler.PushScope("Parent");
    profiler.PopScope();
    profiler.BeginFrame();
    std::string text;
    for (int dump = 1; dump <= 4; ++dump)
    {
        if (dump > 1)
        {
            profiler.PushScope("Parent");
            Scope("Child", 10);
            profiler.PopScope();
            profiler.BeginFrame();
        }
        profiler.DumpText(text, false, 0.0f);
        ASSERT_NE(FindPerfNode(profiler.GetRoot(), "Once", true), nullptr) << "dump " << dump;
    }
    profiler.DumpText(text, false, 0.0f);
    EXPECT_EQ(FindPerfNode(profiler.GetRoot(), "Once", true), nullptr);
    EXPECT_NE(FindPerfNode(profiler.GetRoot(), "Parent", true), nullptr);

    // Entering it again makes a fresh node.
    Scope("Once", 100);
    profiler.BeginFrame();
    PerfNode* again = FindPerfNode(profiler.GetRoot(), "Once", true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->idleDumps, 0);
    EXPECT_EQ(again->frameCount, 1u);
}

TEST_F(PerfProfilerTest, DumpInsideAnOpenScopeKeepsTheOpenPath)
{
    Enable();
    Scope("Handler", 10);
    profiler.BeginFrame();
    std::string text;
    for (int dump = 0; dump < 5; ++dump)
    {
        profiler.DumpText(text, false, 0.0f);
    }
    // A chat command handler dumping from inside its own scope, idle in the folded frames.
    PerfNode* open = profiler.PushScope("Handler");
    profiler.DumpText(text, false, 0.0f);
    ASSERT_EQ(profiler.GetCurrent(), open);
    ASSERT_EQ(profiler.GetRoot()->GetChildren().size(), 1u);
    clock.Advance(5);
    profiler.PopScope();
    EXPECT_EQ(profiler.GetCurrent(), profiler.GetRoot());
    EXPECT_EQ(open->frameTime, 5u);
}

TEST_F(PerfProfilerTest, LabelsMatchByAddressAndSearchesByText)
{
    static const char first[] = "Same";
    static const char second[] = "Same";
    Enable();
    profiler.PushScope("Outer");
    Scope(second, 300);
    profiler.PopScope();
    Scope(first, 100);
    Scope(second, 200);
    Scope(first, 100);

    ASSERT_EQ(profiler.GetRoot()->GetChildren().size(), 3u);
    EXPECT_EQ(FindPerfNode(profiler.GetRoot(), "Same", false),
              profiler.GetRoot()->GetChildren()[0]->GetChildren()[0].get());
    profiler.BeginFrame();
    // After the fold every entry count is 0: idle nodes are searched only when asked.
    EXPECT_EQ(FindPerfNode(profiler.GetRoot(), "Same", false), nullptr);
    EXPECT_EQ(GetPerfNodeAverageTime(profiler.GetRoot(), "Same", true), 300u);
    EXPECT_EQ(GetPerfNodeAverageTime(nullptr, "Same", true), 0u);
    EXPECT_EQ(GetPerfNodeAverageTime(profiler.GetRoot(), "Missing", true), 0u);
    EXPECT_EQ(profiler.GetRoot()->GetChildren()[1]->GetAverageTime(), 200u);
}

TEST_F(PerfProfilerTest, SelfTimeIsNotClamped)
{
    Enable();
    PerfNode* outer = profiler.PushScope("Outer");
    Scope("Inner", 300);
    profiler.PopScope();
    profiler.BeginFrame();
    EXPECT_EQ(GetPerfNodeSelfTime(outer), 0);
    // Jitter: the child's recorded time exceeds the parent's.
    outer->GetChildren()[0]->timeSum += 50;
    EXPECT_EQ(GetPerfNodeSelfTime(outer), -50);
    EXPECT_EQ(GetPerfNodeSelfTime(nullptr), 0);
    EXPECT_EQ(DumpText(true), "0.300ms: Tessar (0.300a)(0,0a)\n"
                              " 0.300ms: Outer (0.300a)(1,1a)\n"
                              "  0.300ms: Inner (0.350a)(1,1a)\n"
                              " 0.000ms: Outer Unlogged (0.000a)\n"
                              "0.000ms: Tessar Unlogged (0.000a)\n");
}

TEST_F(PerfProfilerTest, ScopeEdgesSurplusPopOpenAcrossFrameAndOtherThreads)
{
    Enable();
    clock.Advance(500);
    profiler.PopScope();
    EXPECT_EQ(profiler.GetCurrent(), profiler.GetRoot());
    EXPECT_EQ(profiler.GetRoot()->frameTime, 500u);

    PerfNode* open = profiler.PushScope("LeftOpen");
    clock.Advance(1000);
    profiler.BeginFrame();
    EXPECT_EQ(profiler.GetCurrent(), profiler.GetRoot());
    EXPECT_EQ(open->maxTime, 0u) << "the open scope's time is lost";

    PerfNode* fromWorker = profiler.GetRoot();
    std::thread worker(
        [&]
        {
            fromWorker = profiler.PushScope("Worker");
            profiler.PopScope();
        });
    worker.join();
    EXPECT_EQ(fromWorker, nullptr);
    EXPECT_EQ(profiler.GetRoot()->GetChildren().size(), 1u);
}

TEST_F(PerfProfilerTest, PixEventNamesStayInTheSet)
{
    EXPECT_FALSE(profiler.HasPixEventName(u"FullFrame"));
    profiler.AddPixEventName(u"FullFrame");
    profiler.AddPixEventName(u"FullFrame");
    EXPECT_FALSE(profiler.HasPixEventName(u"Other"));
    EXPECT_TRUE(profiler.HasPixEventName(u"FullFrame"));
    EXPECT_TRUE(profiler.HasPixEventName(u"FullFrame"));
}

TEST(PerfProfilerBoundsTest, TextDumpStopsAtItsCapacity)
{
    ManualClock clock(1000000, 0);
    PerfProfiler profiler(clock);
    profiler.SetEnabled(true);
    profiler.BeginFrame();
    static char labels[400][16];
    for (int i = 0; i < 400; ++i)
    {
        std::snprintf(labels[i], sizeof(labels[i]), "Scope%03d", i);
        profiler.PushScope(labels[i]);
        clock.Advance(10);
        profiler.PopScope();
    }
    profiler.BeginFrame();
    std::string text;
    profiler.DumpText(text, false, 0.0f);
    // 400 lines do not fit: the text stops at the capacity, in the middle of a line.
    EXPECT_EQ(text.size(), 10023u);
    EXPECT_NE(text.back(), '\n');
    EXPECT_EQ(text.compare(0, 33, "4.000ms: Tessar (2.000a)(0,0a)\n 0"), 0);
}

// A scope named after something that goes first (a movie stream's name) keeps its text in the tree, and the
// same text finds the same scope again instead of adding one per name made.
TEST_F(PerfProfilerTest, ALabelMadeFromATextOutlivesItAndNamesOneScope)
{
    Enable();
    for (int i = 0; i < 3; ++i)
    {
        auto name = std::make_unique<std::string>("sign.lua");
        const char* label = profiler.Label(*name);
        name.reset();
        Scope(label, 1000);
    }
    ASSERT_EQ(profiler.GetRoot()->GetChildren().size(), 1u);
    EXPECT_STREQ(profiler.GetRoot()->GetChildren()[0]->GetLabel(), "sign.lua");
    EXPECT_EQ(profiler.Label("sign.lua"), profiler.GetRoot()->GetChildren()[0]->GetLabel());
}
