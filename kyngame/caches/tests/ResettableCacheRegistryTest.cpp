/*
 * Checks that caches join the registry when constructed and leave it when destroyed, so that a
 * reset reaches the living ones.
 */
#include "kyngame/ResettableCacheRegistry.h"
#include "kyngame/ResettableCache.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

class CountingCache : public ResettableCache
{
public:
    void Clear() override { ++clears; }
    int clears = 0;
};

TEST(ResettableCacheRegistryTest, ResetAllEmptiesEveryLivingCacheOnly)
{
    // Other caches of the process may be registered already, so counts are compared with this one.
    const size_t before = ResettableCacheRegistry::GetCount();
    CountingCache kept;
    auto gone = std::make_unique<CountingCache>();
    EXPECT_EQ(ResettableCacheRegistry::GetCount(), before + 2);
    gone.reset();
    EXPECT_EQ(ResettableCacheRegistry::GetCount(), before + 1);
    ResettableCacheRegistry::ResetAll();
    EXPECT_EQ(kept.clears, 1);
}

} // namespace
