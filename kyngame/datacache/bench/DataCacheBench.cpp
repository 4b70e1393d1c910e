// The lookup that game code makes most: the first row of a table by its 32-bit key, on a 100,000-row table.
#include "kyngame/KYNDataCache.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int32_t kRows = 100000;

// A database back end that makes the rows of one table.
class GeneratedSource : public KYNDBSource
{
public:
    int32_t Query(TMapMappedObjects& result, const KYNDBTableList& tables, const std::vector<KynNamedValue>&,
                  const char16_t*, int64_t) override
    {
        if (tables.empty() || tables.begin()->first != u"Objects")
        {
            return 0;
        }
        for (int32_t id = 0; id < kRows; ++id)
        {
            auto row = std::make_shared<TMapTableColumns>();
            THashColumnValues& columns = (*row)[u"Objects"];
            columns[u"id"].SetInt32(id);
            columns[u"name"].SetWString(u"object");
            result.emplace(KynNamedValue(u"id", id), std::move(row));
        }
        return kRows;
    }
    bool IsReady() override { return true; }
};

void BM_GetFirstObjectByIntKey(benchmark::State& state)
{
    KYNInterfaceTable table;
    KYNDataCache cache(
        table, [](const KYNDBConnectSettings&) { return std::make_unique<GeneratedSource>(); },
        KYNDataCache::SourceKind::kDatabase, u"", KYNDataCache::SourceKind::kXMLFile, u"", false);
    const std::u16string name = u"Objects";
    int32_t id = 0;
    for (auto _ : state)
    {
        const KynNamedValue key(u"id", id);
        benchmark::DoNotOptimize(cache.GetFirstObject(name, false, key));
        id = (id + 7919) % kRows;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetFirstObjectByIntKey);

} // namespace
