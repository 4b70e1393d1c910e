/*
 * Tests two building components inside a simulated brick world: one turns a player model's id into
 * a file request and a brick list, the other spawns a template's bricks as build progress grows.
 * Each fixture puts its component on a game object, drives it with game messages and answers its
 * file requests by hand through resourceAnswers, so a case decides when a load ends and with what
 * data. Results are read back from the component, from messages recorded on the way out, or from
 * the spawned brick objects. A file has to be answered before its bricks can be counted or
 * spawned.
 */
#include "BrickWorld.h"

#include "kyngame/components/building/BrickVisualizationArc.h"
#include "kyngame/components/building/KYNB3BehaviorsComponent.h"
#include "kyngame/components/building/KYNModelBuilderComponent.h"

#include "kyngame/KYNGetUserModelFileNamesMsg.h"
#include "kyngame/NetworkSendGameMessageMsg.h"
#include "kynlevel/LevelIsQMActiveMsg.h"
#include "kynlevel/QMControlManager.h"
#include "kynutil/GFxValue.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/BricksLoaded.h"
#include "gamemessages/ControlBehaviors.h"
#include "gamemessages/GetModelZIM.h"
#include "gamemessages/GetPropertyBudgetInfo.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/SetDestroyableModelBricks.h"
#include "gamemessages/SetModelToBuild.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/SpawnModelBricks.h"
#include "gamemessages/UseItemOnClient.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{
constexpr KYNOBJID kModel = 520;
constexpr KYNOBJID kBuilder = 530;

// Builds model text with one line per brick, brick i sitting at (i, i, 0). Row(2) therefore gives
// bricks at (0, 0, 0) and (1, 1, 0), which the placement case relies on.
std::string Row(int bricks)
{
    std::string model;
    for (int i = 0; i < bricks; ++i)
    {
        model += "3002 " + std::to_string(i) + " " + std::to_string(i) + " 0\n";
    }
    return model;
}

// The behaviours of a player-built model on the brick world; the game-object interface names the model's
// files when a case lets it.
class B3BehaviorsTest : public BrickWorld
{
protected:
    B3BehaviorsTest()
    {
        // Outgoing traffic is caught here. The two id checks come before the casts because each
        // cast is valid only for that message type; other messages are ignored.
        network.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID != NetworkSendGameMessageMsg::kID)
            {
                return;
            }
            const GameMessageBase* sentMessage = static_cast<NetworkSendGameMessageMsg&>(message).message;
            if (sentMessage->messageID == ControlBehaviors::kID)
            {
                const auto& control = static_cast<const ControlBehaviors&>(*sentMessage);
                const GFxValue* zim = control.args.FindMember("BehaviorItemZIM");
                // The number goes through std::to_string as a floating-point value, so 8123 is
                // recorded as "8123.000000". A "-" marks a command sent without the member.
                controls.push_back(control.command + " " +
                                   (zim != nullptr ? std::to_string(zim->GetNumber()) : "-"));
            }
        };
    }
    void NameFiles()
    {
        // Returning true reports the names as supplied. For model 99 the file becomes
        // "user/99.lxfml", the path the cases look up afterwards.
        iface.answers[KYNGetUserModelFileNamesMsg::kID] = [](BaseMessage& message)
        {
            auto& names = static_cast<KYNGetUserModelFileNamesMsg&>(message);
            names.modelFile = u"user/" + StringToWString(std::to_string(names.modelID)) + u".lxfml";
            return true;
        };
    }
    // Puts the component under test on object kModel. An id of 0 leaves "subkey" out of the config
    // altogether. The returned reference stays valid after the moves, because only the owning
    // pointer changes hands, and it ends with the object.
    KYNB3BehaviorsComponent& Model(uint64_t modelID, bool noDynamic = false)
    {
        auto object = Make(kModel, 0, 40);
        auto owned = std::make_unique<KYNB3BehaviorsComponent>(42, &table);
        KYNB3BehaviorsComponent& behaviors = *owned;
        KynNameValue config;
        if (modelID != 0)
        {
            config.SetUInt64(u"subkey", modelID);
        }
        config.SetBool(u"b3b_noDynamic", noDynamic);
        // The config is loaded before the component is started, so the model id and the dynamic
        // flag are already known at start.
        behaviors.LoadConfigData(config);
        model = object.get();
        static const SetDestroyableModelBricks bricks;
        TestComponent& destroyable = AddComponent(*object, "destroyable");
        destroyable.Listen(bricks);
        destroyable.onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            brickLists.push_back(static_cast<SetDestroyableModelBricks&>(message).bricks->size());
            return true;
        };
        object->AddComponent(std::move(owned));
        object->StartComponent(&behaviors);
        Enter(std::move(object));
        return behaviors;
    }

    // Not owned: the object is handed to the world by Enter, so this pointer is stale after
    // DeleteAllObjects until Model runs again.
    KYNGameObject* model = nullptr;
    // One entry per message, so {3} means a single message carrying three bricks, not three
    // messages.
    std::vector<size_t> brickLists;
    std::vector<std::string> controls;
};

TEST_F(B3BehaviorsTest, TheModelFileGivesTheDestroyableItsBricksWhileHoldingTheObject)
{
    NameFiles();
    KYNB3BehaviorsComponent& behaviors = Model(99);
    // This has to be an ASSERT, as the next line dereferences the first pending request and needs
    // one to exist.
    ASSERT_EQ(resourceAnswers.paths, std::vector<std::string>{"user/99.lxfml"});
    const ResMgrRequestResourceMsg& request = resourceAnswers.pending.begin()->second;
    EXPECT_EQ(request.resourceKind, ResMgrRequestResourceMsg::kKindUserFile);
    // One load hold is kept while the file is pending; it drops to 0 once the answer arrives, and
    // the request id goes back to -1.
    EXPECT_EQ(model->GetLoadHolds(), 1);
    EXPECT_EQ(behaviors.GetRequestID(), resourceAnswers.HandleOf("user/99.lxfml"));
    ASSERT_TRUE(resourceAnswers.Complete(resourceAnswers.HandleOf("user/99.lxfml"), Row(3)));
    EXPECT_EQ(brickLists, std::vector<size_t>{3});
    EXPECT_EQ(model->GetLoadHolds(), 0);
    EXPECT_EQ(behaviors.GetRequestID(), -1);
}

TEST_F(B3BehaviorsTest, NoModelIdNoNamesOrNoDataStillEndTheHold)
{
    NameFiles();
    Model(0);
    EXPECT_TRUE(resourceAnswers.paths.empty());
    // The next Model call uses the same object id, so the previous object is removed first.
    DeleteAllObjects();

    // Replaces the earlier answer with one that fails, so the id is known but no file name is, and
    // nothing may be requested.
    iface.answers[KYNGetUserModelFileNamesMsg::kID] = [](BaseMessage&) { return false; };
    Model(99);
    EXPECT_TRUE(resourceAnswers.paths.empty());
    EXPECT_EQ(model->GetLoadHolds(), 0);
    DeleteAllObjects();

    NameFiles();
    Model(98);
    ASSERT_TRUE(resourceAnswers.CompleteMissing(resourceAnswers.HandleOf("user/98.lxfml")));
    EXPECT_EQ(model->GetLoadHolds(), 0);
    // The list gathers over the whole case, so being empty here shows that none of the three
    // models sent bricks.
    EXPECT_TRUE(brickLists.empty());
}

TEST_F(B3BehaviorsTest, DestroyingTheModelWhileItsFileLoadsCancelsTheRequest)
{
    NameFiles();
    Model(99);
    // The handle is read before the deletion, while the request is still pending and can be looked
    // up by path.
    const int32_t handle = resourceAnswers.HandleOf("user/99.lxfml");
    DeleteAllObjects();
    EXPECT_EQ(resourceAnswers.cancelled, std::vector<int32_t>{handle});
    EXPECT_TRUE(resourceAnswers.pending.empty());
}

TEST_F(B3BehaviorsTest, OnlyABehaviourItemIsForwardedAndTheBudgetCountsTheReplica)
{
    Model(0);
    // Type 7 is the one that is handled and forwarded. Types 3 and 0 must be refused, which leaves
    // exactly one recorded command after three uses.
    for (const uint32_t type : {7u, 3u, 0u})
    {
        GameMsgWrapper<UseItemOnClient> use(kModel);
        use.msg.itemType = type;
        use.msg.itemZIM = 8123;
        EXPECT_EQ(Send(use), type == 7) << type;
    }
    EXPECT_EQ(controls, std::vector<std::string>{"add 8123.000000"});

    KYNB3BehaviorsComponent* behaviors = FindComponent<KYNB3BehaviorsComponent>(kModel);
    // The replica data is a changed flag followed by a count. The first stream sets the count to
    // 5; the second carries 9 behind a false flag, so the budget must still report 5.
    BitStream changed;
    changed.Write(true);
    changed.Write(int32_t{5});
    behaviors->Unserialize(changed, false);
    BitStream unchanged;
    unchanged.Write(false);
    unchanged.Write(int32_t{9});
    behaviors->Unserialize(unchanged, false);
    GameMsgWrapper<GetPropertyBudgetInfo> budget(kModel);
    Send(budget);
    EXPECT_EQ(budget.msg.behaviorCount, 5u);
}

// The world editor is on while the case runs: the process's level interface says so.
class B3BehaviorsEditorTest : public B3BehaviorsTest
{
protected:
    B3BehaviorsEditorTest()
    {
        editorLevel.Answer<LevelIsQMActiveMsg>([](LevelIsQMActiveMsg&) { return true; });
        GetKYNInterfaceTable().RegisterInterface(&editorLevel);
    }
    ~B3BehaviorsEditorTest() override
    {
        // Order matters: the objects go while the editor interface is still registered, and the
        // interface is unregistered before it is destroyed as a member, so the table keeps no
        // dangling pointer.
        DeleteAllObjects();
        GetKYNInterfaceTable().UnregisterInterface(&editorLevel);
    }
    bool Pull()
    {
        GameMsgWrapper<QMAttributesPull> pull(kModel);
        Send(pull);
        // EXPECT is used because a fatal assertion cannot be placed in a function that returns a
        // value.
        EXPECT_TRUE(pull.msg.attributes.HasKey(u"b3b_noDynamic"));
        return pull.msg.wantsSpawned;
    }
    RecordingInterface editorLevel{8};
};

TEST_F(B3BehaviorsEditorTest, DynamicBehavioursAskForTheModelToBeSpawned)
{
    Model(0);
    EXPECT_TRUE(Pull());
    // This local hides the fixture's list of recorded commands of the same name.
    QMControlManager controls;
    // Both pulls share one manager, so a second offer of the group would show up as a size of 2.
    for (int i = 0; i < 2; ++i)
    {
        GameMsgWrapper<QMControlsPull> pull(kModel);
        pull.msg.controls = &controls;
        Send(pull);
        EXPECT_TRUE(pull.msg.wantsSpawned);
    }
    ASSERT_TRUE(controls.HasControlGroup(u"B3Behaviors"));
    EXPECT_EQ(controls.GetGroups().at(u"B3Behaviors").size(), 1u) << "the group is offered once";

    // The flag is tested by both routes: pushed into a live component here, then loaded from
    // config by Model(0, true) on a fresh one.
    GameMsgWrapper<QMAttributesPush> push(kModel);
    push.msg.attributes.SetBool(u"b3b_noDynamic", true);
    Send(push);
    EXPECT_FALSE(Pull());
    DeleteAllObjects();
    Model(0, true);
    EXPECT_FALSE(Pull());
}

// The model builder on its own object at (10, 0, 0), building template 40 (brickModels/Castle.qbxml).
class ModelBuilderTest : public BrickWorld
{
protected:
    KYNModelBuilderComponent& Builder()
    {
        auto object = Make(kBuilder, 0, 77);
        // The probe gives the object its position and is started before the builder is added.
        auto probe = std::make_unique<MotionProbeComponent>(NiPoint3(10, 0, 0));
        MotionProbeComponent& placed = *probe;
        object->AddComponent(std::move(probe));
        object->StartComponent(&placed);
        auto owned = std::make_unique<KYNModelBuilderComponent>(38, &table);
        KYNModelBuilderComponent& builder = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&builder);
        Enter(std::move(object));
        return builder;
    }
    void Build(ZIM templateID)
    {
        GameMsgWrapper<SetModelToBuild> set(kBuilder);
        set.msg.templateID = templateID;
        Send(set);
    }
    void Spawn(float amount)
    {
        GameMsgWrapper<SpawnModelBricks> spawn(kBuilder);
        spawn.msg.amount = amount;
        // The same point is expected as the start of each arc in Delays.
        spawn.msg.pos = NiPoint3(0, 50, 0);
        Send(spawn);
    }
    // Launch times of the spawned bricks [from, to) relative to the first of them.
    std::vector<float> Delays(KYNModelBuilderComponent& builder, uint32_t from, uint32_t to)
    {
        // The cast holds only while the loader uses the arc style, which the calling case checks
        // before it gets here.
        auto* arc = static_cast<BrickVisualizationArc*>(builder.GetLoader().GetVisualization());
        std::vector<float> delays;
        const BrickVisualizationArc::ArcRecord* first =
            arc->FindArcRecord(builder.GetLoader().GetSpawnedObjectID(from));
        for (uint32_t i = from; i < to; ++i)
        {
            const BrickVisualizationArc::ArcRecord* record =
                arc->FindArcRecord(builder.GetLoader().GetSpawnedObjectID(i));
            if (record == nullptr || first == nullptr)
            {
                // A missing arc record yields -1, which cannot match an expected delay, since
                // those start at 0 and rise.
                delays.push_back(-1.0f);
                continue;
            }
            EXPECT_FLOAT_EQ(record->arrivalTime - record->launchTime, 0.5f);
            EXPECT_EQ(record->startPosition, NiPoint3(0, 50, 0));
            delays.push_back(record->launchTime - first->launchTime);
        }
        return delays;
    }
};

TEST_F(ModelBuilderTest, ProgressSpawnsBricksInStaggeredArcs)
{
    KYNModelBuilderComponent& builder = Builder();
    Build(40);
    ASSERT_TRUE(resourceAnswers.Complete(resourceAnswers.HandleOf("brickModels/Castle.qbxml"), Row(40)));
    ASSERT_EQ(builder.GetLoader().GetBrickCount(), 40u);
    EXPECT_EQ(builder.GetLoader().GetVisualizationStyle(), KynQBXMLHelper::kStyleArc);

    // Half of 40 bricks is 20. They launch 0.15 apart, so the last one, index 19, leaves 19 * 0.15
    // = 2.85 after the first.
    Spawn(0.5f);
    EXPECT_EQ(builder.GetLoader().CountSpawnedBricks(), 20);
    const std::vector<float> delays = Delays(builder, 0, 20);
    for (size_t i = 0; i < delays.size(); ++i)
    {
        EXPECT_NEAR(delays[i], 0.15f * static_cast<float>(i), 1e-4f) << i;
    }
    EXPECT_NEAR(delays.back(), 2.85f, 1e-4f);

    // Three quarters of 40 is 30, so only bricks 20 to 29 are new. Their stagger starts afresh:
    // the last leaves 9 * 0.15 = 1.35 after brick 20. An object id of 0 means the brick is not
    // spawned yet.
    Spawn(0.75f);
    EXPECT_EQ(builder.GetLoader().CountSpawnedBricks(), 30);
    for (uint32_t i = 20; i < 30; ++i)
    {
        EXPECT_NE(builder.GetLoader().GetSpawnedObjectID(i), 0u) << i;
    }
    EXPECT_EQ(builder.GetLoader().GetSpawnedObjectID(30), 0u);
    EXPECT_NEAR(Delays(builder, 20, 30).back(), 1.35f, 1e-4f);

    // Another loader of the same object tells of its own bricks: the build goes on untouched.
    KynQBXMLHelper other(&table);
    GameMsgWrapper<BricksLoaded> foreign(kBuilder);
    foreign.msg.pLoader = &other;
    Send(foreign);
    EXPECT_FLOAT_EQ(builder.GetProgress(), 0.75f);
    EXPECT_EQ(builder.GetLoader().CountSpawnedBricks(), 30);

    // The last amount matters: it leaves the progress at 0, the value the next loop expects to
    // find.
    for (const float amount : {0.5f, 0.75f, 0.0f})
    {
        Spawn(amount);
        EXPECT_EQ(builder.GetLoader().CountSpawnedBricks(), 30) << "progress never removes bricks";
    }
    // A server's amount that is not a number changes nothing.
    for (const float amount : {std::nanf(""), -std::numeric_limits<float>::infinity()})
    {
        Spawn(amount);
        EXPECT_FLOAT_EQ(builder.GetProgress(), 0.0f);
        EXPECT_EQ(builder.GetLoader().CountSpawnedBricks(), 30);
    }
    // Amounts above 1 are capped, so 3.0 gives a progress of 1 and exactly the 40 bricks of the
    // model.
    Spawn(3.0f);
    EXPECT_FLOAT_EQ(builder.GetProgress(), 1.0f);
    EXPECT_EQ(builder.GetLoader().CountSpawnedBricks(), 40);
}

// The model stands where its builder stands, turned as the builder is turned: a quarter turn about the
// vertical takes the brick at (1, 1, 0) of the model to (0, 1, -1) from the builder.
TEST_F(ModelBuilderTest, TheBricksLandAtTheBuildersPlaceAndTurn)
{
    KYNModelBuilderComponent& builder = Builder();
    // The square root of 0.5 is both the cosine and the sine of 45 degrees, so w and y of this
    // size make a quaternion turning 90 degrees about y.
    const float half = std::sqrt(0.5f);
    GameMsgWrapper<SetRotation> turn(kBuilder);
    turn.msg.w = half;
    turn.msg.y = half;
    Send(turn);
    Build(40);
    ASSERT_TRUE(resourceAnswers.Complete(resourceAnswers.HandleOf("brickModels/Castle.qbxml"), Row(2)));
    Spawn(1.0f);
    // Ten frames of 0.1 make one second. With a stagger of 0.15 and a flight of 0.5, the second
    // brick arrives 0.65 after the first launch, so both have landed.
    for (int frame = 0; frame < 10; ++frame)
    {
        RunFrame(0.1f);
    }
    // The turn takes (x, y, z) to (z, y, -x), so (1, 1, 0) becomes (0, 1, -1), and adding the
    // builder's (10, 0, 0) gives (10, 1, -1).
    const NiPoint3 expected[] = {NiPoint3(10, 0, 0), NiPoint3(10, 1, -1)};
    for (uint32_t i = 0; i < 2; ++i)
    {
        const MotionProbeComponent& brick = ProbeOf(builder.GetLoader().GetSpawnedObjectID(i));
        EXPECT_NEAR(brick.position.x, expected[i].x, 1e-4f) << i;
        EXPECT_NEAR(brick.position.y, expected[i].y, 1e-4f) << i;
        EXPECT_NEAR(brick.position.z, expected[i].z, 1e-4f) << i;
        // Absolute values are compared because a quaternion and its negation describe the same
        // rotation.
        EXPECT_NEAR(std::fabs(brick.rotation.m_fW), half, 1e-4f) << i;
        EXPECT_NEAR(std::fabs(brick.rotation.m_fY), half, 1e-4f) << i;
    }
}

TEST_F(ModelBuilderTest, ANewModelClearsTheBricksAndMinusOneOnlyClears)
{
    KYNModelBuilderComponent& builder = Builder();
    Build(40);
    ASSERT_TRUE(resourceAnswers.Complete(resourceAnswers.HandleOf("brickModels/Castle.qbxml"), Row(4)));
    Spawn(1.0f);
    ASSERT_EQ(builder.GetLoader().CountSpawnedBricks(), 4);
    // The request for the first model is forgotten here, so an empty list below proves that -1
    // asked for no file.
    resourceAnswers.paths.clear();
    Build(-1);
    EXPECT_EQ(builder.GetLoader().CountSpawnedBricks(), 0);
    EXPECT_TRUE(resourceAnswers.paths.empty());
    GameMsgWrapper<GetModelZIM> zim(kBuilder);
    Send(zim);
    EXPECT_EQ(zim.msg.modelZIM, -1);
}
} // namespace
