// The character creation screen: its start, its modes, the pointer over the avatar and the open wheel, the
// wheel's phases and the idle showcase.
#include "CharacterCreationWorld.h"

#include "kyngame/DeleteObjectMsg.h"
#include "kynui/UIHelpScreenClosed.h"
#include "kynui/UIInvokeFlash.h"

#include "kynUISystem/KVUIHooks.h"

#include <algorithm>

namespace
{
using Kind = CharacterCreationServices::WheelKind;

// Screen fractions over the avatar's parts.
constexpr float kHeadX = 0.5f, kHeadY = 0.25f;
// All four parts share x 0.5 and differ in y alone, so moving the pointer from one to another is a
// straight move up or down the avatar: hair at 0.08, head 0.25, torso 0.45, legs 0.7.
constexpr float kTorsoX = 0.5f, kTorsoY = 0.45f;
constexpr float kLegsX = 0.5f, kLegsY = 0.7f;
constexpr float kHairX = 0.5f, kHairY = 0.08f;

// Adds nothing to its base; it gives these tests a suite name of their own. Start, Ready, Frame,
// Input, PointAt and End, and the recorded lists such as played, flash and deleted, come from
// CharacterCreationWorld.
class CharacterCreationSceneTest : public CharacterCreationWorld
{
};

// Checks the state right after Start, before a frame has run, and then what End undoes. The glass
// figure has id 9000 and the showcase already stands at step 1, because its first animation starts
// with the scene and not with the first frame.
TEST_F(CharacterCreationSceneTest, StartTakesTheGlassFigureReadsTheAnchorsAndEndReleasesTheAvatar)
{
    Start();
    ASSERT_NE(CharacterCreationScene::GetSharedMannik(), nullptr);
    EXPECT_TRUE(Mannik().IsGlass());
    EXPECT_EQ(Mannik().GetObjectID(), 9000u);
    EXPECT_TRUE(stage->overridden);
    // State 6 is held for the life of the scene; the check after End expects the list to be empty
    // again.
    EXPECT_EQ(GetKYNMainStateMachine()->GetStates(), (std::list<int32_t>{6}));
    EXPECT_EQ(Scene().GetShowcaseStep(), 1);
    EXPECT_EQ(played, (std::vector<std::string>{"create-randomize"}));
    // The anchors by "%s_0%d"; the torso's fourth is at (1, 4, 0).
    EXPECT_EQ(Scene().GetAnchorPosition(KynMannik::kTorso, 3), NiPoint3(1.0f, 4.0f, 0.0f));
    // The index counts from 0 while the anchor names count from 1, so index 6 is the seventh and
    // last hair anchor. In these positions y is the number in the name (index 3 gives 4, index 6
    // gives 7) and x tells the part: 1 for the torso, 3 for the hair.
    EXPECT_EQ(Scene().GetAnchorPosition(KynMannik::kHair, 6), NiPoint3(3.0f, 7.0f, 0.0f));
    std::vector<std::string> posted;
    for (const UIInvokeFlash* invoke : ui.Posted<UIInvokeFlash>())
        posted.push_back(invoke->functionPath);
    // Comparing the whole list also fixes the order and rules out extra calls: the movie is told
    // it is entered before its name field is cleared.
    EXPECT_EQ(posted,
              (std::vector<std::string>{"_root.onEnterCharacterCreateScreen", "_root.ClearCharacterName"}));

    End();
    EXPECT_EQ(CharacterCreationScene::Get(), nullptr);
    EXPECT_EQ(CharacterCreationScene::GetSharedMannik(), nullptr);
    EXPECT_TRUE(GetKYNMainStateMachine()->GetStates().empty());
    // Looks for the id among the deleted ones instead of comparing the list, so other objects
    // deleted during End do not fail the test.
    EXPECT_NE(std::find(deleted.begin(), deleted.end(), 9000u), deleted.end());
}

// Walks the first showcase run frame by frame. A step lasts as long as its animation plays; with
// nothing animating, one frame is one step: 1 randomise, 2 return, 3 approval, then 0 with "idle".
TEST_F(CharacterCreationSceneTest, TheFirstRunRandomisesTheGlassFigureOnceReturnsAndApproves)
{
    Start();
    // Holds the first animation open, to show that a frame alone does not advance the step.
    animating = true;
    Frame();
    EXPECT_EQ(Scene().GetShowcaseStep(), 1);
    animating = false;
    Frame();
    // The glass figure went for a plastic one with a random look.
    EXPECT_EQ(deleted, (std::vector<KYNOBJID>{9000}));
    EXPECT_FALSE(Mannik().IsGlass());
    // A new id proves that the figure was replaced and not just recoloured. Code that keeps a
    // pointer to the avatar across this frame would hold the deleted glass one.
    EXPECT_EQ(Mannik().GetObjectID(), 9001u);
    EXPECT_EQ(Scene().GetShowcaseStep(), 2);
    Frame();
    EXPECT_EQ(Scene().GetShowcaseStep(), 3);
    Frame();
    EXPECT_EQ(Scene().GetShowcaseStep(), 0);
    EXPECT_EQ(played,
              (std::vector<std::string>{"create-randomize", "create-return", "create-approval", "idle"}));
    // The first run goes from return straight to approval, so no checkout passes are left over for
    // a later idle run.
    EXPECT_EQ(Scene().GetCheckoutPassesLeft(), 0);
    EXPECT_TRUE(drawn_.empty());
}

TEST_F(CharacterCreationSceneTest,
       AnIdleRunStartsAfterTenSecondsWithThreeOrFourCheckoutPassesButNeverAfterCustomising)
{
    const struct
    {
        std::deque<uint32_t> draws;
        // Expected number of "create-checkout" plays. The first draw decides whether there are
        // any, and the second is added to three: {0} gives 0, {1, 0} gives 3 + 0 = 3, {1, 1} gives
        // 3 + 1 = 4.
        int checkouts;
    } cases[] = {{{0}, 0}, {{1, 0}, 3}, {{1, 1}, 4}};
    for (const auto& c : cases)
    {
        played.clear();
        Ready();
        // Drops what Ready played, so that the counts below and played.front() belong to the idle
        // run alone. The draws are queued after Ready for the same reason: nothing it does can use
        // them up.
        played.clear();
        draws = c.draws;
        // Tests both sides of the limit: 100 ms short of the delay the showcase stays at 0, and
        // the next 100 ms, which make the delay exactly full, start it.
        now += CharacterCreationScene::kIdleDelayMs - 100;
        Frame();
        EXPECT_EQ(Scene().GetShowcaseStep(), 0);
        now += 100;
        Frame();
        // An idle run enters at step 4, not at step 1 like the first run, though both begin with
        // "create-randomize".
        EXPECT_EQ(Scene().GetShowcaseStep(), 4);
        // The cap of twelve frames ends the loop even if the run never returns to step 0; the
        // check that "idle" was played last then reports it.
        for (int i = 0; i < 12 && Scene().GetShowcaseStep() != 0; ++i)
            Frame();
        EXPECT_EQ(Count(played, "create-checkout"), c.checkouts) << c.checkouts;
        EXPECT_EQ(played.front(), "create-randomize");
        EXPECT_EQ(played.back(), "idle");
        EXPECT_EQ(Count(played, "create-approval"), 1);
        End();
    }

    // A wheel opened once is customising: the overview stays still however long it waits.
    OpenByClick(kTorsoX, kTorsoY);
    ASSERT_EQ(Scene().GetMode(), CharacterCreationScene::kTorsoMode);
    // Going back to the overview does not undo the customising: the wheel is closed here, yet
    // three full delays later no run has started.
    Scene().ActivateMode(CharacterCreationScene::kOverview, false);
    played.clear();
    now += 3 * CharacterCreationScene::kIdleDelayMs;
    Frame();
    Frame();
    EXPECT_EQ(Scene().GetShowcaseStep(), 0);
    EXPECT_EQ(Count(played, "create-randomize"), 0);
}

// While the avatar is not still (here a part is highlighted) the showcase rests: every frame resets the idle
// timer and plays "idle" again, also when no run was going.
TEST_F(CharacterCreationSceneTest, AnAvatarThatIsNotStillPlaysIdleEveryFrame)
{
    Ready();
    PointAt(kTorsoX, kTorsoY);
    Frame();
    // Without a highlighted part the avatar would count as still and the loop would test the
    // ordinary idle run instead.
    ASSERT_EQ(Mannik().GetSelectedPiece(), KynMannik::kTorso);
    for (int frame = 1; frame <= 3; ++frame)
    {
        played.clear();
        // A full delay passes before each frame, so a timer that was not reset would start a run
        // at once and step 0 below would fail.
        now += CharacterCreationScene::kIdleDelayMs;
        Frame();
        EXPECT_EQ(played, (std::vector<std::string>{"idle"})) << frame;
        EXPECT_EQ(Scene().GetShowcaseStep(), 0) << frame;
    }
}

// Follows the help through its states on the avatar: 1 while it shows, 2 once it is closed or was
// already seen. The stored key ends in the login name, so Ann's key does not silence the help for
// Ben.
TEST_F(CharacterCreationSceneTest, TheSpinHelpShowsOncePerAccountKeyAndTheKeyIsStored)
{
    loginName = u"Ann";
    Start();
    Scene().ActivateMode(CharacterCreationScene::kLegsMode, false);
    EXPECT_TRUE(Flashed("_root.setHelp legs"));
    EXPECT_TRUE(Flashed("_root.Display true"));
    EXPECT_EQ(Mannik().GetSpinHelpState(), 1);
    EXPECT_EQ(writes, (std::vector<std::string>{"TOOLTIP_CHARACTER_CREATE_SPIN_Ann"}));
    // Kind 4 with button 223 is a left press. False means that the scene did not take it.
    EXPECT_TRUE(settings["TOOLTIP_CHARACTER_CREATE_SPIN_Ann"]);
    // While it shows, every input passes on.
    EXPECT_FALSE(Input(4, 223));

    flash.clear();
    UIHelpScreenClosed closed;
    EXPECT_TRUE(Send(closed));
    EXPECT_EQ(Mannik().GetSpinHelpState(), 2);
    // Closing the help on the legs wheel counts for the other wheels too, so the torso wheel opens
    // without it.
    Scene().ActivateMode(CharacterCreationScene::kTorsoMode, false);
    EXPECT_FALSE(Flashed("_root.setHelp torso"));
    End();

    // A new preview on the same account reads the key and shows nothing; another account sees it again.
    flash.clear();
    Start();
    Scene().ActivateMode(CharacterCreationScene::kHairMode, false);
    EXPECT_FALSE(Flashed("_root.setHelp hair"));
    // The new avatar starts in state 2 because the key was found, with no help screen closed in
    // this run.
    EXPECT_EQ(Mannik().GetSpinHelpState(), 2);
    End();
    loginName = u"Ben";
    Start();
    Scene().ActivateMode(CharacterCreationScene::kHairMode, false);
    EXPECT_TRUE(Flashed("_root.setHelp hair"));
    EXPECT_TRUE(settings["TOOLTIP_CHARACTER_CREATE_SPIN_Ben"]);
}

// Style 0 is bald. There is no hair to colour, so the wheel loads its styles; with style 3 it
// loads the colours. In both cases the wheel is asked to choose the current style, "choice 0 0"
// and "choice 0 3".
TEST_F(CharacterCreationSceneTest, ABaldAvatarOpensTheHairWheelOnItsStyles)
{
    const struct
    {
        int32_t style;
        const char* loaded;
    } cases[] = {{0, "styles"}, {3, "colours"}};
    for (const auto& c : cases)
    {
        Ready();
        // Set after Ready, since the showcase's random look would replace it, and before
        // ActivateMode, which picks the wheel's contents from it.
        Mannik().SetHairStyle(c.style);
        Scene().ActivateMode(CharacterCreationScene::kHairMode, false);
        EXPECT_TRUE(Wheel(Kind::kHairWheel).Asked(c.loaded)) << c.style;
        EXPECT_TRUE(Wheel(Kind::kHairWheel).Asked("choice 0 " + std::to_string(c.style))) << c.style;
        EXPECT_TRUE(stage->Played("cam_hair_down"));
        EXPECT_TRUE(Flashed("_root.SetHairTorsoState hair"));
        End();
    }
}

TEST_F(CharacterCreationSceneTest, OpeningAWheelMovesTheCameraAndTheLogoAndTurnsTheMoviesButtons)
{
    // The camera and logo moves played, in order.
    const auto moves = [this]
    {
        std::vector<std::string> played;
        for (const std::string& name : stage->sequences)
            if (name.rfind("log_", 0) == 0 || name.rfind("cam_", 0) == 0)
                played.push_back(name);
        // Reading empties the record, so a call returns just the moves since the last one. Calling
        // it twice in a row for the same step would give an empty list the second time.
        stage->sequences.clear();
        return played;
    };
    const struct
    {
        int32_t mode;
        // Moves expected when the wheel opens from the overview, logo first and camera second; the
        // next field holds those expected when the same mode is activated again with its second
        // argument true.
        std::vector<std::string> opened;
        std::vector<std::string> kept;
        // The call that places the movie's hair and torso switch, or null for the legs, which have
        // none.
        const char* hairTorso;
    } cases[] = {
        {CharacterCreationScene::kTorsoMode,
         {"log_modes_torsos_down", "cam_torsos_down"},
         {"log_torso_modes_down"},
         "_root.SetHairTorsoState torso"},
        {CharacterCreationScene::kLegsMode,
         {"log_modes_legs_down", "cam_legs_down"},
         {"log_legs_modes_down"},
         nullptr},
        {CharacterCreationScene::kHairMode,
         {"log_modes_hair_down", "cam_hair_down"},
         {"log_hair_modes_down"},
         "_root.SetHairTorsoState hair"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        Ready();
        stage->sequences.clear();
        flash.clear();
        Scene().ActivateMode(c.mode, false);
        EXPECT_EQ(moves(), c.opened);
        EXPECT_EQ(Count(flash, "_root.SetBackButtonMode character_create_wheels"), 1);
        // The recorded line is the function's path, a space and its arguments. Without arguments
        // the space stays at the end, and the match needs it.
        EXPECT_EQ(Count(flash, "_root.SetMainButtonToCheckmark "), 1);
        // Adding both counts catches a wheel that sends the wrong part's call as well as its own:
        // the sum must be 1 for torso and hair, and 0 for legs.
        EXPECT_EQ(Count(flash, "_root.SetHairTorsoState torso") +
                      Count(flash, "_root.SetHairTorsoState hair"),
                  c.hairTorso != nullptr ? 1 : 0);
        if (c.hairTorso != nullptr)
            EXPECT_TRUE(Flashed(c.hairTorso));
        EXPECT_FALSE(Flashed("_root.createBackButton character_create"));

        // Kept in the centre: the logo only, the back button as it was, the checkmark again.
        flash.clear();
        Scene().ActivateMode(c.mode, true);
        EXPECT_EQ(moves(), c.kept);
        EXPECT_FALSE(Flashed("_root.SetBackButtonMode character_create_wheels"));
        EXPECT_EQ(Count(flash, "_root.SetMainButtonToCheckmark "), 1);

        // The same mode again without keeping changes nothing.
        flash.clear();
        // The second argument makes the difference: with true the same mode plays its logo move
        // again, with false it is left as it is.
        Scene().ActivateMode(c.mode, false);
        EXPECT_TRUE(moves().empty());
        EXPECT_FALSE(Flashed("_root.SetMainButtonToCheckmark "));

        // Back in the overview: the overview's back button, no checkmark, no move.
        flash.clear();
        Scene().ActivateMode(CharacterCreationScene::kOverview, false);
        EXPECT_TRUE(Flashed("_root.createBackButton character_create"));
        EXPECT_FALSE(Flashed("_root.SetMainButtonToCheckmark "));
        EXPECT_TRUE(moves().empty());
        End();
    }
}

// The avatar's own torso stays visible until the wheel has pieces to show in its place; hiding it
// on the click would leave the avatar without a torso while they load.
TEST_F(CharacterCreationSceneTest, ThePieceTheWheelReplacesIsHiddenOnceTheWheelsPiecesHaveLoaded)
{
    OpenByClick(kTorsoX, kTorsoY);
    ASSERT_EQ(Scene().GetMode(), CharacterCreationScene::kTorsoMode);
    NiNode* torso = Mannik().GetTorsoNode();
    ASSERT_NE(torso, nullptr);
    EXPECT_FALSE(torso->GetAppCulled());
    EXPECT_TRUE(Scene().IsPieceHidingPending());
    // Two frames without loaded pieces show that the wait depends on the loading and not on time.
    // After LoadPieces one more frame is needed, since the hiding is done in the frame.
    Frame();
    Frame();
    EXPECT_FALSE(torso->GetAppCulled());
    EXPECT_TRUE(Scene().IsPieceHidingPending());
    Wheel(Kind::kTorsoWheel).LoadPieces();
    Frame();
    EXPECT_TRUE(torso->GetAppCulled());
    EXPECT_FALSE(Scene().IsPieceHidingPending());
}

TEST_F(CharacterCreationSceneTest, TheHeadReactsOnThePressTheOtherPartsOnAPressAndReleaseOverTheSamePart)
{
    const struct
    {
        const char* name;
        float pressX, pressY, releaseX, releaseY;
        // False leaves the button down. The head row shows that the press alone opens face create,
        // the last row that the torso does nothing until a release.
        bool releaseAtAll;
        int32_t mode;
        bool faceCreate;
    } cases[] = {
        {"head pressed", kHeadX, kHeadY, kHeadX, kHeadY, false, CharacterCreationScene::kOverview, true},
        {"torso clicked", kTorsoX, kTorsoY, kTorsoX, kTorsoY, true, CharacterCreationScene::kTorsoMode,
         false},
        {"legs clicked", kLegsX, kLegsY, kLegsX, kLegsY, true, CharacterCreationScene::kLegsMode, false},
        {"hair clicked", kHairX, kHairY, kHairX, kHairY, true, CharacterCreationScene::kHairMode, false},
        {"torso pressed, legs released", kTorsoX, kTorsoY, kLegsX, kLegsY, true,
         CharacterCreationScene::kOverview, false},
        {"torso pressed, nothing released", kTorsoX, kTorsoY, kTorsoX, kTorsoY, false,
         CharacterCreationScene::kOverview, false},
    };
    for (const auto& c : cases)
    {
        Ready();
        stage->sequences.clear();
        PointAt(c.pressX, c.pressY);
        Frame();
        Frame();
        // Guards the setup: the part under the pointer is found during the frames, so a press sent
        // too early would hit nothing and the rows expecting the overview would pass without
        // testing anything.
        ASSERT_NE(Mannik().GetSelectedPiece(), KynMannik::kNoPiece) << c.name;
        Input(4, 223);
        Frame();
        if (c.releaseAtAll)
        {
            // The pointer moves and a frame runs before the release, so that the release meets the
            // part now under it. In the row that goes from torso to legs this makes the two parts
            // differ, and no wheel opens.
            PointAt(c.releaseX, c.releaseY);
            Frame();
            Input(5, 223);
            Frame();
            Frame();
        }
        EXPECT_EQ(Scene().GetMode(), c.mode) << c.name;
        EXPECT_EQ(CharacterCreationScene::IsFaceCreateActive(), c.faceCreate) << c.name;
        EXPECT_EQ(stage->Played("cam_face_create_on"), c.faceCreate) << c.name;
        if (c.releaseAtAll)
            EXPECT_EQ(CharacterCreationScene::GetPressedPiece(), KynMannik::kNoPiece) << c.name;
        // The flag is static and outlives the scene. It must be cleared before End, because End
        // keeps the shared avatar alive while face create is active, and the next case would
        // inherit it.
        CharacterCreationScene::SetFaceCreateActive(false);
        End();
    }
}

TEST_F(CharacterCreationSceneTest, OnlyALeftDoubleClickCountsAsAPressOnThePartsAndTheHead)
{
    const struct
    {
        const char* name;
        uint8_t button;
        float x, y;
        int32_t mode;
        bool faceCreate;
    } cases[] = {
        {"right on the head", 224, kHeadX, kHeadY, CharacterCreationScene::kOverview, false},
        {"right on the torso", 224, kTorsoX, kTorsoY, CharacterCreationScene::kOverview, false},
        {"left on the head", 223, kHeadX, kHeadY, CharacterCreationScene::kOverview, true},
        {"left on the torso", 223, kTorsoX, kTorsoY, CharacterCreationScene::kTorsoMode, false},
    };
    for (const auto& c : cases)
    {
        Ready();
        PointAt(c.x, c.y);
        Frame();
        Frame();
        // Kind 7 is a double-click, 223 the left button and 224 the right. Both buttons' events
        // are taken, but the right one leaves the left button's state alone.
        EXPECT_TRUE(Input(7, c.button)) << c.name;
        EXPECT_EQ(Scene().GetLeftButtonState() == CharacterCreationScene::kPressed, c.button == 223)
            << c.name;
        Frame();
        Frame();
        // No release is sent in this test, so the double-click on the torso opens the wheel by
        // itself, unlike a single press.
        EXPECT_EQ(Scene().GetMode(), c.mode) << c.name;
        EXPECT_EQ(CharacterCreationScene::IsFaceCreateActive(), c.faceCreate) << c.name;
        CharacterCreationScene::SetFaceCreateActive(false);
        End();
    }
}

TEST_F(CharacterCreationSceneTest, AReleaseOutsideTheWheelsBandClosesItUnlessItFallsOnTheMoviesSwitch)
{
    const struct
    {
        const char* name;
        float openX, openY;
        float x, y;
        // Sets the screen width the switch is scaled for. At 1600 the fraction 0.3 is pixel 480,
        // on the switch, and 0.23 is pixel 368, left of it.
        int32_t width;
        // A spinning wheel stays open wherever the button is let go, so that a drag ending outside
        // the band does not close it.
        bool spinning;
        bool stays;
    } cases[] = {
        {"inside the torso's band", kTorsoX, kTorsoY, 0.5f, 0.5f, 1280, false, true},
        {"below the torso's band", kTorsoX, kTorsoY, 0.5f, 0.7f, 1280, false, false},
        {"below, on the switch scaled for 1600", kTorsoX, kTorsoY, 0.3f, 0.7f, 1600, false, true},
        {"below, left of the switch scaled for 1600", kTorsoX, kTorsoY, 0.23f, 0.7f, 1600, false, false},
        {"below the torso's band while it spins", kTorsoX, kTorsoY, 0.5f, 0.7f, 1280, true, true},
        {"below the hair's band", kHairX, kHairY, 0.5f, 0.38f, 1280, false, false},
        {"above the hair's release band", kHairX, kHairY, 0.5f, 0.1f, 1280, false, false},
        {"inside the hair's band", kHairX, kHairY, 0.5f, 0.3f, 1280, false, true},
        {"on the hair's switch", kHairX, kHairY, 0.3f, 0.5f, 1280, false, true},
    };
    for (const auto& c : cases)
    {
        // Set before the wheel is opened, so the whole case runs at one width.
        screenWidth = c.width;
        OpenByClick(c.openX, c.openY);
        const int32_t mode = Scene().GetMode();
        ASSERT_NE(mode, CharacterCreationScene::kOverview) << c.name;
        FakeCreationWheel& open = *static_cast<FakeCreationWheel*>(Scene().OpenWheel());
        open.SetSpinning(c.spinning);
        open.SetVelocity(c.spinning ? 0.5f : 0.0f);
        flash.clear();
        PointAt(c.x, c.y);
        // Kind 5 is a release. No press of its own goes before it: with a wheel open, the place of
        // the release decides.
        Input(5, 223);
        Frame();
        EXPECT_EQ(Scene().GetMode(), c.stays ? mode : CharacterCreationScene::kOverview) << c.name;
        EXPECT_EQ(Flashed("_root.SetMainButtonToPlay "), !c.stays) << c.name;
        EXPECT_EQ(Scene().GetLeftButtonState(), CharacterCreationScene::kIdle) << c.name;
        End();
    }
}

TEST_F(CharacterCreationSceneTest, ThePressThatClosesTheSpinHelpNeverReachesTheOpenWheel)
{
    // The pointer lies below the torso's band, where a press and release of the player's own close the wheel.
    // Each step: 'C' the help screen closes the help (14084), 'd' a left press, 'h' held, '2' a double-click,
    // 'u' the release; whether the screen took each button event, and whether the wheel stays open.
    const struct
    {
        const char* name;
        const char* steps;
        const char* taken;
        bool stays;
    } cases[] = {
        {"closed on the press, released after", "dChu", "---", true},
        {"closed on the press, double-clicked and released after", "dC2u", "---", true},
        {"closed on the release", "duC", "--", true},
        {"closed on the release, then the player's own click", "duCdu", "--tt", false},
        {"the help's release lost, then the player's own click", "dCdu", "-tt", false},
    };
    for (const auto& c : cases)
    {
        OpenByClick(kTorsoX, kTorsoY);
        ASSERT_EQ(Scene().GetMode(), CharacterCreationScene::kTorsoMode) << c.name;
        // Puts the help up directly, without a login name or a stored key, over a wheel that is
        // already open.
        Mannik().SetSpinHelpState(1);
        PointAt(0.5f, 0.7f);
        Frame();
        std::string taken;
        for (const char* step = c.steps; *step != '\0'; ++step)
        {
            if (*step == 'C')
            {
                UIHelpScreenClosed closed;
                EXPECT_TRUE(Send(closed)) << c.name;
                continue;
            }
            // Builds one character per button event. 'C' adds none, so "dCdu" gives three: '-' for
            // the press under the help, then 't' and 't', because a fresh press starts a click of
            // the player's own even though the help's release never came.
            const int32_t kind = *step == 'd' ? 4 : *step == 'h' ? 6 : *step == '2' ? 7 : 5;
            taken += Input(kind, 223) ? 't' : '-';
            Frame();
        }
        EXPECT_EQ(taken, c.taken) << c.name;
        EXPECT_EQ(Mannik().GetSpinHelpState(), 2) << c.name;
        Frame();
        EXPECT_EQ(Scene().GetMode(),
                  c.stays ? CharacterCreationScene::kTorsoMode : CharacterCreationScene::kOverview)
            << c.name;
        End();
    }
}

// Three parts: when a double-click counts as one, how releases are counted while the wheel turns
// to a piece, and what that count decides when the turn ends.
TEST_F(CharacterCreationSceneTest, DoubleClicksAndTheDragCounter)
{
    OpenByClick(kTorsoX, kTorsoY);
    FakeCreationWheel& torso = Wheel(Kind::kTorsoWheel);
    const struct
    {
        bool spinning;
        bool entering;
        int32_t state;
    } clicks[] = {{false, false, CharacterCreationScene::kDoubleClicked},
                  {true, false, CharacterCreationScene::kPressed},
                  {false, true, CharacterCreationScene::kPressed}};
    // On a wheel that is spinning or still entering, a double-click is taken as a plain press; on
    // a resting one it is kept as a double-click.
    for (const auto& c : clicks)
    {
        torso.SetSpinning(c.spinning);
        torso.SetEntering(c.entering);
        Scene().ButtonDoubleClicked(223);
        EXPECT_EQ(Scene().GetLeftButtonState(), c.state);
    }
    torso.SetSpinning(false);
    torso.SetEntering(false);

    // Releases while the wheel turns to a clicked piece count 2, then 3, and stay there.
    torso.SetAutoRotating(true);
    // The count starts at 2 and stops at 3, so further releases during a long turn change nothing.
    for (int32_t expected : {2, 3, 3})
    {
        Scene().ButtonReleased(223);
        EXPECT_EQ(Scene().GetDragCounter(), expected);
    }
    // A double-click once the counter runs is no double-click.
    Scene().ButtonDoubleClicked(223);
    EXPECT_EQ(Scene().GetLeftButtonState(), CharacterCreationScene::kIdle);

    // A double-click and one release during the turn closes the wheel when the turn ends; a second release
    // keeps it open.
    const struct
    {
        int releases;
        bool closes;
    } resolved[] = {{1, true}, {2, false}};
    for (const auto& c : resolved)
    {
        // The scene from the checks above, or from the previous case, is still running and must
        // end before a new wheel is opened.
        End();
        OpenByClick(kTorsoX, kTorsoY);
        FakeCreationWheel& wheel = Wheel(Kind::kTorsoWheel);
        Scene().ButtonDoubleClicked(223);
        ASSERT_EQ(Scene().GetLeftButtonState(), CharacterCreationScene::kDoubleClicked);
        // Set after the double-click, which has to meet a resting wheel to be recorded as one; the
        // releases that follow then fall within the turn and are counted.
        wheel.SetAutoRotating(true);
        for (int i = 0; i < c.releases; ++i)
            Scene().ButtonReleased(223);
        // A frame during the turn decides nothing. Once the turn is over, a count of 2 (one
        // release) closes the wheel and a count of 3 (two releases) keeps it; either way the count
        // goes back to 0.
        Frame();
        EXPECT_EQ(Scene().GetMode(), CharacterCreationScene::kTorsoMode);
        wheel.SetAutoRotating(false);
        Frame();
        EXPECT_EQ(Scene().GetMode(),
                  c.closes ? CharacterCreationScene::kOverview : CharacterCreationScene::kTorsoMode)
            << c.releases;
        EXPECT_EQ(Scene().GetDragCounter(), 0);
    }
}

TEST_F(CharacterCreationSceneTest, TheWheelsExitAppliesItsChoiceAndAHairChoiceHidesTheHair)
{
    const struct
    {
        float x, y;
        // What the wheel shows when it exits: 1 for colours, 0 for the torsos or hair styles
        // themselves.
        int32_t display;
    } cases[] = {{kTorsoX, kTorsoY, 1},
                 {kTorsoX, kTorsoY, 0},
                 {kLegsX, kLegsY, 1},
                 {kHairX, kHairY, 1},
                 {kHairX, kHairY, 0}};
    for (const auto& c : cases)
    {
        OpenByClick(c.x, c.y);
        // A colour goes on hair only: the showcase's random look may have left the figure bald.
        if (c.x == kHairX && c.display == 1)
            Mannik().SetHairStyle(1);
        const int32_t mode = Scene().GetMode();
        FakeCreationWheel& open = *static_cast<FakeCreationWheel*>(Scene().OpenWheel());
        open.SetMode(c.display);
        open.SetChoiceIndex(2);
        // Read before the exit, because the checks below compare the avatar with it after the
        // wheel has closed.
        const int32_t choice = open.GetSelectedChoice();
        told.clear();
        open.StartExit();
        Frame();
        EXPECT_EQ(Scene().GetMode(), CharacterCreationScene::kOverview) << mode;
        const int32_t part = mode == CharacterCreationScene::kTorsoMode  ? 1
                             : mode == CharacterCreationScene::kLegsMode ? 2
                                                                         : 3;
        const std::vector<int32_t>& ids = colours.GetColourSet(1, part).colourIDs;
        // The choice is a position in the part's colour set, not a colour id. For a choice past
        // the end of the set, the avatar is expected to have colour 10.
        const int32_t id = choice < static_cast<int32_t>(ids.size()) ? ids[static_cast<size_t>(choice)] : 10;
        if (mode == CharacterCreationScene::kTorsoMode && c.display == 1)
            EXPECT_EQ(Mannik().GetTorsoColorID(), id);
        if (mode == CharacterCreationScene::kTorsoMode && c.display == 0)
            EXPECT_EQ(Mannik().GetTorsoIndex(), choice);
        if (mode == CharacterCreationScene::kLegsMode)
            EXPECT_EQ(Mannik().GetLegsColorID(), id);
        const bool hair = mode == CharacterCreationScene::kHairMode;
        if (hair && c.display == 1)
            EXPECT_EQ(Mannik().GetHairColorID(), id);
        if (hair && c.display == 0)
            EXPECT_EQ(Mannik().GetHairStyle(), choice);
        const bool hidden =
            std::any_of(told.begin(), told.end(),
                        [](const std::string& line)
                        { return line.find("SetVisible{ fadeTime=0; visible=false") != std::string::npos; });
        // Both hair rows must send the message that hides at once, with fade time 0; torso and
        // legs must not send it.
        EXPECT_EQ(hidden, hair) << mode << " " << c.display;
        if (hair && Mannik().GetHairNode() != nullptr)
            EXPECT_TRUE(Mannik().GetHairNode()->GetAppCulled());
        End();
    }
}

// Kind 6 is a held button. The input just marks the right button as held; the frame turns the
// avatar by the pointer's move and sets the button back to idle, so further turning needs a new
// held event.
TEST_F(CharacterCreationSceneTest, TheRightButtonTurnsTheAvatarInTheOverview)
{
    Ready();
    moveX = -4;
    EXPECT_TRUE(Input(6, 224));
    EXPECT_EQ(Scene().GetRightButtonState(), CharacterCreationScene::kHeld);
    Frame();
    EXPECT_EQ(Scene().GetRightButtonState(), CharacterCreationScene::kIdle);
    EXPECT_FALSE(Mannik().IsAtBaseRotation());
}

// With face create active, End leaves the shared avatar in place and deletes nothing, so the next
// screen can go on with it. From then on the release hook is what deletes it.
TEST_F(CharacterCreationSceneTest, TheSharedAvatarOutlivesTheSceneIntoFaceCreateAndItsReleaseDeletesIt)
{
    Start();
    // Kept now, since the avatar can no longer be asked for its id after the hook has released it.
    const KYNOBJID id = Mannik().GetObjectID();
    CharacterCreationScene::SetFaceCreateActive(true);
    End();
    ASSERT_NE(CharacterCreationScene::GetSharedMannik(), nullptr);
    EXPECT_TRUE(deleted.empty());
    // The UI interface's 14117, the scene manager's and the supervisor's ends call the hook.
    ASSERT_TRUE(GetKVUIHooks().releaseMannikPreview);
    GetKVUIHooks().releaseMannikPreview();
    EXPECT_EQ(CharacterCreationScene::GetSharedMannik(), nullptr);
    // The whole list is compared: the avatar is deleted once, and nothing else with it.
    EXPECT_EQ(deleted, (std::vector<KYNOBJID>{id}));
}
} // namespace
