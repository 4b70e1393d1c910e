// The changeling build: its states from loading to the self-deletion, the share of bricks that break off,
// the counterparts by design and first material, the bricks that bounce, and who hears the end.
#include "BrickWorld.h"

#include "kyngame/components/building/KYNChangelingBuildComponent.h"

#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/GetVisible.h"
#include "gamemessages/NotifyFadeUpVisComplete.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/ReturnChangelingBuildID.h"
#include "gamemessages/TransformChangelingBuild.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One instance of each message that the builder and the listener are entered with. At namespace
// scope they outlive the fixtures that pass on their addresses.
const PlayAnimation kPlayAnimation;
const ReturnChangelingBuildID kReturn;

// The changeling (700, template 41 whose model is the default file) turning into template 40 (the castle's
// model file), each read afresh; the builder (601) and the listener (602) note what reaches them.
class ChangelingBuildComponentTest : public BrickWorld
{
protected:
    // These ids differ from the base world's owner (500) and player (600), since probes and
    // objects are keyed by id and an equal one would replace an entry.
    static constexpr KYNOBJID kChangeling = 700;
    static constexpr KYNOBJID kBuilder = 601;
    static constexpr KYNOBJID kListener = 602;

    ChangelingBuildComponentTest()
    {
        // The bounce case relies on this height when it expects its new bricks at y = 0.
        physicsAnswers.SetFlatGround(0.0f);
        // Each case reads its own models.
        KynQBXMLHelper::ClearCaches();
        // Both characters write into one list, so the order between builder and listener can be
        // checked. The id opens each line, as in "601 PlayAnimation generic-build".
        for (const KYNOBJID id : {kBuilder, kListener})
        {
            Enter(id, "heard" + std::to_string(id), {&kPlayAnimation, &kReturn});
            // The id is captured by value, because the loop variable is gone when the handler
            // runs.
            components[id]->onHandle = [this, id](TestComponent&, GameMessageBase& message)
            {
                std::string line = std::to_string(id) + " " + message.getName();
                if (message.messageID == PlayAnimation::kID)
                {
                    const std::u16string& name = static_cast<PlayAnimation&>(message).animationID;
                    line += " " + std::string(name.begin(), name.end());
                }
                else if (message.messageID == ReturnChangelingBuildID::kID)
                {
                    returned = static_cast<ReturnChangelingBuildID&>(message).newModelID;
                }
                heardLines.push_back(line);
                return true;
            };
        }
    }

    // A model file of bricks "design x y z", one a line.
    static std::string Model(const std::vector<int>& designs)
    {
        // Gives brick i the place (i, 0, 0): {3002, 3005} becomes "3002 0 0 0" and "3005 1 0 0",
        // the line format the base world's model reader scans. An empty list gives an empty text,
        // which that reader answers as not found.
        std::string model;
        for (size_t i = 0; i < designs.size(); ++i)
        {
            model += std::to_string(designs[i]) + " " + std::to_string(i) + " 0 0\n";
        }
        return model;
    }

    // Builds the changeling and takes it through loading. The order matters: the body and the
    // visibility answer are on the object before the component starts, and the file can be
    // completed only after the component has asked for it.
    KYNChangelingBuildComponent& AddChangeling(const std::vector<int>& designs)
    {
        auto object = Make(kChangeling, 0, 41);
        auto body = std::make_unique<MotionProbeComponent>(NiPoint3(0.0f, 0.0f, 0.0f));
        // The pointer is taken before the body moves into the object, which owns it from then on.
        probes[kChangeling] = body.get();
        object->AddComponent(std::move(body));
        object->StartComponent(probes[kChangeling]);
        // The model shows until the transformation hides it.
        static const GetVisible getVisible;
        TestComponent& shown = AddComponent(*object, "shown");
        shown.Listen(getVisible);
        shown.onHandle = [](TestComponent&, GameMessageBase& message)
        {
            static_cast<GetVisible&>(message).visible = true;
            return true;
        };
        auto owned = std::make_unique<KYNChangelingBuildComponent>(0, &table);
        KYNChangelingBuildComponent& changeling = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&changeling);
        objects[kChangeling] = Enter(std::move(object));
        GameMsgWrapper<AddedtoWorld> added(kChangeling);
        Send(added);
        // Checked between the request and its completion, the only moment at which the loading
        // state can be seen.
        EXPECT_EQ(changeling.GetState(), KYNChangelingBuildComponent::kStateLoadingCurrent);
        resourceAnswers.Complete(resourceAnswers.HandleOf(KynQBXMLHelper::kDefaultModelPath), Model(designs));
        return changeling;
    }

    // Sends the transformation and at once completes the file it asks for, so that on return the
    // new model has been read and no time has passed. The result is the answer to the message
    // itself.
    bool Transform(const std::vector<int>& designs, KYNOBJID listener = kListener,
                   KYNOBJID builder = kBuilder, float delay = 2.0f)
    {
        GameMsgWrapper<TransformChangelingBuild> transform(kChangeling);
        transform.msg.newModelZIM = 40;
        transform.msg.listenerID = listener;
        transform.msg.mannikID = builder;
        transform.msg.fAdditionalBricksDelay = delay;
        const bool taken = Send(transform);
        // Template 40 must lead to the castle's file. The newest request is taken to be the
        // transformation's, so nothing else may ask for a file between the message and this line.
        EXPECT_EQ(resourceAnswers.paths.back(), "brickModels/Castle.qbxml");
        resourceAnswers.Complete(resourceAnswers.HandleOf(resourceAnswers.paths.back()), Model(designs));
        return taken;
    }

    std::vector<std::string> heardLines;
    // The new object's id from the last answer to the listener, 0 until one arrives.
    KYNOBJID returned = 0;
};

// With the delay of 2 s the changeling stays broken off until 2 s, waits until 4 s and then
// assembles. Each frame of 1.9 s followed by one of 0.1 s tests a change from both sides.
TEST_F(ChangelingBuildComponentTest, TheStatesRunFromLoadingToTheNewObjectAndTheSelfDeletion)
{
    KYNChangelingBuildComponent& changeling = AddChangeling({3002, 3002, 3001});
    EXPECT_EQ(changeling.GetState(), KYNChangelingBuildComponent::kStateReady);
    ASSERT_TRUE(Transform({3002, 3005}));
    EXPECT_EQ(changeling.GetState(), KYNChangelingBuildComponent::kStateBrokenOff);
    EXPECT_EQ(ProbeOf(kChangeling).Count("hide 0"), 1u) << "the old model hides as its bricks take over";
    RunFrame(1.9f);
    EXPECT_EQ(changeling.GetState(), KYNChangelingBuildComponent::kStateBrokenOff);
    RunFrame(0.1f);
    EXPECT_EQ(changeling.GetState(), KYNChangelingBuildComponent::kStateWaitingAssembly);
    RunFrame(1.9f);
    EXPECT_EQ(changeling.GetState(), KYNChangelingBuildComponent::kStateWaitingAssembly);
    RunFrame(0.1f);
    EXPECT_EQ(changeling.GetState(), KYNChangelingBuildComponent::kStateAssembling);
    // The whole list is compared, so this also shows that the listener has heard nothing before
    // the end.
    EXPECT_EQ(heardLines, (std::vector<std::string>{"601 PlayAnimation generic-build"}));

    const size_t loadsBefore = resourceAnswers.loads.size();
    // The end of the fade-up is sent by hand; it is what moves the build from assembling to its
    // finish.
    GameMsgWrapper<NotifyFadeUpVisComplete> done(kChangeling);
    Send(done);
    ASSERT_EQ(resourceAnswers.loads.size(), loadsBefore + 1);
    EXPECT_EQ(resourceAnswers.loads.back().templateID, 40);
    // The listener must be told the very id under which the new object was requested.
    EXPECT_EQ(returned, resourceAnswers.loads.back().objectID);
    EXPECT_EQ(heardLines.back(), "602 ReturnChangelingBuildID");
    EXPECT_EQ(heardLines[1], "601 PlayAnimation tam_is_king");
    // The list is checked first because back() needs an entry. Only the last post is compared, so
    // other deletions may come before the changeling's own.
    ASSERT_FALSE(deletePosts.empty());
    EXPECT_EQ(deletePosts.back(), kChangeling);
    EXPECT_FLOAT_EQ(deletePriorities.back(), 1.0f);
}

TEST_F(ChangelingBuildComponentTest, ATransformOutsideTheReadyStateIsRefused)
{
    KYNChangelingBuildComponent& changeling = AddChangeling({3002});
    ASSERT_TRUE(Transform({3002}));
    GameMsgWrapper<TransformChangelingBuild> again(kChangeling);
    again.msg.newModelZIM = 41;
    // The handler is called directly, so the refusal checked here is its own return value and not
    // the result of sending through the world.
    EXPECT_FALSE(changeling.msgTransformChangelingBuild(again.msg));
    EXPECT_EQ(changeling.GetState(), KYNChangelingBuildComponent::kStateBrokenOff);
}

// With 50 percent and a maximum of 10, 20 bricks give 10, which is just allowed, so the share is
// 0.5. For 40 bricks the 20 are cut to 10, and 10 / 40 is 0.25. Without settings the share is 0,
// and with no bricks the plain percentage comes back.
TEST_F(ChangelingBuildComponentTest, TheBreakOffShareIsThePercentageAtMostTheCountOfTheBreakingBricks)
{
    KYNChangelingBuildComponent changeling(0, &table);
    struct Case
    {
        bool configured;
        uint32_t breaking;
        float share;
    };
    for (const Case c :
         {Case{true, 20, 0.5f}, Case{true, 40, 0.25f}, Case{false, 20, 0.0f}, Case{true, 0, 0.5f}})
    {
        // Cleared for each row, or the unconfigured one would still see the values of the rows
        // before it.
        settings.Clear();
        if (c.configured)
        {
            settings.SetInt32(u"SMASHABLES_BRICK_PERCENTAGE", 50);
            settings.SetInt32(u"SMASHABLES_MAX_BRICK_COUNT", 10);
        }
        EXPECT_FLOAT_EQ(changeling.CalculatePercentageToBreakOff(c.breaking), c.share) << c.breaking;
    }
}

// The first two new bricks of design 1 use up both old ones, so the third is added. Design 2 is on
// both sides but with material 5 against 6, so the old brick breaks off and the new one is added.
// Design 3 agrees in both values, which makes three pairs.
TEST_F(ChangelingBuildComponentTest, CounterpartsShareDesignAndFirstMaterialAndAnswerOnce)
{
    auto brick = [](int32_t design, int32_t material)
    {
        BrickInfo info;
        info.designID = design;
        info.materials = {material};
        return info;
    };
    const BrickInfoList oldBricks = {brick(1, 5), brick(1, 5), brick(2, 5), brick(3, 9)};
    const BrickInfoList newBricks = {brick(1, 5), brick(1, 5), brick(1, 5), brick(2, 6), brick(3, 9)};
    BrickInfoList kept, breakOff, matched, added;
    KYNChangelingBuildComponent::MatchBricks(oldBricks, newBricks, kept, breakOff, matched, added);
    EXPECT_EQ(matched.size(), 3u);
    EXPECT_EQ(kept.size(), 3u);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0].designID, 1) << "the third brick of design 1 finds no unused counterpart";
    EXPECT_EQ(added[1].materials.front(), 6);
    ASSERT_EQ(breakOff.size(), 1u);
    EXPECT_EQ(breakOff[0].designID, 2);
}

TEST_F(ChangelingBuildComponentTest, IdenticalModelsKeepEveryBrickAndAssembleTwoSecondsAfterTheDelay)
{
    KYNChangelingBuildComponent& changeling = AddChangeling({3002, 3001, 3002});
    // Counted after loading, so that the difference below holds only what the transformation
    // itself spawns.
    const size_t loadsBefore = resourceAnswers.loads.size();
    ASSERT_TRUE(Transform({3002, 3001, 3002}, kListener, kBuilder, 1.0f));
    EXPECT_TRUE(changeling.GetAddedBricks().empty());
    EXPECT_EQ(changeling.GetMatchedBricks().size(), 3u);
    EXPECT_EQ(resourceAnswers.loads.size(), loadsBefore + 3) << "only the kept bricks stand, at rest";
    RunFrame(1.0f);
    EXPECT_EQ(changeling.GetNewModel().GetBrickCount(), 3u) << "the standing bricks are handed over";
    EXPECT_EQ(changeling.GetNewModel().CountSpawnedBricks(), 3);
    // The delay of 1 s plus the fixed 2 s gives 3 s; the wait does not grow with the delay.
    EXPECT_FLOAT_EQ(changeling.GetAssembleTime(), 3.0f);
    RunFrame(2.0f);
    EXPECT_EQ(changeling.GetState(), KYNChangelingBuildComponent::kStateAssembling);
}

TEST_F(ChangelingBuildComponentTest, OnlyTheMaximumOfTheAddedBricksBounceTheOthersWaitForTheAssembly)
{
    settings.SetInt32(u"QUICKBUILD_MAX_BOUNCING_BRICKS", 5);
    KYNChangelingBuildComponent& changeling = AddChangeling({3001});
    // The single 3001 has its counterpart and stays, while the twelve 3002 have none and count as
    // added.
    ASSERT_TRUE(Transform({3001, 3002, 3002, 3002, 3002, 3002, 3002, 3002, 3002, 3002, 3002, 3002, 3002}));
    ASSERT_EQ(changeling.GetAddedBricks().size(), 12u);
    // Taken when the kept brick already stands, so the five loads that follow belong to the
    // bouncing bricks alone.
    const size_t loadsBefore = resourceAnswers.loads.size();
    RunFrame(2.0f);
    EXPECT_EQ(resourceAnswers.loads.size(), loadsBefore + 5);
    const BrickInfoList& bricks = changeling.GetNewModel().GetBrickList();
    ASSERT_EQ(bricks.size(), 13u);
    int bounced = 0;
    for (const BrickInfo& brick : bricks)
    {
        EXPECT_NE(brick.spawnedObject, 0u) << "every brick has its id";
        bounced += brick.spawned ? 1 : 0;
    }
    // The one kept brick and the five that bounce. The other seven already have an id but are not
    // spawned yet.
    EXPECT_EQ(bounced, 1 + 5);
    for (size_t i = loadsBefore; i < resourceAnswers.loads.size(); ++i)
    {
        const ResMgrLoadObjectMsg& load = resourceAnswers.loads[i];
        // Design 3002 gives 100000 + 3002 by the base world's answer.
        EXPECT_EQ(load.templateID, 103002);
        EXPECT_EQ(load.position.y, 0.0f) << "on the ground";
        // The rotation is a unit quaternion with the parts for y and w alone. A turn by the angle
        // a gives sin(a/2) and cos(a/2), whose squares add up to 1, so the check holds whatever
        // the angle.
        EXPECT_FLOAT_EQ(load.rotation[1] * load.rotation[1] + load.rotation[3] * load.rotation[3], 1.0f);
        EXPECT_EQ(load.rotation[0], 0.0f) << "a turn about the vertical";
        EXPECT_EQ(load.rotation[2], 0.0f) << "a turn about the vertical";
    }
}

TEST_F(ChangelingBuildComponentTest, WithoutListenerAndBuilderNobodyIsTold)
{
    AddChangeling({3002});
    // Both ids are 0 while the two characters still stand in the world, so a message sent to them
    // by mistake would show up in the list.
    ASSERT_TRUE(Transform({3002}, 0, 0));
    // Two frames of 2 s cover the delay and the wait, so the build is assembling when the end of
    // the fade-up arrives.
    RunFrame(2.0f);
    RunFrame(2.0f);
    GameMsgWrapper<NotifyFadeUpVisComplete> done(kChangeling);
    Send(done);
    EXPECT_TRUE(heardLines.empty());
    EXPECT_EQ(deletePosts.back(), kChangeling);
}
} // namespace
