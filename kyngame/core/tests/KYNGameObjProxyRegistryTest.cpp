/*
 * Checks that the registry behind iface counts a proxy while the object it was made for exists,
 * that deletion drops an object's proxies together, and that Refresh looks the object up again.
 */
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kynscript/KYNGameObjProxy.h"

#include <memory>

namespace
{
using ProxyRegistryTest = GameObjWorldTest;
} // namespace

TEST_F(ProxyRegistryTest, ProxiesOfAnObjectAreGoneOnceItIsDeleted)
{
    Enter(10, "crate");
    Enter(11, "barrel");
    auto first = std::make_unique<KYNGameObjProxy>(10, nullptr, &table);
    auto second = std::make_unique<KYNGameObjProxy>(10, nullptr, &table);
    auto other = std::make_unique<KYNGameObjProxy>(11, nullptr, &table);
    auto nobody = std::make_unique<KYNGameObjProxy>(12, nullptr, &table);
    EXPECT_TRUE(first->Exists());
    EXPECT_FALSE(nobody->Exists());
    // Four proxies were made, but the one for 12 found no object, so three count.
    EXPECT_EQ(iface.GetProxyCount(), 3u);

    DeleteObjectMsg remove;
    remove.objectID = 10;
    iface.iSendMessage(&remove);
    EXPECT_FALSE(first->Exists());
    EXPECT_FALSE(second->Exists());
    EXPECT_EQ(first->GetInitialID(), 10u);
    EXPECT_TRUE(other->Exists());
    EXPECT_EQ(iface.GetProxyCount(), 1u);

    // A proxy going away leaves the registry; one refreshed for a new object of its id comes back.
    other.reset();
    EXPECT_EQ(iface.GetProxyCount(), 0u);
    Enter(12, "late");
    nobody->Refresh();
    EXPECT_TRUE(nobody->Exists());
    // Object 10 has not come back, so a refresh finds nothing and this proxy stays out of the
    // count.
    first->Refresh();
    EXPECT_FALSE(first->Exists());

    KYNDeleteAllGameObjects all;
    iface.iSendMessage(&all);
    EXPECT_FALSE(nobody->Exists());
    EXPECT_EQ(iface.GetProxyCount(), 0u);
}
