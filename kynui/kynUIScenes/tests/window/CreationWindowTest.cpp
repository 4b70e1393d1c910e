// Character creation in the whole client's presented frame: the client started as the README's run starts it
// (a login on the command line) against the test server in this process, its main window on SDL's offscreen
// driver drawn through Mesa, driven by SDL events as a player drives it. One of the account's characters is
// deleted through the selection screen, which leaves a slot empty; Enter there opens creation, a click on the
// torso opens its wheel and an arrow turns it, the name is typed into the movie's field, Enter creates the
// character, and it stands in the selection list again. Each screen shows its own backdrop alone: none of the
// selection's turntable in creation, none of creation's platform or wall back in the selection. The frames
// read back from the front buffer are saved as PNGs beside the test log and checked by their pixels.
#include "ClientWindowRun.h"

#include "kynUIScenes/CharacterCreationScene.h"
#include "kynUIScenes/CharacterSelectionScene.h"
#include "kynUIScenes/LoginScene.h"

#include "kynUISystem/KVUIScaleformScene.h"

#include "kynUIWidgets/KynCreateWheel.h"
#include "kynUIWidgets/KynMannik.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
// The zone's and the previews' loads take longer than the screens' own waits.
constexpr int kLongFrames = 6000;

// The screen at rest: not turning, no animation of its own under way.
bool Resting()
{
    CharacterSelectionScene* selection = CharacterSelectionScene::Get();
    return selection != nullptr && selection->IsIntroFinished() && !selection->IsRotating() &&
           !selection->IsTurning() && !selection->IsBusy();
}

bool HasCharacterNamed(const std::u16string& name)
{
    CharacterSelectionScene* selection = CharacterSelectionScene::Get();
    if (selection == nullptr)
        return false;
    for (int32_t figure = 0; figure < CharacterSelectionScene::kFigures; ++figure)
        if (!selection->IsPlaceholder(figure) && selection->Preview(figure).GetCharacterName() == name)
            return true;
    return false;
}

// The player's mouse: SDL's motion and button events at a fraction of the window, each in its own frames.
void PointAt(ClientWindowRun& run, float x, float y)
{
    int32_t width = 0, height = 0;
    run.window.GetClientSize(width, height);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SDL_GetWindowID(run.window.GetSdlWindow());
    // Where the last motion left the pointer, for the motion's own distance.
    static int32_t lastX = 0;
    static int32_t lastY = 0;
    motion.motion.x = static_cast<int32_t>(x * static_cast<float>(width));
    motion.motion.y = static_cast<int32_t>(y * static_cast<float>(height));
    motion.motion.xrel = motion.motion.x - lastX;
    motion.motion.yrel = motion.motion.y - lastY;
    lastX = motion.motion.x;
    lastY = motion.motion.y;
    SDL_PushEvent(&motion);
}
void Button(ClientWindowRun& run, bool down, float x, float y)
{
    int32_t width = 0, height = 0;
    run.window.GetClientSize(width, height);
    SDL_Event button{};
    button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    button.button.windowID = SDL_GetWindowID(run.window.GetSdlWindow());
    button.button.button = SDL_BUTTON_LEFT;
    button.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    button.button.clicks = 1;
    button.button.x = static_cast<int32_t>(x * static_cast<float>(width));
    button.button.y = static_cast<int32_t>(y * static_cast<float>(height));
    SDL_PushEvent(&button);
}
void Click(ClientWindowRun& run, float x, float y)
{
    PointAt(run, x, y);
    for (int i = 0; i < 3; ++i)
        run.Step();
    Button(run, true, x, y);
    for (int i = 0; i < 2; ++i)
        run.Step();
    Button(run, false, x, y);
    for (int i = 0; i < 3; ++i)
        run.Step();
}

// The share of a frame's pixels that differ from its top left one: a frame with something drawn.
double Drawn(const Frame& frame)
{
    if (frame.width <= 0 || frame.height <= 0)
        return 0.0;
    const uint32_t corner = frame.At(0, 0);
    return frame.Share(0, 0, frame.width, frame.height, [corner](uint32_t c) { return c != corner; });
}

bool HelpPaper(uint32_t c)
{
    return Red(c) > 230 && Green(c) > 220 && Blue(c) > 190 && Blue(c) < 230;
}

// The backdrops' own colours, lit (see tools/samplecontent): the selection's purple turntable, creation's
// blue platform and its dark green wall. The figures' olive heads, brown torsos and navy legs, the movies'
// green buttons and the selection's dark blue wall are none of them.
bool Turntable(uint32_t c)
{
    return Red(c) > 50 && Blue(c) > 70 && Green(c) < 60 && Red(c) > 2 * Green(c) && Blue(c) > 2 * Green(c);
}
bool CreationPlatform(uint32_t c)
{
    return Blue(c) > 100 && Green(c) > 60 && Red(c) > 25 && Red(c) < Green(c) && Green(c) < Blue(c);
}
bool CreationWall(uint32_t c)
{
    return Green(c) > 30 && Green(c) < 90 && Green(c) > Red(c) + 15 && Green(c) > Blue(c) + 5;
}

// Pixels at the same place that differ clearly between two frames of the same size, as a share.
double Changed(const Frame& a, const Frame& b, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const uint32_t p = a.At(x, y), q = b.At(x, y);
            count +=
                std::abs(Red(p) - Red(q)) + std::abs(Green(p) - Green(q)) + std::abs(Blue(p) - Blue(q)) > 60;
        }
    return static_cast<double>(count) / static_cast<double>((x1 - x0) * (y1 - y0));
}
} // namespace

TEST(CreationWindow, FromTheSelectionsEmptySlotACharacterIsMadeAndStandsInTheListAgain)
{
    KYNClientAssembly::Options options;
    options.loginName = "tester";
    options.loginPassword = u"letmein";
    options.characterName = "Nobody";
    ClientWindowRun run("kyn-creation-window", std::move(options), u"letmein");
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.chdirOk);
    ASSERT_TRUE(run.windowOpen) << run.videoError;
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&focus);

    // The selection with the account's four characters; the front one is deleted, which leaves a slot empty.
    ASSERT_TRUE(run.StepUntil(Resting, kLongFrames)) << "the selection never came to rest";
    CharacterSelectionScene* selection = CharacterSelectionScene::Get();
    EXPECT_EQ(selection->GetLiveCharacters(), 4);
    run.Type({SDL_SCANCODE_DELETE});
    ASSERT_TRUE(run.StepUntil([&] { return selection->IsDeleteDialogOpen(); }, 120));
    run.TypeLetters("letmein");
    run.Type({SDL_SCANCODE_RETURN});
    ASSERT_TRUE(run.StepUntil([&] { return selection->GetLiveCharacters() == 3 && Resting(); }, kLongFrames));
    // The empty slot to the front, and Enter there opens creation once the selection's movie has played its
    // create animation.
    for (int turns = 0; turns < CharacterSelectionScene::kFigures && !selection->IsFrontPlaceholder();
         ++turns)
    {
        run.Type({SDL_SCANCODE_RIGHT});
        ASSERT_TRUE(run.StepUntil(Resting));
    }
    ASSERT_TRUE(selection->IsFrontPlaceholder());
    run.Type({SDL_SCANCODE_RETURN});
    ASSERT_TRUE(run.StepUntil(
        []
        {
            CharacterCreationScene* creation = CharacterCreationScene::Get();
            return creation != nullptr && creation->GetShowcaseStep() == 0 &&
                   CharacterCreationScene::GetSharedMannik() != nullptr &&
                   !CharacterCreationScene::GetSharedMannik()->IsGlass();
        },
        kLongFrames))
        << "no creation screen";
    EXPECT_EQ(GetLoginScene(), nullptr) << "the login screen stays";
    for (int i = 0; i < 30; ++i)
        run.Step();
    const Frame overview = run.Read("creation_window.png");
    ASSERT_EQ(static_cast<size_t>(overview.width) * static_cast<size_t>(overview.height) * 4,
              overview.rgba.size());
    const int w = overview.width, h = overview.height;
    EXPECT_GT(Drawn(overview), 0.2);
    // Creation's backdrop alone: the selection's turntable it was handed does not show through its platform.
    EXPECT_GT(overview.Share(0, 0, w, h, CreationPlatform), 0.2) << "creation's platform";
    EXPECT_GT(overview.Share(0, 0, w, h, CreationWall), 0.2) << "creation's wall";
    EXPECT_LT(overview.Share(0, 0, w, h, Turntable), 0.001) << "the selection's turntable in creation";

    // A click on the torso opens its wheel; the right arrow turns it.
    ASSERT_TRUE(run.StepUntil(
        [&]
        {
            if (CharacterCreationScene::Get()->GetMode() == CharacterCreationScene::kTorsoMode)
                return true;
            Click(run, 0.5f, 0.45f);
            return false;
        },
        60))
        << "the torso wheel never opened";
    KynCreateWheel* torso = CharacterCreationScene::Get()->GetTorsoWheel();
    ASSERT_NE(torso, nullptr);
    ASSERT_TRUE(run.StepUntil([&] { return torso->ArePiecesLoaded() && !torso->IsEntering(); }, kLongFrames));
    // The first wheel of an account brings the help on turning it; its OK closes it.
    for (int i = 0; i < 30; ++i)
        run.Step();
    const Frame help = run.Read("creation_window_wheel_help.png");
    EXPECT_GT(help.Share(w * 770 / 1024, h * 20 / 768, w * 960 / 1024, h * 100 / 768, HelpPaper), 0.8)
        << "the help's box";
    Click(run, 983.0f / 1024.0f, 118.0f / 768.0f);
    ASSERT_TRUE(run.StepUntil(
        [] { return CharacterCreationScene::GetSharedMannik()->GetSpinHelpState() != 1; }, 300));
    // The click on the help's OK is the help's alone: the wheel stays open behind it.
    for (int i = 0; i < 30; ++i)
        run.Step();
    ASSERT_EQ(CharacterCreationScene::Get()->GetMode(), CharacterCreationScene::kTorsoMode)
        << "the help's OK closed the wheel";
    ASSERT_FALSE(torso->IsExiting());
    EXPECT_NE(CharacterCreationScene::GetSharedMannik()->GetSpinHelpState(), 1);
    // Each press of the arrow speeds the wheel up; a few in a row turn it on by a slot or more. The turn is
    // counted frame by frame: a loaded machine's long frames may carry the wheel a whole turn round, back
    // onto the slot it started from.
    float turned = 0.0f;
    float last = torso->GetRotation();
    const auto turning = [&]
    {
        // The right arrow turns the wheel on; a snap takes it back by less than a tenth of a turn.
        const float d = torso->GetRotation() - last;
        turned += d - std::floor(d + 0.1f);
        last = torso->GetRotation();
    };
    for (int press = 0; press < 4; ++press)
        for (const bool down : {true, false})
        {
            ClientWindowRun::Key(SDL_SCANCODE_RIGHT, down);
            run.Step();
            turning();
        }
    ASSERT_TRUE(run.StepUntil(
        [&]
        {
            turning();
            return !torso->IsSpinning() && !torso->IsAutoRotating();
        },
        kLongFrames));
    EXPECT_GE(turned * static_cast<float>(torso->GetSlotCount()), 0.999f)
        << "the wheel turned by less than a slot";
    const float slots = torso->GetRotation() * static_cast<float>(torso->GetSlotCount());
    EXPECT_NEAR(slots, std::round(slots), 1e-3f) << "the wheel stopped between slots";
    const Frame wheel = run.Read("creation_window_torso_wheel.png");
    EXPECT_GT(Changed(overview, wheel, 0, 0, w, h), 0.02) << "the wheel's pieces drawn";
    // A click below the wheel closes it with its choice.
    ASSERT_TRUE(run.StepUntil(
        [&]
        {
            if (CharacterCreationScene::Get()->GetMode() == CharacterCreationScene::kOverview)
                return true;
            Click(run, 0.5f, 0.95f);
            return false;
        },
        60));

    // The name typed into the movie's field, and Enter creates the character.
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    KVUIScaleformScene* movie = CharacterCreationScene::Get()->Stage().Scene();
    ASSERT_NE(movie, nullptr);
    movie->GetViewportRect(left, top, right, bottom);
    const float fieldX = (static_cast<float>(left) + 640.0f / 1280.0f * static_cast<float>(right - left)) /
                         static_cast<float>(w);
    const float fieldY = (static_cast<float>(top) + 662.0f / 720.0f * static_cast<float>(bottom - top)) /
                         static_cast<float>(h);
    Click(run, fieldX, fieldY);
    run.TypeLetters("zed");
    ASSERT_TRUE(run.StepUntil(
        [] { return CharacterCreationScene::GetSharedMannik()->GetCharacterName() == u"zed"; }, 300));
    run.Type({SDL_SCANCODE_RETURN});
    ASSERT_TRUE(run.StepUntil([] { return HasCharacterNamed(u"zed"); }, kLongFrames))
        << "the new character never came";
    EXPECT_EQ(run.host.GetServer().GetReceived().createdNames.back(), u"zed");
    EXPECT_EQ(CharacterCreationScene::Get(), nullptr);
    ASSERT_TRUE(run.StepUntil(Resting, kLongFrames));
    for (int i = 0; i < 60; ++i)
        run.Step();
    const Frame back = run.Read("creation_window_back_in_selection.png");
    EXPECT_GT(Drawn(back), 0.2);
    EXPECT_GT(Changed(wheel, back, 0, 0, w, h), 0.1) << "the selection in place of creation";
    // The selection's own backdrop again, and nothing of creation's behind it.
    EXPECT_GT(back.Share(0, 0, w, h, Turntable), 0.05) << "the selection's turntable";
    EXPECT_LT(back.Share(0, 0, w, h, CreationPlatform), 0.001) << "creation's platform in the selection";
    EXPECT_LT(back.Share(0, 0, w, h, CreationWall), 0.001) << "creation's wall in the selection";
}
