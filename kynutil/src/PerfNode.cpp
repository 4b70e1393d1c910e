#include "kynutil/PerfNode.h"

PerfNode::PerfNode(const char* label, PerfNode* parent, const SystemClock& clock)
    : label(label), timer(clock), parent(parent), clock(&clock)
{
}

PerfNode* PerfNode::FindOrAddChild(const char* childLabel)
{
    for (const std::unique_ptr<PerfNode>& child : children)
    {
        if (child->label == childLabel)
        {
            return child.get();
        }
    }
    children.push_back(std::make_unique<PerfNode>(childLabel, this, *clock));
    return children.back().get();
}

void PerfNode::RemoveChildAt(size_t index)
{
    if (index < children.size())
    {
        children.erase(children.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

void PerfNode::StartTimer()
{
    timer.Start();
}

void PerfNode::StopTimer()
{
    timer.Stop();
    frameTime += static_cast<uint32_t>(static_cast<int64_t>(timer.GetElapsedSeconds() * 1000000.0));
}

void PerfNode::EndFrame()
{
    timeSum += frameTime;
    callSum += frameCalls;
    if (frameCalls > maxCalls)
    {
        maxCalls = frameCalls;
    }
    if (frameTime > maxTime)
    {
        maxTime = frameTime;
    }
    frameTime = 0;
    frameCalls = 0;
    ++frameCount;
    for (const std::unique_ptr<PerfNode>& child : children)
    {
        child->EndFrame();
    }
}

void PerfNode::ResetAverages()
{
    timeSum = 0;
    callSum = 0;
    frameCount = 0;
    for (const std::unique_ptr<PerfNode>& child : children)
    {
        child->ResetAverages();
    }
}

void PerfNode::ResetMaxTime()
{
    maxTime = 0;
    for (const std::unique_ptr<PerfNode>& child : children)
    {
        child->ResetMaxTime();
    }
}

bool PerfNode::Prune()
{
    idleDumps = maxCalls == 0 ? idleDumps + 1 : 0;
    // A node entered in the frame still being measured may be on the open scope path: keep it.
    bool removable = idleDumps > 3 && frameCalls == 0;
    maxCalls = 0;
    size_t i = 0;
    while (i < children.size())
    {
        if (children[i]->Prune())
        {
            RemoveChildAt(i);
        }
        else
        {
            removable = false;
            ++i;
        }
    }
    return removable;
}
