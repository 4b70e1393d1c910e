/*
 * Tests the comparison that sorts object IDs by distance from a point. Real objects answer
 * GetPosition with fixed points, so the sorter asks them just as it would in the game.
 */
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/DistanceSorter.h"

#include "gamemessages/GetPosition.h"

#include <algorithm>

namespace
{
class DistanceSorterTest : public GameObjWorldTest
{
protected:
    // An object whose component answers GetPosition with the given point.
    void Place(KYNOBJID id, const NiPoint3& at)
    {
        Enter(id, "at" + std::to_string(id), {&prototype});
        components[id]->onHandle = [at](TestComponent&, GameMessageBase& message)
        {
            // The cast relies on GetPosition being the one message listed for this component.
            static_cast<GetPosition&>(message).pos = at;
            return true;
        };
    }
    GetPosition prototype;
};

TEST_F(DistanceSorterTest, SortsNearestFirstWithMissingObjectsAtTheOrigin)
{
    const NiPoint3 point(10.0f, 0.0f, 0.0f);
    Place(1, NiPoint3(30.0f, 0.0f, 0.0f));
    Place(2, point);
    Place(3, NiPoint3(10.0f, 5.0f, 0.0f));
    // 4 does not exist: it stands at the origin, 10 away.
    std::vector<KYNOBJID> ids = {1, 4, 3, 2};
    // The distances from the point are 0 for object 2, 5 for 3, 10 for 4 and 20 for 1.
    std::sort(ids.begin(), ids.end(), KYNGame::DistanceSorter(point, &table));
    EXPECT_EQ(ids, (std::vector<KYNOBJID>{2, 3, 4, 1}));
}

TEST_F(DistanceSorterTest, EquallyDistantObjectsAreNeitherLess)
{
    // Both objects stand 3 away, in different directions. Sorting needs a strict order, so equals,
    // and an object against itself, must compare false.
    const NiPoint3 point(0.0f, 1.0f, 0.0f);
    Place(1, NiPoint3(3.0f, 1.0f, 0.0f));
    Place(2, NiPoint3(0.0f, 1.0f, -3.0f));
    const KYNGame::DistanceSorter sorter(point, &table);
    EXPECT_FALSE(sorter(1, 2));
    EXPECT_FALSE(sorter(2, 1));
    EXPECT_FALSE(sorter(1, 1));
    // Each comparison asks both objects again.
    events.clear();
    sorter(1, 2);
    EXPECT_EQ(events, (std::vector<std::string>{"at1:got0", "at2:got0"}));
}
} // namespace
