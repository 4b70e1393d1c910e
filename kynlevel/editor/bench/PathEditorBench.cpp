// The path editor's hover step over 200 shown paths of 50 waypoints (every waypoint projected through the
// editor's screen seam to find the one under the cursor) against projecting the same 10,000 points alone.
#include "../../tests/RecordingEditor.h"
#include "../../tests/StandInInterface.h"
#include "kyninput/InputMsg6010.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/LevelGetQMManagerMsg.h"
#include "kynlevel/LevelIsQMActiveMsg.h"
#include "kynlevel/LevelMsg7196.h"
#include "kynlevel/LevelPath.h"
#include "kynlevel/QMMsg7201.h"
#include "kynlevel/editor/QMPathEditor.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kPaths = 200;
constexpr int kWaypoints = 50;

// 200 moving-platform paths of 50 waypoints on a 1,000 by 1,000 pixel screen (a point's pixel is its x and
// z); the cursor rests where one waypoint is.
struct Zone
{
    Zone()
    {
        level.answer = [this](BaseMessage& message)
        {
            switch (message.msgID)
            {
            case LevelIsQMActiveMsg::kID:
                return true;
            case LevelGetQMManagerMsg::kID:
                static_cast<LevelGetQMManagerMsg&>(message).editor = &qm;
                return true;
            case LevelMsg7196::kID:
                // Only raw pointers are handed out. The Zone keeps ownership, and growth of the
                // vector moves the unique_ptrs but not the paths.
                for (const auto& path : paths)
                    static_cast<LevelMsg7196&>(message).paths.push_back(path.get());
                return true;
            default:
                return false;
            }
        };
        input.answer = [](BaseMessage& message)
        {
            if (message.msgID != InputMsg6010::kID)
                return false;
            auto& cursor = static_cast<InputMsg6010&>(message);
            // This is exactly waypoint 25 of path 48: x is 5 + 25 * 20 = 505 and z is 5 + 48 * 5 =
            // 245.
            cursor.x = 505;
            cursor.y = 245;
            return true;
        };
        GetKYNInterfaceTable().Reset();
        GetKYNInterfaceTable().RegisterInterface(&level);
        GetKYNInterfaceTable().RegisterInterface(&input);
        qm.project = [](const NiPoint3& point, int32_t& x, int32_t& y)
        {
            x = static_cast<int32_t>(std::lround(point.x));
            y = static_cast<int32_t>(std::lround(point.z));
            return true;
        };
        for (int p = 0; p < kPaths; ++p)
        {
            auto path = std::make_unique<LevelPath>();
            // The two letters together keep the names distinct: path 0 is "path Aa", path 27 is
            // "path Bb" and path 199 is "path Rh".
            path->SetName(u"path " + std::u16string(1, static_cast<char16_t>(u'A' + p % 26)) +
                          std::u16string(1, static_cast<char16_t>(u'a' + p / 26)));
            path->SetType(LevelPath::PATH_TYPE_MOVING_PLATFORM);
            for (int w = 0; w < kWaypoints; ++w)
                path->AddWaypoint(
                    NiPoint3(static_cast<float>(5 + w * 20), 0.0f, static_cast<float>(5 + p * 5)));
            paths.push_back(std::move(path));
        }
        editor.IsActive(true);
        editor.SetFunction(QMPathEditor::kFunctionSelect);
        QMMsg7201 choose;
        // The type must be the one set on the paths above.
        choose.value = LevelPath::PATH_TYPE_MOVING_PLATFORM;
        editor.iSendMessage(choose);
    }
    ~Zone()
    {
        editor.IsActive(false);
        GetKYNInterfaceTable().Reset();
    }

    RecordingEditor qm;
    std::vector<std::unique_ptr<LevelPath>> paths;
    StandInInterface level{KYN_INTERFACE_LEVEL};
    StandInInterface input{KYN_INTERFACE_INPUT};
    QMPathEditor editor;
};

Zone& TheZone()
{
    // Built on the first call, which both benchmarks make ahead of their timed loops, so the
    // set-up is not measured.
    static Zone zone;
    return zone;
}

void BM_UpdateHover200PathsOf50(benchmark::State& state)
{
    Zone& zone = TheZone();
    for (auto _ : state)
    {
        zone.editor.UpdateHover();
        // The check runs off the clock. Without it, a search that found nothing could pass for a
        // fast one.
        state.PauseTiming();
        if (zone.editor.GetHover().path == nullptr)
            state.SkipWithError("no waypoint under the cursor");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPaths * kWaypoints);
}
BENCHMARK(BM_UpdateHover200PathsOf50)->Unit(benchmark::kMillisecond);

void BM_Projecting10000Waypoints(benchmark::State& state)
{
    Zone& zone = TheZone();
    for (auto _ : state)
    {
        for (const auto& path : zone.paths)
        {
            // Fetched once per path, so 200 times an iteration and not once for each point.
            QMManager* editor = KYNLevel::GetQMManager();
            for (const LevelPathWaypoint& waypoint : path->GetWaypoints())
            {
                int32_t x = 0, y = 0;
                benchmark::DoNotOptimize(editor->GetPointScreenLoc(waypoint.GetPosition(), x, y));
                // Using the sum keeps the compiler from dropping the pixel results.
                benchmark::DoNotOptimize(x + y);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kPaths * kWaypoints);
}
BENCHMARK(BM_Projecting10000Waypoints)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv, {{"BM_UpdateHover200PathsOf50", "BM_Projecting10000Waypoints"}});
}
