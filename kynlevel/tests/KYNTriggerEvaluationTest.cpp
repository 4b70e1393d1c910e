// The helpers a host that evaluates triggers would use: the ids a command's target kind selects, the
// context's ids put into an argument text, and the zone control object's id.
#include "StandInInterface.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetObjectsInGroup.h"
#include "gamemessages/WSTeamGetOtherMembersMsg.h"
#include "kyngame/KYNMsg5005.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/KYNTriggerCommand.h"
#include "kynutil/KynNameValue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
using ::testing::ElementsAre;

// The game-object interface, answering team and group queries when told to, noting each query's target.
struct GameObjectsStandIn
{
    GameObjectsStandIn()
    {
        objects.answer = [this](BaseMessage& message) { return Answer(message); };
    }

    // KYNMsg5005 arrives as a plain message and is told apart by its id first. Whatever else comes
    // in is cast to a game message wrapper without a check, so a test that sends another plain
    // message needs its own branch above the cast.
    bool Answer(BaseMessage& message)
    {
        if (message.msgID == KYNMsg5005::kID)
        {
            // The id is filled in even when answers is false, so a caller that ignored the refusal
            // would be caught returning it.
            static_cast<KYNMsg5005&>(message).zoneControlID = zoneControl;
            return answers;
        }
        auto& wrapper = static_cast<GameMsgWrapperBase&>(message);
        GameMessageBase& game = wrapper.GetGameMessage();
        // The target is noted before the answer is decided, so refused queries are recorded too.
        targets.push_back(wrapper.targetID);
        if (game.messageID == WSTeamGetOtherMembersMsg::kID)
        {
            static_cast<WSTeamGetOtherMembersMsg&>(game).vOnWorldMembers = {21, 22};
        }
        else if (game.messageID == GetObjectsInGroup::kID)
        {
            auto& group = static_cast<GetObjectsInGroup&>(game);
            groups.push_back(group.group);
            EXPECT_FALSE(group.ignoreSelf);
            EXPECT_FALSE(group.ignoreSpawners);
            // 31 comes twice on purpose of the check below: a caller that sorted or dropped
            // duplicates would not return 31, 32, 31.
            group.objects = {31, 32, 31};
        }
        return answers;
    }

    StandInInterface objects{KYN_INTERFACE_GAMEOBJ};
    bool answers = true;
    KYNOBJID zoneControl = 0;
    std::vector<KYNOBJID> targets;
    std::vector<std::u16string> groups;
};

class KYNTriggerEvaluationTest : public ::testing::Test
{
protected:
    KYNTriggerEvaluationTest() { table.RegisterInterface(&gameObjects.objects); }

    // Returns the ids of this one call, since the vector starts empty each time. The lists in
    // gameObjects, by contrast, keep growing over a test's calls.
    std::vector<KYNOBJID> Targets(uint32_t target, const KynNameValue& context)
    {
        std::vector<KYNOBJID> ids;
        KYNTriggerCommand(u"fireEvent", target, u"Guards", u"").GetCommandTargetIDs(context, ids, table);
        return ids;
    }

    // Declared before table, so it is built before the constructor registers it and is destroyed
    // after the table.
    GameObjectsStandIn gameObjects;
    KYNInterfaceTable table;
};

TEST_F(KYNTriggerEvaluationTest, EachTargetKindSelectsItsIds)
{
    // Three different values, so a result shows which key was read.
    KynNameValue context;
    context.SetUInt64(u"@self", 5);
    context.SetUInt64(u"@zone", 7);
    context.SetUInt64(u"@target", 9);
    EXPECT_THAT(Targets(KYN_TRIGGER_TARGET_SELF, context), ElementsAre(5u));
    EXPECT_THAT(Targets(KYN_TRIGGER_TARGET_ZONE, context), ElementsAre(7u));
    EXPECT_THAT(Targets(KYN_TRIGGER_TARGET_TARGET, context), ElementsAre(9u));
    // The target itself comes first, followed by the members the team query returned.
    EXPECT_THAT(Targets(KYN_TRIGGER_TARGET_TARGET_TEAM, context), ElementsAre(9u, 21u, 22u));
    // One entry after four calls: the self, zone and target kinds are read from the context
    // without a game message. This has to stand before the group call, which would add its own
    // target to the list.
    EXPECT_THAT(gameObjects.targets, ElementsAre(9u));
    // A group is asked for by name, whatever the context holds; nothing is sorted or made unique.
    EXPECT_THAT(Targets(KYN_TRIGGER_TARGET_OBJ_GROUP, KynNameValue()), ElementsAre(31u, 32u, 31u));
    EXPECT_THAT(gameObjects.groups, ElementsAre(u"Guards"));
    EXPECT_TRUE(Targets(KYN_TRIGGER_TARGET_ALL_PLAYERS, context).empty());
    EXPECT_TRUE(Targets(KYN_TRIGGER_TARGET_ALL_NPCS, context).empty());
    // Zero names no target kind and selects nothing, even with all three keys present.
    EXPECT_TRUE(Targets(0, context).empty());
}

TEST_F(KYNTriggerEvaluationTest, MissingKeysAndUnansweredQueriesAddNothing)
{
    const KynNameValue empty;
    EXPECT_TRUE(Targets(KYN_TRIGGER_TARGET_SELF, empty).empty());
    EXPECT_TRUE(Targets(KYN_TRIGGER_TARGET_TARGET_TEAM, empty).empty());
    // Without @target there is nobody to ask about, so the team query is not sent at all.
    EXPECT_TRUE(gameObjects.targets.empty());
    gameObjects.answers = false;
    KynNameValue target;
    target.SetUInt64(u"@target", 9);
    // The refused query had 21 and 22 filled in, yet just the target from the context is returned.
    EXPECT_THAT(Targets(KYN_TRIGGER_TARGET_TARGET_TEAM, target), ElementsAre(9u));
    EXPECT_TRUE(Targets(KYN_TRIGGER_TARGET_OBJ_GROUP, target).empty());
}

TEST_F(KYNTriggerEvaluationTest, TheContextsIdsGoIntoTheArgumentText)
{
    KynNameValue context;
    context.SetUInt64(u"@self", 5);
    context.SetUInt64(u"@zone", 7);
    EXPECT_EQ(SubstituteTriggerArgs(u"@self,@zone", context), u"5,7");
    EXPECT_EQ(SubstituteTriggerArgs(u"@self then @self", context), u"5 then 5");
    EXPECT_EQ(SubstituteTriggerArgs(u"", context), u"");
    // A key the context lacks stays in the text as it was written.
    EXPECT_EQ(SubstituteTriggerArgs(u"@self", KynNameValue()), u"@self");
    // A value holding its own key is not replaced again.
    KynNameValue echo;
    echo.SetWString(u"@target", u"@target!");
    EXPECT_EQ(SubstituteTriggerArgs(u"@target", echo), u"@target!");
    // An empty key would match everywhere: it is passed over.
    KynNameValue blank;
    blank.SetUInt64(u"", 3);
    EXPECT_EQ(SubstituteTriggerArgs(u"ab", blank), u"ab");
}

TEST_F(KYNTriggerEvaluationTest, TheZoneControlObjectIsAskedOfTheGameObjects)
{
    // This id needs more than 32 bits, so a narrowing on the way back would show.
    gameObjects.zoneControl = 0x3FFFFFFFFFFEull;
    EXPECT_EQ(GetZoneControlObjectID(table), 0x3FFFFFFFFFFEull);
    gameObjects.answers = false;
    EXPECT_EQ(GetZoneControlObjectID(table), 0u);
    KYNInterfaceTable nobody;
    // A table with no game-object interface registered also gives zero.
    EXPECT_EQ(GetZoneControlObjectID(nobody), 0u);
}
} // namespace
