/*
 * Drives a skill component with the messages it gets from the game and the server, and checks what
 * it sends, shows, logs and remembers. A test builds the caster with Player, arranges scripted
 * answers, clears the records, sends one message and then reads the server lines, UI lines,
 * behaviour calls and log. For replayed casts, Echo starts a skill whose scripted behaviour
 * registers a record with the component, and Sync later hands over the bytes that let the
 * follow-up run; Sync needs the behaviour handle that the echo left in lastBehaviorHandle.
 * Table-driven tests delete the objects and clear the answers at the top of a pass, since both are
 * shared by the whole fixture.
 */
#include "SkillComponentWorld.h"

#include "client/KYNMainStateMachine.h"
#include "kyngame/KYNMsg5045.h"

#include "gamemessages/AddSkill.h"
#include "gamemessages/AddSkillToClientDisabledList.h"
#include "gamemessages/CastActiveSkill.h"
#include "gamemessages/CastLocalSkill.h"
#include "gamemessages/CastSkill.h"
#include "gamemessages/DoClientProjectileImpact.h"
#include "gamemessages/EchoLocalSkill.h"
#include "gamemessages/EchoStartSkill.h"
#include "gamemessages/EchoSyncSkill.h"
#include "gamemessages/IsSkillNeeded.h"
#include "gamemessages/ReleaseChargedSkill.h"
#include "gamemessages/RemoveSkill.h"
#include "gamemessages/SelectSkill.h"
#include "gamemessages/UncastSkill.h"

#include <cstring>

namespace
{
constexpr KYNOBJID kTarget = 9;
constexpr int32_t kWaitingBehavior = 300;
constexpr int32_t kFollowUp = 301;

// Adds scripted behaviours and message helpers to the skill world. The scripts write what they see
// into the members at the end of the class, where the tests read it.
class SkillCastingTest : public SkillComponentWorld
{
public:
    SkillCastingTest()
    {
        // The replaying client's half of a waiting behaviour: a handle of the caster's component and the
        // record of what to run when the server's sync comes, both asked back of the component mid-cast.
        behaviors.scripts[kWaitingBehavior] = {0, [this](BehaviorArgs& args, BitStream&)
                                               {
                                                   // A set writeStream marks the casting side, which
                                                   // has nothing to wait for; only a replay registers a
                                                   // record.
                                                   if (args.writeStream)
                                                   {
                                                       return 1;
                                                   }
                                                   const auto handle = Ask<GetBehaviorHandle>(args.casterID);
                                                   // Kept for the tests: a Sync must name this handle
                                                   // to reach the record, and handles offset from it
                                                   // serve as ones that do not match.
                                                   lastBehaviorHandle = handle->uiBehaviorHandle;
                                                   added.push_back(ToObject<AddOutstandingBehavior>(
                                                       args.casterID,
                                                       [&](AddOutstandingBehavior& add)
                                                       {
                                                           add.ba = &args;
                                                           add.uiBehaviorHandle = handle->uiBehaviorHandle;
                                                           add.action = kFollowUp;
                                                           // waitMS stays 0 in these tests, and the stored
                                                           // record still ends up with a timeout of 40000 ms.
                                                           add.uiWaitTimeMS = waitMS;
                                                           // Decides how the component reads the start of the
                                                           // sync's bytes, see SyncPrefixesByTemplate. It is
                                                           // copied into the record here, so a test has to set
                                                           // waitingTemplate before it calls Echo.
                                                           add.iTemplateID = waitingTemplate;
                                                       }));
                                                   return 1;
                                               }};
        behaviors.scripts[kFollowUp] = {0, [this](BehaviorArgs& args, BitStream& stream)
                                        {
                                            followUpTargets.push_back(args.targetID);
                                            float charge = args.chargeTime;
                                            followUpCharges.push_back(charge);
                                            // The script reads nothing itself, so this is exactly
                                            // what the component left over after taking its
                                            // prefix.
                                            followUpUnread.push_back(stream.GetNumberOfUnreadBits());
                                            return 1;
                                        }};
        behaviors.scripts[kWritingBehavior] = {0, [](BehaviorArgs& args, BitStream& stream)
                                               {
                                                   // Writes the bits 1, 0, 1 on the casting side, which
                                                   // become the byte 0xA0 once padded. On the replaying
                                                   // side it reads nothing, so a stream given to it
                                                   // stays unread in full.
                                                   if (args.writeStream)
                                                   {
                                                       stream.Write1();
                                                       stream.Write0();
                                                       stream.Write1();
                                                   }
                                                   return 1;
                                               }};
    }
    // The state machine is global and outlives the fixture; without a fresh one, state 5 from the
    // gate test would reach later tests.
    ~SkillCastingTest() override { GetKYNMainStateMachine() = std::make_unique<StateMachine>(); }

    static constexpr int32_t kWritingBehavior = 800;

    // Builds the caster, teaches it the given skills and adds a target object. The records are
    // cleared last, so that the traffic of the setup is not counted by the test. Fixture settings
    // for the owner, such as ownerParent and ownerIsCharacter, are set before this call.
    KYNSkillComponent& Player(std::initializer_list<int32_t> skills = {12})
    {
        KYNSkillComponent& component = Owner(kPlayer, true, -1);
        for (int32_t id : skills)
        {
            ToObject<AddSkill>(kPlayer, [id](AddSkill& add) { add.skillID = id; });
        }
        Other(kTarget, u"Target");
        ClearRecords();
        return component;
    }

    size_t ServerCount(const std::string& name) const
    {
        size_t count = 0;
        for (const std::string& line : toServer)
        {
            // The brace is part of the comparison and the match starts at the first character: for
            // StartSkill the first 11 characters must be "StartSkill{", so a longer name that
            // merely begins or ends with it does not count.
            count += line.compare(0, name.size() + 1, name + "{") == 0 ? 1 : 0;
        }
        return count;
    }

    // Plays the server's report of a started skill. The caller picks the skill handle, which is
    // the key of the instance the component keeps while a behaviour waits.
    void Echo(uint32_t handle, int32_t skillID = 30, int32_t castType = 0, KYNOBJID target = kTarget)
    {
        ToObject<EchoStartSkill>(kPlayer,
                                 [&](EchoStartSkill& echo)
                                 {
                                     echo.uiSkillHandle = handle;
                                     echo.skillID = skillID;
                                     echo.iCastType = castType;
                                     echo.optionalTargetID = target;
                                 });
    }
    // Returns whether the component accepted the sync; it is false when either handle is unknown.
    bool Sync(uint32_t skillHandle, uint32_t behaviorHandle, const std::string& bytes)
    {
        return ToObject<EchoSyncSkill>(kPlayer,
                                       [&](EchoSyncSkill& sync)
                                       {
                                           sync.uiSkillHandle = skillHandle;
                                           sync.uiBehaviorHandle = behaviorHandle;
                                           sync.sBitStream = bytes;
                                       });
    }
    // The 12 leading bytes of a sync for templates 56 and 40: the action in bytes 0 to 3, the
    // target id in bytes 4 to 11, both in the machine's own byte order.
    static std::string Prefix(int32_t action, KYNOBJID target)
    {
        std::string bytes(12, '\0');
        std::memcpy(bytes.data(), &action, 4);
        std::memcpy(bytes.data() + 4, &target, 8);
        return bytes;
    }

    uint32_t lastBehaviorHandle = 0;
    uint32_t waitMS = 0;
    int32_t waitingTemplate = 56;
    // One entry for each record the waiting script tried to register: whether the component took
    // it.
    std::vector<bool> added;
    std::vector<KYNOBJID> followUpTargets;
    std::vector<float> followUpCharges;
    std::vector<uint32_t> followUpUnread;
};

TEST_F(SkillCastingTest, CastActiveSkillGoesThroughEachGate)
{
    // Each arrange runs after the player is built and sets up one condition; casts says whether
    // the cast must still get through.
    const struct
    {
        const char* name;
        std::function<void(SkillCastingTest&, KYNSkillComponent&)> arrange;
        bool casts;
    } cases[] = {
        {"nobody answers GetStunned", [](SkillCastingTest&, KYNSkillComponent&) {}, true},
        {"dead", [](SkillCastingTest& t, KYNSkillComponent&) { t.answers[kPlayer].dead = true; }, false},
        {"main state 5",
         [](SkillCastingTest&, KYNSkillComponent&)
         {
             auto machine = std::make_unique<KYNMainStateMachine>();
             machine->PushState(5);
             GetKYNMainStateMachine() = std::move(machine);
         },
         false},
        {"stunned against attacking",
         [](SkillCastingTest& t, KYNSkillComponent&)
         {
             t.answers[kPlayer].stunAnswered = true;
             t.answers[kPlayer].canAttack = false;
         },
         false},
        {"stun answered, attacking allowed",
         [](SkillCastingTest& t, KYNSkillComponent&) { t.answers[kPlayer].stunAnswered = true; }, true},
        {"current skill unknown",
         [](SkillCastingTest& t, KYNSkillComponent&)
         { t.ToObject<RemoveSkill>(kPlayer, [](RemoveSkill& remove) { remove.skillID = 12; }); },
         false},
        {"cooldown running",
         [](SkillCastingTest&, KYNSkillComponent& component) {
             // The key is the same pair under which GetCooldowns files skill 12.
             component.StartCooldown({false, 12}, 1.0f);
         },
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        DeleteAllObjects();
        answers.clear();
        // Needed for the case after "main state 5", which would otherwise be refused for the state
        // left behind.
        GetKYNMainStateMachine() = std::make_unique<StateMachine>();
        KYNSkillComponent& component = Player();
        c.arrange(*this, component);
        // Read before the cast, because arrange may have started a cooldown of its own; a refused
        // cast must leave this value as it was.
        const float global = component.GetGlobalCooldownRemaining();
        ClearRecords();
        ToObject<CastActiveSkill>(kPlayer,
                                  [](CastActiveSkill& cast)
                                  {
                                      cast.bIsMouse = true;
                                      cast.i64ObjectID = kTarget;
                                  });
        EXPECT_EQ(ServerCount("StartSkill"), c.casts ? 1u : 0u);
        EXPECT_EQ(UILines("CastActiveSkill").size(), c.casts ? 1u : 0u);
        if (c.casts)
        {
            EXPECT_FLOAT_EQ(component.GetGlobalCooldownRemaining(), 0.5f);
            // The mouse flag and the target set on CastActiveSkill have to arrive in the
            // StartSkill that the server gets.
            EXPECT_NE(toServer.front().find("bUsedMouse=true; "), std::string::npos) << toServer.front();
            EXPECT_NE(toServer.front().find("optionalTargetID=9; "), std::string::npos) << toServer.front();
        }
        else
        {
            EXPECT_FLOAT_EQ(component.GetGlobalCooldownRemaining(), global);
        }
    }
}

TEST_F(SkillCastingTest, CastActiveSkillShortOfImaginationFallsBack)
{
    // The test sends no SkillFailure itself: the cast that cannot be paid has to lead to the
    // fallback on its own. That means no StartSkill, the default skill 130 made current, the UI
    // told once and the effect played.
    KYNSkillComponent& component = Player({12, 20});
    answers[kPlayer].imagination = 2;
    ToObject<CastActiveSkill>(kPlayer);
    EXPECT_EQ(ServerCount("StartSkill"), 0u);
    EXPECT_EQ(component.GetCurrentSkill(), KYNSkillComponent::kDefaultSkill);
    EXPECT_EQ(UILines("SetActiveSkill"), std::vector<std::string>{"SetActiveSkill{skillID=130}"});
    EXPECT_TRUE(
        Heard(kPlayer, "PlayFXEffect{ effectID=88; effectType=cast; name=; priority=0.4; secondary=0;"));
}

TEST_F(SkillCastingTest, ClientCastSkillPreReqsRefuseEachCase)
{
    const struct
    {
        const char* name;
        std::function<void(SkillCastingTest&, KYNSkillComponent&)> arrange;
        bool localOnly;
        bool casts;
        // The value expected back in the message. It goes in as -3, so -3 means the field was not
        // touched, 0.5 is the wait after an accepted cast and 2 is what remains of the cooldown
        // that was already running.
        float timeToRecast;
    } cases[] = {
        {"controlled", [](SkillCastingTest&, KYNSkillComponent&) {}, false, true, 0.5f},
        {"not controlled", [](SkillCastingTest& t, KYNSkillComponent&) { t.Control(77); }, false, false,
         -3.0f},
        {"not controlled, local only", [](SkillCastingTest& t, KYNSkillComponent&) { t.Control(77); }, true,
         true, 0.5f},
        {"disabled",
         [](SkillCastingTest& t, KYNSkillComponent&)
         {
             // Disabling works on the client's own list: skill 12 is still known to the component,
             // yet the cast is refused.
             t.ToObject<AddSkillToClientDisabledList>(kPlayer, [](AddSkillToClientDisabledList& d)
                                                      { d.skillID = 12; });
         },
         false, false, -3.0f},
        {"stunned",
         [](SkillCastingTest& t, KYNSkillComponent&)
         {
             t.answers[kPlayer].stunAnswered = true;
             t.answers[kPlayer].canAttack = false;
         },
         false, false, -3.0f},
        {"charging",
         [](SkillCastingTest& t, KYNSkillComponent&)
         {
             // Only the type of the held effect differs from the case "another effect" below: the
             // charging type blocks a cast, type 42 does not.
             t.answers[kPlayer].effects.push_back(
                 std::make_unique<HeldEffect>(KYNSkillComponent::kChargingEffectType));
         },
         false, false, -3.0f},
        {"another effect",
         [](SkillCastingTest& t, KYNSkillComponent&)
         { t.answers[kPlayer].effects.push_back(std::make_unique<HeldEffect>(42)); },
         false, true, 0.5f},
        {"cooling down",
         [](SkillCastingTest&, KYNSkillComponent& component) {
             component.StartCooldown({false, 12}, 2.0f);
         },
         false, false, 2.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        DeleteAllObjects();
        answers.clear();
        // An earlier case may have given control to object 77, so it is handed back to the player
        // first.
        SetControlledObject(kPlayer);
        KYNSkillComponent& component = Player();
        c.arrange(*this, component);
        ClearRecords();
        const auto cast = Ask<CastSkill>(kPlayer,
                                         [&](CastSkill& message)
                                         {
                                             message.skillID = 12;
                                             message.bLocalCastOnly = c.localOnly;
                                             message.timeToRecast = -3.0f;
                                         });
        // A local cast runs and cools down like any other, but the server does not hear of it.
        EXPECT_EQ(ServerCount("StartSkill"), c.casts && !c.localOnly ? 1u : 0u);
        EXPECT_EQ(behaviors.calls.size(), c.casts ? 2u : 0u); // cast and uncast
        EXPECT_EQ(cast->succeeded, c.casts);
        EXPECT_FLOAT_EQ(cast->timeToRecast, c.timeToRecast);
        // The cooldown and the UI's cooldown follow every cast, local or not.
        EXPECT_EQ(UILines("StartSkillCooldown").size(), c.casts ? 1u : 0u);
        // The entry is also there in the "cooling down" case, where arrange made it and not the
        // cast.
        EXPECT_EQ(component.GetCooldowns().count({false, 12}), c.casts || c.timeToRecast == 2.0f ? 1u : 0u);
    }
}

TEST_F(SkillCastingTest, AParentControlledByThePlayerMayCast)
{
    // The player controls object 44 and not the caster. The cast passes because 44 is the caster's
    // parent; control of the unrelated object 77 is refused in the test above.
    ownerParent = 44;
    SetControlledObject(44);
    Player();
    ToObject<CastSkill>(kPlayer, [](CastSkill& cast) { cast.skillID = 12; });
    EXPECT_EQ(ServerCount("StartSkill"), 1u);
}

TEST_F(SkillCastingTest, CastResultsDecideWhatIsSent)
{
    // started and succeeded are separate results. A cast without effect (0) or not needed (-2)
    // still goes to the server, marked succeeded=false, and starts its cooldown. Only -1 stops
    // before anything is sent.
    const struct
    {
        const char* name;
        int32_t skillID;
        std::function<void(SkillCastingTest&)> arrange;
        bool started;
        bool succeeded;
    } cases[] = {
        {"1 took effect", 70, [](SkillCastingTest& t) { t.castResult = 1; }, true, true},
        {"0 no effect", 70, [](SkillCastingTest& t) { t.castResult = 0; }, true, false},
        {"-2 not needed", 70, [](SkillCastingTest& t) { t.behaviors.scripts[700].needed = false; }, true,
         false},
        {"-1 short of imagination", 20, [](SkillCastingTest& t) { t.answers[kPlayer].imagination = 1; },
         false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        DeleteAllObjects();
        answers.clear();
        // The "-2 not needed" case switches this off in the shared script, so it is switched on
        // again before each case.
        behaviors.scripts[700].needed = true;
        KYNSkillComponent& component = Player({12, c.skillID});
        c.arrange(*this);
        ClearRecords();
        const auto cast = Ask<CastSkill>(kPlayer, [&](CastSkill& message) { message.skillID = c.skillID; });
        EXPECT_EQ(cast->succeeded, c.succeeded);
        EXPECT_EQ(ServerCount("StartSkill"), c.started ? 1u : 0u);
        EXPECT_EQ(UILines("StartSkillCooldown").size(), c.started ? 1u : 0u);
        // The cooldown follows started, not succeeded: a cast without effect still has to wait.
        EXPECT_EQ(component.GetCooldowns().empty(), !c.started);
        if (c.started)
        {
            // The server line carries the same verdict that the caller got back in the message.
            EXPECT_NE(toServer.front().find(c.succeeded ? "succeeded=true; " : "succeeded=false; "),
                      std::string::npos)
                << toServer.front();
            continue;
        }
        // -1: the skill failure came back from the skill itself: the fallback (its own {-1}: the default
        // skill), the chat line and the notice.
        EXPECT_EQ(component.GetCurrentSkill(), KYNSkillComponent::kDefaultSkill);
        EXPECT_EQ(UILines("SendChat"),
                  std::vector<std::string>{"SendChat{chatChannel=0,chatVal=\"Not enough imagination.\"}"});
        EXPECT_EQ(UILines("NotEnoughImagination"), std::vector<std::string>{"NotEnoughImagination"});
    }
}

TEST_F(SkillCastingTest, TheCostIsPaidLocallyAndNeverReachesTheServerOrTheCaster)
{
    Player({21}); // costs 5
    ToObject<CastSkill>(kPlayer, [](CastSkill& cast) { cast.skillID = 21; });
    EXPECT_EQ(ServerCount("StartSkill"), 1u);
    // The cast itself is sent, so these two checks show that the cost of 5 travels neither with it
    // nor as a message to the caster.
    EXPECT_EQ(ServerCount("ModifyImagination"), 0u);
    EXPECT_FALSE(Heard(kPlayer, "ModifyImagination"));
}

TEST_F(SkillCastingTest, AGoldenStartSkill)
{
    KYNSkillComponent& component = Player({70});
    // Skill 70 runs behaviour 700, which here borrows the script that writes three bits.
    behaviors.scripts[700] = behaviors.scripts[kWritingBehavior];
    answers[kPlayer].rotation = NiQuaternion(1.0f, 0.0f, 0.5f, 0.0f);
    const auto cast = Ask<CastSkill>(kPlayer,
                                     [](CastSkill& message)
                                     {
                                         message.skillID = 70;
                                         message.bUsedMouse = true;
                                         message.fCasterLatency = 0.25f;
                                         message.iCastType = 2;
                                         message.lastClickedPosit = NiPoint3(1.0f, 2.0f, 3.0f);
                                         message.optionalTargetID = kTarget;
                                         message.originatorRot = NiQuaternion(1.0f, 0.0f, 0.5f, 0.0f);
                                         // A value that the cast must overwrite: the server line
                                         // still shows 7, while the message handed back holds 1.5.
                                         message.timeToRecast = 7.0f;
                                     });
    ASSERT_EQ(toServer.size(), 1u);
    // The stream's three bits padded to one byte (0b10100000); timeToRecast as it stood before the cooldown;
    // the first handle; the latency left at StartSkill's default.
    EXPECT_EQ(toServer[0],
              "StartSkill{ bUsedMouse=true; fCasterLatency=0; iCastType=2; lastClickedPosit=NiPoint3{ "
              "x=1; y=2; z=3;  }; optionalOriginatorID=0; optionalTargetID=9; "
              "originatorRot=NiQuaternion{ m_fW=1; m_fX=0; m_fY=0.5; m_fZ=0;  }; sBitStream=\xc2\xa0; "
              "skillID=70; succeeded=true; timeToRecast=7; uiSkillHandle=1;  }");
    EXPECT_FLOAT_EQ(cast->timeToRecast, 1.5f);
    // One cast uses up one handle, the one sent as uiSkillHandle=1.
    EXPECT_EQ(component.GetHandleCounter(), 1u);
}

TEST_F(SkillCastingTest, EchoesKeepTheirInstanceWhileBehavioursWait)
{
    KYNSkillComponent& component = Player({30});
    Echo(500);
    ASSERT_EQ(added, std::vector<bool>{true});
    ASSERT_EQ(component.GetSkillInstances().count(500), 1u);
    // This reference and the one to the waiting record point into the component's own map; they
    // are not used after the sync below, which removes the instance.
    const auto& instance = component.GetSkillInstances().at(500);
    EXPECT_EQ(instance.skillID, 30);
    ASSERT_EQ(instance.outstanding.size(), 1u);
    const KYNSkillComponent::OutstandingBehavior& waiting = instance.outstanding.begin()->second;
    EXPECT_EQ(waiting.behaviorID, kFollowUp);
    EXPECT_EQ(waiting.timeoutMS, 40000u);
    EXPECT_EQ(waiting.templateID, 56);
    // The record keeps the arguments of a replay: the component did not cast this itself, and the
    // cast is not a local one.
    EXPECT_FALSE(waiting.args.isCaster);
    EXPECT_FALSE(waiting.args.localOnly);
    EXPECT_EQ(waiting.args.targetID, kTarget);
    EXPECT_EQ(waiting.args.skillHandle, 500u);
    // An echoed skill starts its cooldown too, although the client did not cast it.
    EXPECT_FLOAT_EQ(component.GetCooldowns().at({false, 30}), 1.0f);

    // The same handle again while its instance lives: dropped.
    LogCapture::Get().Clear();
    behaviors.calls.clear();
    // Handle 500 still has a record waiting, so a second start would mix two casts under one key.
    // It is logged and no behaviour runs.
    Echo(500);
    EXPECT_TRUE(LogCapture::Get().Contains(u"StartSkill msg with existing skill handle 500 1", 3));
    EXPECT_TRUE(behaviors.calls.empty());

    // The sync's prefix of template 56 with target 0 keeps the stored target.
    EXPECT_TRUE(Sync(500, lastBehaviorHandle, Prefix(kFollowUp, 0)));
    EXPECT_EQ(followUpTargets, std::vector<KYNOBJID>{kTarget});
    // The sync runs the follow-up and then uncasts it. No record is left after that, so the
    // instance goes as well.
    EXPECT_EQ(behaviors.calls, (std::vector<std::string>{"cast 301", "uncast 301"}));
    EXPECT_TRUE(component.GetSkillInstances().empty());

    // Once the instance is gone the handle is taken again.
    Echo(500);
    EXPECT_EQ(added, (std::vector<bool>{true, true}));
    EXPECT_EQ(component.GetSkillInstances().count(500), 1u);

    // Handles the component does not know.
    LogCapture::Get().Clear();
    // Two ways to miss: 501 names no instance, while 500 is alive again from the echo above but
    // holds no record under the shifted behaviour handle.
    EXPECT_FALSE(Sync(501, lastBehaviorHandle, ""));
    EXPECT_FALSE(Sync(500, lastBehaviorHandle + 7, ""));
    EXPECT_TRUE(LogCapture::Get().Contains(u"SyncSkill no skill found: 501 1", 3));
    EXPECT_TRUE(LogCapture::Get().Contains(u"SyncSkill behavior handle does not exist:", 3));
}

TEST_F(SkillCastingTest, OutstandingBehavioursAreChecked)
{
    KYNSkillComponent& component = Player({30, 12});
    // Built by hand so that single fields can be wrong. The component compares skillHandle with
    // its instances and skillID with the skill of the instance it finds.
    BehaviorArgs args;
    args.skillHandle = 600;
    args.skillID = 30;
    // Sends the args as they are at the moment of the call, so a change to skillID between two
    // calls takes effect.
    const auto add = [&](uint32_t handle)
    {
        return ToObject<AddOutstandingBehavior>(kPlayer,
                                                [&](AddOutstandingBehavior& message)
                                                {
                                                    message.ba = &args;
                                                    message.uiBehaviorHandle = handle;
                                                });
    };
    LogCapture::Get().Clear();
    EXPECT_FALSE(add(1)); // no such instance
    // Creates instance 600, and its waiting script registers the first record, which is why
    // lastBehaviorHandle is taken further down.
    Echo(600);
    args.skillID = 12;
    EXPECT_FALSE(add(1)); // another skill's args
    args.skillID = 30;
    EXPECT_FALSE(add(lastBehaviorHandle)); // taken
    EXPECT_TRUE(add(lastBehaviorHandle + 1));
    // The echo's own record and the one just added; the refused ones left nothing behind.
    EXPECT_EQ(component.GetSkillInstances().at(600).outstanding.size(), 2u);
    EXPECT_TRUE(LogCapture::Get().Contains(u"AddOutstandingBehavior no skill found: 600 1", 3));
    EXPECT_TRUE(LogCapture::Get().Contains(u"AddOutstandingBehavior skill mis-match: 30 12 1", 3));
    EXPECT_TRUE(LogCapture::Get().Contains(u"AddOutstandingBehavior behavior handle exists:", 3));
}

TEST_F(SkillCastingTest, SyncPrefixesByTemplate)
{
    float charge = 0.75f;
    // Template 43 sends four bytes of charge time and no action or target.
    std::string chargeBytes(4, '\0');
    std::memcpy(chargeBytes.data(), &charge, 4);
    // Each case is one sync: the template and bytes go in, and target, charge and calls are what
    // the follow-up must see. With target 0 in the bytes, template 56 keeps the stored target 9
    // while template 40 takes the 0. An action of 0 under template 40 runs nothing. Template 43
    // names no action, so the stored 301 runs with the new charge.
    const struct
    {
        const char* name;
        int32_t templateID;
        int32_t castType;
        std::string bytes;
        KYNOBJID target;
        float charge;
        std::vector<std::string> calls;
    } cases[] = {
        {"56, target 0 kept", 56, 0, Prefix(kFollowUp, 0), kTarget, 0.0f, {"cast 301", "uncast 301"}},
        {"56, new target", 56, 0, Prefix(kFollowUp, 33), 33, 0.0f, {"cast 301", "uncast 301"}},
        {"40, target 0 taken", 40, 0, Prefix(kFollowUp, 0), 0, 0.0f, {"cast 301", "uncast 301"}},
        {"40, no follow-up", 40, 0, Prefix(0, 33), kTarget, 0.0f, {}},
        {"43, the charge time", 43, 0, chargeBytes, kTarget, 0.75f, {"cast 301", "uncast 301"}},
        {"no prefix", 7, 0, std::string(1, '\x80'), kTarget, 0.0f, {"cast 301", "uncast 301"}},
        {"cast type 1 never uncasts", 56, 1, Prefix(kFollowUp, 0), kTarget, 0.0f, {"cast 301"}},
        // Shorter than its prefix: read up to its end, the stored follow-up kept.
        {"short", 56, 0, std::string(2, '\x01'), kTarget, 0.0f, {"cast 301", "uncast 301"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        DeleteAllObjects();
        answers.clear();
        followUpTargets.clear();
        followUpCharges.clear();
        KYNSkillComponent& component = Player({30});
        // Has to come before the echo, whose waiting script copies it into the record.
        waitingTemplate = c.templateID;
        Echo(700, 30, c.castType);
        // Drops the calls of the echo itself, so that the list shows what the sync ran.
        behaviors.calls.clear();
        ASSERT_TRUE(Sync(700, lastBehaviorHandle, c.bytes));
        EXPECT_EQ(behaviors.calls, c.calls);
        // Without a follow-up the script recorded no target or charge to compare.
        if (!c.calls.empty())
        {
            EXPECT_EQ(followUpTargets, std::vector<KYNOBJID>{c.target});
            EXPECT_EQ(followUpCharges, std::vector<float>{c.charge});
        }
        // The instance ends in every case, also where no follow-up ran or nothing was uncast.
        EXPECT_TRUE(component.GetSkillInstances().empty());
    }
}

TEST_F(SkillCastingTest, SyncLogsUnreadBits)
{
    Player({30});
    Echo(700);
    LogCapture::Get().Clear();
    // Two bytes more than the 12 of the prefix: the follow-up gets 2 * 8 = 16 bits, reads none of
    // them, and the component logs the same 16.
    std::string bytes = Prefix(kFollowUp, 0) + std::string(2, '\0');
    Sync(700, lastBehaviorHandle, bytes);
    EXPECT_EQ(followUpUnread, std::vector<uint32_t>{16});
    EXPECT_TRUE(
        LogCapture::Get().Contains(u"SyncSkill sbitstream has unread bits: 16 skill:30 caster:I64d", 3));
}

TEST_F(SkillCastingTest, AnUnknownEchoedSkillIsLoadedAndKeptAsTemporary)
{
    // The player starts without skills, so each echo below names one the component has to load
    // first.
    KYNSkillComponent& component = Player({});
    Echo(800, 40, 3);
    // The loaded skill runs to its end at once, as its behaviour does not wait for a sync.
    EXPECT_EQ(behaviors.calls, (std::vector<std::string>{"cast 100", "uncast 100"}));
    ASSERT_EQ(component.GetSkillList().count(40), 1u);
    // Cast type 3 puts the skill on the list marked as temporary, and the UI is not told of a new
    // skill.
    EXPECT_TRUE(component.GetSkillList().at(40).temporary);
    EXPECT_EQ(component.GetSkillList().at(40).castType, 3);
    EXPECT_TRUE(UILines("AddSkill").empty());

    // Another cast type leaves the list alone; a skill without data is not cast.
    Echo(801, 7, 0);
    EXPECT_EQ(component.GetSkillList().count(7), 0u);
    LogCapture::Get().Clear();
    behaviors.calls.clear();
    // Uses cast type 3 again, so the refusal comes from the absent data and not from the cast
    // type.
    Echo(802, 51, 3);
    EXPECT_TRUE(behaviors.calls.empty());
    EXPECT_TRUE(LogCapture::Get().Contains(u"Invalid skill 51 found. Could not load data from template", 3));
}

TEST_F(SkillCastingTest, WaitingBehavioursTimeOut)
{
    // 0xFFFFF000 lies 4096 ms before a 32-bit clock starts over: 38000 ms later it reads 33904.
    // The age of a record must therefore be the unsigned difference of two times, not a comparison
    // of them.
    const uint32_t starts[] = {5000u, 0xFFFFF000u}; // the second across the wrap of the clock
    for (const uint32_t start : starts)
    {
        SCOPED_TRACE(start);
        DeleteAllObjects();
        answers.clear();
        KYNSkillComponent& component = Player({30});
        clock.SetMs(start);
        Echo(900);
        ASSERT_EQ(component.GetSkillInstances().size(), 1u);
        // The calls to Run are measured from the time the component stored, not from the time the
        // clock was set to.
        const uint32_t stored = component.GetSkillInstances().at(900).outstanding.begin()->second.startTimeMS;
        // The age is 38000 ms, below the limit of 40000, but this sweep sets the time from which
        // the next one is counted.
        component.Run(stored + 38000u, 0.0f); // a sweep: kept
        component.Run(stored + 40000u, 0.0f); // no sweep within 2,000 ms
        EXPECT_EQ(component.GetSkillInstances().size(), 1u);
        LogCapture::Get().Clear();
        // One millisecond more meets both conditions: 2001 ms since the last sweep and an age of
        // 40001 ms against the limit of 40000.
        component.Run(stored + 40001u, 0.0f);
        EXPECT_TRUE(component.GetSkillInstances().empty());
        EXPECT_TRUE(LogCapture::Get().Contains(
            u"Paused behavior has timed out. skill:30 behavior:301 for object:Hero timeout:40000", 3));
        // The timeout is settled on the client; the server is sent no sync for it.
        EXPECT_EQ(ServerCount("SyncSkill"), 0u);
    }
}

TEST_F(SkillCastingTest, DeadOwnersTellTheServerTheirCasterIsDead)
{
    const struct
    {
        const char* name;
        bool human;
        KYNOBJID target;
        // How many CasterDead messages the server must get. A dead owner runs no behaviour in any
        // of the cases; they differ only in whether the server is told.
        size_t casterDead;
    } cases[] = {
        {"not a player", false, kTarget, 1},
        {"a human player", true, kTarget, 0},
        {"itself the target", false, kPlayer, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        DeleteAllObjects();
        answers.clear();
        // Read when the owner is built, so it is set before Player.
        ownerIsCharacter = c.human;
        Player({30});
        // Set after the setup, so that the owner learns its skill while alive and is dead when the
        // echo comes.
        answers[kPlayer].dead = true;
        LogCapture::Get().Clear();
        Echo(950, 30, 0, c.target);
        EXPECT_TRUE(behaviors.calls.empty());
        EXPECT_EQ(ServerCount("CasterDead"), c.casterDead);
        if (c.casterDead != 0)
        {
            EXPECT_EQ(toServer.front(), "CasterDead{ i64Caster=1; uiSkillHandle=950;  }");
            EXPECT_TRUE(LogCapture::Get().Contains(u"msgEchoStartSkill msgCasterDead 1 950", 3));
        }
    }

    // A sync for an owner that died meanwhile: the record goes, its target hears of it, nothing runs.
    DeleteAllObjects();
    answers.clear();
    ownerIsCharacter = false;
    KYNSkillComponent& component = Player({30});
    // The owner is still alive here, so the waiting record is stored; it dies before the sync
    // arrives.
    Echo(960);
    answers[kPlayer].dead = true;
    ClearRecords();
    // The sync counts as handled although its follow-up is not run.
    EXPECT_TRUE(Sync(960, lastBehaviorHandle, Prefix(kFollowUp, 0)));
    EXPECT_TRUE(behaviors.calls.empty());
    EXPECT_EQ(ServerCount("CasterDead"), 1u);
    EXPECT_TRUE(component.GetSkillInstances().empty());
}

TEST_F(SkillCastingTest, FallbacksWhenTheCasterRunsOutOfImagination)
{
    const struct
    {
        const char* name;
        int32_t current;
        int32_t imagination;
        // The reason given with the failure: -1 stands for too little imagination, and 3 is some
        // other failure that must change and show nothing.
        int32_t skillenum;
        int32_t expected;
        bool effect;
        bool chat;
    } cases[] = {
        {"{-1}: the default skill", 20, 0, -1, 130, true, true},
        {"the first known fallback", 21, 0, -1, 12, false, true},
        {"no fallback known", 22, 0, -1, 22, false, true},
        {"enough imagination after all", 21, 50, -1, 21, false, true},
        {"another failure shows nothing", 21, 0, 3, 21, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        DeleteAllObjects();
        answers.clear();
        KYNSkillComponent& component = Player({12, 20, 21, 22});
        // Done before the records are cleared, so the UI line of this selection is not taken for
        // one of the fallback.
        ToObject<SelectSkill>(kPlayer, [&](SelectSkill& select) { select.skillID = c.current; });
        answers[kPlayer].imagination = c.imagination;
        ClearRecords();
        ToObject<SkillFailure>(kPlayer, [&](SkillFailure& failure) { failure.skillenum = c.skillenum; });
        EXPECT_EQ(component.GetCurrentSkill(), c.expected);
        // The UI hears of the active skill only when the fallback really changed it.
        EXPECT_EQ(UILines("SetActiveSkill").size(), c.expected != c.current ? 1u : 0u);
        // The effect belongs to the drop to the default skill; falling back to skill 12 plays
        // none.
        EXPECT_EQ(Heard(kPlayer, "PlayFXEffect{ effectID=88; effectType=cast;"), c.effect);
        // The chat line and the notice depend on the reason alone: they appear even where the
        // imagination turns out to be enough and the skill stays.
        EXPECT_EQ(UILines("SendChat").size(), c.chat ? 1u : 0u);
        EXPECT_EQ(UILines("NotEnoughImagination").size(), c.chat ? 1u : 0u);
    }
}

TEST_F(SkillCastingTest, LocalCastsForOtherComponents)
{
    behaviors.scripts[700] = behaviors.scripts[kWritingBehavior];
    Player({70});
    const auto cast = Ask<CastLocalSkill>(kPlayer, [](CastLocalSkill& message) { message.skillID = 70; });
    EXPECT_TRUE(cast->succeeded);
    // Read from the field itself and not from a printed line, so it is the plain byte 0xA0.
    EXPECT_EQ(cast->sOutBitStream, std::string(1, '\xa0'));
    EXPECT_EQ(toServer.size(), 0u);

    LogCapture::Get().Clear();
    const auto echo = Ask<EchoLocalSkill>(kPlayer,
                                          [](EchoLocalSkill& message)
                                          {
                                              message.skillID = 70;
                                              // The script reads nothing on a replay, so both
                                              // bytes remain and 16 unread bits are logged. The
                                              // echo still succeeds.
                                              message.sBitStream = std::string(2, '\xff');
                                          });
    EXPECT_TRUE(echo->succeeded);
    EXPECT_TRUE(
        LogCapture::Get().Contains(u"EchoLocalSkill bitstream has unread bits: 16 skill:70 caster:I64d", 3));
    // Skill 5 is not among the player's skills: the cast reports failure and leaves a log line.
    EXPECT_FALSE(
        Ask<CastLocalSkill>(kPlayer, [](CastLocalSkill& message) { message.skillID = 5; })->succeeded);
    EXPECT_TRUE(LogCapture::Get().Contains(u"msgCastLocalSkill could not find skill 5", 3));
}

TEST_F(SkillCastingTest, UncastNeededAndReleasedCharges)
{
    Player({12});
    // The player was taught only skill 12; the uncast of 7 still finds its behaviour 100 and runs
    // it.
    ToObject<UncastSkill>(kPlayer, [](UncastSkill& uncast) { uncast.skillID = 7; });
    EXPECT_EQ(behaviors.calls, std::vector<std::string>{"uncast 100"});

    behaviors.scripts[kPlainBehavior].needed = false;
    EXPECT_FALSE(Ask<IsSkillNeeded>(kPlayer,
                                    [](IsSkillNeeded& ask)
                                    {
                                        ask.skillID = 7; // loaded for the question alone
                                        // Starts as true, so the false that comes back must have
                                        // been written by the component.
                                        ask.bNeeded = true;
                                    })
                     ->bNeeded);
    EXPECT_TRUE(Ask<IsSkillNeeded>(kPlayer,
                                   [](IsSkillNeeded& ask)
                                   {
                                       ask.skillID = 51;
                                       ask.bNeeded = true;
                                   })
                    ->bNeeded); // no data: unchanged

    answers[kPlayer].effects.push_back(std::make_unique<HeldEffect>(KYNSkillComponent::kChargingEffectType));
    answers[kPlayer].effects.push_back(std::make_unique<HeldEffect>(42));
    ToObject<ReleaseChargedSkill>(kPlayer);
    // The release sets the interval of the charging effect to 0 and leaves the effect of type 42
    // as it was.
    EXPECT_EQ(answers[kPlayer].effects[0]->intervalMS, 0u);
    EXPECT_EQ(answers[kPlayer].effects[1]->intervalMS, KYNStatusEffect::kNoInterval);
}

TEST_F(SkillCastingTest, ServerImpactsGoToTheLocalProjectile)
{
    Player();
    // Plays the lookup of a projectile: owner 4 with key 77 is found and gives the target object,
    // any other pair gets no answer.
    iface.answers[KYNMsg5045::kID] = [](BaseMessage& message)
    {
        auto& find = static_cast<KYNMsg5045&>(message);
        if (find.ownerID != 4 || find.projectileKey != 77)
        {
            return false;
        }
        find.projectileID = kTarget;
        return true;
    };
    const auto impact = [this](KYNOBJID local)
    {
        ToObject<DoClientProjectileImpact>(kPlayer,
                                           [local](DoClientProjectileImpact& message)
                                           {
                                               message.i64OrgID = local;
                                               message.i64OwnerID = 4;
                                               message.i64TargetID = 12;
                                               message.sBitStream = "ab";
                                           });
    };
    // The impact is passed on to the projectile object found by the lookup, with the target and
    // stream of the server's message unchanged.
    impact(77);
    EXPECT_TRUE(Heard(kTarget, "ServerImpactRequest{ i64TargetID=12; sBitStream=ab;"));
    LogCapture::Get().Clear();
    // No projectile has key 78, so there is no object to pass the impact to and the miss is logged
    // with key and owner.
    impact(78);
    EXPECT_TRUE(LogCapture::Get().Contains(
        u"msgDoClientProjectileImpact could not find object Local:78 Player:4", 3));
}
} // namespace
