/*
 * Drives the gallery with scripted hits, frames, clicks, keys and score messages, and compares
 * what it sends out with the expected traces. A case usually writes the server's parameters
 * through Replicate, enters and starts the game, sets a hit and runs a frame, because the gallery
 * works out its aim only when a frame runs. The reticules need two frames: one asks for their
 * objects, and a later one gives them their looks once they are made and their graphics are
 * loaded. The recorders, such as events and loads, keep growing, so tests clear them just before
 * the step whose output they check.
 */
#include "ShootingGalleryWorld.h"

#include "gamemessages/ActivityPause.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/NotifyClientShootingGalleryScore.h"
#include "gamemessages/SetShootingGalleryReticuleEffect.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kynphysics/PeGameWorld.h"
#include "platform/physics/hkBaseSystem.h"

#include <cmath>
#include <limits>

namespace
{
using ::testing::ElementsAre;

constexpr uint8_t kLeftButton = 223;
constexpr uint8_t kRightButton = 224;

// Inside a gallery whose server parameters a case sets: the replica's block as the server writes it.
class ShootingGalleryAimingTest : public ShootingGalleryWorld
{
protected:
    // Gives each test a placed gallery from the start; tests that loop over cases call Place again
    // so that no case inherits the aim or cooldown of the one before.
    ShootingGalleryAimingTest() { Place(); }

    // Writes a later update, not an initial one, so no camera floats stand between the two flags.
    // The first flag says the activity's users did not change, the second that a parameter block
    // follows. Order and width of the fields must match what the gallery reads: three doubles,
    // seven floats, the user, two floats.
    void Replicate(double velocity, double cooldown, double minimumDistance, KYNOBJID user = kOther)
    {
        BitStream stream;
        stream.Write(false);
        stream.Write(true);
        stream.Write(velocity);
        stream.Write(cooldown);
        stream.Write(minimumDistance);
        // The muzzle position, the angle and the facing, all zero.
        for (int i = 0; i < 7; ++i)
        {
            stream.Write(0.0f);
        }
        stream.Write(user);
        // A negative time limit means a game without a clock; the field of view follows.
        stream.Write(-1.0f);
        stream.Write(0.0f);
        gallery->Unserialize(stream, false);
    }

    // Inside, playing, aimed at the point, with the reticules made and their graphics loaded.
    void AimedAt(const NiPoint3& hit)
    {
        // The first frame finds the hit and asks for the reticule objects, MakeReticules supplies
        // them, and the second frame applies their looks. Clearing the events last leaves a test
        // with only what its own steps cause.
        EnterAndStart();
        AimAt(hit);
        RunFrame(0.016f);
        MakeReticules();
        RunFrame(0.016f);
        events.clear();
    }

    void Click(uint8_t button = kLeftButton) { gallery->ButtonPressed(button, true); }
};

TEST_F(ShootingGalleryAimingTest, TheReticuleFollowsHitsAndShowsItsLookOnlyOnChanges)
{
    Replicate(300.0, 1000.0, 5.0);
    EnterAndStart();
    AimAtNothing();
    // Set to false by hand, so that the check below proves that a frame without a hit turns the
    // cursor back on.
    gallery->m_cursorVisible = false;
    RunFrame(0.016f);
    EXPECT_TRUE(gallery->m_cursorVisible);
    EXPECT_TRUE(loads.empty());

    AimAt(NiPoint3(40.0f, 0.0f, 20.0f));
    RunFrame(0.016f);
    // One object for each look: in range, out of range and cooling down. They are all asked for at
    // the first hit, and each is placed 0.2 above it, so a hit at height 0 gives 0.2.
    ASSERT_EQ(loads.size(), 3u);
    for (const ResMgrLoadObjectMsg& load : loads)
    {
        EXPECT_EQ(load.templateID, 1906);
        EXPECT_EQ(load.spawnerID, kGallery);
        EXPECT_EQ(Point(load.position), "40,0.2,20");
    }
    // With the objects made but their graphics still missing, the looks have to wait, while the
    // cursor is hidden already.
    gfxLoaded = false;
    MakeReticules();
    events.clear();
    RunFrame(0.016f);
    EXPECT_TRUE(Only("reticule").empty());
    EXPECT_FALSE(gallery->m_cursorVisible);

    gfxLoaded = true;
    RunFrame(0.016f);
    // Each reticule gets its effect once, then the one for the current state is shown and the
    // other two are hidden. State 0 is in range, 1 out of range, 2 cooling down.
    EXPECT_THAT(Only("reticule"),
                ElementsAre("reticule0:fx aimNormal inRange -1", "reticule1:fx aimOutOfRange outOfRange -1",
                            "reticule2:fx aimCoolDown sgCoolDown 543", "reticule0:shown", "reticule1:hidden",
                            "reticule2:hidden"));
    // Still on the same spot: nothing is sent again, the cannon stays.
    events.clear();
    RunFrame(0.016f);
    EXPECT_TRUE(Only("reticule").empty());
    EXPECT_TRUE(Only("gallery:aim").empty());
    EXPECT_TRUE(Only("gallery:rotate").empty());
    // A move turns the cannon and tells the server's gallery.
    AimAt(NiPoint3(10.0f, 0.0f, 60.0f));
    RunFrame(0.016f);
    EXPECT_THAT(Only("gallery:aim"), ElementsAre("gallery:aim 10,0.2,60"));
    // One rotation for the barrel node and one for the cannon node.
    EXPECT_EQ(Only("gallery:rotate").size(), 2u);
    EXPECT_EQ(Point(reticulePositions[gallery->GetReticules()[0]]), "10,0.2,60");
    // Too close: the out-of-range look, shown once.
    AimAt(NiPoint3(12.0f, 0.0f, 20.0f));
    // The muzzle stands at x 10, z 20, so this hit is 2 away horizontally, under the minimum of 5.
    // Two frames run, yet the looks below may appear only once.
    events.clear();
    RunFrame(0.016f);
    RunFrame(0.016f);
    EXPECT_FALSE(gallery->IsAimValid());
    EXPECT_THAT(Only("reticule"), ElementsAre("reticule0:hidden", "reticule1:shown", "reticule2:hidden"));
    // A pause takes the reticules away.
    ActivityPause pause;
    pause.bPause = true;
    Deliver(pause);
    EXPECT_EQ(iface.GetTimer() != nullptr, true);
    EXPECT_EQ(gallery->GetReticules()[0], 0u);
    // The applied state goes back to -1, which is none of the three looks.
    EXPECT_EQ(gallery->GetAppliedReticuleState(), -1);
}

// The message counts as handled in both situations, but outside the game it changes no look.
// Inside, the old reticules are dropped at once and the next frame asks for three new ones, which
// must carry the new effect types.
TEST_F(ShootingGalleryAimingTest, NewReticuleLooksRebuildTheReticulesOnlyInsideTheGame)
{
    SetShootingGalleryReticuleEffect looks;
    looks.inRangeType = u"inRangeGold";
    looks.cooldownType = u"coolDownGold";
    EXPECT_TRUE(Deliver(looks));
    EXPECT_EQ(gallery->GetInRangeEffectType(), u"inRange") << "outside the game";

    Replicate(300.0, 1000.0, 5.0);
    AimedAt(NiPoint3(40.0f, 0.0f, 20.0f));
    ASSERT_NE(gallery->GetReticules()[0], 0u);
    EXPECT_TRUE(Deliver(looks));
    EXPECT_EQ(gallery->GetReticules()[0], 0u) << "the old reticules go";
    // Forgets the three requests made for the first set, so that the count below covers only the
    // rebuilt one.
    loads.clear();
    RunFrame(0.016f);
    ASSERT_EQ(loads.size(), 3u);
    MakeReticules();
    events.clear();
    RunFrame(0.016f);
    EXPECT_THAT(Only("reticule"), ElementsAre("reticule0:fx aimNormal inRangeGold -1",
                                              "reticule1:fx aimOutOfRange outOfRange -1",
                                              "reticule2:fx aimCoolDown coolDownGold 543", "reticule0:shown",
                                              "reticule1:hidden", "reticule2:hidden"));
}

// A hit is valid when its horizontal distance from the muzzle is not below the minimum and the arc
// equation has a real root. Each case breaks or keeps one of these conditions, and the angle is
// compared with the formula for the flatter of the two arcs.
TEST_F(ShootingGalleryAimingTest, TheAimIsValidWhereTheLowArcReachesBeyondTheMinimumDistance)
{
    hkBaseSystem::init([](uint32_t, const char*) {});
    PeGameWorld world;
    world.init(10.0f, 10000.0f);
    struct Case
    {
        const char* name;
        bool withGravity;
        double velocity;
        // Only the horizontal distance counts: the hit at (10, -30, 24) is over 32 from the muzzle
        // in space but just 4 on the ground plane, so a minimum of 5 rejects it.
        double minimumDistance;
        NiPoint3 hit;
        // At speed 5 a hit 3990 away makes the term under the root negative, and so does speed 0
        // under gravity: no arc reaches the point, and the aim is invalid.
        bool valid;
    };
    // The muzzle stands at (10, 2, 20).
    const Case cases[] = {
        {"in reach", true, 300.0, 5.0, {40.0f, -0.2f, 20.0f}, true},
        {"closer than the minimum, horizontally", true, 300.0, 5.0, {10.0f, -30.0f, 24.0f}, false},
        {"no speed", true, 0.0, 5.0, {40.0f, -0.2f, 20.0f}, false},
        {"beyond the arc", true, 5.0, 0.0, {4000.0f, -0.2f, 20.0f}, false},
        {"no gravity: straight on", false, 0.0, 5.0, {40.0f, -0.2f, 20.0f}, true},
    };
    for (const Case& c : cases)
    {
        Place();
        // Without a world there is no gravity. The aim then counts as valid even at speed 0.
        scripted.world = c.withGravity ? &world : nullptr;
        Replicate(c.velocity, 1000.0, c.minimumDistance);
        EnterAndStart();
        AimAt(c.hit);
        RunFrame(0.016f);
        EXPECT_EQ(gallery->IsAimValid(), c.valid) << c.name;
        if (std::string(c.name) == "in reach")
        {
            // v, g, x and y in hundreds: tan = (v^2 - sqrt(v^4 - g (g x^2 + 2 y v^2))) / (g x).
            const double v = 3.0, g = 0.1, x = 0.3, y = -0.022;
            // Dividing all lengths by 100 leaves the tangent unchanged. The height is that of the
            // raw hit, (-0.2 - 2) / 100 = -0.022, without the 0.2 added for the reticule. The root
            // is about 9.00215, so the tangent is (9 - 9.00215) / 0.03, about -0.072: the cannon
            // points slightly down.
            const double expected =
                std::atan((v * v - std::sqrt(v * v * v * v - g * (g * x * x + 2 * y * v * v))) / (g * x));
            EXPECT_NEAR(gallery->GetAngle(), expected, 1e-4);
        }
        if (std::string(c.name).rfind("no gravity", 0) == 0)
        {
            EXPECT_EQ(gallery->GetAngle(), 0.0f) << "g x of 0 leaves the angle";
        }
    }
    // The world is a local of this test, so the fixture must not keep a pointer to it beyond the
    // end.
    scripted.world = nullptr;
    DeleteAllObjects();
    hkBaseSystem::quit();
}

TEST_F(ShootingGalleryAimingTest, TheCannonTurnsItsBarrelByTheYawAndItsBarrelsPitchByTheAngle)
{
    Replicate(300.0, 1000.0, 5.0);
    // The gallery faces +z; a target to its +x side is a quarter turn away.
    AimedAt(NiPoint3(40.0f, 0.0f, 20.0f));
    // A small move of the hit is enough to make the cannon turn, and it turns toward the
    // reticule's old place at (40, 0.2, 20), which lies straight along +x from the muzzle.
    AimAt(NiPoint3(40.0f, 0.0f, 21.0f));
    RunFrame(0.016f);
    ASSERT_TRUE(gallery->IsAimValid());
    // The cannon turns toward where the reticule stood when the hit moved; the reticule follows after.
    EXPECT_EQ(Point(gallery->GetFacing()), "1,0,0");
    const NiPoint3 facing = gallery->GetFacing();
    // With the facing at (1, 0, 0) this is -acos(0), a quarter turn. Column 0 becomes (0, 0, -1)
    // and column 2 points along +x, so the node's own +z ends up on the facing.
    const float yaw = -std::acos(facing.z);
    const NiMatrix3& barrel = subNodeRotations["BARREL_LOD_0"];
    EXPECT_NEAR(barrel.GetCol(0).x, std::cos(yaw), 1e-5);
    EXPECT_NEAR(barrel.GetCol(0).z, std::sin(yaw), 1e-5);
    EXPECT_NEAR(barrel.GetCol(2).x, -std::sin(yaw), 1e-5);
    EXPECT_NEAR(barrel.GetCol(1).y, 1.0f, 1e-6);
    // The pitch turns about the x axis, which is why column 0 stays as it was.
    const float angle = gallery->GetAngle();
    const NiMatrix3& pitch = subNodeRotations["CANNON_LOD_0"];
    EXPECT_NEAR(pitch.GetCol(1).y, std::cos(angle), 1e-5);
    EXPECT_NEAR(pitch.GetCol(2).y, std::sin(angle), 1e-5);
    EXPECT_NEAR(pitch.GetCol(1).z, -std::sin(angle), 1e-5);
    EXPECT_NEAR(pitch.GetCol(0).x, 1.0f, 1e-6);
    // Every 0.2 s of valid aim the server hears the aim.
    events.clear();
    // 13 frames of 0.016 s make 0.208 s, past one interval of 0.2 s. Even with the three frames
    // run before, the sum of 0.256 s stays short of a second interval.
    for (int frame = 0; frame < 13; ++frame)
    {
        RunFrame(0.016f);
    }
    EXPECT_EQ(Only("server:390").size(), 1u);
    EXPECT_EQ(idles.back(), "SG-idle");
    // The idle animation follows the other player's activity: once that is the gallery's, the next
    // frame changes to the in-use variant.
    otherActivity = KYNShootingGalleryComponent::kGalleryActivity;
    RunFrame(0.016f);
    EXPECT_EQ(idles.back(), "SG-idle-in_use");
}

TEST_F(ShootingGalleryAimingTest, ClicksFireOncePerCooldownAndAnInvalidAimStillStartsIt)
{
    struct Case
    {
        const char* name;
        double cooldown;
        NiPoint3 hit;
        std::vector<std::string> first;
        std::vector<std::string> second;
        bool coolingAfterFirst;
    };
    // The whole trace in order: the message to the server, the shot at the reticule's position,
    // two effects on the gallery, one on the other player, and two input messages.
    const std::vector<std::string> shot = {"server:357",        "gallery:fire 40,0.2,20",
                                           "gallery:fx onfire", "gallery:fx onfire2",
                                           "other:fx SG-fire",  "input:6020",
                                           "input:6020"};
    const std::vector<std::string> refused = {"gallery:fx cantFire", "input:6020"};
    // The third case fires nothing, yet its second click is refused just like the first case's,
    // which shows that the cooldown began anyway.
    const Case cases[] = {
        {"cooldown of 1000", 1000.0, {40.0f, 0.0f, 20.0f}, shot, refused, true},
        {"cooldown of 0", 0.0, {40.0f, 0.0f, 20.0f}, shot, shot, false},
        {"an aim out of range", 1000.0, {12.0f, 0.0f, 20.0f}, {"input:6020", "input:6020"}, refused, true},
    };
    for (const Case& c : cases)
    {
        Place();
        Replicate(300.0, c.cooldown, 5.0);
        AimedAt(c.hit);
        Click();
        EXPECT_EQ(events, c.first) << c.name;
        EXPECT_EQ(gallery->IsCoolingDown(), c.coolingAfterFirst) << c.name;
        events.clear();
        // 500 is half of the 1000 cooldown, so the second click is still refused there, while a
        // cooldown of 0 lets it fire.
        tick += 500;
        Click();
        EXPECT_EQ(events, c.second) << c.name;
    }
    // Cooling down shows its look and ends in the first frame past the cooldown.
    Place();
    Replicate(300.0, 1000.0, 5.0);
    AimedAt(NiPoint3(40.0f, 0.0f, 20.0f));
    Click();
    events.clear();
    RunFrame(0.016f);
    EXPECT_EQ(gallery->GetReticuleState(), 2);
    EXPECT_THAT(Only("reticule"), ElementsAre("reticule0:hidden", "reticule1:hidden", "reticule2:shown"));
    // One past the cooldown. The flag is cleared by the frame that follows, which also brings the
    // reticule state back to 0.
    tick += 1001;
    RunFrame(0.016f);
    EXPECT_FALSE(gallery->IsCoolingDown());
    EXPECT_EQ(gallery->GetReticuleState(), 0);
    // The right button only ends the distribution.
    events.clear();
    Click(kRightButton);
    EXPECT_THAT(events, ElementsAre("input:6020"));
}

// A report needs one of the keys 42, 54 or 20 together with 60 or 61; either kind alone leaves the
// click a normal shot. Key 61 gives flag 1, key 60 flag 0.
TEST_F(ShootingGalleryAimingTest, ShiftOrTWithF2OrF3AsksForTheObjectReportInsteadOfFiring)
{
    Replicate(300.0, 1000.0, 5.0);
    AimedAt(NiPoint3(40.0f, 0.0f, 20.0f));
    struct Case
    {
        std::vector<uint8_t> held;
        bool asks;
        uint8_t flag;
    };
    const Case cases[] = {
        {{42, 61}, true, 1}, {{54, 60}, true, 0}, {{20, 61}, true, 1}, {{61}, false, 0}, {{42}, false, 0}};
    for (const Case& c : cases)
    {
        for (uint8_t key : c.held)
        {
            gallery->KeyPressed(key);
        }
        events.clear();
        infoFlags.clear();
        // Moves well past the cooldown of 1000, so that a shot from an earlier case cannot block
        // this one.
        tick += 5000;
        Click();
        if (c.asks)
        {
            EXPECT_THAT(events, ElementsAre("input:6033"));
            EXPECT_THAT(infoFlags, ElementsAre(c.flag));
        }
        else
        {
            EXPECT_EQ(Only("gallery:fire").size(), 1u);
        }
        // Released again, or a key still held would join the next case: 20 left down would turn
        // the lone 61 into a report.
        for (uint8_t key : c.held)
        {
            gallery->KeyReleased(key);
        }
    }
}

TEST_F(ShootingGalleryAimingTest, AScoreShowsItsPointsAndTenthsOfSecondsAboveTheTarget)
{
    struct Case
    {
        int32_t score;
        float addTime;
        const char* text;
    };
    const char* white = "|1,1,1|";
    const char* red = "|0.9,0,0.05|";
    // The tenths are the bonus's own, truncated toward zero; a time bonus that is no number shows no time
    // line.
    const Case cases[] = {
        {150, 5.0f, "150\n5.0 sec"},
        {-50, 0.0f, "-50\n"},
        {-50, 3.0f, "-50\n3.0 sec"},
        {0, 2.5f, "2.5 sec"},
        {0, -0.5f, "-0.5 sec"},
        {0, 0.0f, nullptr},
        {10, std::numeric_limits<float>::quiet_NaN(), "10\n"},
        {20, -3.75f, "20\n-3.7 sec"},
        {0, 1234.5f, "1234.5 sec"},
    };
    // One entry per case, in the same order. White needs points or time above zero: -50 points
    // with 3 s is white, as is 20 points with -3.75 s, while -50 points alone is red.
    const bool good[] = {true, false, true, true, false, false, true, true, true};
    for (size_t index = 0; index < std::size(cases); ++index)
    {
        const Case& c = cases[index];
        floatingTexts.clear();
        NotifyClientShootingGalleryScore score;
        score.score = c.score;
        score.addTime = c.addTime;
        score.target = 999;
        score.targetPos = NiPoint3(1.0f, 2.0f, 3.0f);
        Deliver(score);
        if (c.text == nullptr)
        {
            EXPECT_TRUE(floatingTexts.empty());
            continue;
        }
        ASSERT_EQ(floatingTexts.size(), 1u) << c.text;
        // The text stands 0.5 above the position in the message, hence 2 becomes 2.5.
        EXPECT_EQ(floatingTexts[0], std::string(c.text) + (good[index] ? white : red) + "1,2.5,3");
    }
    EXPECT_EQ(floatingSender, kLocal);
    EXPECT_THAT(floatingSizes, ElementsAre(5, 200, 10));
    // A target on the client: above its bounding sphere.
    static const GetPosition position;
    static const GetNiBound bound;
    Quiet(998, {&position, &bound});
    // Every message other than GetPosition is taken for GetNiBound, so a third message in the list
    // above would need a branch of its own.
    components[998]->onHandle = [](TestComponent&, GameMessageBase& message)
    {
        if (message.messageID == GetPosition::kID)
        {
            static_cast<GetPosition&>(message).pos = NiPoint3(5.0f, 6.0f, 7.0f);
        }
        else
        {
            static_cast<GetNiBound&>(message).bound = NiBound(NiPoint3(5.0f, 8.0f, 7.0f), 1.5f);
        }
        return true;
    };
    floatingTexts.clear();
    NotifyClientShootingGalleryScore score;
    score.score = 10;
    score.target = 998;
    Deliver(score);
    ASSERT_EQ(floatingTexts.size(), 1u);
    // The sphere's top is at 8 + 1.5 = 9.5, and the usual 0.5 puts the text at 10.
    EXPECT_EQ(floatingTexts[0], std::string("10\n") + white + "5,10,7");
}
} // namespace
