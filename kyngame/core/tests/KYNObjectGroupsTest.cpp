/*
 * Puts three objects into overlapping groups through AddObject messages, then asks object 1 for a
 * group's members under different filters. The last step deletes that object and reads the
 * interface's own group map, so both the query answers and the stored membership are checked.
 */
#include "kyngame/testing/GameObjWorldFixture.h"

#include "gamemessages/GetObjectsInGroup.h"

namespace
{
class ObjectGroupsTest : public GameObjWorldTest
{
protected:
    void EnterInGroups(KYNOBJID id, ZIM templateID, const std::u16string& groups)
    {
        GameMsgWrapper<AddObject> add(id);
        add.msg.object = new KYNGameObject(id, KynNameValue(), templateID, 0, &table);
        add.msg.groups = groups;
        Send(add);
    }
    std::list<KYNOBJID> Members(KYNOBJID askedOf, const std::u16string& group, bool ignoreSelf,
                                bool ignoreSpawners)
    {
        GameMsgWrapper<GetObjectsInGroup> query(askedOf);
        query.msg.group = group;
        query.msg.ignoreSelf = ignoreSelf;
        query.msg.ignoreSpawners = ignoreSpawners;
        Send(query);
        return query.msg.objects;
    }
};

TEST_F(ObjectGroupsTest, AListOfTwoGroupsJoinsBothAndSpawnersCanBeLeftOut)
{
    EnterInGroups(1, -1, u"red;blue");
    // Template 176 makes object 2 the spawner of this world: "red" answers {1, 2}, but {1} once
    // spawners are ignored.
    EnterInGroups(2, 176, u"red");
    EnterInGroups(3, -1, u"blue");
    struct Case
    {
        const char* group;
        bool ignoreSelf;
        bool ignoreSpawners;
        std::list<KYNOBJID> members;
    };
    const std::vector<Case> cases = {
        {"red", false, false, {1, 2}}, {"red", false, true, {1}},  {"blue", false, false, {1, 3}},
        {"blue", true, false, {3}},    {"none", false, false, {}},
    };
    for (const Case& c : cases)
    {
        // Widens char by char, which is enough for the plain ASCII group names used here.
        const std::u16string group(c.group, c.group + std::char_traits<char>::length(c.group));
        EXPECT_EQ(Members(1, group, c.ignoreSelf, c.ignoreSpawners), c.members) << c.group;
    }

    DeleteObjectMsg remove;
    remove.objectID = 1;
    iface.iSendMessage(&remove);
    // Object 1 was in both groups, so its deletion must take it out of each; at() would throw if a
    // group had vanished with it.
    EXPECT_EQ(iface.GetGroups().at(u"red"), (std::set<KYNOBJID>{2}));
    EXPECT_EQ(iface.GetGroups().at(u"blue"), (std::set<KYNOBJID>{3}));
}
} // namespace
