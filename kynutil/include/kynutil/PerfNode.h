#pragma once

#include "kynutil/HighResTimer.h"

#include <cstdint>
#include <memory>
#include <vector>

class SystemClock;

// One node of the profiler's tree: a path of nested scope labels with its per-frame time and entry counts.
class PerfNode
{
public:
    // The label is not copied: callers pass literal texts that outlive the node.
    PerfNode(const char* label, PerfNode* parent, const SystemClock& clock);

    // Children are matched by the label's address, not its text, to keep the per-scope cost to a pointer
    // scan.
    PerfNode* FindOrAddChild(const char* label);
    // Removes and deletes the child at the index; the next child takes its place.
    void RemoveChildAt(size_t index);

    void StartTimer();
    void StopTimer();

    // Folds the current frame into the period's sums and maxima, here and in the whole subtree.
    void EndFrame();
    void ResetAverages();
    void ResetMaxTime();
    // True when this node and its whole subtree have been idle for more than three dumps; removes such
    // children.
    bool Prune();

    uint32_t GetAverageTime() const { return frameCount == 0 ? 0 : timeSum / frameCount; }
    int32_t GetAverageCalls() const
    {
        return frameCount == 0 ? 0 : callSum / static_cast<int32_t>(frameCount);
    }

    const char* GetLabel() const { return label; }
    PerfNode* GetParent() const { return parent; }
    const std::vector<std::unique_ptr<PerfNode>>& GetChildren() const { return children; }

    bool expanded = false;
    uint32_t frameTime = 0;
    uint32_t timeSum = 0;
    uint32_t maxTime = 0;
    int32_t frameCalls = 0;
    int32_t callSum = 0;
    int32_t maxCalls = 0;
    uint32_t frameCount = 0;
    int32_t idleDumps = 0;

private:
    const char* label;
    HighResTimer timer;
    PerfNode* parent;
    const SystemClock* clock;
    std::vector<std::unique_ptr<PerfNode>> children;
};
