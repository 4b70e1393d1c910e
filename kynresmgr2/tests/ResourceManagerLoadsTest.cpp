// The loads in progress the resource manager keeps beside its caches.
#include "kynresmgr2/ResMgrFileData.h"
#include "kynresmgr2/ResMgrModelLoader.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynresmgr2/ResourceManager2.h"
#include "platform/system/SystemClock.h"

#include <gtest/gtest.h>

#include <optional>

TEST(ResourceManagerLoads, ANameLoadsFromItsStartToItsEndUnderItsNormalisedName)
{
    ResourceManager2 caches;
    {
        // The entry lasts as long as this object. The doubled slash here and the backslashes in
        // the next check come down to the same name.
        const ResourceManager2::LoadInProgress loading(caches, "mesh//props/crate.nif");
        EXPECT_TRUE(caches.IsLoadInProgress("mesh\\props\\crate.nif"));
        EXPECT_FALSE(caches.IsLoadInProgress("mesh/props/other.nif"));
        {
            // A second load of the same name does not end the first one's entry.
            std::optional<ResourceManager2::LoadInProgress> again(std::in_place, caches,
                                                                  "mesh\\props\\crate.nif");
            // Held in an optional so that the second load can end here, while the first is still
            // open.
            again.reset();
            EXPECT_TRUE(caches.IsLoadInProgress("mesh/props/crate.nif"));
        }
        // Checked after the second load has ended, so the first one's entry is the one that is
        // left.
        EXPECT_EQ(caches.GetLoadsInProgressCount(), 1u);
    }
    EXPECT_FALSE(caches.IsLoadInProgress("mesh/props/crate.nif"));
    EXPECT_EQ(caches.GetLoadsInProgressCount(), 0u);
}

TEST(ResourceManagerLoads, AModelLoadThatFindsNoModelLeavesNoLoadBehind)
{
    ResourceManager2 caches;
    ResMgrModelLoader loader(caches, SystemClock::Default());
    // A model and a .kfm name, so that both kinds of file are taken through the failing load.
    for (const char* name : {"mesh/crate.nif", "mesh/minifig.kfm"})
    {
        ResMgrRequestResourceMsg request;
        request.fileName = name;
        // Three bytes that are no model, then no file at all on the next line. Either way the load
        // must take its entry back out, or the name would count as loading for good.
        loader.Load(request, new ResMgrFileData(std::vector<uint8_t>{'n', 'o', 't'}));
        loader.Load(request, nullptr);
        EXPECT_EQ(request.model, nullptr) << name;
    }
    EXPECT_EQ(caches.GetLoadsInProgressCount(), 0u);
}
