#pragma once

#include "kynutil/PerfFrameStats.h"
#include "kynutil/PerfNode.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

class SystemClock;

// The process-wide frame profiler: a tree of nested scopes timed per frame, with text and XML dumps.
class PerfProfiler
{
public:
    PerfProfiler();
    explicit PerfProfiler(const SystemClock& clock);
    ~PerfProfiler();

    // Takes effect at the next BeginFrame.
    void SetEnabled(bool enabled) { m_enableRequested = enabled; }
    bool IsEnabled() const { return m_enabled; }

    void BeginFrame();
    // The label's address names the scope and its text is read as long as the tree lives: a literal, or a
    // text made once by Label.
    PerfNode* PushScope(const char* label);
    void PopScope();
    // A lasting label of the given text, the same address for the same text: for scopes named after things
    // (a movie stream, a scene) that go before the profiler's tree does.
    const char* Label(std::string_view text);

    // Both dumps start a new measuring period and drop scopes idle for four dumps.
    void DumpText(std::string& out, bool all, float thresholdMs);
    void DumpXML(FILE* file);

    void SetFrameStats(const PerfFrameStats& stats) { frameStats = stats; }
    // The render interface's figures of a frame in the order it hands them over. The sixth repeats the
    // active emitters, which the record keeps once.
    void SetFrameStatistics(int32_t forkParticles, int32_t emittersRunning, int32_t emittersLoaded,
                            int32_t particleCached, int32_t emittersActive, int32_t emittersActiveAgain,
                            int32_t particlesActive, float fps, int32_t polyCount, int32_t visibleObjects,
                            int32_t totalObjects, int32_t drawCalls, float gpuTime);
    // The PIX-event names: a named stretch of the frame is bracketed by a GPU event for as long as its name
    // is in the set.
    void AddPixEventName(std::u16string_view name);
    bool HasPixEventName(std::u16string_view name) const;

    PerfNode* GetRoot() const { return m_root.get(); }
    PerfNode* GetCurrent() const { return m_current; }

    PerfFrameStats frameStats;

private:
    void ResetPeriod();

    std::unique_ptr<PerfNode> m_root;
    PerfNode* m_current;
    bool m_enabled = false;
    bool m_enableRequested = false;
    uint32_t m_frameThreadId = 0;
    std::set<std::u16string, std::less<>> m_pixEventNames;
    std::set<std::string, std::less<>> m_labels;
};

PerfProfiler& GetPerfProfiler();

// Depth-first search below start (start itself is never compared); idle subtrees are skipped unless asked.
PerfNode* FindPerfNode(PerfNode* start, const char* label, bool includeIdle);
uint32_t GetPerfNodeAverageTime(PerfNode* start, const char* label, bool includeIdle);
// Not clamped: clock jitter can make the children outweigh their parent.
int32_t GetPerfNodeSelfTime(const PerfNode* node);
