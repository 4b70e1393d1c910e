// The property editor asks the property every frame whether the model it carries stands inside the boundary:
// IsModelWithinPropertyBounds sent through the game-object interface to a property of 32 boundary points,
// per send, against TestAgainstBoundary called directly on the same box and points.
#include "BenchInterfaces.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/building/KYNPropertyComponent.h"
#include "kynresmgr2/AxisAlignedBox.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/DownloadPropertyData.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/IsModelWithinPropertyBounds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr KYNOBJID kProperty = 9000;
// Used both for the number of points and for the angle between them, so changing it still gives a
// full circle.
constexpr int kBoundaryPoints = 32;

// A boundary of 32 points on a circle of radius 60, and a 4 x 3 x 4 model near its middle.
std::vector<NiPoint3> Boundary()
{
    std::vector<NiPoint3> points;
    for (int i = 0; i < kBoundaryPoints; ++i)
    {
        // The step is 11.25 degrees: point 0 is (60, 0, 0) and point 8, a quarter of the way
        // round, is about (0, 0, 60). The loop stops before the full turn, so the first point is
        // not repeated at the end.
        const float angle = 6.2831853f * static_cast<float>(i) / kBoundaryPoints;
        points.emplace_back(60.0f * std::cos(angle), 0.0f, 60.0f * std::sin(angle));
    }
    return points;
}

// The corner farthest from the centre, (14, -5) in x and z, is about 14.9 away, while the
// boundary's edges come no nearer than about 59.7, so the box lies well inside.
const NiPoint3 kModelMin(10.0f, 0.0f, -5.0f);
const NiPoint3 kModelMax(14.0f, 3.0f, -1.0f);

// Holds one property object that got its boundary by message, so the timed query takes the full
// route through the table and the object to the component.
class PropertyBench
{
public:
    PropertyBench()
        : objects(&table), render(), resources(KYN_INTERFACE_RESMGR), network(KYN_INTERFACE_NETWORK)
    {
        // The casts give the list one element type, which a braced list of different classes would
        // not have. The neighbours are registered before the game-object interface starts.
        for (KYNMainInterface* neighbour :
             {static_cast<KYNMainInterface*>(&objects), static_cast<KYNMainInterface*>(&render),
              static_cast<KYNMainInterface*>(&resources), static_cast<KYNMainInterface*>(&network)})
        {
            table.RegisterInterface(neighbour);
        }
        objects.Startup();
        auto object = std::make_unique<KYNGameObject>(kProperty, KynNameValue(), 10, 0, &table);
        auto property = std::make_unique<KYNPropertyComponent>(1, &table);
        KYNPropertyComponent* started = property.get();
        object->AddComponent(std::move(property));
        object->StartComponent(started);
        GameMsgWrapper<AddObject> add(kProperty);
        add.msg.object = object.release();
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
        // Sent only after the object was added, since the message is addressed to it by id.
        GameMsgWrapper<DownloadPropertyData> download(kProperty);
        download.msg.data.points = Boundary();
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &download, KYN_MSG_SITE);
    }
    // The body runs before any member is destroyed, so the table and the neighbours still exist
    // during the shutdown.
    ~PropertyBench() { objects.Shutdown(); }

    KYNInterfaceTable table;
    BenchInterface objects;
    QuietRender render;
    QuietInterface resources;
    QuietInterface network;
};

void BM_IsModelWithinPropertyBoundsSent(benchmark::State& state)
{
    PropertyBench bench;
    for (auto _ : state)
    {
        // A new query each time, so no answer is left over from the pass before; building it is
        // part of the measured cost.
        GameMsgWrapper<IsModelWithinPropertyBounds> query(kProperty);
        query.msg.modelBoxMins = kModelMin;
        query.msg.modelBoxMaxs = kModelMax;
        bench.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE);
        benchmark::DoNotOptimize(query.msg.result);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_IsModelWithinPropertyBoundsSent);

void BM_TestAgainstBoundaryDirect(benchmark::State& state)
{
    // The points are made once outside the loop, as the property also holds its points before
    // timing starts. The box is built from its corners on each pass.
    const std::vector<NiPoint3> boundary = Boundary();
    for (auto _ : state)
    {
        const int32_t reasons =
            AxisAlignedBox::FromMinMax(kModelMin, kModelMax).TestAgainstBoundary(boundary, false);
        benchmark::DoNotOptimize(reasons);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
// No unit is set, so times are shown in the library's default, nanoseconds, for a single test.
BENCHMARK(BM_TestAgainstBoundaryDirect);
} // namespace

int main(int argc, char** argv)
{
    GetKynLogger().Disable();
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_IsModelWithinPropertyBoundsSent", "BM_TestAgainstBoundaryDirect"}});
}
