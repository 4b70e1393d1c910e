#include "AllocationCounter.h"

#include "kynrender/DebugTextWindow.h"
#include "kynrender/KYNRenderInterface.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynFormat.h"
#include "kynutil/testing/KynBenchRatios.h"
#include "platform/engine/NiRecordingBackend.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// Ten columns of fifty lines: a full window of text, every line of it drawn.
constexpr int32_t kColumns = 10;
constexpr int32_t kLinesPerColumn = 50;
constexpr int64_t kLines = kColumns * kLinesPerColumn;

// One frame's line: a label and a figure that changes from frame to frame in a column of its own width, as
// the pages' figures do.
void FormatLine(char16_t (&text)[128], int64_t frame, int32_t line)
{
    KynSnprintf(text, 128, u"Emitter %2d: %4d particles, %5.2f ms", line,
                static_cast<int>((frame + line) % 4096), static_cast<double>(line) * 0.01);
}

// 500 lines a frame printed through printScreenDebug and drawn the next frame by the render interface's
// RenderStrings over the recording backend, pooled text objects and all.
void BM_DebugTextFrame(benchmark::State& state)
{
    KYNInterfaceTable& table = GetKYNInterfaceTable();
    table.Reset();
    KYNRenderInterface::Setup setup;
    NiRecordingBackend* recorder = nullptr;
    setup.createBackend = [&recorder](const KYNRenderInterface::RendererArguments& arguments)
    {
        auto backend = std::make_unique<NiRecordingBackend>(arguments.width, arguments.height);
        recorder = backend.get();
        return std::unique_ptr<NiRenderBackend>(std::move(backend));
    };
    KYNRenderInterface render(table, setup);
    table.RegisterInterface(&render);
    render.Startup();
    render.Startup();
    int64_t frame = 0;
    auto printAndDraw = [&](bool print)
    {
        // The recording backend's own trace would grow with every draw.
        recorder->ClearTrace();
        DebugTextWindow::Get().Reset();
        char16_t text[128];
        for (int32_t column = 0; column < kColumns; ++column)
        {
            RECT cursor;
            SetRect(&cursor, column * 120, 0, 0, 0);
            for (int32_t line = 0; line < kLinesPerColumn; ++line)
            {
                FormatLine(text, frame, line);
                if (print)
                    printScreenDebug(u"", text, &cursor, 1.0f, 1.0f, 0.0f, 1.0f);
            }
        }
        render.Run(0, 0.016f);
        ++frame;
    };
    // The first frames fill the pool and the queues.
    printAndDraw(true);
    printAndDraw(true);
    printAndDraw(false);
    int64_t before = AllocationCount();
    printAndDraw(false);
    const int64_t emptyFrame = AllocationCount() - before;
    printAndDraw(true);
    int64_t allocations = 0;
    for (auto _ : state)
    {
        before = AllocationCount();
        printAndDraw(true);
        allocations += AllocationCount() - before;
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    // Each line is one heap message; what a frame allocates beyond them is counted beside it (the engine
    // stand-in's text objects build new geometry for a line whose text changed), and so is a frame without
    // text.
    state.counters["allocations_beyond_messages_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations()) -
        static_cast<double>(kLines);
    state.counters["allocations_of_a_frame_without_text"] = static_cast<double>(emptyFrame);
    render.Shutdown();
    table.Reset();
}
BENCHMARK(BM_DebugTextFrame)->Unit(benchmark::kMicrosecond);

// The floor: formatting the same 500 lines with the UTF-16 formatter alone.
void BM_FormatLinesOnly(benchmark::State& state)
{
    int64_t frame = 0;
    char16_t text[128];
    for (auto _ : state)
    {
        for (int32_t column = 0; column < kColumns; ++column)
        {
            for (int32_t line = 0; line < kLinesPerColumn; ++line)
            {
                FormatLine(text, frame, line);
                benchmark::DoNotOptimize(text);
            }
        }
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_FormatLinesOnly)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv, {{"BM_DebugTextFrame", "BM_FormatLinesOnly"}});
}
