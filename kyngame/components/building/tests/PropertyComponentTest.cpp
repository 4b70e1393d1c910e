/*
 * Tests the property component from outside: an object carrying it enters a simulated world, a
 * download gives it its record, and messages then question or command it. Answers come back in
 * those messages, while hooks and the message registry record what the component spawns, deletes
 * and says in chat. The order matters, because the component does not answer with its data until a
 * download has arrived, and a later download replaces the record together with the markers and the
 * timer that came with it. Calendar time and timer time are separate, and both are moved by hand.
 */
#include "PropertyWorld.h"

#include "kyngame/components/building/KYNPropertyComponent.h"
#include "kynresmgr2/FadeoutVolumeGen.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynresmgr2/TextureOnTriStrip.h"

#include "gamemessages/CheckWithinBounds.h"
#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetCurrency.h"
#include "gamemessages/GetItemOwner.h"
#include "gamemessages/IsModelWithinPropertyBounds.h"
#include "gamemessages/PlayKVAudioEmitter.h"
#include "gamemessages/PropertyModerationStatusUpdate.h"
#include "gamemessages/ShowPropertyBounds.h"
#include "gamemessages/StopKVAudioEmitter.h"
#include "gamemessages/TimerDone.h"
#include "kyngame/DeleteObjectMsg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr KYNOBJID kPlaque = 2001;
constexpr KYNOBJID kOtherPlaque = 2002;
constexpr KYNOBJID kOwner = 7007;
constexpr int64_t kNow = 1262940300;

class PropertyComponentTest : public PropertyWorld
{
protected:
    PropertyComponentTest()
    {
        resources.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == ResMgrLoadObjectMsg::kID)
            {
                const auto& load = static_cast<ResMgrLoadObjectMsg&>(message);
                spawned.push_back({load.templateID, load.position});
            }
        };
        iface.onPost = [this](float, const BaseMessage& message)
        {
            if (message.msgID == DeleteObjectMsg::kID)
            {
                deleted.push_back(static_cast<const DeleteObjectMsg&>(message).objectID);
            }
        };
    }

    // An object of the template with the property component (unconfigured unless the keys are given) and a
    // recorder of the timers it receives.
    KYNPropertyComponent* AddProperty(KYNOBJID id, ZIM templateID,
                                      const KynNameValue& config = KynNameValue())
    {
        auto object = Make(id, 0, templateID, config);
        // The object takes over the component, so the raw pointer is saved before the move and
        // holds only while the object exists. The clock is set before the component starts and
        // reads the fixture's now at each call, which lets a test move the date later.
        auto owned = std::make_unique<KYNPropertyComponent>(1, &table, &translator);
        KYNPropertyComponent* property = owned.get();
        property->LoadConfigData(config);
        property->SetCalendarClock([this] { return now; });
        object->AddComponent(std::move(owned));
        object->StartComponent(property);
        TestComponent& timers = AddComponent(*object, "timers");
        static const TimerDone timerDone;
        timers.Listen(timerDone);
        timers.onHandle = [this](TestComponent&, GameMessageBase&)
        {
            ++timersDone;
            return false;
        };
        Enter(std::move(object));
        return property;
    }

    static PropertyData Square(float side)
    {
        PropertyData data;
        data.ownerID = kOwner;
        data.points = {{0, 0, 0}, {side, 0, 0}, {side, 0, side}, {0, 0, side}};
        return data;
    }

    struct Spawn
    {
        ZIM templateID;
        NiPoint3 position;
    };
    std::vector<Spawn> spawned;
    std::vector<KYNOBJID> deleted;
    int timersDone = 0;
    int64_t now = kNow;
};

TEST_F(PropertyComponentTest, AnswersItsDataOnlyOnceDownloadedAndAsksForItMeanwhile)
{
    KYNPropertyComponent* property = AddProperty(kPlaque, 10);
    // Counted after the property has entered the world, so requests sent on entry do not pass for
    // the one GetPropertyData must cause.
    const size_t queries = network.received.size();
    GameMsgWrapper<GetPropertyData> early(kPlaque);
    EXPECT_FALSE(Send(early));
    EXPECT_GT(network.received.size(), queries) << "the data is asked of the server";
    PropertyData data = Square(10);
    data.name = u"Hilltop";
    Download(kPlaque, data);
    GameMsgWrapper<GetPropertyData> late(kPlaque);
    EXPECT_TRUE(Send(late));
    EXPECT_EQ(u"Hilltop", late.msg.data.name);
    EXPECT_TRUE(property->IsDownloaded());

    GameMsgWrapper<PropertyModerationStatusUpdate> moderated(kPlaque);
    moderated.msg.status = 2;
    moderated.msg.info = u"name refused";
    EXPECT_TRUE(Send(moderated));
    GameMsgWrapper<GetPropertyData> after(kPlaque);
    Send(after);
    EXPECT_EQ(after.msg.data.moderationStatus, 2);
    EXPECT_EQ(after.msg.data.moderationText, u"name refused");
    EXPECT_EQ(after.msg.data.name, u"Hilltop") << "the rest of the record stays";
}

TEST_F(PropertyComponentTest, TheConfigurationKeysGiveThePropertyIDAndTheConfigurationHoldsIt)
{
    KynNameValue config;
    config.SetUInt64(u"owner", 5u);
    // Too large for 32 bits, so a property ID cut short on its way through the configuration would
    // show.
    config.SetUInt64(u"subkey", 123456789012ull);
    KYNPropertyComponent* configured = AddProperty(kPlaque, 10, config);
    EXPECT_TRUE(configured->IsConfigured());
    EXPECT_EQ(123456789012ull, configured->GetData().propertyID);
    GameMsgWrapper<GetConfigData> get(kPlaque);
    Send(get);
    EXPECT_EQ(123456789012ull, get.msg.configData.GetUInt64(u"subkey"));
    // A subkey alone is not enough; without an owner the component stays unconfigured.
    KynNameValue ownerless;
    ownerless.SetUInt64(u"subkey", 5u);
    EXPECT_FALSE(AddProperty(kOtherPlaque, 10, ownerless)->IsConfigured());
}

TEST_F(PropertyComponentTest, ModelsInsideOrOutsideTheBoundaryWithTheReason)
{
    AddProperty(kPlaque, 10);
    Download(kPlaque, Square(10));
    struct Case
    {
        NiPoint3 minimum, maximum;
        bool result;
        int32_t reasons;
    };
    // Seen from above, on a square from 0 to 10: the first box lies inside; the second has two
    // corners past x = 10; the third passes right through, its corners all outside at z = -1 and
    // 11; the fourth is clear of the square. Looking at corners alone could not tell the third
    // from the fourth, yet their reasons differ.
    const Case cases[] = {
        {{1, 0, 1}, {3, 2, 3}, true, 0},
        {{7, 0, 7}, {11, 2, 9}, false, 5},
        {{1, 0, -1}, {2, 2, 11}, false, 3},
        {{20, 0, 20}, {21, 1, 21}, false, 4},
    };
    for (const Case& c : cases)
    {
        GameMsgWrapper<IsModelWithinPropertyBounds> query(kPlaque);
        query.msg.modelBoxMins = c.minimum;
        query.msg.modelBoxMaxs = c.maximum;
        EXPECT_TRUE(Send(query));
        EXPECT_EQ(c.result, query.msg.result);
        EXPECT_EQ(c.reasons, query.msg.reasons);
    }
    PropertyData exempt = Square(10);
    exempt.boundaryExempt = 1;
    Download(kPlaque, exempt);
    GameMsgWrapper<IsModelWithinPropertyBounds> far(kPlaque);
    far.msg.modelBoxMins = NiPoint3(100, 0, 100);
    far.msg.modelBoxMaxs = NiPoint3(101, 1, 101);
    Send(far);
    EXPECT_TRUE(far.msg.result);
}

TEST_F(PropertyComponentTest, OnlyTheOwnerMayEditAndOnlyInside)
{
    AddProperty(kPlaque, 10);
    Download(kPlaque, Square(10));
    // Captured by reference, so each case can change the owner the player reports without a new
    // answer being installed.
    KYNOBJID answeredOwner = kOwner;
    PlayerAnswers<GetItemOwner>(
        [&](GetItemOwner& owner)
        {
            owner.ownerID = answeredOwner;
            return true;
        });
    struct Case
    {
        KYNOBJID owner;
        NiPoint3 point;
        bool inBounds;
        const char16_t* message;
    };
    // The boundary text is filled in even when the check passes, so a caller must go by bInBounds
    // and not by an empty message. The last row is inside the square but has another owner, and
    // gets the ownership text.
    const Case cases[] = {
        {kOwner, {5, 0, 5}, true, u"You must be inside the property boundary."},
        {kOwner, {15, 0, 5}, false, u"You must be inside the property boundary."},
        {9999, {5, 0, 5}, false, u"You can only edit your own property."},
    };
    for (const Case& c : cases)
    {
        answeredOwner = c.owner;
        GameMsgWrapper<CheckWithinBounds> check(kPlaque);
        check.msg.requestingObj = kPlayer;
        check.msg.point = c.point;
        EXPECT_TRUE(Send(check));
        EXPECT_EQ(c.inBounds, check.msg.bInBounds);
        EXPECT_EQ(std::u16string(c.message), check.msg.altMessage);
    }
}

TEST_F(PropertyComponentTest, MarkersStandEveryFourUnitsAndADownloadReplacesTheSet)
{
    KYNPropertyComponent* property = AddProperty(kPlaque, KYNPropertyComponent::kPlaqueTemplate);
    PropertyData data;
    data.ownerID = kOwner;
    // Edges of 10, 12, 7.9 and back (about 15.7).
    data.points = {{0, 0, 0}, {10, 0, 0}, {10, 0, 12}, {2.1f, 0, 12}};
    Download(kPlaque, data);
    // An edge is cut into as many equal pieces as whole fours fit in it, and markers stand at the
    // cuts, not at the corners. 10 gives 2 pieces and one marker at 5; 12 gives 3 and markers at 4
    // and 8; 7.9 gives 1 and none. The closing edge, the root of 2.1 squared plus 12 squared,
    // about 12.18, gives 3 and two markers, five in all.
    std::vector<NiPoint3> expected = {{5, 0, 0}, {10, 0, 4}, {10, 0, 8}};
    // The closing edge from (2.1, 0, 12) to the origin: m = 3.
    for (int k = 1; k < 3; ++k)
    {
        expected.push_back(NiPoint3(2.1f, 0, 12) + (NiPoint3(0, 0, 0) - NiPoint3(2.1f, 0, 12)) * (k / 3.0f));
    }
    ASSERT_EQ(expected.size(), spawned.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(KYNPropertyComponent::kMarkerTemplate, spawned[i].templateID);
        EXPECT_NEAR(expected[i].x, spawned[i].position.x, 1e-4f) << i;
        EXPECT_NEAR(expected[i].z, spawned[i].position.z, 1e-4f) << i;
    }
    const std::vector<KYNOBJID> first = property->GetMarkers();
    EXPECT_EQ(expected.size(), first.size());
    EXPECT_TRUE(deleted.empty());

    Download(kPlaque, data);
    EXPECT_EQ(first, deleted) << "the first set goes before the second is spawned";
    EXPECT_EQ(first.size(), property->GetMarkers().size());
    const std::vector<KYNOBJID> second = property->GetMarkers();
    deleted.clear();
    // Sent straight to the object interface and not posted, so the property's own ID does not land
    // in deleted; what is found there are its markers. The frame gives the world time to carry out
    // the removal.
    DeleteObjectMsg remove;
    remove.objectID = kPlaque;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &remove, KYN_MSG_SITE);
    RunFrame(0.02f);
    EXPECT_EQ(nullptr, FindObject(kPlaque));
    EXPECT_EQ(second, deleted) << "the last set goes with the property";
}

TEST_F(PropertyComponentTest, TheWallRunsAlongEveryPointAndClosesOnTheFirst)
{
    KYNPropertyComponent* property = AddProperty(kPlaque, KYNPropertyComponent::kPlaqueTemplate);
    PropertyData data = Square(4);
    data.points[1].y = 1.0f;
    Download(kPlaque, data);
    const TextureOnTriStrip* strip = property->GetStrip();
    ASSERT_TRUE(strip->IsBuilt());
    EXPECT_TRUE(strip->IsHidden());
    const NiTriStrips* geometry = strip->GetStrip();
    ASSERT_EQ(10u, geometry->GetVertexCount());
    // Each point gives a pair of vertices, 2 below it and 4 above, measured from its own height:
    // the point raised to y = 1 gives -1 and 5. The first point is repeated to close the wall, so
    // 4 points make 5 pairs, 10 vertices.
    const std::vector<NiPoint3> expected = {{0, -2, 0}, {0, 4, 0},  {4, -1, 0}, {4, 5, 0},  {4, -2, 4},
                                            {4, 4, 4},  {0, -2, 4}, {0, 4, 4},  {0, -2, 0}, {0, 4, 0}};
    for (unsigned short i = 0; i < geometry->GetVertexCount(); ++i)
    {
        EXPECT_EQ(expected[i], geometry->GetVertices()[i]) << i;
    }
}

TEST_F(PropertyComponentTest, OneBoundaryShownAtATimeWithItsSoundAndColour)
{
    KYNPropertyComponent* first = AddProperty(kPlaque, KYNPropertyComponent::kPlaqueTemplate);
    KYNPropertyComponent* second = AddProperty(kOtherPlaque, KYNPropertyComponent::kPlaqueTemplate);
    PlayerHears(PlayKVAudioEmitter());
    Download(kPlaque, Square(10));
    Download(kOtherPlaque, Square(12));
    GameMsgWrapper<ShowPropertyBounds> show(kPlaque);
    show.msg.action = ShowPropertyBoundsAction::SHOW;
    Send(show);
    // The ID is shared by all property components, which is how showing one boundary can hide
    // another's.
    EXPECT_EQ(kPlaque, KYNPropertyComponent::GetShownBoundsID());
    EXPECT_FALSE(first->GetStrip()->IsHidden());
    ASSERT_NE(nullptr, first->GetVolume());
    EXPECT_TRUE(first->GetVolume()->IsShown());
    EXPECT_EQ(71, first->GetVolume()->GetRenderPass());
    EXPECT_EQ(2, first->GetVolume()->GetRenderMode());
    EXPECT_FLOAT_EQ(200.0f, first->GetVolume()->GetHeight());

    GameMsgWrapper<ShowPropertyBounds> other(kOtherPlaque);
    other.msg.action = ShowPropertyBoundsAction::SHOW;
    Send(other);
    EXPECT_EQ(kOtherPlaque, KYNPropertyComponent::GetShownBoundsID());
    EXPECT_TRUE(first->GetStrip()->IsHidden()) << "the first property's boundary is hidden";
    EXPECT_TRUE(first->GetTimeline().IsFadingOut());
    EXPECT_FALSE(second->GetStrip()->IsHidden());

    GameMsgWrapper<ShowPropertyBounds> toggle(kOtherPlaque);
    toggle.msg.action = ShowPropertyBoundsAction::TOGGLE;
    Send(toggle);
    EXPECT_EQ(0u, KYNPropertyComponent::GetShownBoundsID());
    EXPECT_TRUE(second->GetStrip()->IsHidden());
}

TEST_F(PropertyComponentTest, TheColourRisesBlendsAndFades)
{
    KYNPropertyComponent* property = AddProperty(kPlaque, KYNPropertyComponent::kPlaqueTemplate);
    Download(kPlaque, Square(10));
    GameMsgWrapper<ShowPropertyBounds> show(kPlaque);
    show.msg.action = ShowPropertyBoundsAction::SHOW;
    Send(show);
    const GrayBubbleTimeline::Settings& s = GrayBubbleTimeline::kBuildBoundary;
    const GrayBubbleTimeline& timeline = property->GetTimeline();
    float at = 0.0f;
    // RunFrame takes a step, not a time, so the last stop is kept and the difference passed on.
    // Each stop is reached in one frame, so the colour must follow from elapsed time and not from
    // the number of frames.
    const auto runTo = [&](float time)
    {
        RunFrame(time - at);
        at = time;
    };
    runTo(1.9f);
    EXPECT_FLOAT_EQ(0.0f, timeline.GetColour()[3]) << "dark before two seconds";
    // Half the first colour at 2.125 means that a linear rise from 2 seconds takes 0.25 s. The
    // blend to the end colour is half way at 4.75 and done by 7.25.
    runTo(2.125f);
    EXPECT_NEAR(s.first[0] * 0.5f, timeline.GetColour()[0], 1e-3f);
    EXPECT_NEAR(s.first[3] * 0.5f, timeline.GetColour()[3], 1e-3f);
    runTo(4.75f);
    EXPECT_NEAR((s.first[2] + s.end[2]) * 0.5f, timeline.GetColour()[2], 1e-3f)
        << "half way through the blend";
    runTo(7.25f);
    EXPECT_NEAR(s.end[1], timeline.GetColour()[1], 1e-3f);
    EXPECT_FALSE(timeline.IsFadingIn());

    GameMsgWrapper<ShowPropertyBounds> hide(kPlaque);
    hide.msg.action = ShowPropertyBoundsAction::HIDE;
    Send(hide);
    // Hiding does not dim the colour by itself; the fade starts with the next frame. It is linear
    // over one second: 0.25 s leaves three quarters, and 0.8 s more goes past the end.
    EXPECT_FLOAT_EQ(s.end[3], timeline.GetColour()[3]);
    RunFrame(0.25f);
    EXPECT_NEAR(s.end[3] * 0.75f, timeline.GetColour()[3], 1e-3f);
    EXPECT_TRUE(property->GetVolume()->IsShown());
    RunFrame(0.8f);
    EXPECT_FALSE(property->GetVolume()->IsShown()) << "hidden once faded out";
    EXPECT_FLOAT_EQ(0.0f, timeline.GetColour()[3]);
}

// Steps count upwards from the one nearest the due date, with -1 when it is too early to warn. The
// pairs pin the limits: 299 is still step 0 and 300 is already 1, and 604799, one second short of
// seven days, is step 9.
TEST_F(PropertyComponentTest, RenewalStepsByTimeLeft)
{
    struct Case
    {
        int64_t left;
        int32_t step;
    };
    for (const Case c :
         {Case{200, 0}, Case{4000, 3}, Case{700000, -1}, Case{299, 0}, Case{300, 1}, Case{604799, 9}})
    {
        EXPECT_EQ(c.step, KYNPropertyComponent::RenewalStep(c.left)) << c.left;
    }
}

class RenewalTest : public PropertyComponentTest
{
protected:
    RenewalTest() { AdvanceTimers(0.0f); }
    PropertyData Rented(int64_t left, uint8_t renew)
    {
        PropertyData data = Square(10);
        data.name = u"Hilltop";
        data.templateName = u"Pine Lane";
        data.rentDuration = 4;
        // Counted from kNow and not from now, so raising now afterwards brings the due date
        // closer.
        data.dueDate = static_cast<uint64_t>(kNow + left);
        data.renew = renew;
        data.renewalCost = 500;
        return data;
    }
    // Ten seconds is one round of the renewal timer, so each call lets it fire once.
    void Tick() { AdvanceTimers(10.0f); }
};

TEST_F(RenewalTest, OneWarningPerStepThenTheNextStepWarnsAgain)
{
    AddProperty(kPlaque, KYNPropertyComponent::kRentedPropertyTemplate);
    Download(kPlaque, Rented(7000, 0));
    Tick();
    Tick();
    EXPECT_EQ(
        std::vector<std::string>{
            "SendChat{chatChannel=11,chatVal=\"Hilltop at Pine Lane runs out in two hours!\"}"},
        registry.Lines("SendChat"))
        << "the same step twice warns once";
    // The text names a limit above the time left: 7000 s reads as two hours, which is 7200. After
    // 6800 s more only 200 are left, a different step with the five minute text, so a second
    // warning is due.
    now += 6800;
    Tick();
    ASSERT_EQ(2u, registry.Lines("SendChat").size());
    EXPECT_EQ("SendChat{chatChannel=11,chatVal=\"Hilltop at Pine Lane runs out in five minutes!\"}",
              registry.Lines("SendChat")[1]);
}

TEST_F(RenewalTest, AnAutoRenewalShortOfCoinsSaysSo)
{
    // One coin less than the renewal cost of 500. With renew set the first line announces a
    // renewal instead of the end of the rent, and the shortage is a second line.
    int64_t coins = 499;
    PlayerAnswers<GetCurrency>(
        [&](GetCurrency& currency)
        {
            currency.currency = coins;
            return true;
        });
    AddProperty(kPlaque, KYNPropertyComponent::kRentedPropertyTemplate);
    Download(kPlaque, Rented(200, 1));
    Tick();
    EXPECT_EQ((std::vector<std::string>{
                  "SendChat{chatChannel=11,chatVal=\"Hilltop at Pine Lane renews in five minutes.\"}",
                  "SendChat{chatChannel=11,chatVal=\"Not enough coins to renew.\"}"}),
              registry.Lines("SendChat"));
}

TEST_F(RenewalTest, ALongWarningIsCutTo254CharactersNeverInsideAPair)
{
    AddProperty(kPlaque, KYNPropertyComponent::kRentedPropertyTemplate);
    PropertyData data = Rented(200, 0);
    // "X" then pairs: the 254th unit is the first half of a pair, which goes with its second half.
    data.name = u"X";
    for (int i = 0; i < 200; ++i)
    {
        data.name += u"\U0001F3E0";
    }
    Download(kPlaque, data);
    Tick();
    ASSERT_EQ(1u, registry.Lines("SendChat").size());
    const std::string line = registry.Lines("SendChat")[0];
    const std::string prefix = "SendChat{chatChannel=11,chatVal=\"";
    // Converted back to UTF-16 because the limit counts those units and not bytes; the 2 takes off
    // the closing quote and brace.
    const std::u16string sent = UTF8ToWString(line.substr(prefix.size(), line.size() - prefix.size() - 2));
    // The first 254 units hold X, 126 whole pairs and half of another; without the half, 1 + 252 =
    // 253 remain.
    EXPECT_EQ(253u, sent.size());
    EXPECT_EQ(data.name.substr(0, 253), sent);
}

TEST_F(RenewalTest, TwoDownloadsLeaveOneTimerCountingFromTheLater)
{
    AddProperty(kPlaque, KYNPropertyComponent::kRentedPropertyTemplate);
    Download(kPlaque, Rented(100000, 0));
    AdvanceTimers(5.0f);
    Download(kPlaque, Rented(100000, 0));
    // Ten seconds after the first download but only five after the second, so a surviving first
    // timer would fire here.
    AdvanceTimers(5.0f);
    EXPECT_EQ(0, timersDone) << "the second download's timer replaced the first";
    AdvanceTimers(5.0f);
    EXPECT_EQ(1, timersDone);
    Tick();
    EXPECT_EQ(2, timersDone) << "the timer re-arms itself, once";
}
} // namespace
