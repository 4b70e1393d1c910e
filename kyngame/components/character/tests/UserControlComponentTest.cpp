/*
 * Checks the user control component's own state: the installed control scheme, the current and
 * previous scheme index, the free camera, the cursor, pausing, and the answers to movement,
 * vehicle and report queries. Most tests run on recording schemes that log lines such as "0
 * clear", with the scheme's index in front; one uses the real factory to check the classes. The
 * indexes are static and outlast a component, so many expectations depend on the switches made
 * before them. The Take calls return a log and empty it, so an expectation covers only the steps
 * since the last one.
 */
#include "UserControlWorld.h"

#include "ReportTree.h"

#include "kyngame/KYNControlFlight.h"
#include "kyngame/KYNControlSchemeA.h"
#include "kyngame/KYNControlSchemeAMouseCast.h"
#include "kyngame/KYNControlSchemeD.h"
#include "kyngame/KYNControlSchemeDriving.h"
#include "kyngame/KYNControlSchemeFPS.h"
#include "kyngame/KYNControlSchemeGamepad.h"
#include "kyngame/KYNControlSchemeTaming.h"
#include "kyngame/KYNMsg5006.h"

#include "gamemessages/Die.h"
#include "gamemessages/GetFlag.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPlayerControlScheme.h"
#include "gamemessages/GetRecentMovementKeys.h"
#include "gamemessages/LockPlayerRotToCamera.h"
#include "gamemessages/LockPlayerRotToMouse.h"
#include "gamemessages/PlayerReady.h"
#include "gamemessages/PlayerToPreviousControlScheme.h"
#include "gamemessages/ServerSetUserCtrlCompPause.h"
#include "gamemessages/SetJetPackMode.h"
#include "gamemessages/SetPlayerControlScheme.h"
#include "gamemessages/SetUserCtrlCompPause.h"
#include "gamemessages/ToggleFreeCamMode.h"
#include "gamemessages/TrackRecentMovementKeys.h"
#include "gamemessages/VehicleImaginationRefilTank.h"
#include "kyninput/InputMsg6014.h"
#include "kyninput/ShowCursorMsg.h"
#include "kynui/UISetWorldDragActive.h"
#include "kynutil/KynFrameTimer.h"

#include <algorithm>
#include <typeinfo>

namespace
{
class UserControlComponentTest : public UserControlWorldTest
{
protected:
    // Goes through the player's message like the game's own switches do, and expects it to be
    // handled even for an index outside the table or when no scheme can be made.
    void SetScheme(int32_t index, bool switchCamera = true)
    {
        SetPlayerControlScheme set;
        set.iScheme = index;
        set.bSwitchCam = switchCamera;
        EXPECT_TRUE(player->iSendMessage(set));
    }
    // Only requests the toggle; the switch happens in a later frame, so callers run Frame before
    // they look at the scheme index.
    void ToggleFreeCamera(bool noMouse = false)
    {
        ToggleFreeCamMode toggle;
        toggle.noMouse = noMouse;
        player->iSendMessage(toggle);
    }
    void Pause(bool paused)
    {
        SetUserCtrlCompPause pause;
        pause.bPaused = paused;
        player->iSendMessage(pause);
    }
    // The cursor messages of the run: "ignore mouse 1", "cursor 0", "centre".
    std::vector<std::string> CursorLines()
    {
        std::vector<std::string> lines;
        // Only the kind and the order of the messages are kept, not their values, so showing and
        // hiding the cursor read alike. A test that has to tell them apart asks IsCursorVisible.
        // Clearing the log afterwards makes the next call start from here.
        for (const InterfaceLog::Entry& entry : log.entries)
        {
            if (entry.msgID == UISetWorldDragActive::kID)
            {
                lines.push_back("ignore mouse");
            }
            else if (entry.msgID == ShowCursorMsg::kID)
            {
                lines.push_back("cursor");
            }
            else if (entry.msgID == InputMsg6014::kID)
            {
                lines.push_back("centre");
            }
        }
        log.Clear();
        return lines;
    }
    // The answer's fields, asked with a pitch of 7, a yaw of 9 and rolling preset.
    struct Movement
    {
        float left, forward, yaw, yawAbs, pitch;
        bool smoothed, jump, jetPack, hover, rolling, endJump;
    };
    Movement AskMovement()
    {
        GetMovementInputValues values;
        // The presets show which fields the component writes: the yaw 9 and the rolling flag must
        // be replaced by its answer, while the pitch 7 must come back untouched.
        values.fDeltaRotationPitch = 7.0f;
        values.fDeltaRotationYaw = 9.0f;
        values.bRolling = true;
        EXPECT_TRUE(player->iSendMessage(values));
        // The values are matched to Movement by position, five floats and then six flags.
        // Reordering the struct without this list would still compile and silently swap fields
        // such as yaw and yawAbs.
        return {values.fDeltaVelocityLeft,
                values.fDeltaVelocityForward,
                values.fDeltaRotationYaw,
                values.fDeltaRotationYawAbs,
                values.fDeltaRotationPitch,
                values.bUseSmoothedRotation,
                values.bJump,
                values.bJetPack,
                values.bHover,
                values.bRolling,
                values.bEndJump};
    }

    // Answers every flag question alike in the movement test, whereas taughtFlag below names the
    // one flag that counts as set in the pressed-action test, with -1 for none.
    bool flagsTaught = false;
    int32_t taughtFlag = -1;
};

// The real factory: each index's scheme class, the camera it creates and makes active, and whether the two
// rotation locks are cleared.
TEST_F(UserControlComponentTest, TheSchemeTableChoosesClassCameraAndLocks)
{
    Player(false);
    EXPECT_EQ(TakeCameraLines(), (std::vector<std::string>{"create 0", "active 0"}));
    EXPECT_EQ(typeid(*component->GetScheme()), typeid(KYNControlSchemeA));
    struct Row
    {
        int32_t index;
        bool switchCamera;
        // A type_info cannot be copied, so the row holds a reference; the objects that typeid
        // returns live until the program ends.
        const std::type_info& type;
        std::vector<std::string> camera;
        bool clearsLocks;
        int32_t current;
    };
    const Row rows[] = {
        {0, true, typeid(KYNControlSchemeA), {"create 0", "active 0"}, true, 0},
        {1, true, typeid(KYNControlSchemeD), {"create 0", "active 0"}, true, 1},
        {2, true, typeid(KYNControlSchemeGamepad), {"create 0", "active 0"}, true, 2},
        {3, true, typeid(KYNControlSchemeD), {"create 1", "active 1"}, false, 3},
        {4, true, typeid(KYNControlSchemeFPS), {"create 0", "active 0"}, false, 4},
        {5, true, typeid(KYNControlSchemeDriving), {"create 2", "active 2"}, true, 5},
        {5, false, typeid(KYNControlSchemeDriving), {}, true, 5},
        {6, true, typeid(KYNControlFlight), {"create 2", "active 2"}, true, 6},
        {7, true, typeid(KYNControlSchemeTaming), {"create 7", "active 7"}, false, 7},
        {8, true, typeid(KYNControlSchemeAMouseCast), {"create 0", "active 0"}, true, 8},
        {9, true, typeid(KYNControlSchemeD), {"create 4", "active 4"}, false, 9},
        // Outside the table: a scheme D, and neither index nor camera changes.
        {12, true, typeid(KYNControlSchemeD), {}, false, 9},
        {-1, true, typeid(KYNControlSchemeD), {}, false, 9},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.index);
        LockPlayerRotToCamera lockCamera;
        LockPlayerRotToMouse lockMouse;
        // Both locks are set anew for each row, since an earlier row may have cleared them;
        // without that, a scheme that keeps the locks could not be told from one that clears them.
        player->iSendMessage(lockCamera);
        player->iSendMessage(lockMouse);
        SetScheme(row.index, row.switchCamera);
        // The typeid below dereferences the scheme and would throw on a null pointer. It yields
        // the exact dynamic class, so a class derived from the expected one would fail the
        // comparison.
        ASSERT_NE(component->GetScheme(), nullptr);
        EXPECT_EQ(typeid(*component->GetScheme()), row.type);
        EXPECT_EQ(TakeCameraLines(), row.camera);
        EXPECT_EQ(component->IsRotationLockedToCamera(), !row.clearsLocks);
        EXPECT_EQ(component->IsRotationLockedToMouse(), !row.clearsLocks);
        GetPlayerControlScheme get;
        player->iSendMessage(get);
        EXPECT_EQ(get.iScheme, row.current);
    }
}

// Only the names of schemes 1, 2 and 3 change the default here. The first-person and driving
// names, a name in lower case, an empty one and an absent setting all lead to scheme 0. Names are
// therefore compared with their case.
TEST_F(UserControlComponentTest, TheConfiguredDefaultSchemeIsUsedOnlyWhenItWalks)
{
    struct Case
    {
        const char16_t* configured;
        int32_t index;
        const char* camera;
    };
    const Case cases[] = {
        {nullptr, 0, "create 0"},       {u"SCHEME_D", 1, "create 0"},
        {u"SCHEME_E", 3, "create 1"},   {u"SCHEME_GAMEPAD", 2, "create 0"},
        {u"SCHEME_FPS", 0, "create 0"}, {u"SCHEME_DRIVING", 0, "create 0"},
        {u"scheme_d", 0, "create 0"},   {u"", 0, "create 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.configured == nullptr ? "absent " : "set ") << c.index);
        // The choice is kept in static values that outlive the component, so without this reset
        // the second case would take over the scheme of the first instead of reading the setting.
        ResetComponentProcessValues(clock);
        settings = KynNameValue();
        if (c.configured != nullptr)
        {
            settings.SetWString(u"CONTROL_SCHEME_DEFAULT", c.configured);
        }
        schemeLog.clear();
        cameraLines.clear();
        EXPECT_FALSE(KYNUserControlComponent::WasSchemeChosenOnce());
        Player();
        EXPECT_TRUE(KYNUserControlComponent::WasSchemeChosenOnce());
        EXPECT_EQ(KYNUserControlComponent::GetCurrentSchemeIndex(), c.index);
        // The pointer plus 6 skips the six letters of "create" and leaves the space and the
        // number, so "create 1" also yields "active 1".
        EXPECT_EQ(TakeCameraLines(),
                  (std::vector<std::string>{c.camera, "active" + std::string(c.camera + 6)}));
        EXPECT_EQ(TakeSchemeLog(), (std::vector<std::string>{std::to_string(c.index) + " made"}));
        // Removes the player with its component, so that the next case builds a new one and runs
        // the default choice again.
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
    }
}

// A component made later (a new zone) takes the walking scheme the player had, else scheme A.
TEST_F(UserControlComponentTest, TheChoiceOutlivesTheComponent)
{
    struct Case
    {
        int32_t chosen;
        int32_t next;
        const char* camera;
    };
    for (const Case& c :
         {Case{5, 0, "create 0"}, Case{3, 3, "create 1"}, Case{2, 2, "create 0"}, Case{9, 0, "create 0"}})
    {
        SCOPED_TRACE(c.chosen);
        Player();
        SetScheme(c.chosen);
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        // Clears what the first component and its switch wrote, so that the first camera line and
        // the single "made" line belong to the second component.
        cameraLines.clear();
        schemeLog.clear();
        Player();
        EXPECT_EQ(KYNUserControlComponent::GetCurrentSchemeIndex(), c.next);
        EXPECT_EQ(TakeCameraLines().front(), c.camera);
        EXPECT_EQ(TakeSchemeLog(), (std::vector<std::string>{std::to_string(c.next) + " made"}));
        iface.iSendMessage(&all);
    }
}

// The current scheme becomes the previous one only when the new scheme differs from the previous one, so
// a round trip into the first-person scheme and back by PlayerToPreviousControlScheme keeps A as previous.
TEST_F(UserControlComponentTest, ReturningToThePreviousSchemeKeepsThePreviousIndexWhenItIsTheSame)
{
    Player();
    ASSERT_EQ(KYNUserControlComponent::GetCurrentSchemeIndex(), 0);
    // The start is current 0 and previous 0. The new 4 differs from the previous 0, so the current
    // 0 is stored as previous, which looks unchanged. Going back asks for 0, which equals the
    // previous index, so 4 is not stored.
    SetScheme(4);
    EXPECT_EQ(KYNUserControlComponent::GetPreviousSchemeIndex(), 0);
    PlayerToPreviousControlScheme back;
    EXPECT_TRUE(player->iSendMessage(back));
    EXPECT_EQ(KYNUserControlComponent::GetCurrentSchemeIndex(), 0);
    EXPECT_EQ(KYNUserControlComponent::GetPreviousSchemeIndex(), 0);
    // A scheme other than the previous one moves the current one into its place.
    SetScheme(3);
    EXPECT_EQ(KYNUserControlComponent::GetPreviousSchemeIndex(), 0);
    // Traced from current 3 and previous 0: 1 differs from 0, so 3 becomes the previous index.
    // Going back then asks for 3, which equals the previous one, and both indexes end as 3.
    SetScheme(1);
    EXPECT_EQ(KYNUserControlComponent::GetPreviousSchemeIndex(), 3);
    player->iSendMessage(back);
    EXPECT_EQ(KYNUserControlComponent::GetCurrentSchemeIndex(), 3);
    EXPECT_EQ(KYNUserControlComponent::GetPreviousSchemeIndex(), 3);
}

// Before any scheme is installed the previous scheme is the current one's start value, 1. The first install
// stores the configured index as current before it sets the scheme up, so the previous scheme is then the
// installed one and going back stays there.
TEST_F(UserControlComponentTest, ThePreviousSchemeStartsAtTheCurrentSchemesStartValue)
{
    EXPECT_EQ(KYNUserControlComponent::GetCurrentSchemeIndex(), 1);
    EXPECT_EQ(KYNUserControlComponent::GetPreviousSchemeIndex(), 1);
    Player();
    ASSERT_EQ(KYNUserControlComponent::GetCurrentSchemeIndex(), 0);
    EXPECT_EQ(KYNUserControlComponent::GetPreviousSchemeIndex(), 0);
    PlayerToPreviousControlScheme back;
    EXPECT_TRUE(player->iSendMessage(back));
    EXPECT_EQ(KYNUserControlComponent::GetCurrentSchemeIndex(), 0);
}

// The component pushes state 0 when it starts and is registered for input at once, but it becomes
// active only when the player is ready.
TEST_F(UserControlComponentTest, TheComponentHoldsItsClientStateAndInputSinkFromStartupToShutdown)
{
    Player();
    EXPECT_EQ(GetKYNMainStateMachine()->GetStates(), (std::list<int32_t>{0}));
    EXPECT_TRUE(component->IsRegistered());
    // Run only from PlayerReady on.
    EXPECT_FALSE(component->IsActive());
    PlayerReady ready;
    player->iSendMessage(ready);
    EXPECT_TRUE(component->IsActive());
    GetKYNMainStateMachine()->PushState(3);
    // With this second 0 the list holds 0, 3, 0. Shutdown must take out just one entry, the
    // component's own at the front: removing every 0 would leave only 3, and removing the last one
    // would leave 0, 3.
    GetKYNMainStateMachine()->PushState(0);
    component->Shutdown();
    EXPECT_EQ(GetKYNMainStateMachine()->GetStates(), (std::list<int32_t>{3, 0}));
}

// Entered from 0-3 and 5-8 at the next frame; in 1 that frame does nothing more; left at the next frame after
// another toggle with the active camera restored; in 4 the toggle waits.
TEST_F(UserControlComponentTest, TheFreeCameraIsEnteredAndLeftAtTheNextFrame)
{
    Player();
    // Scheme 4 is left out because a toggle made in it is not carried out; it is tested on its own
    // after the loop.
    for (int32_t s : {0, 1, 2, 3, 5, 6, 7, 8})
    {
        SCOPED_TRACE(s);
        SetScheme(s);
        // The frame also deletes the scheme replaced.
        Frame();
        const std::string n = std::to_string(s);
        TakeSchemeLog();
        ToggleFreeCamera();
        EXPECT_TRUE(component->IsFreeCameraTogglePending());
        Frame();
        std::vector<std::string> expected{n + " clear", n + " poll", n + " unattached"};
        if (s != 1)
        {
            expected.push_back(n + " process");
        }
        EXPECT_EQ(TakeSchemeLog(), expected);
        // The index turns to 9, yet the log shows no newly made scheme and its lines keep the old
        // number: the free camera runs on the scheme object that was already there, unlike a
        // direct switch to 9.
        EXPECT_EQ(KYNUserControlComponent::GetCurrentSchemeIndex(), 9);
        EXPECT_EQ(KYNUserControlComponent::GetPreviousSchemeIndex(), s);
        // The free camera runs on the frame timer's first slot, not on the frame's seconds.
        Frame(0.25f);
        const int32_t elapsedMs = static_cast<int32_t>(GetKynFrameTimer().GetElapsed(0) * 1000.0f);
        // If the timer happened to give 250 as well, the line below could not tell the timer's
        // slot from the 0.25 seconds passed to Frame, so the test stops in that case.
        ASSERT_NE(elapsedMs, 250);
        EXPECT_EQ(TakeSchemeLog(),
                  (std::vector<std::string>{n + " clear", n + " poll",
                                            n + " free camera " + std::to_string(elapsedMs)}));
        TakeCameraLines();
        ToggleFreeCamera();
        Frame();
        EXPECT_EQ(TakeSchemeLog(), (std::vector<std::string>{n + " clear", n + " poll", n + " rearm"}));
        EXPECT_EQ(TakeCameraLines(), (std::vector<std::string>{"restore -1"}));
        EXPECT_EQ(KYNUserControlComponent::GetCurrentSchemeIndex(), s);
        // Leaving stores 9 as the previous index although s was the previous one already.
        // PlayerToPreviousControlScheme would have kept s, so the two ways back leave different
        // values behind.
        EXPECT_EQ(KYNUserControlComponent::GetPreviousSchemeIndex(), 9);
    }

    SetScheme(4);
    Frame();
    ToggleFreeCamera();
    TakeSchemeLog();
    // Two frames, both with the normal processing of scheme 4, show that the waiting toggle is
    // neither carried out nor dropped. It takes effect in the first frame after the switch to
    // scheme 0.
    Frame();
    Frame();
    EXPECT_EQ(TakeSchemeLog(),
              (std::vector<std::string>{"4 clear", "4 poll", "4 process", "4 clear", "4 poll", "4 process"}));
    EXPECT_TRUE(component->IsFreeCameraTogglePending());
    SetScheme(0);
    TakeSchemeLog();
    Frame();
    EXPECT_EQ(KYNUserControlComponent::GetCurrentSchemeIndex(), 9);

    // While the controls are paused the toggle is not taken.
    ToggleFreeCamera();
    Frame();
    EXPECT_EQ(KYNUserControlComponent::GetCurrentSchemeIndex(), 0);
    component->SetControlsPaused(true);
    ToggleFreeCamera();
    // The toggle is refused when it is asked for, not held back until the controls resume, so the
    // frame that follows has nothing to carry out.
    EXPECT_FALSE(component->IsFreeCameraTogglePending());
    Frame();
    EXPECT_EQ(KYNUserControlComponent::GetCurrentSchemeIndex(), 0);

    // In the free camera the left button and the lock key lock the camera on an object.
    component->SetControlsPaused(false);
    ToggleFreeCamera();
    Frame();
    TakeSchemeLog();
    component->ButtonReleased(223, true);
    component->ButtonReleased(224, true);
    component->VirtualActionReleased(43, false);
    // Three releases give two lines, so one of the two mouse buttons does nothing. The 0 in front
    // is the scheme that was kept when the free camera was entered.
    EXPECT_EQ(TakeSchemeLog(), (std::vector<std::string>{"0 lock mouse", "0 lock view"}));
}

// The component remembers whether the cursor is shown and sends its messages only when that
// changes, so a second frame in the same state is silent. Centring is the exception: it is
// repeated while the free camera is steered by the mouse.
TEST_F(UserControlComponentTest, TheCursorFollowsTheSchemeAndMessagesOnlyAChange)
{
    Player();
    log.Clear();
    // The scheme asks for no cursor: it was visible, so it is hidden once.
    Frame();
    EXPECT_EQ(CursorLines(), (std::vector<std::string>{"ignore mouse", "cursor"}));
    Frame();
    EXPECT_TRUE(CursorLines().empty());
    // The free camera without mouse steering shows it and does not centre it; with steering it centres.
    ToggleFreeCamera(true);
    Frame();
    // The second frame is there to catch a repeat: the list below still has to hold one change and
    // no centring.
    Frame();
    EXPECT_EQ(CursorLines(), (std::vector<std::string>{"ignore mouse", "cursor"}));
    EXPECT_TRUE(component->IsCursorVisible());
    ToggleFreeCamera();
    Frame();
    ToggleFreeCamera(false);
    Frame();
    // Drops the messages of the change into the steered free camera, so that the single "centre"
    // belongs to the next, otherwise quiet frame.
    log.Clear();
    Frame();
    EXPECT_EQ(CursorLines(), (std::vector<std::string>{"centre"}));
    // Without the focus the frame only clears the outputs.
    focus = false;
    TakeSchemeLog();
    Frame();
    // The missing "poll" shows that a frame without the focus reads no input, while the outputs
    // are still cleared so that held movement does not go on.
    EXPECT_EQ(TakeSchemeLog(), (std::vector<std::string>{"0 clear"}));
    // The hovered object counts only when it is in reach.
    focus = true;
    hoverObject = 77;
    Frame();
    // Object 77 is hovered but out of reach, so it does not count; one frame after hoverInRange
    // turns true it does.
    EXPECT_FALSE(component->HasHoverTarget());
    hoverInRange = true;
    Frame();
    EXPECT_TRUE(component->HasHoverTarget());
    EXPECT_EQ(component->GetHoverTarget(), 77u);
}

TEST_F(UserControlComponentTest, PauseResumeDeathAndReadinessSwitchTheComponentAndTheSchemeInput)
{
    Player();
    PlayerReady ready;
    // A new component is not active before this message, so without it the pause below would have
    // nothing to switch off.
    player->iSendMessage(ready);
    TakeSchemeLog();
    log.Clear();
    Pause(true);
    EXPECT_FALSE(component->IsActive());
    // A pause clears the scheme's outputs and turns its input off. Death, further down, only
    // clears the outputs, so the later PlayerReady does not need to turn the input on again and
    // logs nothing.
    EXPECT_EQ(TakeSchemeLog(), (std::vector<std::string>{"0 clear", "0 input off"}));
    EXPECT_EQ(CursorLines(), (std::vector<std::string>{"cursor"}));
    Pause(false);
    EXPECT_TRUE(component->IsActive());
    EXPECT_EQ(TakeSchemeLog(), (std::vector<std::string>{"0 input on"}));

    Die die;
    player->iSendMessage(die);
    EXPECT_FALSE(component->IsActive());
    EXPECT_EQ(CursorLines(), (std::vector<std::string>{"ignore mouse", "cursor"}));
    EXPECT_EQ(TakeSchemeLog(), (std::vector<std::string>{"0 clear"}));
    player->iSendMessage(ready);
    EXPECT_TRUE(component->IsActive());

    ServerSetUserCtrlCompPause server;
    server.bPaused = true;
    player->iSendMessage(server);
    EXPECT_FALSE(component->IsActive());
    EXPECT_EQ(TakeSchemeLog(), (std::vector<std::string>{"0 clear", "0 input off"}));
    server.bPaused = false;
    player->iSendMessage(server);
    EXPECT_TRUE(component->IsActive());
    EXPECT_EQ(TakeSchemeLog(), (std::vector<std::string>{"0 input on"}));

    // The server's pause reaches only the local player's own object.
    player->SetIsLocalPlayer(false);
    server.bPaused = true;
    player->iSendMessage(server);
    EXPECT_TRUE(component->IsActive());
    EXPECT_TRUE(TakeSchemeLog().empty());

    // Jet pack values are the scheme's.
    SetJetPackMode jet;
    jet.bUse = true;
    jet.effectID = 12;
    player->iSendMessage(jet);
    EXPECT_EQ(TakeSchemeLog(), (std::vector<std::string>{"0 jet pack 10 12"}));
}

TEST_F(UserControlComponentTest, MovementIsAnsweredFromTheSchemeWithTheEndJumpLatch)
{
    Player();
    OwnerAnswers<GetFlag>([this](GetFlag& flag) { flag.bFlag = flagsTaught; });
    // The reference points into the installed scheme, so it must not be used after SetScheme
    // replaces that scheme further down.
    KYNControlSchemeOutputs& outputs = Scheme()->mOutputs;
    outputs = {0.25f, 0.75f, 0.5f, 1.5f, true, true, true, true};
    Scheme()->SetRolling(true);
    Movement values = AskMovement();
    // These values are exact in binary floating point, so they can be compared for equality; the
    // yaw 0.5 has replaced the preset 9.
    EXPECT_EQ(values.left, 0.25f);
    EXPECT_EQ(values.forward, 0.75f);
    EXPECT_EQ(values.yaw, 0.5f);
    EXPECT_EQ(values.yawAbs, 1.5f);
    EXPECT_TRUE(values.smoothed && values.jump && values.jetPack && values.hover);
    EXPECT_TRUE(values.rolling);
    EXPECT_EQ(values.pitch, 7.0f);
    // No jump has been released yet, so the latch is empty even though the scheme reports a jump.
    EXPECT_FALSE(values.endJump);
    // The jump is shown to the UI until the player flag says it was taught.
    EXPECT_EQ(uiLines, (std::vector<std::string>{"ControlInputPressed key=w:SPACEBAR"}));
    flagsTaught = true;
    uiLines.clear();
    AskMovement();
    EXPECT_TRUE(uiLines.empty());

    // A released jump ends the jump only in a scheme with a variable jump height, and only once.
    component->VirtualActionReleased(6, false);
    EXPECT_FALSE(AskMovement().endJump);
    Scheme()->mTuning.variableJumpHeight = true;
    component->VirtualActionReleased(6, false);
    // Reading the answer clears the latch, so a release is reported to one query only and the next
    // line gets false.
    EXPECT_TRUE(AskMovement().endJump);
    EXPECT_FALSE(AskMovement().endJump);

    // Without a scheme everything is 0 but the pitch, and the latch still reports and clears.
    component->VirtualActionReleased(6, false);
    makeSchemes = false;
    SetScheme(1);
    ASSERT_EQ(component->GetScheme(), nullptr);
    values = AskMovement();
    EXPECT_EQ(values.yaw, 0.0f);
    // AskMovement sends rolling as true, so false here shows that the answer is written even
    // without a scheme instead of leaving the fields as they came.
    EXPECT_FALSE(values.rolling || values.jump || values.jetPack || values.hover || values.smoothed);
    EXPECT_EQ(values.pitch, 7.0f);
    EXPECT_TRUE(values.endJump);
    EXPECT_FALSE(AskMovement().endJump);
    // The other queries and actions do nothing without one.
    Frame();
    component->VirtualActionPressed(15, false);
    component->InputInterrupted();
    GetRecentMovementKeys keys;
    // Preset to true for the same reason: without a scheme the field must come back false.
    keys.bForwardPressed = true;
    player->iSendMessage(keys);
    EXPECT_FALSE(keys.bForwardPressed);
}

TEST_F(UserControlComponentTest, TheVehicleQueryIsAnsweredOnlyWhileDriving)
{
    Player();
    Scheme()->mOutputs.strafeVelocity = -1.0f;
    VehicleGetMovementInputValues vehicle;
    vehicle.fInputStateX = 3.0f;
    // Earlier entries are removed so that the warning found below can only come from this query.
    LogCapture::Get().Clear();
    EXPECT_TRUE(player->iSendMessage(vehicle));
    // Outside the driving scheme the message counts as handled but its fields are left alone: the
    // preset 3 stays, although the scheme's strafe value is -1.
    EXPECT_EQ(vehicle.fInputStateX, 3.0f);
    EXPECT_TRUE(LogCapture::Get().Contains(u"Trying to handle VehicleGetMovementInputValues in scheme other "
                                           u"than SCHEME_DRIVING (current scheme: 0)",
                                           3));
    SetScheme(5);
    // The switch installed another scheme with its own outputs, so the strafe value has to be set
    // again. Strafe becomes the X input and forward the Y input, so the answer is -1 and 0.5.
    Scheme()->mOutputs.strafeVelocity = -1.0f;
    Scheme()->mOutputs.forwardVelocity = 0.5f;
    Scheme()->boost = true;
    player->iSendMessage(vehicle);
    EXPECT_EQ(vehicle.fInputStateX, -1.0f);
    EXPECT_EQ(vehicle.fInputStateY, 0.5f);
    EXPECT_TRUE(vehicle.bBoost);
}

TEST_F(UserControlComponentTest, PressedActionsOfTheComponent)
{
    Player();
    // Only the flag named by the row is set. Flag 30 silences the ATTACK hint of actions 17 and
    // 18, while the LEFTMOUSE hint of 18 does not depend on it.
    OwnerAnswers<GetFlag>([this](GetFlag& flag) { flag.bFlag = flag.iFlagID == taughtFlag; });
    iface.answers[KYNMsg5006::kID] = [](BaseMessage& message)
    {
        static_cast<KYNMsg5006&>(message).controlledID = 300;
        return true;
    };
    static const VehicleImaginationRefilTank refill;
    Enter(300, "vehicle", {&refill});
    struct Case
    {
        uint8_t action;
        int32_t scheme;
        int32_t taught;
        std::vector<std::string> schemeCalls;
        std::vector<std::string> ui;
        bool refill;
    };
    const Case cases[] = {
        {15, 0, -1, {"0 auto-run"}, {}, false},
        {16, 0, -1, {"0 cursor"}, {}, false},
        {17, 0, -1, {}, {"ControlInputPressed key=w:ATTACK"}, false},
        {17, 0, 30, {}, {}, false},
        {18, 0, -1, {}, {"ControlInputPressed key=w:ATTACK", "ControlInputPressed key=w:LEFTMOUSE"}, false},
        {18, 0, 30, {}, {"ControlInputPressed key=w:LEFTMOUSE"}, false},
        {121, 0, -1, {}, {}, false},
        {121, 5, -1, {}, {}, true},
        {19, 0, -1, {}, {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.action));
        // The switch leaves the camera alone and happens before the logs are emptied, so what it
        // writes does not count for the row. The last row returns to scheme 0, which the "0
        // release" line after the loop relies on.
        SetScheme(c.scheme, false);
        taughtFlag = c.taught;
        TakeSchemeLog();
        uiLines.clear();
        events.clear();
        component->VirtualActionPressed(c.action, false);
        EXPECT_EQ(TakeSchemeLog(), c.schemeCalls);
        EXPECT_EQ(uiLines, c.ui);
        // Only this one event is counted, so other messages that the objects hear do not affect
        // the result.
        EXPECT_EQ(std::count(events.begin(), events.end(), "vehicle:got1078"), c.refill ? 1 : 0);
    }
    // Input reset drops what the scheme holds.
    component->InputInterrupted();
    EXPECT_EQ(TakeSchemeLog(), (std::vector<std::string>{"0 release"}));
}

// The slots run from 0 to 4 as forward, reverse, left, right and jump, the order of the five
// flags. The allowance of 0.5 seconds is passed on as 500 milliseconds, and all five slots are
// asked.
TEST_F(UserControlComponentTest, RecentMovementKeysAreTheSchemesSlots)
{
    Player();
    TakeSchemeLog();
    Scheme()->recent = {true, false, false, true, true};
    GetRecentMovementKeys keys;
    keys.fTimeAllowance = 0.5f;
    player->iSendMessage(keys);
    EXPECT_TRUE(keys.bForwardPressed);
    EXPECT_FALSE(keys.bReversePressed);
    EXPECT_FALSE(keys.bLeftPressed);
    EXPECT_TRUE(keys.bRightPressed);
    EXPECT_TRUE(keys.bJumpPressed);
    EXPECT_EQ(TakeSchemeLog(), (std::vector<std::string>{"0 recent 0 500", "0 recent 1 500", "0 recent 2 500",
                                                         "0 recent 3 500", "0 recent 4 500"}));
    TrackRecentMovementKeys track;
    track.bTrackForward = true;
    track.bTrackLeft = true;
    track.bTrackJump = true;
    player->iSendMessage(track);
    // The digits follow the slot order: forward, left and jump are tracked, reverse and right are
    // not, which gives 10101.
    EXPECT_EQ(TakeSchemeLog(), (std::vector<std::string>{"0 track 10101"}));
}

// A scheme without a name gets no row at all instead of an empty one. The rows build on each
// other: 5 follows the start in 0, so the previous scheme is SCHEME_A; 9 follows 5, so it is
// SCHEME_DRIVING; 8 follows the nameless 9, so both rows are missing.
TEST_F(UserControlComponentTest, TheReportNamesTheSchemesThatHaveNames)
{
    Player();
    struct Case
    {
        int32_t scheme;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {5,
         {"/User Control/Controls paused = false", "/User Control/World position clicked/X = 0",
          "/User Control/World position clicked/Y = 0", "/User Control/World position clicked/Z = 0",
          "/User Control/Current control scheme = \"SCHEME_DRIVING\"",
          "/User Control/Previous control scheme = \"SCHEME_A\"", "/User Control/Recording scheme = 5"}},
        // The free camera and scheme 8 have no names.
        {9,
         {"/User Control/Controls paused = false", "/User Control/World position clicked/X = 0",
          "/User Control/World position clicked/Y = 0", "/User Control/World position clicked/Z = 0",
          "/User Control/Previous control scheme = \"SCHEME_DRIVING\"",
          "/User Control/Recording scheme = 9"}},
        {8,
         {"/User Control/Controls paused = false", "/User Control/World position clicked/X = 0",
          "/User Control/World position clicked/Y = 0", "/User Control/World position clicked/Z = 0",
          "/User Control/Recording scheme = 8"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scheme);
        SetScheme(c.scheme);
        GFxValue tree;
        // The report adds named members to this value, so it has to be an object first. It must
        // also outlive the message, which holds only its address.
        tree.SetObject();
        GetObjectReportInfo report;
        report.info = &tree;
        player->iSendMessage(report);
        std::vector<std::string> rows;
        DumpReport(tree, "", rows);
        EXPECT_EQ(rows, c.rows);
    }
}
} // namespace
