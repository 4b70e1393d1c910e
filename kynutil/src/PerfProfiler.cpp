#include "kynutil/PerfProfiler.h"

#include "platform/system/SystemClock.h"
#include "platform/system/SystemThread.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr const char* kRootLabel = "Tessar";
// The text dump is bounded as a fixed buffer would be: 10,024 units with the terminator.
constexpr size_t kTextCapacity = 10024 - 1;
constexpr size_t kLineCapacity = 1024;
constexpr int kMaxIndent = 259;

double Ms(int64_t microseconds)
{
    return static_cast<double>(microseconds) * 0.001;
}

// One dump line into the bounded text; a line that does not fit is cut at the capacity.
void AppendBounded(std::string& out, const char* line)
{
    if (out.size() >= kTextCapacity)
    {
        return;
    }
    const size_t room = kTextCapacity - out.size();
    out.append(line, std::min(room, std::strlen(line)));
}

const char* Indent(int count, char* buffer)
{
    count = std::clamp(count, 0, kMaxIndent);
    std::memset(buffer, ' ', static_cast<size_t>(count));
    buffer[count] = '\0';
    return buffer;
}

// What a node's children do not explain of its time, never below zero.
void Unlogged(const PerfNode& node, int32_t& unloggedAvg, int32_t& unloggedMax)
{
    unloggedAvg = static_cast<int32_t>(node.GetAverageTime());
    unloggedMax = static_cast<int32_t>(node.maxTime);
    for (const std::unique_ptr<PerfNode>& child : node.GetChildren())
    {
        unloggedAvg -= static_cast<int32_t>(child->GetAverageTime());
        unloggedMax -= static_cast<int32_t>(child->maxTime);
    }
    unloggedAvg = std::max(unloggedAvg, 0);
    unloggedMax = std::max(unloggedMax, 0);
}

void DumpNodeText(const PerfNode& node, int depth, bool all, float thresholdMs, std::string& out)
{
    if (node.maxTime <= 1)
    {
        return;
    }
    char indent[kMaxIndent + 1];
    Indent(depth, indent);
    char line[kLineCapacity];
    const double averageMs = Ms(node.GetAverageTime());
    if (averageMs >= thresholdMs)
    {
        std::snprintf(line, sizeof(line), "%s%1.3fms: %s (%1.3fa)(%d,%da)\n", indent, Ms(node.maxTime),
                      node.GetLabel(), averageMs, node.maxCalls, node.GetAverageCalls());
        AppendBounded(out, line);
    }
    if ((!node.expanded && !all) || node.GetChildren().empty())
    {
        return;
    }
    for (const std::unique_ptr<PerfNode>& child : node.GetChildren())
    {
        DumpNodeText(*child, depth + 1, all, thresholdMs, out);
    }
    int32_t unloggedAvg = 0;
    int32_t unloggedMax = 0;
    Unlogged(node, unloggedAvg, unloggedMax);
    if (Ms(unloggedAvg) >= thresholdMs)
    {
        std::snprintf(line, sizeof(line), "%s%1.3fms: %s Unlogged (%1.3fa)\n", indent, Ms(unloggedMax),
                      node.GetLabel(), Ms(unloggedAvg));
        AppendBounded(out, line);
    }
}

void DumpNodeXML(const PerfNode& node, int depth, FILE* file)
{
    char indent[kMaxIndent + 1];
    Indent(depth * 2, indent);
    std::fprintf(
        file,
        "%s<perfNode%d id=\"%s\" maxtime=\"%1.3f\" avgtime=\"%1.3f\" maxcount=\"%d\" avgcount=\"%d\">\n",
        indent, depth, node.GetLabel(), Ms(node.maxTime), Ms(node.GetAverageTime()), node.maxCalls,
        node.GetAverageCalls());
    if (!node.GetChildren().empty())
    {
        for (const std::unique_ptr<PerfNode>& child : node.GetChildren())
        {
            DumpNodeXML(*child, depth + 1, file);
        }
        int32_t unloggedAvg = 0;
        int32_t unloggedMax = 0;
        Unlogged(node, unloggedAvg, unloggedMax);
        std::fprintf(file, "%s<unlogged maxtime=\"%1.3f\" avgtime=\"%1.3f\"/>\n", indent, Ms(unloggedMax),
                     Ms(unloggedAvg));
    }
    std::fprintf(file, "%s</perfNode%d>\n", indent, depth);
}
} // namespace

PerfProfiler::PerfProfiler() : PerfProfiler(SystemClock::Default()) {}

PerfProfiler::PerfProfiler(const SystemClock& clock)
    : m_root(std::make_unique<PerfNode>(kRootLabel, nullptr, clock)), m_current(m_root.get())
{
    m_root->expanded = true;
}

PerfProfiler::~PerfProfiler()
{
    m_current = nullptr;
    m_root.reset();
}

void PerfProfiler::BeginFrame()
{
    m_enabled = m_enableRequested;
    m_current = m_root.get();
    if (!m_enabled)
    {
        return;
    }
    m_frameThreadId = SystemThread::CurrentThreadId();
    m_root->StopTimer();
    m_root->StartTimer();
    m_root->EndFrame();
}

PerfNode* PerfProfiler::PushScope(const char* label)
{
    if (!m_enabled || SystemThread::CurrentThreadId() != m_frameThreadId)
    {
        return nullptr;
    }
    m_current = m_current->FindOrAddChild(label);
    m_current->StartTimer();
    ++m_current->frameCalls;
    return m_current;
}

const char* PerfProfiler::Label(std::string_view text)
{
    auto found = m_labels.find(text);
    if (found == m_labels.end())
    {
        found = m_labels.emplace(text).first;
    }
    return found->c_str();
}

void PerfProfiler::PopScope()
{
    if (!m_enabled || SystemThread::CurrentThreadId() != m_frameThreadId)
    {
        return;
    }
    m_current->StopTimer();
    if (m_current->GetParent() != nullptr)
    {
        m_current = m_current->GetParent();
    }
}

void PerfProfiler::ResetPeriod()
{
    m_root->ResetAverages();
    m_root->ResetMaxTime();
    m_root->Prune();
}

void PerfProfiler::DumpText(std::string& out, bool all, float thresholdMs)
{
    out.clear();
    out.reserve(kTextCapacity);
    DumpNodeText(*m_root, 0, all, thresholdMs, out);
    ResetPeriod();
}

void PerfProfiler::DumpXML(FILE* file)
{
    if (file == nullptr)
    {
        return;
    }
    DumpNodeXML(*m_root, 0, file);
    ResetPeriod();
}

void PerfProfiler::AddPixEventName(std::u16string_view name)
{
    m_pixEventNames.emplace(name);
}

bool PerfProfiler::HasPixEventName(std::u16string_view name) const
{
    return m_pixEventNames.find(name) != m_pixEventNames.end();
}

void PerfProfiler::SetFrameStatistics(int32_t forkParticles, int32_t emittersRunning, int32_t emittersLoaded,
                                      int32_t particleCached, int32_t emittersActive,
                                      int32_t /*emittersActiveAgain*/, int32_t particlesActive, float fps,
                                      int32_t polyCount, int32_t visibleObjects, int32_t totalObjects,
                                      int32_t drawCalls, float gpuTime)
{
    frameStats.forkParticles = forkParticles;
    frameStats.emittersRunning = emittersRunning;
    frameStats.emittersLoaded = emittersLoaded;
    frameStats.particleCached = particleCached;
    frameStats.emittersActive = emittersActive;
    frameStats.particlesActive = particlesActive;
    frameStats.fps = fps;
    frameStats.polyCount = polyCount;
    frameStats.visibleObjects = visibleObjects;
    frameStats.totalObjects = totalObjects;
    frameStats.drawCalls = drawCalls;
    frameStats.gpuTime = gpuTime;
}

PerfProfiler& GetPerfProfiler()
{
    static PerfProfiler profiler;
    return profiler;
}

PerfNode* FindPerfNode(PerfNode* start, const char* label, bool includeIdle)
{
    if (start == nullptr || label == nullptr)
    {
        return nullptr;
    }
    for (const std::unique_ptr<PerfNode>& child : start->GetChildren())
    {
        if (child->frameCalls == 0 && !includeIdle)
        {
            continue;
        }
        if (std::strcmp(child->GetLabel(), label) == 0)
        {
            return child.get();
        }
        if (PerfNode* found = FindPerfNode(child.get(), label, includeIdle))
        {
            return found;
        }
    }
    return nullptr;
}

uint32_t GetPerfNodeAverageTime(PerfNode* start, const char* label, bool includeIdle)
{
    const PerfNode* node = FindPerfNode(start, label, includeIdle);
    return node == nullptr ? 0 : node->GetAverageTime();
}

int32_t GetPerfNodeSelfTime(const PerfNode* node)
{
    if (node == nullptr)
    {
        return 0;
    }
    int32_t self = static_cast<int32_t>(node->GetAverageTime());
    for (const std::unique_ptr<PerfNode>& child : node->GetChildren())
    {
        self -= static_cast<int32_t>(child->GetAverageTime());
    }
    return self;
}
