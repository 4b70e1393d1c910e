// The exhibit's configuration and template, its group registry, the model it picks and shows on the
// pedestal or a bone, its proximity test and simple answers, and its editor attributes.
#include "ExhibitWorld.h"

#include "kyngame/components/world/ExhibitRegistry.h"
#include "kyngame/components/world/GameplayComponentCreators.h"
#include "kynlevel/QMControlManager.h"
#include "kynresmgr2/AxisAlignedBox.h"
#include "kynutil/KynRandom.h"

#include "gamemessages/DoNPCShowcaseModelSubmission.h"
#include "gamemessages/ExhibitGetInfo.h"
#include "gamemessages/ExhibitModelQueryResponse.h"
#include "gamemessages/ExhibitRequeryModels.h"
#include "gamemessages/GetInteraction.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/GetShowcaseModelReady.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/IsShowcaseDisplayPedestal.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/TimerDone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{
// Adjacent groups are told apart by name and exhibits by id. A query collects what the other
// members of the group show, 0 for a member showing nothing, into a sorted list without repeats,
// and drops whatever the asking exhibit shows itself.
TEST(ExhibitRegistryTest, OthersModelsAreDistinctSortedAndNeverTheOwnOne)
{
    ExhibitRegistry registry;
    registry.Register(u"", 1);
    registry.Register(u"battle", 0);
    EXPECT_TRUE(registry.GetOtherDisplayedModels(u"", 1).empty()) << "no empty names or ids";
    for (const KYNOBJID exhibit : {1, 2, 3, 4})
    {
        registry.Register(u"battle", exhibit);
    }
    // Exhibits 1 and 3 both show 40, so the list for 1 loses 40 altogether: of 90, 40 and 0 it
    // keeps {0, 90}.
    registry.SetDisplayedModel(u"battle", 1, 40);
    registry.SetDisplayedModel(u"battle", 2, 90);
    registry.SetDisplayedModel(u"battle", 3, 40);
    // Exhibit 9 was not registered, so its 70 must turn up in neither list below; showing a model
    // does not register an exhibit.
    registry.SetDisplayedModel(u"battle", 9, 70);
    EXPECT_EQ(registry.GetOtherDisplayedModels(u"battle", 1), (std::vector<KYNOBJID>{0, 90}))
        << "exhibit 4 shows nothing; exhibit 3 shows the own model";
    // Asked from exhibit 4, whose own model is 0, the same group gives 40, 90 and 40 again, which
    // merge into {40, 90}.
    EXPECT_EQ(registry.GetOtherDisplayedModels(u"battle", 4), (std::vector<KYNOBJID>{40, 90}));
    EXPECT_TRUE(registry.GetOtherDisplayedModels(u"other", 1).empty());
    // Members leave one at a time, and the group has to outlive the first three so that exhibit 4
    // is still found in it.
    for (const KYNOBJID exhibit : {1, 2, 3})
    {
        registry.Unregister(u"battle", exhibit);
    }
    EXPECT_TRUE(registry.IsRegistered(u"battle", 4));
    registry.Unregister(u"battle", 4);
    EXPECT_FALSE(registry.IsRegistered(u"battle", 4));
}

// Lowest means the smallest y, so only x and z are averaged: (-2 + 6) / 2 = 2 and (4 + 8) / 2 = 6,
// while y stays at the minimum, 1.
TEST(AxisAlignedBoxTest, TheBottomCentreIsTheMiddleOfTheLowestFace)
{
    AxisAlignedBox box;
    box.minPoint = NiPoint3(-2.0f, 1.0f, 4.0f);
    box.maxPoint = NiPoint3(6.0f, 9.0f, 8.0f);
    const NiPoint3 bottom = box.GetBottomCenter();
    EXPECT_EQ(bottom.x, 2.0f);
    EXPECT_EQ(bottom.y, 1.0f);
    EXPECT_EQ(bottom.z, 6.0f);
}

// Adds to the shared world the two notes that the bone case's handlers write and read. Those
// handlers capture the fixture, so its destructor has to delete the objects itself: by the time
// the base destructor runs, these members are already gone.
class ExhibitComponentTest : public ExhibitWorld
{
protected:
    // The objects go while the case's own notes are still there.
    ~ExhibitComponentTest() override { DeleteAllObjects(); }

    // Ids whose deletion was asked for while the answer to DeleteObjectMsg is replaced; being a
    // set, it shows which ids were asked for but not how often.
    std::set<KYNOBJID> deleted;
    // Read afresh at every GetShowcaseModelReady, so setting it in mid-case changes the answer of
    // both model objects at once.
    bool drawn = false;
};

// Loads one component directly to see the text limits, then adds one exhibit with a template row
// and one without, to compare row values with defaults.
TEST_F(ExhibitComponentTest, TheConfigurationAndTheTemplateRowAreTakenWithTheirLimits)
{
    // The name and the description are each one character over their limit, 33 for 32 and 251 for
    // 250, and lose the last one; the brick list is exactly 250 long and stays whole.
    KynNameValue config = Config(std::u16string(33, u'n').c_str());
    config.SetWString(u"exhibit_instance_description", std::u16string(251, u'd'));
    config.SetWString(u"exhibit_must_use_brick_zims", std::u16string(250, u'1'));
    // This component is not added to the world; it only parses the configuration. A false result
    // therefore doesn't mean that nothing was stored, and callers must not treat it as a rollback.
    KYNExhibitComponent loose(5, &table);
    EXPECT_FALSE(loose.LoadConfigData(config)) << "keys are missing; what is there is taken all the same";
    EXPECT_EQ(loose.GetInstanceName().size(), 32u);
    EXPECT_EQ(loose.GetDescription().size(), 250u);
    EXPECT_EQ(loose.GetRequiredBricks().size(), 250u);
    EXPECT_EQ(loose.GetResetTime(), 90u);

    // The largest size and the offset come from the template row. The width 8.1 returns in the
    // cases below as the proximity allowance and as the extra interaction radius.
    KYNExhibitComponent& exhibit = AddExhibit(kPedestal, config);
    EXPECT_FLOAT_EQ(exhibit.GetLargestModelSize().x, 8.1f);
    EXPECT_FLOAT_EQ(exhibit.GetLargestModelSize().y, 16.1f);
    EXPECT_FLOAT_EQ(exhibit.GetLargestModelSize().z, 3.7f);
    EXPECT_EQ(exhibit.GetModelOffset().y, 2.0f);

    // Component 6 has no row, so the size stays 0 and the y offset is 5 instead of the row's 2;
    // the log names the object's template and the component id.
    KYNExhibitComponent& bare = AddExhibit(703, Config(u"bare"), 6, 703);
    EXPECT_EQ(bare.GetLargestModelSize().x, 0.0f);
    EXPECT_EQ(bare.GetModelOffset().y, 5.0f) << "no row: the default offset";
    EXPECT_TRUE(
        LogCapture::Get().Contains(u"Object ZIM 703 couldn't find ExhibitComponent 6 in database", 4));

    GameMsgWrapper<HasComponentType> has(kPedestal);
    has.msg.iComponent = 10;
    Send(has);
    EXPECT_TRUE(has.msg.bHasComponent) << "a spawner's answer";
    has.msg.iComponent = 32;
    // The wrapper is used twice, and the true from the first answer has to be cleared or an
    // unanswered question would look like a yes.
    has.msg.bHasComponent = false;
    Send(has);
    EXPECT_FALSE(has.msg.bHasComponent) << "its own type is left unanswered, as the spawner answers";
}

// An exhibit without an instance name belongs to no group: it isn't registered, and it listens
// neither for the server's answer nor for the refresh timer.
TEST_F(ExhibitComponentTest, WithoutAnInstanceNameItOnlyAsksForItsModel)
{
    KynNameValue config = Config(u"");
    KYNExhibitComponent& exhibit = AddExhibit(kPedestal, config);
    EXPECT_FALSE(exhibit.IsMessageRegistered(ExhibitModelQueryResponse::kID));
    EXPECT_FALSE(exhibit.IsMessageRegistered(TimerDone::kID));
    EXPECT_FALSE(ExhibitRegistry::Get().IsRegistered(u"", kPedestal));
    // Two frames are run because the query goes out from the frame update; the second shows that
    // it isn't repeated.
    RunFrame(0.016f);
    RunFrame(0.016f);
    EXPECT_EQ(TakeServer(), std::vector<std::string>{"ExhibitQueryCurrentModel"}) << "once";
    Respond(kPedestal, {{}, {}, {}, {}, {11}});
    EXPECT_EQ(exhibit.GetModelObject(), 0u) << "it does not hear the answer";
}

// Predicts each choice from the same random sequence the component will use, then compares. The
// order of the draws is thus part of what is checked: the first picks the group, the second the
// model inside it.
TEST_F(ExhibitComponentTest, TheChoiceFollowsTheWeightsAndLeavesOutWhatOthersShowAndOwnModelsWhileVoting)
{
    KYNExhibitComponent& exhibit = AddExhibit(kPedestal, Config(u"battle"));
    // The third group is empty, so it adds no weight to the total and is missing from the lists
    // that the prediction walks.
    const std::vector<std::vector<KYNOBJID>> groups = {{1}, {21, 22}, {}, {41}, {51, 52, 53}};
    Respond(kPedestal, groups);
    // The weights of the groups present: 1.0, 0.7, 0.5 and 0.2.
    const float sums[] = {1.0f, 1.7f, 2.2f, 2.4f};
    const std::vector<KYNOBJID>* lists[] = {&groups[0], &groups[1], &groups[3], &groups[4]};
    std::set<KYNOBJID> seen;
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        KynRandom::Get().Seed(seed);
        // Scales a 32-bit draw by 1 / 2^32 into the range from 0 up to but not including 1, then
        // by the total weight. A draw of 2147483648 gives 1.2, which passes the sum 1.0 and stops
        // at 1.7, the group of 21 and 22.
        const double threshold = KynRandom::Get().Draw() * (1.0 / 4294967296.0) * 2.4f;
        const uint32_t second = KynRandom::Get().Draw();
        size_t group = 0;
        // The threshold stays below the last sum, 2.4, so the index can't run past the end. A
        // threshold equal to a sum still belongs to that group.
        while (sums[group] < threshold)
        {
            ++group;
        }
        // The second draw is reduced modulo the size of the group, so an odd draw in the group
        // {21, 22} picks 22.
        const KYNOBJID expected = (*lists[group])[second % lists[group]->size()];
        // The prediction has used up two draws; seeding again puts the generator back so that
        // ChooseModel sees the same two.
        KynRandom::Get().Seed(seed);
        exhibit.ChooseModel();
        ASSERT_NE(exhibit.GetChosenModel(), nullptr);
        EXPECT_EQ(exhibit.GetChosenModel()->id, expected) << "seed " << seed;
        seen.insert(expected);
    }
    // Five different ids can't come from one group, as the largest has three models.
    EXPECT_GE(seen.size(), 5u) << "the seeds reach several groups";

    // With voting on, the player's own 1 and 2 are left out in spite of the highest weight, so 51
    // is the only candidate whatever the seed.
    KynNameValue voting = Config(u"vote");
    voting.SetBool(u"exhibit_voting_allowed", true);
    KYNExhibitComponent& ballot = AddExhibit(710, voting);
    Respond(710, {{1, 2}, {}, {}, {}, {51}});
    for (uint32_t seed = 1; seed <= 20; ++seed)
    {
        KynRandom::Get().Seed(seed);
        ballot.ChooseModel();
        ASSERT_NE(ballot.GetChosenModel(), nullptr);
        EXPECT_EQ(ballot.GetChosenModel()->id, 51u) << "never the player's own while voting";
    }
}

// Models shown by the others of a group are no candidates. With 51 as the only model, whoever is
// answered first gets it and the other is left with no choice and no object.
TEST_F(ExhibitComponentTest, TwoPedestalsOfOneGroupDoNotShowTheSameModel)
{
    KYNExhibitComponent& first = AddExhibit(kPedestal, Config(u"battle"));
    KYNExhibitComponent& second = AddExhibit(711, Config(u"battle"));
    // The order of the two answers decides the outcome: the first exhibit must have recorded 51 in
    // the registry before the second one chooses.
    Respond(kPedestal, {{}, {}, {}, {}, {51}});
    Respond(711, {{}, {}, {}, {}, {51}});
    EXPECT_EQ(first.GetModelObject(), kFirstModelObject);
    EXPECT_EQ(second.GetModelObject(), 0u);
    EXPECT_EQ(second.GetChosenModel(), nullptr);
    EXPECT_EQ(ExhibitRegistry::Get().GetOtherDisplayedModels(u"battle", 711), std::vector<KYNOBJID>{51});
    EXPECT_EQ(timers, (std::vector<float>{90.0f, 90.0f})) << "both refresh, the second to try again";
}

// Follows one model from the answer through the load message to a refresh and its removal, with
// the placement worked out by hand.
TEST_F(ExhibitComponentTest, TheModelStandsOnTheTurnedPedestalAndAnEmptyAnswerTakesItAway)
{
    Pedestal& pedestal = pedestals[kPedestal];
    pedestal.position = NiPoint3(10.0f, 0.0f, 0.0f);
    // A quarter turn about y.
    pedestal.rotation[0] = std::sqrt(0.5f);
    pedestal.rotation[2] = std::sqrt(0.5f);
    KYNExhibitComponent& exhibit = AddExhibit(kPedestal, Config(u"battle"));
    Respond(kPedestal, {{}, {}, {}, {}, {51}});
    ASSERT_EQ(loads.size(), 1u);
    const ResMgrLoadObjectMsg& load = loads[0];
    EXPECT_EQ(load.objectID, kFirstModelObject);
    EXPECT_EQ(load.spawnerID, kPedestal);
    EXPECT_EQ(load.templateID, 14);
    // The offset (1, 2, 0) less the bounds' bottom centre (0, 1, 0), turned: (0, 1, -1) from the pedestal.
    EXPECT_NEAR(load.position.x, 10.0f, 1e-5f);
    EXPECT_NEAR(load.position.y, 1.0f, 1e-5f);
    EXPECT_NEAR(load.position.z, -1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(load.rotation[1], std::sqrt(0.5f)) << "the pedestal's rotation, x y z w";
    EXPECT_FLOAT_EQ(load.rotation[3], std::sqrt(0.5f));
    EXPECT_EQ(load.scale, 1.0f);
    EXPECT_TRUE(load.configData.GetBool(u"bObjectOnExhibit"));
    EXPECT_TRUE(load.configData.GetBool(u"isPickable"));
    // The subkey carries the id of the chosen model, while objectID is the id of the newly made
    // object that shows it.
    EXPECT_EQ(load.configData.GetUInt64(u"subkey"), 51u);
    EXPECT_EQ(timers, std::vector<float>{90.0f});

    // The refresh chooses again from the answer already held, without a new one from the server.
    // The model this exhibit shows itself is no obstacle, so 51 is chosen once more, and a second
    // timer is armed.
    GameMsgWrapper<TimerDone> refresh(kPedestal);
    refresh.msg.name = u"_showcaseRefresh";
    EXPECT_TRUE(Send(refresh));
    EXPECT_EQ(exhibit.GetModelObject(), kFirstModelObject + 1) << "a fresh choice, a fresh object";
    // Timers of other names are reported as not handled, so the exhibit reacts to its own refresh
    // alone.
    refresh.msg.name = u"other";
    EXPECT_FALSE(Send(refresh));

    // An answer without models clears the shown object. The two timers counted are those of the
    // first answer and of the refresh.
    Respond(kPedestal, {});
    EXPECT_EQ(exhibit.GetModelObject(), 0u);
    EXPECT_EQ(timers.size(), 2u) << "an empty answer arms no timer";
}

// Attaching is tried repeatedly and has to wait until the model reports itself drawn. After a
// refresh the old model must come off the bone before the new one goes on.
TEST_F(ExhibitComponentTest, AnAnimatedPedestalHangsItsModelOnTheBoneOnceItIsDrawn)
{
    // Static storage keeps the addresses handed to Enter valid until the fixture's destructor
    // deletes the objects, after this body has ended.
    static const GetShowcaseModelReady ready;
    static const GetNode node;
    // Deletions are noted and the model objects kept, so that the old one still has its node.
    iface.answers[DeleteObjectMsg::kID] = [this](BaseMessage& message)
    {
        deleted.insert(static_cast<DeleteObjectMsg&>(message).objectID);
        return true;
    };
    // Both objects are entered beforehand under the ids the exhibit will hand out, 5000 and 5001,
    // so that its questions about readiness and node find someone to answer.
    for (const KYNOBJID model : {kFirstModelObject, kFirstModelObject + 1})
    {
        Enter(model, "model", {&ready, &node});
        components[model]->onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            if (message.messageID == GetShowcaseModelReady::kID)
            {
                static_cast<GetShowcaseModelReady&>(message).isRenderInit = drawn;
            }
            else
            {
                static_cast<GetNode&>(message).rnode = new NiNode();
            }
            return true;
        };
    }
    KynNameValue config = Config(u"battle");
    config.SetBool(u"exhibit_is_animated_pedestal", true);
    // Bone index 1 is the one attached under the name special_l in the lines expected below.
    config.SetUInt32(u"exhibit_animated_ped_active_bone", 1u);
    KYNExhibitComponent& exhibit = AddExhibit(kPedestal, config);
    Respond(kPedestal, {{}, {}, {}, {}, {51}});
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].position.y, 0.0f) << "placed by the bone, not by the pedestal";
    std::vector<std::string>& heard = pedestals[kPedestal].heard;
    // Called by hand in place of a frame, so each step can be looked at by itself.
    exhibit.AttachModelToPedestalBone();
    EXPECT_TRUE(heard.empty()) << "not drawn yet";
    drawn = true;
    exhibit.AttachModelToPedestalBone();
    EXPECT_EQ(heard, std::vector<std::string>{"attach 5000 special_l"});
    EXPECT_TRUE(exhibit.IsAttachedToBone());

    // The next frame takes the model as the bone's own and hangs it again; from then on it stays.
    exhibit.AttachModelToPedestalBone();
    exhibit.AttachModelToPedestalBone();
    EXPECT_EQ(heard, (std::vector<std::string>{"attach 5000 special_l", "attach 5000 special_l"}));

    GameMsgWrapper<TimerDone> refresh(kPedestal);
    refresh.msg.name = u"_showcaseRefresh";
    Send(refresh);
    EXPECT_EQ(deleted, std::set<KYNOBJID>{5000});
    // Emptied so that the next comparison shows only the exchange, and with it the order of
    // detaching and attaching.
    heard.clear();
    exhibit.AttachModelToPedestalBone();
    EXPECT_EQ(heard, (std::vector<std::string>{"detach 5000 special_l", "attach 5001 special_l"}));
    EXPECT_EQ(exhibit.GetActiveBone(), 1u);
}

// The check compares squared distances: the reach is squared and the allowance is added to that
// square, not to the reach itself.
TEST_F(ExhibitComponentTest, ThePlayerIsNearWithinReachPlusTheWidthOrReachPlusFiftyOfTheGiver)
{
    KYNExhibitComponent& exhibit = AddExhibit(kPedestal, Config(u"battle"));
    // Reach 10 (the template's interaction distance): 100 + 8.1 against the squared distance.
    struct Case
    {
        NiPoint3 player;
        bool near;
    };
    // The limit is 108.1. Two metres aside gives 100 + 4 = 104 and is near, three gives 100 + 9 =
    // 109 and is not; the last position gives 100.
    for (const Case& c : {Case{NiPoint3(10.0f, 0.0f, 2.0f), true}, Case{NiPoint3(10.0f, 0.0f, 3.0f), false},
                          Case{NiPoint3(0.0f, 10.0f, 0.0f), true}})
    {
        playerPosition = c.player;
        EXPECT_EQ(exhibit.proximityOK(), c.near) << c.player.x << "," << c.player.z;
    }
    // At a giver's request, the distance to the giver counts, with 50 in place of the width.
    static const ::GetPosition position;
    Enter(900, "giver", {&position});
    components[900]->onHandle = [](TestComponent&, GameMessageBase& message)
    {
        static_cast<::GetPosition&>(message).pos = NiPoint3(50.0f, 0.0f, 0.0f);
        return true;
    };
    // Stores the giver in the exhibit; from here on, proximity is measured to that object's
    // position.
    GameMsgWrapper<DoNPCShowcaseModelSubmission> request(kPedestal);
    request.msg.npcObjID = 900;
    request.msg.missionID = 5;
    request.msg.blueprintObjID = 0;
    EXPECT_TRUE(Send(request));
    EXPECT_EQ(exhibit.GetMissionNPC(), 900u);
    // The limit is now 100 + 50 = 150. Ten away in x, the player is near at z 7 with 149 and not
    // at z 8 with 164. Measured to the pedestal, both would be far outside.
    for (const Case& c : {Case{NiPoint3(40.0f, 0.0f, 7.0f), true}, Case{NiPoint3(40.0f, 0.0f, 8.0f), false}})
    {
        playerPosition = c.player;
        EXPECT_EQ(exhibit.proximityOK(), c.near) << c.player.z;
    }
    SetControlledObject(0);
    // Standing exactly on the giver makes the distance 0, so only the missing controlled object
    // can cause the refusal.
    playerPosition = NiPoint3(50.0f, 0.0f, 0.0f);
    EXPECT_FALSE(exhibit.proximityOK()) << "nobody controlled";
}

// Checks the questions an exhibit answers from its own settings, with fields filled in beforehand
// where the handler's restraint matters.
TEST_F(ExhibitComponentTest, TheSimpleAnswers)
{
    AddExhibit(kPedestal, Config(u"battle"));
    GameMsgWrapper<ExhibitGetInfo> info(kPedestal);
    info.msg.blueprintID = 51;
    // Set to true before sending, because the exhibit doesn't judge this field and must hand it
    // back as it came.
    info.msg.hasEnoughImagination = true;
    EXPECT_TRUE(Send(info));
    EXPECT_EQ(info.msg.price, 5) << "90 seconds cost 5";
    EXPECT_EQ(info.msg.displayTime, 90);
    EXPECT_EQ(info.msg.minutesToWait, 90);
    EXPECT_EQ(info.msg.reputationPerVote, 7) << "the world's 7.9, cut";
    EXPECT_TRUE(info.msg.hasEnoughCoins);
    EXPECT_FALSE(info.msg.modelIsTooLarge);
    EXPECT_TRUE(info.msg.hasEnoughImagination) << "left alone";
    // The wrapper still holds the price 5, so the 0 expected next must have been written by the
    // handler.
    info.msg.blueprintID = 0;
    Send(info);
    EXPECT_EQ(info.msg.price, 0) << "nothing to show costs nothing";

    GameMsgWrapper<GetPriorityPickListType> pick(kPedestal);
    // Starts below the exhibit's own priority of 0.4, so the exhibit's pick type takes over and
    // the priority is raised.
    pick.msg.fCurrentPickTypePriority = 0.3f;
    Send(pick);
    EXPECT_EQ(pick.msg.ePickType, 16);
    EXPECT_FLOAT_EQ(pick.msg.fCurrentPickTypePriority, 0.4f);
    GameMsgWrapper<GetInteraction> interaction(kPedestal);
    Send(interaction);
    EXPECT_EQ(interaction.msg.type, InteractionType::EXHIBIT);
    EXPECT_FLOAT_EQ(interaction.msg.additionalInteractionRadius, 8.1f);
    GameMsgWrapper<IsShowcaseDisplayPedestal> showcase(kPedestal);
    Send(showcase);
    EXPECT_TRUE(showcase.msg.isShowcase);

    // Takes out what was sent before, leaving only the query caused by the message below. No frame
    // is run in between.
    TakeServer();
    GameMsgWrapper<ExhibitRequeryModels> requery(kPedestal);
    EXPECT_TRUE(Send(requery));
    EXPECT_EQ(TakeServer(), std::vector<std::string>{"ExhibitQueryCurrentModel"})
        << "its model is asked again";
}

// Covers an exhibit set up in the editor: it stays inactive, takes edits through attribute pushes
// within limits, and offers attributes and control rows together with the spawner's.
TEST_F(ExhibitComponentTest, TheEditorTakesResetTimesFromHalfAMinuteToHalfAnHour)
{
    RecordingInterface editorLevel(KYN_INTERFACE_LEVEL);
    editorLevel.answer = true;
    // The level interface has to be registered while the exhibit is added, as that is when it
    // finds out about the editor. It can go straight afterwards: the exhibit remains in its editor
    // state.
    GetKYNInterfaceTable().RegisterInterface(&editorLevel);
    KYNExhibitComponent& exhibit = AddExhibit(kPedestal, Config(u"battle"));
    GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_LEVEL);
    EXPECT_FALSE(exhibit.IsActive()) << "no frames in the editor";
    EXPECT_FALSE(exhibit.IsMessageRegistered(ExhibitModelQueryResponse::kID));
    // The pushes build on each other, since a refused value leaves the previous one: 29 keeps 90,
    // 30 is taken, 1801 keeps 30, 1800 is taken. Both ends of the range are included.
    for (const auto& [pushed, kept] :
         std::vector<std::pair<uint32_t, uint32_t>>{{29, 90}, {30, 30}, {1801, 30}, {1800, 1800}})
    {
        GameMsgWrapper<QMAttributesPush> push(kPedestal);
        push.msg.attributes.SetUInt32(u"exhibit_reset_time", pushed);
        Send(push);
        EXPECT_EQ(exhibit.GetResetTime(), kept) << pushed;
    }
    GameMsgWrapper<QMAttributesPush> animated(kPedestal);
    animated.msg.attributes.SetBool(u"exhibit_is_animated_pedestal", true);
    animated.msg.attributes.SetWString(u"exhibit_instance_description", std::u16string(300, u'x'));
    animated.msg.attributes.SetFloat(u"radius", 4.0f);
    Send(animated);
    // Switching the animated flag changes which rows the editor has to show, so the push asks for
    // them to be built anew.
    EXPECT_TRUE(animated.msg.needsControlRefresh);
    EXPECT_EQ(exhibit.GetDescription().size(), 250u);
    EXPECT_EQ(exhibit.GetSpawnRadius(), 4.0f) << "the spawner's push follows";

    GameMsgWrapper<QMAttributesPull> copy(kPedestal);
    copy.msg.pullType = QMPullType::COPY;
    Send(copy);
    // Instance names are left out of a copy, while the spawner's radius is still copied; the
    // default pull below does include the name.
    EXPECT_FALSE(copy.msg.attributes.HasKey(u"exhibit_instance_name")) << "a copy gets no instance name";
    EXPECT_TRUE(copy.msg.attributes.HasKey(u"radius"));
    GameMsgWrapper<QMAttributesPull> save(kPedestal);
    Send(save);
    EXPECT_EQ(save.msg.attributes.GetWString(u"exhibit_instance_name"), u"battle");

    // The caller supplies the manager and the message only points to it. The twenty Showcase rows
    // depend on the animated flag pushed above.
    QMControlManager controls;
    GameMsgWrapper<QMControlsPull> rows(kPedestal);
    rows.msg.controls = &controls;
    Send(rows);
    EXPECT_EQ(controls.GetGroups().at(u"Showcase").size(), 20u) << "the bone row for an animated pedestal";
    EXPECT_EQ(controls.GetGroups().count(u"Spawner"), 1u);
}
// Neither a bone index from the configuration nor a count from the server is believed: the index
// falls back to 0 with a log line, the counts stop at the end of the list.
TEST_F(ExhibitComponentTest, CountsBeyondTheListAndBonesBeyondTheThreeAreRefused)
{
    KynNameValue config = Config(u"battle");
    config.SetUInt32(u"exhibit_animated_ped_active_bone", 7u);
    KYNExhibitComponent& exhibit = AddExhibit(kPedestal, config);
    EXPECT_EQ(exhibit.GetActiveBone(), 0u);
    EXPECT_TRUE(LogCapture::Get().Contains(u"bone index 7", 3));
    // The server's counts name six models of a list of two: the groups take what the list has, in order.
    GameMsgWrapper<ExhibitModelQueryResponse> response(kPedestal);
    // The first count takes model 1. The second asks for five, but only 21 remains, so that group
    // ends up with one model.
    response.msg.numModelsMine = 1;
    response.msg.numModelsBFF = 5;
    response.msg.models = {Model(1), Model(21)};
    Send(response);
    // Several seeds are tried so that both groups can be drawn; whichever is picked has to be one
    // of the two real models.
    for (uint32_t seed = 1; seed <= 10; ++seed)
    {
        KynRandom::Get().Seed(seed);
        exhibit.ChooseModel();
        ASSERT_NE(exhibit.GetChosenModel(), nullptr);
        EXPECT_TRUE(exhibit.GetChosenModel()->id == 1 || exhibit.GetChosenModel()->id == 21);
    }
}
} // namespace
