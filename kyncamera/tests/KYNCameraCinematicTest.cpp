/*
 * Drives the cinematic camera with a hand-set clock and checks where its view stands, which camera
 * is active and which messages it sends. Most cases go through a real camera interface: the
 * fixture answers the path, character and zone questions, a case starts a path, runs frames of 100
 * ms, then compares the recorded updates, visibility changes and stuns. Handlers and fixture flags
 * have to be in place before a start, because the start reads them at once. The last cases hold
 * the camera directly against a scripted interface, to reach states such as an active slot without
 * a camera.
 */
#include "CameraTestKit.h"

#include "kyncamera/CameraEndCinematicMsg.h"
#include "kyncamera/CameraMsg3003.h"
#include "kyncamera/CameraMsg3023.h"
#include "kyncamera/CameraMsg3027.h"
#include "kyncamera/CameraMsg3028.h"
#include "kyncamera/CameraMsg3032.h"
#include "kyncamera/CameraPlayCinematicMsg.h"
#include "kyncamera/CameraSetActiveMsg.h"
#include "kyncamera/KYNCameraCinematic.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5005.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelPath.h"

#include "gamemessages/CinematicUpdate.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/SetStunned.h"
#include "gamemessages/SetVisible.h"

#include <map>
#include <memory>

namespace
{
constexpr int32_t kCinematic = 10;
constexpr KYNOBJID kPlayer = 77;
constexpr KYNOBJID kZoneControl = 900;
const NiPoint3 kHome(100.0f, 0.0f, 0.0f);

// The cinematic camera on the camera interface: a free camera in slot 0 standing at (100, 0, 0) to return to,
// camera paths answered by name, the local character and the zone's control object, and a clock set by the
// case.
class KYNCameraCinematicTest : public CameraTest
{
protected:
    // One recorded CinematicUpdate, copied out of the message so a case can compare it after the
    // handler has returned.
    struct Update
    {
        int32_t event;
        int32_t waypoint;
        float pathTime;
        float overallTime;
        std::u16string pathName;
    };

    KYNCameraCinematicTest() : cameras(table)
    {
        table.RegisterInterface(&cameras);
        cameras.SetCameraBuilder(0,
                                 [this](KYNInterfaceTable& t, const std::u16string& name) -> KYNCameraPtr
                                 {
                                     // The raw pointer is only for the cases to look through; the
                                     // interface gets the camera as the returned KYNCameraPtr.
                                     gameplay = new NotingCamera(t, name, heard);
                                     gameplay->SetPosition(kHome);
                                     return gameplay;
                                 });
        level.Answer<LevelGetPathByNameMsg>(
            [this](LevelGetPathByNameMsg& ask)
            {
                // Looking up with find rather than operator[] keeps an unknown name from adding an
                // empty entry to the map; such a name is answered with a null path and false.
                const auto found = paths.find(ask.name);
                ask.path = found != paths.end() ? found->second.get() : nullptr;
                return ask.path != nullptr;
            });
        gameobj.Answer<KYNMsg5004>(
            [](KYNMsg5004& ask)
            {
                ask.localCharacterID = kPlayer;
                return true;
            });
        gameobj.Answer<KYNMsg5005>(
            [](KYNMsg5005& ask)
            {
                ask.zoneControlID = kZoneControl;
                return true;
            });
        AnswerGame<CinematicUpdate>(
            [this](KYNOBJID target, CinematicUpdate& update)
            {
                // The handler checks the receiver as well, so an update sent to an object other
                // than the zone control fails whichever case is running.
                EXPECT_EQ(target, kZoneControl);
                updates.push_back({static_cast<int32_t>(update.event), update.waypoint, update.pathTime,
                                   update.overallTime, update.pathName});
                return true;
            });
        AnswerGame<SetVisible>(
            [this](KYNOBJID, SetVisible& show)
            {
                EXPECT_FLOAT_EQ(show.fadeTime, 0.0f);
                shown.push_back(show.visible);
                return true;
            });
        AnswerGame<SetStunned>(
            [this](KYNOBJID, SetStunned& stun)
            {
                // The lock has to stop moving, turning, attacking and equipping together while
                // leaving interaction free. This is checked for the release as well as for the
                // push.
                EXPECT_TRUE(stun.bCantMove && stun.bCantTurn && stun.bCantAttack && stun.bCantEquip);
                EXPECT_FALSE(stun.bCantInteract);
                // Records true for a push and false for any other state change, so a lock followed
                // by its release reads {true, false}.
                stuns.push_back(stun.StateChangeType == ::StateChangeType::PUSH);
                return true;
            });
        // Starting at 10 seconds leaves room for a start time that lies before now, as when a case
        // sets an advance of 0.5.
        clock.SetMs(10000);
        cameras.Startup();
        // gameplay is assigned only inside the builder, so this line relies on Startup having
        // built slot 0.
        gameplay->Run(0.0f);
        Activate(0);
        // The first three times are the seconds spent on the three segments and the last one is
        // the lead-out. The path therefore runs 1 + 1 + 1 = 3 seconds from z = 0 to z = 30, and
        // the blend back takes 2 more.
        AddPath(u"intro", {1.0f, 1.0f, 1.0f, 2.0f});
    }
    // Shutting down in the destructor's body happens while the paths and the recording vectors
    // still exist. They are declared after cameras and so are destroyed before it, which would
    // leave the handlers that capture this with nothing to write to.
    ~KYNCameraCinematicTest() override { cameras.Shutdown(); }

    // A camera path along +z, one waypoint every 10 units, each with its time.
    LevelPath& AddPath(const std::u16string& name, std::vector<float> times, const std::u16string& next = u"")
    {
        auto path = std::make_unique<LevelPath>();
        path->SetName(name);
        path->SetType(LevelPath::PATH_TYPE_CAMERA);
        path->SetNextCameraPath(next);
        for (size_t i = 0; i < times.size(); ++i)
        {
            LevelPathWaypoint& waypoint =
                path->AddWaypoint(NiPoint3(0.0f, 5.0f, 10.0f * static_cast<float>(i)));
            // On a camera path the waypoint's speed value holds a time in seconds, not a velocity.
            waypoint.SetSpeed(times[i]);
            waypoint.SetFieldOfView(50.0f);
        }
        LevelPath& kept = *path;
        paths[name] = std::move(path);
        return kept;
    }

    bool Activate(int32_t index)
    {
        CameraSetActiveMsg activate;
        activate.cameraIndex = index;
        return table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &activate, KYN_MSG_SITE);
    }

    // hide, lock and advance are taken from the fixture's members, so a case sets them before
    // calling this. The result is the interface's answer: false means the start was refused.
    bool Play(const std::u16string& name, float leadIn = -1.0f, int32_t endBehavior = 0,
              bool skipIfSame = false)
    {
        CameraPlayCinematicMsg play;
        play.cameraIndex = kCinematic;
        play.pathName = name;
        play.leadIn = leadIn;
        play.endBehavior = endBehavior;
        play.skipIfSamePath = skipIfSame;
        play.hidePlayerDuringCine = hide;
        play.lockPlayer = lock;
        play.startTimeAdvance = advance;
        return table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &play, KYN_MSG_SITE);
    }

    bool End(float leadOut)
    {
        CameraEndCinematicMsg end;
        end.cameraIndex = kCinematic;
        end.leadOut = leadOut;
        return table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &end, KYN_MSG_SITE);
    }

    // Frames of the camera interface at a tenth of a second, until the clock has run the seconds.
    void RunFor(float seconds)
    {
        // Adding 0.5 rounds to the nearest millisecond instead of cutting off a product that falls
        // just short. Frames are whole, so a time that is no multiple of 0.1 runs over: 0.25
        // seconds takes three frames, 300 ms.
        const uint32_t until = clock.NowMs() + static_cast<uint32_t>(seconds * 1000.0f + 0.5f);
        while (clock.NowMs() < until)
        {
            // The clock moves before the frame runs, so the frame sees its own end time and the
            // last one lands on the requested moment.
            clock.AdvanceMs(100);
            cameras.Run(clock.NowMs(), 0.1f);
        }
    }

    // The cast is unchecked and the pointer is dereferenced directly, so this depends on slot 10
    // holding the cinematic camera. GetCamera needs a variable for the resolved index, which is
    // ignored here.
    KYNCameraCinematic& Cinematic()
    {
        int32_t resolved = kCinematic;
        return static_cast<KYNCameraCinematic&>(*cameras.GetCamera(kCinematic, resolved));
    }

    // Packs each update into one number so that a whole sequence can be compared at once. The
    // codes are unambiguous only up to waypoint 8: waypoint 9 would give 1 * 10 + 9 = 19, the same
    // as the end.
    std::vector<int32_t> Events() const
    {
        std::vector<int32_t> events;
        for (const Update& update : updates)
        {
            events.push_back(update.event * 10 + update.waypoint);
        }
        return events;
    }

    long EndedCount() const
    {
        const std::vector<int32_t> events = Events();
        // 19 is event 2 with waypoint -1. The named constant is declared after this class and
        // cannot be used here.
        return std::count(events.begin(), events.end(), 19);
    }

    KYNCameraInterface cameras;
    std::vector<uint32_t> heard;
    NotingCamera* gameplay = nullptr;
    std::map<std::u16string, std::unique_ptr<LevelPath>> paths;
    std::vector<Update> updates;
    std::vector<bool> shown;
    std::vector<bool> stuns;
    bool hide = false;
    bool lock = false;
    float advance = 0.0f;
};

// STARTED is 0 * 10 - 1, WAYPOINT i is 10 + i, ENDED 20 - 1.
constexpr int32_t kStarted = -1;
constexpr int32_t kEnded = 19;

TEST_F(KYNCameraCinematicTest, RefusedStartsChangeNothing)
{
    EXPECT_FALSE(Play(u""));
    EXPECT_FALSE(Play(u"nowhere"));
    // This path is found by name but has no waypoints, so a successful lookup alone does not let a
    // cinematic start.
    AddPath(u"empty", {});
    EXPECT_FALSE(Play(u"empty"));
    EXPECT_EQ(cameras.GetActiveIndex(), 0);
    EXPECT_TRUE(updates.empty());
}

TEST_F(KYNCameraCinematicTest, WaypointsAreReportedOnceAndInOrderAndReturnBlendsBack)
{
    ASSERT_TRUE(Play(u"intro", 0.0f));
    EXPECT_EQ(cameras.GetActiveIndex(), kCinematic);
    EXPECT_FLOAT_EQ(Cinematic().GetPathStartTime(), Cinematic().GetStartTime());
    EXPECT_FLOAT_EQ(Cinematic().GetPathEndTime() - Cinematic().GetPathStartTime(), 3.0f);
    EXPECT_FLOAT_EQ(Cinematic().GetEndTime() - Cinematic().GetPathEndTime(), 2.0f);
    RunFor(1.5f);
    // Half a second into the second segment, between z = 10 and z = 20. The tolerance leaves room
    // for the curve through the waypoints.
    EXPECT_NEAR(Cinematic().GetWorldTranslate().z, 15.0f, 1.0f);
    RunFor(1.5f);
    EXPECT_EQ(Events(), (std::vector<int32_t>{kStarted, 10, 11, 12, 13}));
    // The last waypoint's view blends back to the return camera over its 2 seconds, smoothstep.
    RunFor(1.0f);
    // One of the two lead-out seconds is u = 0.5, where smoothstep also gives 0.5, so the view is
    // at the midpoint (50, 2.5, 15).
    const NiPoint3 halfway = (NiPoint3(0.0f, 5.0f, 30.0f) + kHome) * 0.5f;
    EXPECT_NEAR((Cinematic().GetWorldTranslate() - halfway).Length(), 0.0f, 0.01f);
    // The extra 0.1 carries the run one frame past the end of the lead-out, to 5.1 seconds after
    // the start.
    RunFor(1.1f);
    EXPECT_EQ(cameras.GetActiveIndex(), 0);
    EXPECT_EQ(Events().back(), kEnded);
    // Frames after the return show that the end is not reported a second time.
    RunFor(1.0f);
    EXPECT_EQ(EndedCount(), 1);
    EXPECT_FALSE(Cinematic().IsPlaying());
}

TEST_F(KYNCameraCinematicTest, TheUpdatesCarryThePathAndItsTimes)
{
    advance = 0.5f;
    ASSERT_TRUE(Play(u"intro", 2.0f));
    // Started part-way: the clock was moved back by the advance.
    EXPECT_FLOAT_EQ(Cinematic().GetPathStartTime() - Cinematic().GetStartTime(), 2.0f);
    // With the advance, the cinematic stands 2.5 seconds after its start time. Waypoint 0 was due
    // at 2.0 and waypoint 1 is due at 3.0, hence exactly two updates.
    RunFor(2.0f);
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].pathName, u"intro");
    EXPECT_EQ(updates[0].waypoint, -1);
    // The started update reports time 0 even though the advance put the cinematic half a second
    // in.
    EXPECT_FLOAT_EQ(updates[0].overallTime, 0.0f);
    EXPECT_EQ(updates[1].waypoint, 0);
    // A waypoint is noticed in the first frame that reaches its time, so the reported time may be
    // late by up to one 0.1 second frame.
    EXPECT_NEAR(updates[1].overallTime, 2.0f, 0.11f);
    EXPECT_NEAR(updates[1].pathTime, 0.0f, 0.11f);
}

TEST_F(KYNCameraCinematicTest, WaitHoldsTheLastViewUntilAnEndWithALeadOut)
{
    ASSERT_TRUE(Play(u"intro", 0.0f, KYNCameraCinematic::WAIT));
    // Far beyond the 3 seconds of path: with WAIT, running out of path neither starts the lead-out
    // nor switches the camera.
    RunFor(10.0f);
    EXPECT_EQ(cameras.GetActiveIndex(), kCinematic);
    EXPECT_NEAR((Cinematic().GetWorldTranslate() - NiPoint3(0.0f, 5.0f, 30.0f)).Length(), 0.0f, 0.01f);
    ASSERT_TRUE(End(1.5f));
    RunFor(0.8f);
    const NiPoint3 at = Cinematic().GetWorldTranslate();
    // Smoothstep at 0.8 of 1.5 seconds.
    const float u = 0.8f / 1.5f;
    // u is about 0.533 and x about 0.55, which puts the expected view near (55, 2.25, 13.5).
    const float x = u * u * (3.0f - 2.0f * u);
    const NiPoint3 expected = NiPoint3(0.0f, 5.0f, 30.0f) + (kHome - NiPoint3(0.0f, 5.0f, 30.0f)) * x;
    EXPECT_NEAR((at - expected).Length(), 0.0f, 0.05f);
    RunFor(1.0f);
    EXPECT_EQ(cameras.GetActiveIndex(), 0);
    EXPECT_EQ(EndedCount(), 1);
}

TEST_F(KYNCameraCinematicTest, ChainedPathsKeepTheFirstReturnCamera)
{
    AddPath(u"first", {1.0f, 1.5f}, u"second");
    AddPath(u"second", {1.0f, 1.0f});
    ASSERT_TRUE(Play(u"first", 0.0f));
    // The first path has a single segment of 1 second, so this stops one frame after the chain has
    // moved on.
    RunFor(1.1f);
    EXPECT_EQ(Cinematic().GetCurrentPathName(), u"second");
    // The cinematic camera itself is active when the second path begins; taking the active camera
    // afresh would record 10 here instead of 0.
    EXPECT_EQ(Cinematic().GetReturnCameraIndex(), 0);
    // The chained lead-in is the first path's last waypoint's time.
    EXPECT_NEAR(Cinematic().GetPathStartTime() - Cinematic().GetStartTime(), 1.5f, 1e-4f);
    // What remains is the 1.5 second lead-in, 1 second of path and 1 second of lead-out, which
    // ends well inside these 6 seconds.
    RunFor(6.0f);
    EXPECT_EQ(cameras.GetActiveIndex(), 0);
}

TEST_F(KYNCameraCinematicTest, SkipIfSamePathRefusesOnlyTheRunningPath)
{
    AddPath(u"other", {1.0f, 1.0f});
    ASSERT_TRUE(Play(u"intro", 0.0f));
    EXPECT_FALSE(Play(u"intro", 0.0f, 0, true));
    EXPECT_TRUE(Play(u"other", 0.0f, 0, true));
    EXPECT_EQ(Cinematic().GetCurrentPathName(), u"other");
    EXPECT_EQ(Cinematic().GetReturnCameraIndex(), 0);
}

TEST_F(KYNCameraCinematicTest, AnotherCameraSwitchShowsTheCharacterAgainAndEndsTheCinematic)
{
    hide = true;
    lock = true;
    ASSERT_TRUE(Play(u"intro", 0.0f));
    EXPECT_EQ(shown, std::vector<bool>{false});
    EXPECT_EQ(stuns, std::vector<bool>{true});
    // The switch goes straight to another slot without an end message, and no frame is run: the
    // character has to be restored within the switch itself.
    ASSERT_TRUE(Activate(4));
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
    EXPECT_EQ(stuns, (std::vector<bool>{true, false}));
    // The cut clears the path but leaves the playing flag as it was.
    EXPECT_TRUE(Cinematic().IsPlaying());
    EXPECT_FALSE(Cinematic().IsLocalCharHidden());
    // The same path plays again although it was asked to skip a running one.
    ASSERT_TRUE(Play(u"intro", 0.0f, 0, true));
}

TEST_F(KYNCameraCinematicTest, AStartWhileTheCinematicCameraIsActiveReturnsToTheGameplayCamera)
{
    // The cinematic slot is already active before the start, so the return index has to come from
    // the gameplay camera used earlier rather than from the active one.
    ASSERT_TRUE(Activate(kCinematic));
    ASSERT_TRUE(Play(u"intro", 0.0f));
    EXPECT_EQ(Cinematic().GetReturnCameraIndex(), 0);
    RunFor(8.0f);
    EXPECT_EQ(cameras.GetActiveIndex(), 0);
    EXPECT_EQ(EndedCount(), 1);
}
} // namespace

namespace
{
TEST_F(KYNCameraCinematicTest, ThePathNameIsAnsweredOnlyWhileTheCinematicCameraIsActive)
{
    CameraMsg3027 name;
    name.cameraIndex = kCinematic;
    ASSERT_TRUE(Play(u"intro", 0.0f));
    EXPECT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &name, KYN_MSG_SITE));
    EXPECT_EQ(name.pathName, u"intro");
    Activate(0);
    // A fresh message is used because the first one still carries the name from its earlier
    // answer, which would hide whether the second was filled in.
    CameraMsg3027 after;
    after.cameraIndex = kCinematic;
    table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &after, KYN_MSG_SITE);
    EXPECT_TRUE(after.pathName.empty());
}

TEST_F(KYNCameraCinematicTest, WithoutALocalCharacterNothingIsLockedButTheHiddenStateIsKept)
{
    // Takes the place of the fixture's answer; an ID of 0 stands for having no local character.
    gameobj.Answer<KYNMsg5004>(
        [](KYNMsg5004& ask)
        {
            ask.localCharacterID = 0;
            return true;
        });
    hide = true;
    lock = true;
    ASSERT_TRUE(Play(u"intro", 0.0f));
    EXPECT_TRUE(stuns.empty());
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(Cinematic().IsLocalCharLocked());
    // The two states differ here: the hidden flag is set although no SetVisible was sent, while
    // the lock flag stays off.
    EXPECT_TRUE(Cinematic().IsLocalCharHidden());
}

TEST_F(KYNCameraCinematicTest, EffectsBendTheViewAlongThePath)
{
    // WAIT keeps the view still at the last waypoint after 3 seconds, so movement measured from
    // then on comes from the effect.
    ASSERT_TRUE(Play(u"intro", 0.0f, KYNCameraCinematic::WAIT));
    RunFor(4.0f);
    const NiPoint3 held = Cinematic().GetWorldTranslate();
    CameraMsg3003 shake;
    shake.cameraIndex = kCinematic;
    shake.name = u"quake";
    shake.origin = held;
    shake.duration = 100.0f;
    shake.posFrequency = 3.0f;
    shake.yAmplitude = 1.0f;
    table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &shake, KYN_MSG_SITE);
    // The largest offset over ten frames is kept, since a swinging view can be back near its
    // resting place in any single frame. The effect's duration of 100 outlasts the second sampled.
    float moved = 0.0f;
    for (int i = 0; i < 10; ++i)
    {
        RunFor(0.1f);
        moved = std::max(moved, (Cinematic().GetWorldTranslate() - held).Length());
    }
    EXPECT_GT(moved, 0.01f);
}
} // namespace

namespace
{
// The cinematic camera alone, on a camera interface that a case scripts: which index it calls active, which
// gameplay camera it last had, and a free camera standing at (50, 0, 0) as the active camera's pose.
class CinematicAloneTest : public CameraTest
{
protected:
    CinematicAloneTest() : cameras(KYN_INTERFACE_CAMERA, nullptr, &log)
    {
        table.RegisterInterface(&cameras);
        cinematic = new KYNCameraCinematic(table, u"CAMERA_CINEMATIC");
        other = new KYNCameraFreeLook(table, u"CAMERA_FREE_LOOK", false);
        other->SetPosition(NiPoint3(50.0f, 0.0f, 0.0f));
        // Puts the position on the camera's node directly, as no frame is run for this camera.
        other->ApplyPoseToNode();
        cameras.answer = true;
        cameras.Answer<CameraMsg3028>(
            [this](CameraMsg3028& asked)
            {
                if (activeIndex >= 0)
                {
                    asked.index = activeIndex;
                }
                return true;
            });
        cameras.Answer<CameraMsg3032>(
            [this](CameraMsg3032& asked)
            {
                asked.index = lastGameplay;
                return true;
            });
        cameras.Answer<CameraMsg3023>(
            [this](CameraMsg3023& asked)
            {
                // Any index other than the cinematic one gets the free camera, whatever slot is
                // asked for.
                asked.camera = asked.cameraIndex == kCinematic ? cinematic.data() : other.data();
                return true;
            });
        // Passes the end message that the camera sends to the interface back to the camera, so
        // that its own request to end takes effect and can be counted.
        cameras.Answer<CameraEndCinematicMsg>([this](CameraEndCinematicMsg& end)
                                              { return cinematic->iSendMessage(&end); });
        level.Answer<LevelGetPathByNameMsg>(
            [this](LevelGetPathByNameMsg& ask)
            {
                ask.path = ask.name == u"intro" ? &path : nullptr;
                return ask.path != nullptr;
            });
        path.SetName(u"intro");
        path.SetType(LevelPath::PATH_TYPE_CAMERA);
        // Three waypoints of 1 second each make 2 seconds of path, from z = 0 to z = 20, and a
        // lead-out of 1 second.
        for (int i = 0; i < 3; ++i)
        {
            LevelPathWaypoint& waypoint =
                path.AddWaypoint(NiPoint3(0.0f, 5.0f, 10.0f * static_cast<float>(i)));
            waypoint.SetSpeed(1.0f);
            waypoint.SetFieldOfView(50.0f);
        }
        clock.SetMs(10000);
    }
    // The table belongs to the base class and outlives cameras, so the interface is taken out
    // before it is destroyed.
    ~CinematicAloneTest() override { table.UnregisterInterface(&cameras); }

    bool Play()
    {
        CameraPlayCinematicMsg play;
        play.cameraIndex = kCinematic;
        play.pathName = u"intro";
        play.leadIn = 0.0f;
        return cinematic->iSendMessage(&play);
    }

    RecordingInterface cameras;
    KYNCameraPtr cinematic;
    KYNCameraPtr other;
    LevelPath path;
    // -1: the active slot holds no camera, so the index is left as the message had it.
    int32_t activeIndex = -1;
    int32_t lastGameplay = 0;
};

TEST_F(CinematicAloneTest, AStartWhileTheActiveSlotHoldsNoCameraGoesOnFromSlotZero)
{
    ASSERT_TRUE(Play());
    EXPECT_EQ(static_cast<KYNCameraCinematic&>(*cinematic).GetReturnCameraIndex(), 0);
}

TEST_F(CinematicAloneTest, AnEndWithNowhereToReturnToHoldsTheViewAndIsReportedOnce)
{
    // The active camera is the cinematic one and the last gameplay index is -1, so neither answer
    // offers a camera to return to.
    activeIndex = kCinematic;
    lastGameplay = -1;
    ASSERT_TRUE(Play());
    // Two seconds of path and one of lead-out toward the active camera's pose, then frames past the end.
    for (int frame = 0; frame < 50; ++frame)
    {
        clock.AdvanceMs(100);
        cinematic->Run(0.1f);
    }
    EXPECT_EQ(cameras.Count(CameraEndCinematicMsg::kID), 1u);
    // The view stays near the end of the lead-out, not at the pose the camera had of its own.
    EXPECT_GT(cinematic->GetWorldTranslate().x, 45.0f);
}
} // namespace
