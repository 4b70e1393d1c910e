/*
 * Checks how caches enter and leave a DataCacheRegistry, in what order ClearAll visits them, and
 * that a cache with static lifetime still finds the process-wide registry at exit. Caches derived
 * from DataCacheBase enter that registry just by being constructed.
 */
#include "kyngame/DataCacheRegistry.h"
#include "kyngame/DataCacheBase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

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
    // A registry of the test's own, so its count starts at 0; the cache below also sits in the
    // process-wide one.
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
    // Other caches may already live in this process, so later counts are measured against this
    // one.
    const size_t before = GetDataCacheRegistry().GetCount();
    std::vector<std::unique_ptr<RecordingCache>> caches;
    for (int i = 0; i < 5; ++i)
    {
        caches.push_back(std::make_unique<RecordingCache>());
    }
    EXPECT_EQ(GetDataCacheRegistry().GetCount(), before + 5);
    // Kept only as an address to compare with: the next line destroys the object, so it must not
    // be dereferenced.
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

namespace
{

size_t g_heldAtExit = 0;

// A cache that says, as it goes, whether the registry still holds it.
class ReportingCache : public DataCacheBase
{
public:
    // Runs before the base class destructor, so while the registry is intact its count must equal
    // the one taken just before exit.
    ~ReportingCache() override
    {
        const bool held = GetDataCacheRegistry().GetCount() == g_heldAtExit;
        std::fprintf(stderr, "cache gone, %s\n", held ? "registry alive and holding it" : "registry changed");
    }
    void ClearCache() override {}
};

} // namespace

TEST(DataCacheRegistryDeathTest, ACacheMadeBeforeTheRegistryLeavesItBeforeTheRegistryGoes)
{
    // This style runs the test binary anew for the child process, so earlier tests have not
    // already made the registry there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // The cache's construction makes the registry, which therefore outlives it.
            static ReportingCache cache;
            g_heldAtExit = GetDataCacheRegistry().GetCount();
            std::exit(g_heldAtExit >= 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^cache gone, registry alive and holding it\n$");
}
