/*
 * Checks the order in which a download queue gives out its requests and how requests are withdrawn
 * from it. Small helpers build requests with a name and a key, and the tests compare the names
 * that come back.
 */
#include "kynresmgr2/ResMgrDownloadQueue.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The caller owns the result and passes it on to Push, which takes it over.
std::unique_ptr<ResMgrRequestResourceMsg> At(const char* name, ResMgrDownloadKey key)
{
    auto request = std::make_unique<ResMgrRequestResourceMsg>();
    request->fileName = name;
    request->downloadKey = key;
    return request;
}

ResMgrDownloadKey Point(float x, float y, float z)
{
    ResMgrDownloadKey key;
    key.x = x;
    key.y = y;
    key.z = z;
    return key;
}
} // namespace

// The viewer stands at 10, 10 on the ground. "high" is 1 away, "near" about 2.8 and "far" about
// 56.6, while the zone files keep the order in which they were pushed.
TEST(ResMgrDownloadQueueTest, ZoneFilesFirstThenTheNearestToTheViewer)
{
    ResMgrDownloadQueue queue;
    // Height does not count: "high" is nearest on the ground.
    queue.Push(At("far", Point(50, 0, 50)));
    queue.Push(At("zone1", DOWNLOAD_KEY_ZONE));
    queue.Push(At("high", Point(11, 500, 10)));
    queue.Push(At("near", Point(12, 0, 12)));
    queue.Push(At("zone2", DOWNLOAD_KEY_ZONE));
    // A key that differs from the zone's in one value is ordered by distance.
    ResMgrDownloadKey almostZone = DOWNLOAD_KEY_ZONE;
    almostZone.value2 = 1;
    queue.Push(At("almost zone", almostZone));
    queue.Push(At("origin", DOWNLOAD_KEY_DEFAULT));
    EXPECT_EQ(queue.GetZoneCount(), 2u);
    EXPECT_EQ(queue.GetCount(), 7u);

    std::vector<std::string> order;
    // Take returns null once the queue is empty, which ends the loop.
    while (auto request = queue.Take(10.0f, 10.0f))
    {
        order.push_back(request->fileName);
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"zone1", "zone2", "high", "near", "origin", "far", "almost zone"}));
    EXPECT_TRUE(queue.IsEmpty());
}

// "a" is queued once under the zone key and once under the default key, so the count of 2 shows
// that Erase looks at both kinds.
TEST(ResMgrDownloadQueueTest, EraseWithdrawsOnlyTheMatchingRequests)
{
    ResMgrDownloadQueue queue;
    queue.Push(At("a", DOWNLOAD_KEY_ZONE));
    queue.Push(At("b", DOWNLOAD_KEY_DEFAULT));
    queue.Push(At("a", DOWNLOAD_KEY_DEFAULT));
    EXPECT_EQ(queue.Erase([](const ResMgrRequestResourceMsg& r) { return r.fileName == "a"; }), 2u);
    ASSERT_EQ(queue.GetCount(), 1u);
    EXPECT_EQ(queue.Take(0, 0)->fileName, "b");
}
