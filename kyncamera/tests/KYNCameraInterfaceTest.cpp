/*
 * Drives the camera interface the way the game does, with messages sent through the interface
 * table, with Lua chunks and with Run(), and checks which camera is active and what reaches the
 * renderer, the level and the physics debugger. The fixture registers the interface and puts a
 * recording camera into slot 0, but Startup() is left to each test, because messages are refused
 * before it. The usual path is Startup(), which ends with slot 5 active, then Send() or RunLua(),
 * then a look at a slot, a counter or the log.
 */
#include "CameraTestKit.h"

#include "kyncamera/CameraCalcAspectAndFOV.h"
#include "kyncamera/CameraCreateMsg.h"
#include "kyncamera/CameraMsg3001.h"
#include "kyncamera/CameraMsg3030.h"
#include "kyncamera/CameraMsg3060.h"
#include "kyncamera/CameraMsg3080.h"
#include "kyncamera/CameraRestoreActiveMsg.h"
#include "kyncamera/CameraSetActiveMsg.h"
#include "kynlevel/LevelMsg7010.h"
#include "kynphysics/PhysicsUpdateDebugCameraMsg.h"
#include "kynutil/testing/KynLogTexts.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/SetGhostReferencePosition.h"
#include "gamemessages/ToggleGhostReferenceOverride.h"

#include <lua.hpp>

#include <algorithm>

namespace
{
class KYNCameraInterfaceTest : public CameraTest
{
protected:
    // The builder has to be set before Startup(), which is when slot 0 is filled. Until then
    // gameplay is null.
    KYNCameraInterfaceTest() : cameras(table)
    {
        table.RegisterInterface(&cameras);
        // A stand-in for the main game camera, whose class the type table does not build here.
        cameras.SetCameraBuilder(0,
                                 [this](KYNInterfaceTable& t, const std::u16string& name) -> KYNCameraPtr
                                 {
                                     gameplay = new NotingCamera(t, name, heard);
                                     return gameplay;
                                 });
    }
    ~KYNCameraInterfaceTest() override
    {
        // The Lua state is closed while the interface published to it is still alive, and the
        // explicit Shutdown() runs while heard still exists: heard is declared after cameras and
        // would be destroyed before it.
        if (lua != nullptr)
        {
            lua_close(lua);
        }
        cameras.Shutdown();
    }

    // Writes the index into the message on each call, so one message object can be sent to several
    // slots in turn.
    bool Send(BaseCameraMessage& message, int32_t index)
    {
        message.cameraIndex = index;
        return table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &message, KYN_MSG_SITE);
    }

    // GetCamera also reports the index it settled on; the tests need only the camera, or null for
    // an empty slot.
    KYNCamera* Slot(int32_t index)
    {
        int32_t resolved = index;
        return cameras.GetCamera(index, resolved);
    }

    // Runs a chunk with CAMERA published; the Lua error text, or empty.
    std::string RunLua(const char* chunk)
    {
        // The state is created once and kept, so globals changed by one chunk are still changed in
        // the next.
        if (lua == nullptr)
        {
            lua = luaL_newstate();
            luaL_openlibs(lua);
            KYNScriptObject::CreateUserdataTable(lua);
            cameras.RegisterScriptFunctions(lua);
        }
        if (luaL_dostring(lua, chunk) != 0)
        {
            // The text is copied before the pop, because Lua may free the string once it has left
            // the stack.
            std::string error = lua_tostring(lua, -1);
            lua_pop(lua, 1);
            return error;
        }
        return std::string();
    }

    // Counts exact matches from the mark on. The log keeps growing, so a test takes its size first
    // and lines from earlier steps do not count.
    static size_t LinesSince(size_t mark, const std::u16string& line)
    {
        const auto& lines = KynLogTexts::Lines();
        return static_cast<size_t>(
            std::count(lines.begin() + static_cast<std::ptrdiff_t>(mark), lines.end(), line));
    }

    KYNCameraInterface cameras;
    NotingCamera* gameplay = nullptr;
    std::vector<uint32_t> heard;
    lua_State* lua = nullptr;
};
} // namespace

TEST_F(KYNCameraInterfaceTest, BeforeStartupEveryMessageIsRefusedAndNothingIsCreated)
{
    CameraCreateMsg create;
    EXPECT_FALSE(Send(create, 4));
    EXPECT_EQ(Slot(4), nullptr);
    cameras.Startup();
    // Shutdown brings back the state before Startup: the same message is refused again.
    cameras.Shutdown();
    EXPECT_FALSE(Send(create, 4)) << "after Shutdown";
}

TEST_F(KYNCameraInterfaceTest, StartupBuildsTheDefaultCamerasAndKeepsTheConfiguredGameplayType)
{
    struct Case
    {
        const char16_t* configured;
        int32_t fallback;
    } cases[] = {{nullptr, 0}, {u"CAMERA_MAIN_GAME_VEHICLE", 2}, {u"CAMERA_FREE_LOOK", 0}};
    // The free-look type is not accepted as a gameplay default, so it gives slot 0 just as an
    // absent setting does.
    for (const Case& c : cases)
    {
        // The default type outlives a single interface, so without this reset a case could see the
        // type chosen by the one before.
        KYNCameraInterface::ResetDefaultGameplayType();
        settings = KynNameValue();
        if (c.configured != nullptr)
        {
            settings.SetWString(u"CAMERA_TYPE_DEFAULT", c.configured);
        }
        KYNCameraInterface fresh(table);
        // The hand-over count runs on across the loop, so each case compares against its own
        // starting value.
        const size_t handed = CameraHandOvers();
        fresh.Startup();
        // The type table's own cameras: the front-end camera is active, handed to the renderer once when it
        // took over from the configured gameplay camera (an ignored type leaves it active from the start).
        EXPECT_EQ(CameraHandOvers(), handed + (c.configured == nullptr || c.fallback != 0 ? 1u : 0u));
        EXPECT_EQ(KYNCameraInterface::GetDefaultGameplayType(), c.fallback);
        // An unknown name does not fail; it resolves to the default gameplay type, 2 in the
        // vehicle case and 0 in the others.
        EXPECT_EQ(fresh.GetCameraIndexFromName(u"no such type"), c.fallback);
        int32_t resolved = 0;
        for (int32_t slot : {c.fallback, 4, 5, 10})
        {
            EXPECT_NE(fresh.GetCamera(slot, resolved), nullptr) << slot;
        }
        EXPECT_EQ(fresh.GetActiveIndex(), 5);
        fresh.Shutdown();
    }
}

TEST_F(KYNCameraInterfaceTest, StartupMakesTheFrontEndCameraActiveAndHandsItToTheRenderer)
{
    cameras.Startup();
    EXPECT_EQ(cameras.GetActiveIndex(), 5);
    // Slot 0 was active for a moment during Startup before slot 5 took over, which explains both
    // the previous index and the single stop.
    EXPECT_EQ(cameras.GetPreviousIndex(), 0);
    EXPECT_EQ(gameplay->stops, 1);
    ASSERT_EQ(CameraHandOvers(), 1u);
    EXPECT_FLOAT_EQ(Slot(5)->GetConfiguredFieldOfView(), 63.86f);
    EXPECT_EQ(Slot(6), nullptr);
}

TEST_F(KYNCameraInterfaceTest, CreatingAnOccupiedSlotLogsAndKeepsTheCamera)
{
    cameras.Startup();
    KYNCamera* before = Slot(4);
    const size_t mark = KynLogTexts::Lines().size();
    CameraCreateMsg create;
    // Slot 4 is filled by Startup, so both requests find it occupied. They still answer true, so
    // the result does not say whether a camera was made.
    EXPECT_TRUE(Send(create, 4));
    EXPECT_TRUE(Send(create, 4));
    EXPECT_EQ(Slot(4), before);
    EXPECT_EQ(LinesSince(mark, u"A camera with ID: 4 already exists"), 2u);
    EXPECT_TRUE(Send(create, 7)) << "the rebuild camera comes only from 3001";
    EXPECT_EQ(Slot(7), nullptr);
    // Slot 6 is empty after Startup, so here the message does build a camera.
    EXPECT_TRUE(Send(create, 6));
    EXPECT_FLOAT_EQ(Slot(6)->GetRotateScale(), Slot(6)->GetMouseScalar() * 0.1177f);
}

TEST_F(KYNCameraInterfaceTest, SwitchingCamerasStartsAndStopsRenderingAndReturnsToTheLastGameplayCamera)
{
    cameras.Startup();
    CameraSetActiveMsg activate;
    EXPECT_FALSE(Send(activate, 5)) << "already active";
    EXPECT_EQ(CameraHandOvers(), 1u);
    EXPECT_TRUE(Send(activate, 9)) << "no camera there: true and nothing changes";
    EXPECT_EQ(cameras.GetActiveIndex(), 5);
    EXPECT_TRUE(Send(activate, 0));
    EXPECT_EQ(gameplay->starts, 1);
    EXPECT_EQ(CameraHandOvers(), 2u);
    // Startup has already stopped this camera once, so the checks below are relative to the count
    // at this point.
    const int stops = gameplay->stops;
    EXPECT_FALSE(Send(activate, 0));
    EXPECT_EQ(gameplay->starts, 1);
    EXPECT_EQ(gameplay->stops, stops);
    CameraCreateMsg create;
    Send(create, 6);
    EXPECT_TRUE(Send(activate, 6));
    EXPECT_EQ(gameplay->stops, stops + 1);
    CameraRestoreActiveMsg restore;
    EXPECT_FALSE(Send(restore, 9)) << "the addressed camera does not exist";
    // Index -1 addresses the active camera, slot 6. The restore goes to slot 0, the last gameplay
    // camera, and slot 6 becomes the previous one.
    EXPECT_TRUE(Send(restore, -1));
    EXPECT_EQ(cameras.GetActiveIndex(), 0);
    EXPECT_EQ(cameras.GetPreviousIndex(), 6);
}

TEST_F(KYNCameraInterfaceTest, TheFreeCameraKeepsAGhostWhileActiveAndTheOtherFreeLookTypesNever)
{
    int toggles = 0;
    AnswerGame<ToggleGhostReferenceOverride>(
        [&toggles](KYNOBJID, ToggleGhostReferenceOverride& toggle)
        {
            // The uneven steps let one number tell the story: 0 means no toggle, 1 a single switch
            // on, and 1 - 10 = -9 one switch on followed by one off.
            toggles += toggle.override ? 1 : -10;
            return true;
        });
    cameras.Startup();
    CameraCreateMsg create;
    Send(create, 6);
    Send(create, 8);
    CameraSetActiveMsg activate;
    // Slots 6, 8 and 5 are each activated in turn, and none of them may touch the ghost override.
    for (int32_t slot : {6, 8, 5})
    {
        Send(activate, slot);
    }
    EXPECT_EQ(toggles, 0);
    Send(activate, 4);
    EXPECT_EQ(toggles, 1);
    EXPECT_TRUE(static_cast<KYNCameraFreeLook*>(Slot(4))->GetGhostUpdater().IsActive());
    Send(activate, 6);
    EXPECT_EQ(toggles, -9);
    EXPECT_FALSE(static_cast<KYNCameraFreeLook*>(Slot(4))->GetGhostUpdater().IsActive());
}

TEST_F(KYNCameraInterfaceTest, TheRendererGetsTheCameraOnActivationAfterAScreenSizeAndAFarPlaneOnly)
{
    cameras.Startup();
    EXPECT_EQ(CameraHandOvers(), 1u);
    // Running frames alone hands nothing over, so the count stays at the one from Startup.
    for (int frame = 0; frame < 3; ++frame)
    {
        cameras.Run(0, 0.0f);
    }
    EXPECT_EQ(CameraHandOvers(), 1u);
    CameraCalcAspectAndFOV screen;
    screen.width = 1024;
    screen.height = 768;
    Send(screen, -1);
    EXPECT_EQ(CameraHandOvers(), 2u);
    CameraMsg3060 farther;
    farther.farPlane = 800.0f;
    Send(farther, -1);
    EXPECT_EQ(CameraHandOvers(), 3u);
}

TEST_F(KYNCameraInterfaceTest, RunMovesTheActiveCameraAndTellsTheLevelAndThePhysicsDebugger)
{
    cameras.Startup();
    Slot(5)->SetPosition(NiPoint3(1, 2, 3));
    cameras.Run(0, 0.0f);
    const auto levels = level.Posted<LevelMsg7010>();
    // Stops the test here if nothing was posted, since the next lines index the first element.
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0]->position, NiPoint3(1, 2, 3));
    EXPECT_FLOAT_EQ(level.posts[0].priority, 0.1f);
    EXPECT_EQ(physics.Count(PhysicsUpdateDebugCameraMsg::kID), 1u);
}

TEST_F(KYNCameraInterfaceTest, PostedCameraMessagesAreDroppedWithOneLineEach)
{
    cameras.Startup();
    const size_t mark = KynLogTexts::Lines().size();
    cameras.PostMessage(0.5f, std::make_unique<CameraMsg3030>());
    cameras.PostMessage(0.5f, std::make_unique<CameraMsg3030>());
    // The queue is emptied by Run(), not by PostMessage(), so the log lines can be expected only
    // after this call.
    cameras.Run(0, 0.0f);
    EXPECT_EQ(cameras.GetQueuedCount(), 0u);
    EXPECT_EQ(LinesSince(mark, u"Camera message 3030 was posted and is dropped: camera messages are sent"),
              2u);
}

TEST_F(KYNCameraInterfaceTest, LuaFunctionsCheckTheirArgumentsAndReachTheirCameras)
{
    cameras.Startup();
    // The dot call passes 5 where the colon form would pass CAMERA itself, so the check of the
    // object raises an error.
    EXPECT_NE(RunLua("CAMERA.SetToPrevGameCam(5)"), "");
    EXPECT_NE(RunLua("CAMERA:SetCameraZoom('CAMERA_FREE_LOOK', 'far')"), "");
    EXPECT_NE(RunLua("CAMERA:AttachCameraToObj('CAMERA_MAIN_GAME_D', 7, true, true)"), "");
    EXPECT_EQ(RunLua("CAMERA:SetCameraZoom('CAMERA_FREE_LOOK', 30)"), "");
    EXPECT_FLOAT_EQ(Slot(4)->GetZoom(), 30.0f);
    // Earlier steps have already sent messages to slot 0, so the record is cleared to hold only
    // what the next two calls cause.
    heard.clear();
    EXPECT_EQ(RunLua("CAMERA:SetCameraLookAtPoint('no such camera', 1, 2, 3)"), "");
    EXPECT_EQ(RunLua("CAMERA:SetDesiredPitchMax(nil, 30)"), "");
    // Both the unknown name and nil end up at the default type, slot 0, whose recording camera
    // notes the two message numbers in order.
    EXPECT_EQ(heard, (std::vector<uint32_t>{3066, 3070})) << "unknown names pick the default type";
    EXPECT_EQ(RunLua("CAMERA:SetRenderCamera('CAMERA_MAIN_GAME_D')"), "");
    EXPECT_EQ(cameras.GetActiveIndex(), 0);
    heard.clear();
    EXPECT_EQ(RunLua("CAMERA:SnapCameraToPlayer()"), "");
    EXPECT_EQ(heard, std::vector<uint32_t>{3080});
    EXPECT_EQ(gameplay->lastSnap, NiPoint3(0, 0, 0));
    EXPECT_EQ(RunLua("CAMERA:ActivateCamera('CAMERA_SHOOTING_GALLERY')"), "");
    EXPECT_NE(Slot(8), nullptr);
    // Removing the global and collecting runs any finalizer of the published object. This has to
    // stay the last chunk, because CAMERA is gone from the state afterwards.
    EXPECT_EQ(RunLua("CAMERA = nil collectgarbage()"), "");
    EXPECT_TRUE(cameras.IsStarted()) << "collecting the published interface leaves it alive";
}

TEST_F(KYNCameraInterfaceTest, AddressingFollowsTheCameraIndex)
{
    cameras.Startup();
    struct Case
    {
        int32_t index;
        // Index -1 stands for the active camera and 4 for one built by Startup; -2, -3, 13 and the
        // empty slot 9 get no answer.
        bool answered;
    } cases[] = {{-2, false}, {-3, false}, {13, false}, {-1, true}, {4, true}, {9, false}};
    for (const Case& c : cases)
    {
        CameraMsg3030 fov;
        // The -7 is a marker no valid answer equals: it survives only where no camera filled in
        // the field.
        fov.fieldOfView = -7.0f;
        EXPECT_EQ(Send(fov, c.index), c.answered) << c.index;
        EXPECT_EQ(fov.fieldOfView == -7.0f, !c.answered) << c.index;
    }
    CameraMsg3001 rebuild;
    // Answered with true although neither slot 3 nor slot 7 holds a camera afterwards.
    EXPECT_TRUE(Send(rebuild, 3));
    EXPECT_EQ(Slot(3), nullptr);
    EXPECT_EQ(Slot(7), nullptr);
}
