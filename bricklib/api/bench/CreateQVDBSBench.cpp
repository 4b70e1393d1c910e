// Opening the library on a brick archive: CreateQVDBS of a synthetic archive of 2,000 primitives (the whole
// entry: set-up, the archive wrapped and opened, the database loaded, the physics, scenes, click stick and
// tools made, and the take-down when the facade goes) against the database load alone through the same
// start path the database tests use.
#include "ArchiveTestSupport.h"
#include "BrickDatabaseStart.h"

#include "bricklib/QVDBS.h"
#include "bricklib/SyntheticPrimitive.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

using BRIK::Testing::SyntheticPrimitive;

constexpr int kPrimitives = 2000;

const std::string& Archive()
{
    static const std::string zip = []
    {
        std::vector<ArchiveTest::ZipMember> members;
        members.push_back({"info.xml", "<BrickDatabase><Bricks version=\"1.0.0.0\"/></BrickDatabase>", 8});
        for (int id = 1; id <= kPrimitives; ++id)
        {
            const SyntheticPrimitive brick =
                SyntheticPrimitive::Brick(static_cast<uint32_t>(id), 1 + id % 4, 1 + id % 3);
            members.push_back({"Primitives/" + std::to_string(id) + ".xml", brick.ToXML(), 8});
        }
        return ArchiveTest::BuildZip(members);
    }();
    return zip;
}

void BM_CreateQVDBS(benchmark::State& state)
{
    const std::string& bytes = Archive();
    for (auto _ : state)
    {
        BRIK::QVDBS* facade =
            BRIK::CreateQVDBS(bytes.data(), static_cast<int32_t>(bytes.size()), u"Tessar", 0, 0);
        if (!facade)
        {
            state.SkipWithError("the synthetic archive did not open");
            break;
        }
        facade->Release();
    }
    state.counters["primitives"] = kPrimitives;
}
BENCHMARK(BM_CreateQVDBS)->Unit(benchmark::kMillisecond);

// The reference: the factories registered, the archive wrapped and opened, the database loaded.
void BM_DatabaseStartReference(benchmark::State& state)
{
    const std::string& bytes = Archive();
    for (auto _ : state)
    {
        BrickDatabaseTest::BrickDatabaseStart start;
        if (!start.Start(bytes))
        {
            state.SkipWithError("the synthetic database did not load");
            break;
        }
    }
    state.counters["primitives"] = kPrimitives;
}
BENCHMARK(BM_DatabaseStartReference)->Unit(benchmark::kMillisecond);

} // namespace
