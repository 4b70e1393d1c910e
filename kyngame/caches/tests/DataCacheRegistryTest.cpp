#include "kyngame/DataCacheRegistry.h"
#include "kyngame/DataCacheBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
std::vector<const DataCacheBase*> g_cleared;

class RecordingCache : public DataCacheBase
{
public:
    void ClearCache() override { g_cleared.push_back(this); }
};

TEST(DataCacheRegistryTest, RegistrationIgnoresNullAndDuplicates)
{
    DataCacheRegistry registry;
    registry.ClearAll();
    EXPECT_EQ(registry.GetCount(), 0u);

    RecordingCache cache;
    registry.Register(&cache);
    registry.Register(&cache);
    registry.Register(nullptr);
    EXPECT_EQ(registry.GetCount(), 1u);
    registry.Unregister(&cache);
    registry.Unregister(&cache);
    registry.Unregister(nullptr);
    EXPECT_EQ(registry.GetCount(), 0u);
    g_cleared.clear();
    registry.ClearAll();
    EXPECT_TRUE(g_cleared.empty());
}

TEST(DataCacheRegistryTest, EveryLivingCacheIsClearedOnceInAddressOrder)
{
    const size_t before = GetDataCacheRegistry().GetCount();
    std::vector<std::unique_ptr<RecordingCache>> caches;
    for (int i = 0; i < 5; ++i)
    {
        caches.push_back(std::make_unique<RecordingCache>());
    }
    EXPECT_EQ(GetDataCacheRegistry().GetCount(), before + 5);
    const DataCacheBase* gone = caches[2].get();
    caches.erase(caches.begin() + 2);
    EXPECT_EQ(GetDataCacheRegistry().GetCount(), before + 4);

    g_cleared.clear();
    GetDataCacheRegistry().ClearAll();
    std::vector<const DataCacheBase*> ours;
    for (const DataCacheBase* cleared : g_cleared)
    {
        if (std::any_of(caches.begin(), caches.end(),
                        [&](const auto& cache) { return cache.get() == cleared; }))
        {
            ours.push_back(cleared);
        }
    }
    ASSERT_EQ(ours.size(), 4u);
    EXPECT_TRUE(std::is_sorted(ours.begin(), ours.end(), std::less<const DataCacheBase*>()));
    EXPECT_EQ(std::count(g_cleared.begin(), g_cleared.end(), gone), 0);
}
} // namespace
