/*
 * Draws the debug text pages for profiler times, render metrics, visible shaders, object counts,
 * particles and memory graphs, and hands frame figures to the profiler. A page sets up a RECT
 * cursor and passes it through its print calls, which share it to place their lines. Times come
 * from the profiler's scope tree in microseconds, and metric figures are parsed back out of the
 * text lines of RenderMetricsOutput. Reading those lines restarts the sample counts, so pages that
 * read them affect one another. Two things outlast a single draw until Shutdown: the profiler's
 * row map, used by FindProfileLine, and the memory tracker.
 */
#include "kynrender/RenderStatisticsPages.h"

#include "kynrender/AudioMemUsage.h"
#include "kynrender/DXMemUsage.h"
#include "kynrender/KYNRenderInterface.h"
#include "kynrender/ParticleSystem.h"
#include "kynrender/PhysicsMemUsage.h"
#include "kynrender/RenderManager.h"
#include "kynrender/ShaderObjectData.h"
#include "kynrender/UIMemUsage.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetGhostReferencePosition.h"
#include "gamemessages/GetPosition.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5016.h"
#include "kyngame/KYNMsg5034.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelMsg7163.h"
#include "kynresmgr2/ResMgrGetLoadingStateMsg.h"
#include "kynresmgr2/ResMgrGetPendingCountMsg.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/PerfProfiler.h"
#include "platform/engine/NiMemObject.h"
#include "platform/engine/NiMetricsLayer.h"
#include "platform/engine/NiRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <set>

namespace
{
constexpr const DebugColour& kYellow = kDebugYellow;
constexpr const DebugColour& kRed = kDebugRed;
constexpr const DebugColour& kOrange = kDebugOrange;
constexpr const DebugColour& kGreen = kDebugGreen;
constexpr const DebugColour& kWhite = kDebugWhite;

void Print(const char16_t* label, const std::u16string& value, RECT* cursor, const DebugColour& colour)
{
    printScreenDebug(label, value.c_str(), cursor, colour);
}

// A frame time of no samples reads as one microsecond, so the rates stay finite.
uint32_t AtLeastOne(uint32_t microseconds)
{
    return microseconds == 0 ? 1u : microseconds;
}

constexpr double kMillisecondsPerMicrosecond = 0.001;
// Limits the indent string, which is printed twice per row, so a level of depth shifts the text by
// two spaces.
constexpr size_t kMaxIndent = 259;
} // namespace

RenderStatisticsPages::RenderStatisticsPages(KYNRenderInterface& render, KYNInterfaceTable& table)
    : m_render(render), m_table(table)
{
}

RenderStatisticsPages::~RenderStatisticsPages() = default;

// The first number is the rate of the slowest time and the one in brackets that of the average:
// 40000 and 20000 microseconds print as "25 (50a)". The colour follows the average alone.
void RenderStatisticsPages::ShowProfiler()
{
    RECT cursor;
    SetRect(&cursor, 0, 100, 0, 0);
    // The rows are entered again on each draw, so entries of nodes since collapsed or moved must
    // go first.
    m_profileLineMap.clear();
    PerfNode& root = *GetPerfProfiler().GetRoot();
    const uint32_t average = AtLeastOne(root.GetAverageTime());
    const float averageFps = 1000000.0f / static_cast<float>(average);
    const uint32_t slowest = AtLeastOne(root.maxTime);
    Print(u"FPS", KynFormat(u"%i (%ia)", static_cast<int>(1000000u / slowest), static_cast<int>(averageFps)),
          &cursor, averageFps > 29.0f ? kYellow : kRed);
    ShowProfilerNode(root, 0, &cursor);
}

// Prints a node's row, then recurses into its children if it is expanded, and closes with an
// "Unlogged" row for the time the children don't account for. The shared cursor carries the
// position through the recursion.
void RenderStatisticsPages::ShowProfilerNode(PerfNode& node, int32_t depth, RECT* cursor)
{
    const std::u16string indent(std::min(static_cast<size_t>(std::max(depth, 0)), kMaxIndent), u' ');
    const bool leaf = node.GetChildren().empty();
    // A leaf gets a blank instead of a sign, as there is nothing to open or close.
    const char16_t* marker = leaf ? u" " : (node.expanded ? u"-" : u"+");
    const std::u16string line =
        KynFormat(u"%s%s%s%8.3fms: %S (%1.3fa)(%d,%da)\n", indent.c_str(), indent.c_str(), marker,
                  node.maxTime * kMillisecondsPerMicrosecond, node.GetLabel(),
                  node.GetAverageTime() * kMillisecondsPerMicrosecond, node.maxCalls, node.GetAverageCalls());
    // Entered before Print is given the cursor, so the range starts at the top of this very row.
    // The map holds a bare pointer into the profiler's tree.
    m_profileLineMap[{cursor->top, cursor->top + DebugTextWindow::kLineHeight}] = &node;
    DebugColour colour = kYellow;
    const PerfNode* parent = node.GetParent();
    if (parent != nullptr && parent->maxTime != 0)
    {
        // The larger the part of the parent's time, the less green remains: 5 ms of 20 ms gives
        // green 0.75, near yellow, and the full 20 ms gives 0, pure red. The root, or a child of a
        // parent with no time, stays yellow.
        const float share = static_cast<float>(node.maxTime) / static_cast<float>(parent->maxTime);
        colour = DebugColour{1.0f, 1.0f - share, 0.0f, 1.0f};
    }
    Print(u"", line, cursor, colour);
    // Children of a collapsed node get no row and no map entry, so they can't be found by position
    // either.
    if (!node.expanded || leaf)
    {
        return;
    }
    // Signed 64-bit values, because the children's times can add up to more than the parent's and
    // unsigned subtraction would wrap. A parent of 10 ms with children of 4 and 5 ms leaves 1 ms;
    // a negative rest is printed as 0.
    int64_t restAverage = node.GetAverageTime();
    int64_t restMaximum = node.maxTime;
    for (const std::unique_ptr<PerfNode>& child : node.GetChildren())
    {
        restAverage -= child->GetAverageTime();
        restMaximum -= child->maxTime;
        ShowProfilerNode(*child, depth + 1, cursor);
    }
    const std::u16string deeper = indent + u' ';
    Print(u"",
          KynFormat(u"%s%s!%8.3fms: Unlogged (%1.3fa)\n", deeper.c_str(), deeper.c_str(),
                    std::max<int64_t>(restMaximum, 0) * kMillisecondsPerMicrosecond,
                    std::max<int64_t>(restAverage, 0) * kMillisecondsPerMicrosecond),
          cursor, kYellow);
}

void RenderStatisticsPages::ShowFramesPerSecond()
{
    RECT cursor;
    SetRect(&cursor, 0, 0, 0, 0);
    // The division drops the fraction before the colour is chosen. An average of 16666
    // microseconds gives 60 and green, while 16667 gives 59 and yellow.
    const auto fps =
        static_cast<int32_t>(1000000u / AtLeastOne(GetPerfProfiler().GetRoot()->GetAverageTime()));
    const DebugColour& colour = fps < 30 ? kRed : fps < 45 ? kOrange : fps < 60 ? kYellow : kGreen;
    Print(u"FPS", KynFormat(u"%i", fps), &cursor, colour);
}

// Called ahead of GetTextLines by the pages that show per-frame metrics. The asset modes of
// ShowMetrics skip it and fill the table themselves.
void RenderStatisticsPages::UpdateMetrics()
{
    NiMetricsLayer::UpdateOutputModules();
}

namespace
{
// The mean of a metric line's value text, "Count=%f, Mean=%f, Sum=%f, Max=%f, Min=%f"; 0 when it reads as
// anything else.
int32_t MetricMean(const std::u16string& valueText)
{
    float count = 0.0f;
    float mean = 0.0f;
    const std::string narrow = WStringToString(valueText);
    // The pattern must match the start of the text that RenderMetricsOutput::GetTextLines formats.
    // The scan can also yield infinity or NaN, and a float outside the int32_t range can't be
    // converted with a defined result, so such values are turned away here. The bound is the
    // largest float below 2^31.
    if (std::sscanf(narrow.c_str(), "Count=%f, Mean=%f", &count, &mean) != 2 || !std::isfinite(mean) ||
        std::fabs(mean) >= 2147483520.0f)
    {
        return 0;
    }
    // The fraction is cut off, so a mean of 12.9 reads as 12.
    return static_cast<int32_t>(mean);
}

// A metric line split where its value begins: the name part ("<name>: ") and "Count=...".
bool SplitMetricLine(const std::u16string& line, std::u16string& name, std::u16string& value)
{
    // Both outputs keep their former content when the marker is missing, so callers must test the
    // result before using them.
    const size_t at = line.find(u"Count=");
    if (at == std::u16string::npos)
    {
        return false;
    }
    name.assign(line, 0, at);
    value.assign(line, at);
    return true;
}

bool Contains(const std::u16string& text, const char16_t* part)
{
    return text.find(part) != std::u16string::npos;
}

bool StartsWith(const std::u16string& text, const char16_t* prefix)
{
    // Searching backwards from position 0 can match at the start alone, so the rest of the text
    // isn't scanned.
    return text.rfind(prefix, 0) == 0;
}

// t of the frame time T2 in whole percent, halves rounded up.
uint64_t Percent(int64_t t, uint64_t total)
{
    // A self time can come out below zero when clock jitter makes the children outweigh their parent.
    const uint64_t time = t > 0 ? static_cast<uint64_t>(t) : 0u;
    // Adding half the total before dividing does the rounding: with a total of 1000, a time of 5
    // gives (500 + 500) / 1000 = 1 and a time of 4 gives 900 / 1000 = 0. The total must not be
    // zero; ShowPerformanceBreakdown keeps it at one or more.
    return (time * 100u + total / 2u) / total;
}

// Adds the self times of two scopes, which leave out the time of their children, to the full
// average of the wait scope. The flag widens the search for the Run scope alone. The result can be
// negative, since a self time can be, so callers must clamp it.
int32_t WaitingOnGPU(PerfNode* root, bool runAmongAllScopes)
{
    return GetPerfNodeSelfTime(FindPerfNode(root, "shaderManager", false)) +
           GetPerfNodeSelfTime(FindPerfNode(root, "KYNRenderInterface::Run", runAmongAllScopes)) +
           static_cast<int32_t>(GetPerfNodeAverageTime(root, "DisplayFrame / Wait for GPU", false));
}

// The sum over the children of a scope of one scope's average below each.
int64_t SumBelowChildren(PerfNode* root, const char* parent, bool parentAmongAllScopes, const char* label,
                         bool labelAmongAllScopes)
{
    // Stays 0 when the parent scope isn't found. The search starts anew below each child, so a
    // label that occurs under several children is added once for each of them.
    int64_t sum = 0;
    if (PerfNode* found = FindPerfNode(root, parent, parentAmongAllScopes))
    {
        for (const std::unique_ptr<PerfNode>& child : found->GetChildren())
        {
            sum += GetPerfNodeAverageTime(child.get(), label, labelAmongAllScopes);
        }
    }
    return sum;
}

struct MetricMeans
{
    int32_t triangles = 0;
    int32_t drawCalls = 0;
};

// The means of the last "DrawnTris" and "DrawCalls" lines in name order that are not the UI's.
MetricMeans SceneMetricMeans(RenderMetricsOutput& metrics)
{
    MetricMeans means;
    std::u16string name;
    std::u16string value;
    for (const std::u16string& line : metrics.GetTextLines(RenderMetricsOutput::SORT_BY_NAME, 0))
    {
        // The split runs first, because the test for UI lines needs the name it fills in.
        if (!SplitMetricLine(line, name, value) || Contains(name, u"Scaleform"))
        {
            continue;
        }
        if (Contains(name, u"DrawnTris"))
        {
            means.triangles = MetricMean(value);
        }
        else if (Contains(name, u"DrawCalls"))
        {
            means.drawCalls = MetricMean(value);
        }
    }
    return means;
}
} // namespace

// Mode 0 lists the frame metrics by name. Modes 1 to 3 each list one kind of asset line, largest
// sum first. Other modes print nothing, though they still empty and refill the table.
void RenderStatisticsPages::ShowMetrics(int32_t mode)
{
    RenderMetricsOutput& metrics = m_render.GetMetrics();
    const std::vector<std::u16string>* lines = nullptr;
    if (mode == 0)
    {
        UpdateMetrics();
        lines = &metrics.GetTextLines(RenderMetricsOutput::SORT_BY_NAME, 0);
    }
    else
    {
        // Clearing first keeps earlier frame metrics out of the asset ranking and stops repeated
        // draws from adding the same assets up. It drops the collected frame metrics as well.
        metrics.DeleteAllMetrics();
        if (RenderManager* manager = m_render.GetRenderManager())
        {
            manager->ReportAssetStatistics();
        }
        // The limit counts lines of all kinds together, before the prefix filter below, so a mode
        // can show fewer than 100.
        lines = &metrics.GetTextLines(RenderMetricsOutput::SORT_BY_SUM, 100);
    }
    // Indexed directly by mode; the empty first entry fills the place of mode 0, which filters
    // differently.
    static const char16_t* const kPrefixes[] = {u"", u"Asset:", u"DrawAsset:", u"AssetTri:"};
    RECT cursor;
    SetRect(&cursor, 0, 0, 0, 0);
    std::u16string name;
    std::u16string value;
    for (const std::u16string& line : *lines)
    {
        // The range check stands before StartsWith so that kPrefixes isn't read out of bounds.
        // Mode 0 searches the whole line, which drops "DrawAsset:" lines too, while mode 1 needs
        // "Asset:" at the very start and so leaves those to mode 2.
        const bool shown = mode == 0 ? !Contains(line, u"Asset:")
                                     : mode >= 1 && mode <= 3 && StartsWith(line, kPrefixes[mode]);
        if (shown && SplitMetricLine(line, name, value))
        {
            Print(name.c_str(), value, &cursor, kYellow);
        }
    }
}

// Shows how the average frame divides among the main render tasks, in whole percent of the
// adjusted frame time. The rows are looked up by scope label, so renaming a profiler scope
// elsewhere changes what its row finds.
void RenderStatisticsPages::ShowPerformanceBreakdown()
{
    PerfNode* root = GetPerfProfiler().GetRoot();
    RECT cursor;
    SetRect(&cursor, 0, 0, 0, 0);
    const uint32_t frame = AtLeastOne(root->GetAverageTime());
    const auto fps = static_cast<int32_t>(1000000u / frame);
    Print(u"FPS", KynFormat(u"%i", fps), &cursor, fps > 29 ? kGreen : kRed);
    // What the debug text itself costs is taken out; a frame spent on nothing else counts as one microsecond.
    int64_t adjusted = static_cast<int64_t>(frame) -
                       static_cast<int64_t>(GetPerfNodeAverageTime(root, "DebugShowFlags", false)) -
                       static_cast<int64_t>(GetPerfNodeAverageTime(root, "Render Strings", false));
    // With a frame of 20000 microseconds and 3000 of debug text, the total is 17000, so the page
    // shows 50 FPS and 58 adjusted. The floor of one also protects the divisions below.
    const uint64_t total = adjusted > 0 ? static_cast<uint64_t>(adjusted) : 1u;
    const auto adjustedFps = static_cast<int32_t>(1000000u / total);
    Print(u"Adjusted FPS", KynFormat(u"%i", adjustedFps), &cursor, adjustedFps > 29 ? kGreen : kRed);

    UpdateMetrics();
    std::u16string name;
    std::u16string value;
    for (const std::u16string& line :
         m_render.GetMetrics().GetTextLines(RenderMetricsOutput::SORT_BY_NAME, 0))
    {
        if (!SplitMetricLine(line, name, value))
        {
            continue;
        }
        // Here each matching line is printed, UI ones under their own label, whereas
        // SceneMetricMeans skips the UI and keeps a single value.
        const bool ui = Contains(name, u"Scaleform");
        if (Contains(name, u"DrawnTris"))
        {
            Print(ui ? u"UI Poly Count" : u"Poly Count", KynFormat(u"%i", MetricMean(value)), &cursor,
                  kYellow);
        }
        else if (Contains(name, u"DrawCalls"))
        {
            Print(ui ? u"UI Draw Calls" : u"Draw Calls", KynFormat(u"%i", MetricMean(value)), &cursor,
                  kYellow);
        }
    }

    Print(u"Performance Breakdown", u"", &cursor, kWhite);
    // Widened to signed 64 bits, the type that Percent takes and clamps at zero.
    auto average = [root](const char* label, bool amongAllScopes)
    { return static_cast<int64_t>(GetPerfNodeAverageTime(root, label, amongAllScopes)); };
    auto percent = [total](int64_t t) { return static_cast<unsigned>(Percent(t, total)); };
    auto line = [&cursor](const char16_t* label, const std::u16string& value)
    { Print(label, value, &cursor, kYellow); };
    // The Run scope is looked up among all scopes here, unlike in RecordFrameStatistics, so the
    // two GPU figures can differ. They also divide by different frame times, adjusted here and
    // unadjusted there.
    line(u"Waiting on GPU", KynFormat(u"%i%%", percent(WaitingOnGPU(root, true))));
    // Culling is measured once below each child of "RenderShaders", so the parts have to be summed
    // before the percentage is taken. Rounding them one by one would add up the errors.
    line(u"Culling Process",
         KynFormat(u"%i%%", percent(SumBelowChildren(root, "RenderShaders", false,
                                                     "ShaderCommon::PrepareForRender", false))));
    line(u"Rendering Unskinned",
         KynFormat(u"%i%%", percent(SumBelowChildren(root, "flushPipe", true, "Draw_Unskinned", true))));
    line(u"Rendering Skinned",
         KynFormat(u"%i%%", percent(SumBelowChildren(root, "flushPipe", true, "Draw_Skinned", true))));
    line(u"Rendering FFNodes", KynFormat(u"%i%%", percent(average("ffnodes", false))));
    line(u"Rendering Projections", KynFormat(u"%i%%", percent(average("render_ProjTex", true))));
    const unsigned physics = percent(average("KYNControllablePhysComponent::Run", false));
    const unsigned skinned = percent(average("KYNSkinnedRenderComponent::Run", false));
    // The total adds percentages that are already rounded, so it agrees with the two numbers
    // beside it but can be off from the true share: two parts of 0.5% show as 1, 1 and 2. The
    // grouped rows below work the same way.
    line(u"Animating Objects",
         KynFormat(u"(physcomp %i%%, rendercomp %i%%) %i%%", physics, skinned, physics + skinned));
    const unsigned particlesUpdate = percent(average("ParticleSystem", false));
    const unsigned particlesRender = percent(average("ParticlesRender", false));
    line(u"Particles", KynFormat(u"(update %i%%, render %i%%) %i%%", particlesUpdate, particlesRender,
                                 particlesUpdate + particlesRender));
    const unsigned uiRun = percent(average("KYNUIInterface::Run", false));
    const unsigned uiPreRender = percent(average("UI PreRender", false));
    const unsigned uiRender = percent(average("UI Render", false));
    line(u"UI", KynFormat(u"(run %i%%, prerender %i%%, render %i%%) %i%%", uiRun, uiPreRender, uiRender,
                          uiRun + uiPreRender + uiRender));
    line(u"Terrain", KynFormat(u"%i%%", percent(average("shader_terrain", false))));
    const unsigned imposterUpdate = percent(average("imposterUpdates", false));
    const unsigned imposterRender = percent(average("imposter - render", false));
    line(u"Imposters", KynFormat(u"(update %i%%, render %i%%) %i%%", imposterUpdate, imposterRender,
                                 imposterUpdate + imposterRender));
}

namespace
{
ParticleStats ReadParticleStatistics(RenderManager* manager)
{
    // Without a manager or a particle system the record is returned just as its default
    // construction leaves it.
    ParticleStats stats;
    if (manager != nullptr && manager->GetParticleSystem() != nullptr)
    {
        manager->GetParticleSystem()->GetStats(stats);
    }
    return stats;
}

// Hands the profiler a frame's figures: the particle counts of the record first, then the render figures.
void SetFrameStatistics(const ParticleStats& particles, float fps, int32_t triangles,
                        int32_t entriesNotCulled, int32_t entries, int32_t drawCalls, float gpuPercent)
{
    GetPerfProfiler().SetFrameStatistics(
        particles.particlesActive, particles.emittersActive, particles.instances, particles.cachedEffects,
        particles.emittersActive, particles.emittersActive, particles.particlesActive, fps, triangles,
        entriesNotCulled, entries, drawCalls, gpuPercent);
}
} // namespace

// Collects one frame's figures without printing. The metrics are brought up to date before
// SceneMetricMeans reads them, and that read starts a new sampling period.
void RenderStatisticsPages::RecordFrameStatistics()
{
    UpdateMetrics();
    RenderManager* manager = m_render.GetRenderManager();
    const ParticleStats particles = ReadParticleStatistics(manager);
    PerfNode* root = GetPerfProfiler().GetRoot();
    const uint32_t frame = AtLeastOne(root->GetAverageTime());
    const float fps = 1000000.0f / static_cast<float>(frame);
    const int32_t waiting = WaitingOnGPU(root, false);
    // Clamped before the cast, as a negative waiting time would wrap to a huge unsigned number.
    // The 64-bit type leaves room for the multiplication by 100.
    const uint64_t waitingShare = static_cast<uint64_t>(std::max(waiting, 0)) * 100u + frame / 2u;
    const auto gpuPercent = static_cast<float>(static_cast<double>(waitingShare) / frame);
    const MetricMeans means = SceneMetricMeans(m_render.GetMetrics());
    int32_t entriesNotCulled = 0;
    int32_t entries = 0;
    if (manager != nullptr)
    {
        const auto& fixedFunction = manager->GetFixedFunctionEntries();
        entries = static_cast<int32_t>(fixedFunction.size());
        // Entries without a node count towards the total but not as visible. Both numbers stay 0
        // without a render manager.
        entriesNotCulled =
            static_cast<int32_t>(std::count_if(fixedFunction.begin(), fixedFunction.end(),
                                               [](const RenderManager::FixedFunctionEntry& entry)
                                               { return entry.node && !entry.node->GetAppCulled(); }));
    }
    SetFrameStatistics(particles, fps, means.triangles, entriesNotCulled, entries, means.drawCalls,
                       gpuPercent);
}

// Counts the objects, geometry and vertices of the visible roots by shader kind and prints a row
// for each kind in use. Without a render manager the counts stay zero and the closing message
// appears instead.
void RenderStatisticsPages::RenderShowDebug_VisibleShaders()
{
    RenderManager* manager = m_render.GetRenderManager();
    RECT cursor;
    SetRect(&cursor, 0, 0, 0, 0);
    constexpr int32_t kKinds = 97;
    std::array<int32_t, kKinds> objects{};
    std::array<int32_t, kKinds> geometry{};
    std::array<int32_t, kKinds> vertices{};
    int32_t fixedFunction = 0;
    if (manager != nullptr)
    {
        // Recording is turned on ahead of the update, and the roots and fixed function entries are
        // read after it. Keep this order. The page doesn't turn recording off again.
        manager->SetRecordStatistics(true);
        manager->Update(0.0f, true);
        for (int32_t k = 0; k < kKinds; ++k)
        {
            const std::vector<ShaderCommon::VisibleRoot>* roots = manager->GetVisibleRoots(k);
            if (roots == nullptr)
            {
                continue;
            }
            for (const ShaderCommon::VisibleRoot& root : *roots)
            {
                const ShaderObjectData* record = ShaderObjectData::Get(root.root);
                // The requested kind comes from the object's own record and is used as an array
                // index, so values outside the arrays are skipped along with roots that have no
                // record.
                if (record == nullptr || record->m_iRequestedKind < 0 || record->m_iRequestedKind >= kKinds)
                {
                    continue;
                }
                // Objects are counted under the kind they asked for, which need not be k, the kind
                // whose list they were found in.
                const auto kind = static_cast<size_t>(record->m_iRequestedKind);
                objects[kind] += 1;
                geometry[kind] += static_cast<int32_t>(root.geometryCount);
                vertices[kind] += static_cast<int32_t>(root.vertexCount);
            }
        }
        for (const RenderManager::FixedFunctionEntry& entry : manager->GetFixedFunctionEntries())
        {
            // Counts by the same test as RecordFrameStatistics: the entry has a node and that node
            // isn't culled.
            fixedFunction += entry.node && !entry.node->GetAppCulled() ? 1 : 0;
        }
    }
    // The table is queried on the first draw and the ids are kept for later ones. If the answer
    // holds no rows the map stays empty, and the next draw asks again.
    if (m_shaderDatabaseIDs.empty())
    {
        GameMsgWrapper<GetDataCacheObjects> query(KYNOBJID{0});
        query.msg.type = u"mapShaders";
        query.msg.keyname = u"id";
        query.msg.key = -1;
        m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE);
        for (const auto& [key, row] : query.msg.objects)
        {
            int32_t id = 0;
            int32_t gameValue = 0;
            GetDBValueInt32(row.get(), u"mapShaders", u"id", id);
            GetDBValueInt32(row.get(), u"mapShaders", u"gameValue", gameValue);
            // Keyed by gameValue, because the rows below look up the shader kind and want the
            // database id back. If two rows share a gameValue, the later one wins.
            m_shaderDatabaseIDs[gameValue] = id;
        }
    }
    Print(u"(Shader Index)", u"(total objects, nodes and verts using this shader, respectively)", &cursor,
          kYellow);
    Print(u"Generic fixed function", KynFormat(u"%i (doesn't include particles)", fixedFunction), &cursor,
          kYellow);
    bool any = false;
    for (int32_t k = 0; k < kKinds; ++k)
    {
        const auto kind = static_cast<size_t>(k);
        if (objects[kind] <= 0)
        {
            continue;
        }
        any = true;
        const auto id = m_shaderDatabaseIDs.find(k);
        // A database id takes precedence; the fixed names for kinds 0 and 1 are used just when the
        // table has no row for them.
        const std::u16string label = id != m_shaderDatabaseIDs.end() ? KynFormat(u"Shader DB(%i)", id->second)
                                     : k == 0                        ? std::u16string(u"Shader Skydome")
                                     : k == 1                        ? std::u16string(u"Shader Terrain")
                                                                     : KynFormat(u"Shader Enum %i", k);
        Print(label.c_str(), KynFormat(u"%i, %i, %i", objects[kind], geometry[kind], vertices[kind]), &cursor,
              kYellow);
    }
    if (!any)
    {
        Print(u"Shader Nax", u"None of the shaders appear to have visible shapes", &cursor, kYellow);
    }
}

// Sends its queries to the resource manager and the game object interface first, then prints the
// replies. The scene lines at the end need a local character and are left out otherwise.
void RenderStatisticsPages::RenderObjectCounters()
{
    ResMgrGetPendingCountMsg pending;
    m_table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &pending, KYN_MSG_SITE);
    ResMgrGetLoadingStateMsg loading;
    m_table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &loading, KYN_MSG_SITE);
    KYNMsg5034 ghosts;
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &ghosts, KYN_MSG_SITE);
    KYNMsg5016 objects;
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &objects, KYN_MSG_SITE);

    RECT cursor;
    SetRect(&cursor, 0, 0, 0, 0);
    // The whole text goes in as the label with an empty value, since these lines are formatted in
    // one piece.
    auto line = [&cursor](const std::u16string& text) { Print(text.c_str(), u"", &cursor, kYellow); };
    line(KynFormat(u"Total ResMgr Objects: %d", pending.total));
    line(KynFormat(u"Load Queue: %d", pending.loadCount));
    line(KynFormat(u"Callback Queue: %d", pending.callbackCount));
    line(KynFormat(u"Delayed Load Queue: %d", pending.delayedLoadCount));
    line(KynFormat(u"Priority 1 Download Queue: %d", pending.priorityDownloadCount));
    line(KynFormat(u"Background Download Queues: %d", pending.backgroundDownloadCount));
    if (!loading.loadingState.empty())
    {
        line(KynFormat(u"Downloading asset: %S", loading.loadingState.c_str()));
    }
    line(u" ");
    line(KynFormat(u"Ghosted Objects: %d", ghosts.ghostCount));
    line(KynFormat(u"Total Game Objects: %d", objects.objectCount));

    KYNMsg5004 player;
    // Both a failed message and a zero id end the page here, before any position is asked for.
    if (!m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &player, KYN_MSG_SITE) ||
        player.localCharacterID == 0)
    {
        return;
    }
    line(u" ");
    GameMsgWrapper<GetPosition> position(player.localCharacterID);
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &position, KYN_MSG_SITE);
    std::u16string scenes;
    float colour[4] = {};
    GetScenesForPosition(position.msg.pos, scenes, colour, true);
    printScreenDebug(u"Current Scene(s)", scenes.c_str(), &cursor, colour[0], colour[1], colour[2],
                     colour[3]);
    GameMsgWrapper<GetGhostReferencePosition> ghost(player.localCharacterID);
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &ghost, KYN_MSG_SITE);
    // An exact comparison: the second scene line appears as soon as one coordinate differs at all,
    // and is left out when it would merely repeat the first.
    if (ghost.msg.pos.x != position.msg.pos.x || ghost.msg.pos.y != position.msg.pos.y ||
        ghost.msg.pos.z != position.msg.pos.z)
    {
        GetScenesForPosition(ghost.msg.pos, scenes, colour, true);
        printScreenDebug(u"GhostRef Scene(s)", scenes.c_str(), &cursor, colour[0], colour[1], colour[2],
                         colour[3]);
    }
}

// Writes the scene ids at a position as a comma-separated list, picks a colour for their number
// and returns that number. Ids 7, 0, 3 and 7 with dropZero set give "3,7", green and 2.
int32_t RenderStatisticsPages::GetScenesForPosition(const NiPoint3& position, std::u16string& text,
                                                    float colour[4], bool dropZero)
{
    LevelMsg7163 request;
    request.position = position;
    m_table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &request, KYN_MSG_SITE);
    // Scene ids are signed; the level keeps their bits.
    std::set<int64_t> scenes;
    for (uint64_t scene : request.sceneIDs)
    {
        // The set removes duplicates and sorts by signed value, so an id with its top bit set
        // prints as negative and comes first: all bits set reads as -1.
        scenes.insert(static_cast<int64_t>(scene));
    }
    if (dropZero)
    {
        scenes.erase(0);
    }
    text.clear();
    for (int64_t scene : scenes)
    {
        if (!text.empty())
        {
            text += u',';
        }
        text += KynFormat(u"%lld", static_cast<long long>(scene));
    }
    // Counted after zero has been dropped, so a position whose sole scene is 0 reads "none" in
    // red.
    const auto count = static_cast<int32_t>(scenes.size());
    if (count == 0)
    {
        text = u"none";
    }
    const DebugColour& chosen = count == 0 ? kRed : count == 1 ? kYellow : kGreen;
    colour[0] = chosen.r;
    colour[1] = chosen.g;
    colour[2] = chosen.b;
    colour[3] = chosen.a;
    return count;
}

void RenderStatisticsPages::ShowParticleStatistics()
{
    PrintParticleStatistics(ReadParticleStatistics(m_render.GetRenderManager()));
}

void RenderStatisticsPages::PrintParticleStatistics(const ParticleStats& stats)
{
    RECT cursor;
    SetRect(&cursor, 5, 5, 0, 0);
    Print(u"Particle Cached", KynFormat(u"%i", stats.cachedEffects), &cursor, kYellow);
    // Up to 5 sheets print in yellow; from 6 on the line turns red and gains a "!", so the warning
    // doesn't rest on colour alone.
    if (stats.textureSheets <= 5)
    {
        Print(u"Loaded Textures Cards", KynFormat(u"%i", stats.textureSheets), &cursor, kYellow);
    }
    else
    {
        Print(u"Loaded Textures Cards", KynFormat(u"! %i", stats.textureSheets), &cursor, kRed);
    }
    Print(u"Effects Sets", KynFormat(u"%i", stats.instances), &cursor, kYellow);
    Print(u"Emitters Total", KynFormat(u"%i", stats.emittersTotal), &cursor, kYellow);
    // The budget flag changes the colour and not the text, unlike the limits on sheets and active
    // particles.
    Print(u"Emitters Active", KynFormat(u"%i", stats.emittersActive), &cursor,
          stats.overBudget ? kRed : kYellow);
    Print(u"Particles Total", KynFormat(u"%i", stats.particlesTotal), &cursor, kYellow);
    // Three steps: 2048 active particles are still yellow, 2049 turn orange, and 4097 turn red
    // with a "!".
    if (stats.particlesActive <= 2048)
    {
        Print(u"Particles Active", KynFormat(u"%i", stats.particlesActive), &cursor, kYellow);
    }
    else if (stats.particlesActive <= 4096)
    {
        Print(u"Particles Active", KynFormat(u"%i", stats.particlesActive), &cursor, kOrange);
    }
    else
    {
        Print(u"Particles Active", KynFormat(u"! %i", stats.particlesActive), &cursor, kRed);
    }
    if (stats.submitOverflow)
    {
        Print(u"Particles Drawn", KynFormat(u"!%i", stats.particlesDrawn), &cursor, kRed);
    }
    else
    {
        Print(u"Particles Drawn", KynFormat(u"%i", stats.particlesDrawn), &cursor, kYellow);
    }
    Print(u"Particle Groups Visible", KynFormat(u"%i", stats.buffersDrawn), &cursor, kYellow);
    Print(u"=============== Detail Listing =============", u"", &cursor, kGreen);
    // Taken after the summary lines, so that further columns start level with the first detail
    // line and not at the top of the page.
    const int32_t listingTop = cursor.top;
    int32_t number = 0;
    for (const std::string& detail : stats.details)
    {
        ++number;
        // The details are narrow strings, hence %S in a wide format.
        Print(KynFormat(u"%i", number).c_str(), KynFormat(u"%S", detail.c_str()), &cursor, kGreen);
        if (number % 40 == 0)
        {
            cursor.left += 220;
            cursor.top = listingTop;
        }
    }
    // This page passes on the particle counts with zeros for the frame rate and render figures;
    // RecordFrameStatistics is the caller that supplies real ones.
    SetFrameStatistics(stats, 0.0f, 0, 0, 0, 0, 0.0f);
}

void RenderStatisticsPages::ShowVisualTracker()
{
    NiRenderer* renderer = m_render.GetRenderer();
    if (renderer == nullptr)
    {
        return;
    }
    // Built on the first draw and kept, so that the graphs hold their history from frame to frame.
    // After Shutdown the next draw builds a new one.
    if (!m_visualTracker)
    {
        constexpr float kSamplingSeconds = 0.1f;
        // At a tenth of a second between samples, 100 of them span about ten seconds.
        constexpr unsigned int kSamplesKept = 100;
        m_visualTracker =
            new NiVisualTracker(400.0f, 0, NiRect<float>(0.05f, 0.95f, 0.1f, 0.5f), "Performance", true, 5);
        m_visualTracker->SetFont(m_render.GetFont(0));
        auto add = [this](const char* name, const NiColor& colour, std::shared_ptr<MemUsageSampler> sampler)
        {
            // The callback captures the shared pointer by value, which keeps the sampler alive
            // after this lambda and the whole function have returned. Capturing it by reference
            // would leave the graph with a dangling one.
            m_visualTracker->AddGraph([sampler] { return sampler->TakeSample(); }, name, colour, kSamplesKept,
                                      kSamplingSeconds, true);
        };
        // Divided by 1048576 to turn bytes into the megabytes named in the label. This graph reads
        // a static counter and so needs no sampler object.
        m_visualTracker->AddGraph([] { return static_cast<float>(NiMemObject::GetLiveBytes() / 1048576.0); },
                                  "GB_Mem(MB)", NiColor(1.0f, 0.0f, 0.0f), kSamplesKept, kSamplingSeconds,
                                  true);
        add("Audio_Mem(MB)", NiColor(0.0f, 0.0f, 1.0f), std::make_shared<AudioMemUsage>(m_table));
        add("Phys_Mem(MB)", NiColor(0.0f, 1.0f, 0.0f), std::make_shared<PhysicsMemUsage>(m_table));
        add("UI_Mem(MB)", NiColor(0.0f, 0.0f, 0.0f), std::make_shared<UIMemUsage>(m_table));
        add("DX_Mem(MB)", NiColor(1.0f, 1.0f, 0.0f), std::make_shared<DXMemUsage>(renderer));
    }
    m_visualTracker->Update(GetKynFrameTimer().GetTimeSeconds());
    // The screen space camera has to be set before Draw, because the tracker is placed in screen
    // coordinates and not in the scene.
    renderer->SetScreenSpaceCameraData();
    m_visualTracker->Draw(renderer);
}

// Finds the node whose row covers y, using the rows entered by the latest ShowProfiler. The "FPS"
// and "Unlogged" lines have no entry. Callers must expect null when no row matches.
PerfNode* RenderStatisticsPages::FindProfileLine(int32_t y) const
{
    for (const auto& [range, node] : m_profileLineMap)
    {
        // Both ends are included, so neighbouring rows share an edge; a y exactly on it goes to
        // the row that comes first in the map.
        if (y >= range.first && y <= range.second)
        {
            return node;
        }
    }
    return nullptr;
}

// Drops the row map's pointers into the profiler tree, so FindProfileLine returns null until the
// next ShowProfiler. The tracker's graphs are removed before the tracker itself is let go, and a
// second call finds nothing left to do.
void RenderStatisticsPages::Shutdown()
{
    m_profileLineMap.clear();
    if (m_visualTracker)
    {
        m_visualTracker->RemoveAll();
        m_visualTracker = nullptr;
    }
}
