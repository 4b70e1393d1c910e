// The bouncer and the springpad: whom they answer, what they post, the confirmed bounce, their reports and
// the bouncer's preview arc.
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/physics/KYNBouncerComponent.h"
#include "kyngame/components/physics/KYNSpringpadComponent.h"
#include "kynlevel/LevelPath.h"
#include "kynlevel/QMPlaceHolderObjectHandle.h"
#include "kynphysics/PhysicsGetGravityMsg.h"

#include "gamemessages/BouncePlayer.h"
#include "gamemessages/BounceSucceeded.h"
#include "gamemessages/BouncerActiveStatus.h"
#include "gamemessages/CheckAllPreconditions.h"
#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/Deflect.h"
#include "gamemessages/GetFaction.h"
#include "gamemessages/GetLinearVelocity.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPetID.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetUpVector.h"
#include "gamemessages/IsCharacter.h"
#include "gamemessages/NotifyPet.h"
#include "gamemessages/PlayCinematic.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMPlaceholderUpdate.h"
#include "gamemessages/RequestClientBounce.h"
#include "kynutil/GFxValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// Prototypes that tell a probe which messages to listen for. They are shared by all the tests and
// passed by pointer or reference, so they live at namespace scope; the messages a test sends are
// separate objects.
const ::GetPosition kGetPosition;
const GetFaction kGetFaction;
const GetPetID kGetPetID;
const GetLinearVelocity kGetLinearVelocity;
const GetUpVector kGetUpVector;
const BouncePlayer kBouncePlayer;
const Deflect kDeflect;
const PlayCinematic kPlayCinematic;
const PlayFXEffect kPlayFXEffect;
const CheckAllPreconditions kCheckAllPreconditions;

// The touching objects: each answers its faction, whether it is a character, its pet and its velocity, and
// notes what reaches it.
struct Toucher
{
    // The tests fill this by position, so the field order matters: Toucher{1, true, kPet} sets
    // faction, character and pet and leaves passes at true.
    int32_t faction = 1;
    bool character = true;
    KYNOBJID pet = 0;
    bool passes = true;
};

class TouchComponentsTest : public GameObjWorldTest
{
protected:
    static constexpr KYNOBJID kPad = 600;
    static constexpr KYNOBJID kPet = 690;

    TouchComponentsTest()
    {
        // Gravity points down the y axis, with a strength of 32. The throw in the preview test has
        // to be judged against this value.
        physics.Answer<PhysicsGetGravityMsg>(
            [](PhysicsGetGravityMsg& ask)
            {
                ask.gravity = NiPoint3(0.0f, -32.0f, 0.0f);
                return true;
            });
        // The pet is entered up front, so a toucher can name kPet as its pet and the object
        // exists.
        Enter(kPet, "pet");
    }

    void AddToucher(KYNOBJID id, const Toucher& toucher)
    {
        touchers[id] = toucher;
        KYNGameObject* object = Enter(id, "toucher" + std::to_string(id),
                                      {&kGetFaction, &kGetPetID, &kGetLinearVelocity, &kBouncePlayer,
                                       &kDeflect, &kPlayCinematic, &kPlayFXEffect, &kCheckAllPreconditions});
        // The object answers IsCharacter itself.
        object->SetIsCharacter(toucher.character);
        // The id is captured by value because the handler outlives this call. The toucher is
        // looked up when a message arrives, so the handler reads the current entry in touchers and
        // not a copy from the time of joining.
        components[id]->onHandle = [this, id](TestComponent&, GameMessageBase& message)
        {
            const Toucher& t = touchers[id];
            // Noted before the message is answered, so the list keeps the order of arrival.
            // IsCharacter is answered by the object and is not listened for, which is why the
            // expected lists don't contain it.
            heard[id].push_back(message.getName());
            switch (message.messageID)
            {
            case GetFaction::kID:
                static_cast<GetFaction&>(message).faction = t.faction;
                break;
            case GetPetID::kID:
                static_cast<GetPetID&>(message).objID = t.pet;
                break;
            case GetLinearVelocity::kID:
                static_cast<GetLinearVelocity&>(message).linVelocity = NiPoint3(1.0f, -9.0f, 0.0f);
                break;
            case CheckAllPreconditions::kID:
                static_cast<CheckAllPreconditions&>(message).bPass = t.passes;
                break;
            case BouncePlayer::kID:
            {
                const auto& bounce = static_cast<BouncePlayer&>(message);
                // Throws of all touchers land in one list without an id, so a test tells them
                // apart by count and by the order of its touches. lastSpeed holds the latest
                // throw.
                bounced.push_back(bounce.niDestPt);
                lastSpeed = bounce.fSpeed;
                break;
            }
            case Deflect::kID:
            {
                const auto& deflect = static_cast<Deflect&>(message);
                deflected.push_back(deflect.direction);
                lastDeflectVelocity = deflect.playerVelocity;
                lastMaxSpeed = deflect.maxSpeed;
                break;
            }
            case PlayFXEffect::kID:
                effectPriorities.push_back(static_cast<PlayFXEffect&>(message).priority);
                break;
            default:
                break;
            }
            return true;
        };
    }

    // The pad object: a probe answering its position, up vector and velocity, and the component.
    template <typename Component>
    Component& AddPad(const KynNameValue& config, const KynNameValue& objectConfig = {})
    {
        auto object = Make(kPad, 0, -1, objectConfig);
        TestComponent& probe = AddComponent(*object, "pad");
        probe.Listen(kGetPosition);
        probe.Listen(kGetUpVector);
        probe.Listen(kGetLinearVelocity);
        probe.Listen(kPlayFXEffect);
        probe.onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            switch (message.messageID)
            {
            case ::GetPosition::kID:
                static_cast<::GetPosition&>(message).pos = NiPoint3(0.0f, 0.0f, 0.0f);
                break;
            case GetUpVector::kID:
                static_cast<GetUpVector&>(message).niUpVector = NiPoint3(0.0f, 1.0f, 0.0f);
                break;
            case PlayFXEffect::kID:
                padEffects.push_back(static_cast<PlayFXEffect&>(message).priority);
                break;
            // GetLinearVelocity ends up here: it counts as handled, while its velocity keeps the
            // value the message came with.
            default:
                break;
            }
            return true;
        };
        auto owned = std::make_unique<Component>(1, &table);
        Component& component = *owned;
        // The configuration is loaded before the component is added and started, and the object
        // enters the world last, with its probe already listening.
        component.LoadConfigData(config);
        object->AddComponent(std::move(owned));
        object->StartComponent(&component);
        Enter(std::move(object));
        return component;
    }

    // The message goes to the pad and names the toucher in objectID. The pad's questions are
    // answered during Send, but a throw or deflection is posted, so a test has to call RunFrame
    // before looking for it.
    void Touch(KYNOBJID who)
    {
        GameMsgWrapper<CollisionPhantom> touch(kPad);
        touch.msg.objectID = who;
        touch.msg.senderID = kPad;
        Send(touch);
    }

    GFxValue Report()
    {
        GFxValue info;
        GameMsgWrapper<GetObjectReportInfo> report(kPad);
        // The message carries a pointer to this local value, which works because the report is
        // filled in before Send returns.
        report.msg.info = &info;
        Send(report);
        return info;
    }

    std::map<KYNOBJID, Toucher> touchers;
    std::map<KYNOBJID, std::vector<std::string>> heard;
    std::vector<NiPoint3> bounced;
    std::vector<NiPoint3> deflected;
    NiPoint3 lastDeflectVelocity;
    float lastSpeed = 0.0f;
    float lastMaxSpeed = 0.0f;
    // Effects heard by touchers go here, those heard by the pad itself go to padEffects. Keeping
    // them apart shows on which object an effect was played.
    std::vector<float> effectPriorities;
    std::vector<float> padEffects;
};

// Each part between colons is read on its own. Leading blanks and a sign are accepted and reading
// stops at the first character that is no digit, so "12abc" gives 12 and "word" gives 0. Values
// beyond 32 bits are clamped to the nearest limit. The result is a set, so the order in the text
// doesn't matter.
TEST_F(TouchComponentsTest, FactionListsAreReadAsTheCLibraryReadsNumbers)
{
    struct Case
    {
        const char16_t* text;
        std::set<int32_t> factions;
    };
    const Case cases[] = {
        {u"4:100:word", {0, 4, 100}},
        {u" -7: +3:12abc", {-7, 3, 12}},
        {u"99999999999:-99999999999",
         {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}},
        {u"", {}},
    };
    for (const Case& c : cases)
    {
        KynNameValue config;
        config.SetWString(u"respond_to_faction", c.text);
        KYNBouncerComponent bouncer(1, &table);
        bouncer.LoadConfigData(config);
        EXPECT_EQ(bouncer.GetFactions(), c.factions);
    }
    // Without the setting at all, the springpad answers faction 1 and has a maximum speed of 0.
    KYNSpringpadComponent pad(1, &table);
    pad.LoadConfigData(KynNameValue());
    EXPECT_EQ(pad.GetFactions(), (std::set<int32_t>{1}));
    EXPECT_EQ(pad.GetMaxSpeed(), 0.0f);
}

TEST_F(TouchComponentsTest, TheBouncerThrowsCharactersOnlyAndPostsTheThrow)
{
    KynNameValue config;
    config.SetFloat(u"bouncer_speed", 40.0f);
    KYNBouncerComponent& bouncer = AddPad<KYNBouncerComponent>(config);
    AddToucher(610, Toucher{1, false});
    AddToucher(611, Toucher{1, true});
    AddToucher(612, Toucher{2, true});

    Touch(610);
    // Toucher 610 has the right faction but is no character. That check leaves no entry, so the
    // list looks the same as for 612, which is turned away by its faction.
    EXPECT_EQ(heard[610], (std::vector<std::string>{"GetFaction"}));
    Touch(612);
    EXPECT_EQ(heard[612], (std::vector<std::string>{"GetFaction"}));
    Touch(611);
    EXPECT_TRUE(bounced.empty()) << "posted, not sent";
    RunFrame(0.016f);
    ASSERT_EQ(bounced.size(), 1u);
    EXPECT_EQ(bounced[0], bouncer.GetDestination());
    EXPECT_EQ(lastSpeed, 40.0f);

    // An inactive bouncer ignores touches, yet a request of the server still throws.
    GameMsgWrapper<BouncerActiveStatus> off(kPad);
    // No field is set, so the message's default values are what switch the bouncer off.
    Send(off);
    Touch(611);
    GameMsgWrapper<RequestClientBounce> request(kPad);
    request.msg.RequestSourceID = kPad;
    request.msg.BounceTargetID = 611;
    Send(request);
    RunFrame(0.016f);
    // One throw from the first touch and one from the request. Had the touch while inactive
    // counted too, there would be three.
    EXPECT_EQ(bounced.size(), 2u);
}

TEST_F(TouchComponentsTest, APreconditionTextIsCheckedAfterTheFaction)
{
    KynNameValue objectConfig;
    // The precondition belongs to the object's configuration, not the component's, hence the
    // second argument of AddPad.
    objectConfig.SetWString(u"CheckPrecondition", u"42");
    AddPad<KYNBouncerComponent>(KynNameValue(), objectConfig);
    AddToucher(611, Toucher{1, true, 0, false});
    Touch(611);
    RunFrame(0.016f);
    // The exact list proves both the order of the questions and that nothing follows a failed
    // precondition, not even after a frame has run.
    EXPECT_EQ(heard[611], (std::vector<std::string>{"GetFaction", "CheckAllPreconditions"}));
    EXPECT_TRUE(bounced.empty());
}

TEST_F(TouchComponentsTest, AConfirmedBounceNotifiesThePetAndPlaysTheCinematicForTheLocalCharacterOnly)
{
    KynNameValue config;
    config.SetWString(u"attached_cinematic_path", u"BounceCam");
    AddPad<KYNBouncerComponent>(config);
    AddToucher(611, Toucher{1, true, kPet});
    AddToucher(612, Toucher{1, true});
    // Makes 611 the local character, which decides who gets the cinematic below.
    iface.answers[KYNMsg5004::kID] = [](BaseMessage& message)
    {
        static_cast<KYNMsg5004&>(message).localCharacterID = 611;
        return true;
    };
    // The three targets are the local character with a pet, another character without one, and no
    // object. The flag is set for 611 alone, so its confirmation adds no effect on the pad.
    for (const KYNOBJID target : {KYNOBJID(611), KYNOBJID(612), KYNOBJID(0)})
    {
        GameMsgWrapper<BounceSucceeded> done(kPad);
        done.msg.targetID = target;
        done.msg.bEffectOnlyOnObject = target == 611;
        Send(done);
    }
    EXPECT_EQ(padEffects.size(), 1u) << "the effect is skipped when it is on the object only";
    // The pet hears of it through the server.
    EXPECT_EQ(std::count(network.sentToServer.begin(), network.sentToServer.end(), kPet), 1);
    const auto cinematics = [this](KYNOBJID id)
    { return std::count(heard[id].begin(), heard[id].end(), std::string("PlayCinematic")); };
    // Both characters had their bounce confirmed; they differ in that 611 matches
    // localCharacterID.
    EXPECT_EQ(cinematics(611), 1);
    EXPECT_EQ(cinematics(612), 0);
}

TEST_F(TouchComponentsTest, AnUnconfiguredBouncerReportsWhatItLacks)
{
    AddPad<KYNBouncerComponent>(KynNameValue());
    GFxValue info = Report();
    // This refers into info, so info has to stay alive while the members are checked.
    GFxValue& bouncer = info.GetMember("Bouncer");
    // The reported number is not the 1 that AddPad passes to the constructor.
    EXPECT_EQ(bouncer.GetMember("Component ID").GetNumber(), 6.0);
    // The warning is itself the member's name, markup included, so any change to its wording makes
    // this lookup fail.
    EXPECT_NE(
        bouncer.FindMember("<font color='#FF0000'>WARNING:</font> Bouncer has no target position, is likely "
                           "missing config data"),
        nullptr);
    EXPECT_NE(
        bouncer.FindMember("<font color='#FF0000'>WARNING:</font> Bouncer has no speed value, is likely "
                           "missing config data"),
        nullptr);
    EXPECT_STREQ(bouncer.GetMember("Bounce trajectory arc").GetString(), "High Arc");
    EXPECT_TRUE(bouncer.GetMember("Collision Enabled").GetBool());
    EXPECT_NE(bouncer.GetMember("Responds to factions").FindMember("Faction 1"), nullptr);
    EXPECT_EQ(bouncer.FindMember("Destination Position"), nullptr);
}

TEST_F(TouchComponentsTest, ThePreviewArcShowsOnceTheSpeedReachesTheDestination)
{
    KynNameValue config;
    config.SetFloat(u"bouncer_speed", 5.0f);
    KYNBouncerComponent& bouncer = AddPad<KYNBouncerComponent>(config);
    // The destination as the placeholder moved it.
    QMPlaceholderUpdate moved;
    // The preview has to start first: the placeholder whose id the update needs, and the path
    // checked below, are read after it.
    bouncer.StartEditorPreview();
    ASSERT_NE(bouncer.GetPreviewPath(), nullptr);
    moved.placeholderID = bouncer.GetPlaceholder()->GetObjectID();
    // The pad is at the origin, so the target is 60 across and 10 up. Under gravity 32 the lowest
    // speed that gets there is the square root of 32 * (10 + 60.8), about 47.6. The configured 5
    // falls short and the 80 pushed later is enough.
    moved.pos = NiPoint3(60.0f, 10.0f, 0.0f);
    bouncer.msgQMPlaceholderUpdate(moved);
    EXPECT_FALSE(bouncer.CanHit());
    EXPECT_FALSE(bouncer.GetPreviewPath()->AreDirectionIndicatorsShown());

    QMAttributesPush faster;
    faster.attributes.SetFloat(u"bouncer_speed", 80.0f);
    bouncer.msgQMAttributesPush(faster);
    EXPECT_TRUE(bouncer.CanHit());
    const LevelPath& arc = *bouncer.GetPreviewPath();
    // 26 points make 25 segments: index 0 is the pad, index 25 the destination, and index 12 lies
    // just before the middle, where a high arc is well above both ends.
    ASSERT_EQ(arc.GetWaypointCount(), 26u);
    EXPECT_EQ(arc.GetWaypoint(0)->GetPosition(), NiPoint3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(arc.GetWaypoint(25)->GetPosition(), NiPoint3(60.0f, 10.0f, 0.0f));
    EXPECT_GT(arc.GetWaypoint(12)->GetPosition().y, 10.0f) << "the arc rises above the destination";
    bouncer.Shutdown();
}

TEST_F(TouchComponentsTest, TheSpringpadDeflectsPlayerCharactersAlongItsUp)
{
    KynNameValue config;
    // Faction 2 is listed on purpose: toucher 620 then passes the faction test, and its missing
    // deflection must come from the player check.
    config.SetWString(u"respond_to_faction", u"1:2");
    config.SetFloat(u"springpad_maxspeed", 30.0f);
    AddPad<KYNSpringpadComponent>(config);
    AddToucher(620, Toucher{2, true});
    AddToucher(621, Toucher{1, true});
    Touch(620);
    Touch(621);
    EXPECT_TRUE(deflected.empty()) << "posted, not sent";
    RunFrame(0.016f);
    ASSERT_EQ(deflected.size(), 1u) << "faction 2 passes the faction test but is no player";
    // The direction is the up vector answered by the pad's probe, and the velocity is the one
    // answered by the toucher. The speed limit comes from springpad_maxspeed.
    EXPECT_EQ(deflected[0], NiPoint3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(lastDeflectVelocity, NiPoint3(1.0f, -9.0f, 0.0f));
    EXPECT_EQ(lastMaxSpeed, 30.0f);

    for (const KYNOBJID target : {KYNOBJID(0), KYNOBJID(621)})
    {
        GameMsgWrapper<BounceSucceeded> done(kPad);
        done.msg.targetID = target;
        Send(done);
    }
    // Two confirmations leave one effect on the pad and one on the character, told apart by
    // priority: 1.0 on the pad and 1.1 on character 621.
    EXPECT_EQ(padEffects, (std::vector<float>{1.0f}));
    EXPECT_EQ(effectPriorities, (std::vector<float>{1.1f}));
}

TEST_F(TouchComponentsTest, TheSpringpadEditorKeepsValuesForPushesOfNothing)
{
    KynNameValue config;
    config.SetFloat(u"springpad_maxspeed", 30.0f);
    config.SetFloat(u"springpad_bouncemod", 50.0f);
    KYNSpringpadComponent& pad = AddPad<KYNSpringpadComponent>(config);
    QMAttributesPush push;
    // Zero and a negative number stand for the two kinds of pushed value that must not replace a
    // setting: 30 and 50 are still there afterwards.
    push.attributes.SetFloat(u"springpad_maxspeed", 0.0f);
    push.attributes.SetFloat(u"springpad_bouncemod", -3.0f);
    pad.msgQMAttributesPush(push);
    EXPECT_EQ(pad.GetMaxSpeed(), 30.0f);
    EXPECT_EQ(pad.GetBounceModifier(), 50.0f);
    GFxValue info = Report();
    // The report is read after the push, so it shows that the kept value is also the one
    // displayed.
    EXPECT_EQ(info.GetMember("Springpad").GetMember("Maximum Bounce Speed").GetNumber(), 30.0);
}
} // namespace
