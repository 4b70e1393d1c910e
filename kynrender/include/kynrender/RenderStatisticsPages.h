#pragma once

#include "kynrender/DebugTextWindow.h"

#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiVisualTracker.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class KYNInterfaceTable;
class KYNRenderInterface;
class PerfNode;
struct ParticleStats;

// The render statistics pages of the debug overlay: the FPS line with the profiler tree, the engine and
// asset metrics, the frame rate alone, the performance breakdown, the frame figures for the profiler, the
// objects per shader kind, the resource and object counters, the particle counters, and the memory graph.
class RenderStatisticsPages
{
public:
    RenderStatisticsPages(KYNRenderInterface& render, KYNInterfaceTable& table);
    ~RenderStatisticsPages();
    RenderStatisticsPages(const RenderStatisticsPages&) = delete;
    RenderStatisticsPages& operator=(const RenderStatisticsPages&) = delete;

    void ShowProfiler();
    void ShowProfilerNode(PerfNode& node, int32_t depth, RECT* cursor);
    void ShowMetrics(int32_t mode);
    void ShowFramesPerSecond();
    void ShowPerformanceBreakdown();
    void RecordFrameStatistics();
    void RenderShowDebug_VisibleShaders();
    void RenderObjectCounters();
    void ShowParticleStatistics();
    // Page 19 of a statistics record, which the particle system's reading resets.
    void PrintParticleStatistics(const ParticleStats& stats);
    void ShowVisualTracker();
    void UpdateMetrics();
    // The scenes the level puts the position in, "3,7" or "none", coloured by their number; answers it.
    int32_t GetScenesForPosition(const NiPoint3& position, std::u16string& text, float colour[4],
                                 bool dropZero);

    // The profiler node whose last printed line covers the content y; null when none does.
    PerfNode* FindProfileLine(int32_t y) const;
    // Removes the memory graph's graphs and releases it.
    void Shutdown();

    NiVisualTracker* GetVisualTracker() const { return m_visualTracker; }

private:
    KYNRenderInterface& m_render;
    KYNInterfaceTable& m_table;
    // A printed profiler line's y range [top, bottom] and its node, as the last shown frame left them.
    std::map<std::pair<int32_t, int32_t>, PerfNode*> m_profileLineMap;
    // The memory graph, made the first time it is drawn.
    NiVisualTrackerPtr m_visualTracker;
    // The database id of each shader kind's game value, from "mapShaders"; asked again while empty.
    std::map<int32_t, int32_t> m_shaderDatabaseIDs;
};
