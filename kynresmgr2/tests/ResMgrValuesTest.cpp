// The resource manager's shared constants, read from where the module keeps them, and the one order that
// depends on them.
#include "kynresmgr2/ResMgrDownloadKey.h"
#include "kynresmgr2/ResMgrDownloadQueue.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

TEST(ResMgrValues, TheZoneAndDefaultDownloadKeys)
{
    struct Case
    {
        const char* what;
        ResMgrDownloadKey key;
        float weight, x, y, z;
        int32_t value1, value2;
    };
    // A key made on its own starts as the default one, while a new request starts with the zone
    // key. Code that wants a request ranked by its position therefore has to set the key itself.
    const Case cases[] = {
        {"zone", DOWNLOAD_KEY_ZONE, 1.0f, -999.0f, -999.0f, -999.0f, 0, 0},
        {"default", DOWNLOAD_KEY_DEFAULT, 0.1f, 0.0f, 0.0f, 0.0f, -1, -1},
        {"a new key", ResMgrDownloadKey(), 0.1f, 0.0f, 0.0f, 0.0f, -1, -1},
        {"a new request's", ResMgrRequestResourceMsg().downloadKey, 1.0f, -999.0f, -999.0f, -999.0f, 0, 0},
    };
    for (const Case& c : cases)
    {
        // The floats are compared exactly, so a weight that is merely close to 0.1f fails.
        EXPECT_EQ(c.key.weight, c.weight) << c.what;
        EXPECT_EQ(c.key.x, c.x) << c.what;
        EXPECT_EQ(c.key.y, c.y) << c.what;
        EXPECT_EQ(c.key.z, c.z) << c.what;
        EXPECT_EQ(c.key.value1, c.value1) << c.what;
        EXPECT_EQ(c.key.value2, c.value2) << c.what;
    }
    EXPECT_NE(DOWNLOAD_KEY_DEFAULT, DOWNLOAD_KEY_ZONE);
}

TEST(ResMgrValues, KeysDifferingInAnyOnePartAreUnequal)
{
    struct Case
    {
        const char* part;
        void (*change)(ResMgrDownloadKey&);
    };
    // Each change has to differ from the zone key's own value, such as 1.0 to 0.5 for the weight
    // or 0 to 1 for the first value, or the case would prove nothing.
    const Case cases[] = {
        {"weight", [](ResMgrDownloadKey& k) { k.weight = 0.5f; }},
        {"x", [](ResMgrDownloadKey& k) { k.x = 1.0f; }},
        {"y", [](ResMgrDownloadKey& k) { k.y = 1.0f; }},
        {"z", [](ResMgrDownloadKey& k) { k.z = 1.0f; }},
        {"first value", [](ResMgrDownloadKey& k) { k.value1 = 1; }},
        {"second value", [](ResMgrDownloadKey& k) { k.value2 = 1; }},
    };
    for (const Case& c : cases)
    {
        ResMgrDownloadKey key = DOWNLOAD_KEY_ZONE;
        // The copy starts out equal, so the inequality below can only come from the one change.
        EXPECT_EQ(key, DOWNLOAD_KEY_ZONE) << c.part;
        c.change(key);
        EXPECT_NE(key, DOWNLOAD_KEY_ZONE) << c.part;
        // Equal and unequal may be separate operators, so both are asked.
        EXPECT_FALSE(key == DOWNLOAD_KEY_ZONE) << c.part;
    }
}

TEST(ResMgrValues, AZoneFileIsTakenBeforeARequestRightAtTheViewer)
{
    ResMgrDownloadQueue queue;
    // This request goes in first and lies at x 3, z 4, exactly where Take is asked from. Neither
    // arrival nor distance can put the zone file, placed at -999, ahead of it; that leaves the
    // weight, 1.0 against 0.1.
    auto atViewer = std::make_unique<ResMgrRequestResourceMsg>();
    atViewer->fileName = "at the viewer";
    atViewer->downloadKey = DOWNLOAD_KEY_DEFAULT;
    atViewer->downloadKey.x = 3.0f;
    atViewer->downloadKey.z = 4.0f;
    queue.Push(std::move(atViewer));
    auto zone = std::make_unique<ResMgrRequestResourceMsg>();
    zone->fileName = "zone";
    zone->downloadKey = DOWNLOAD_KEY_ZONE;
    queue.Push(std::move(zone));

    const auto first = queue.Take(3.0f, 4.0f);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->fileName, "zone");
    // Take removes what it returns, so the same call now gives the other request.
    const auto second = queue.Take(3.0f, 4.0f);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->fileName, "at the viewer");
}

} // namespace
