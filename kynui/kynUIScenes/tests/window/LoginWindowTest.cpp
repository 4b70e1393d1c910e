// The login screen in the presented frame: the whole client started from the tree's root as the program
// starts it, its main window made as the shell makes it on SDL's offscreen driver and drawn through Mesa,
// against the test server in this process. The screen shows over its 3D backdrop with the helper avatar; keys
// typed into the window (SDL events, as a player's) log in: a wrong password shows the bad-login text, the
// right one brings the character list. The frames read back from the front buffer are saved as PNGs beside
// the test log and checked by their pixels.
#include "ClientWindowRun.h"

#include "kynUIScenes/LoginScene.h"
#include "kynUIScenes/LoginVignettesScene.h"

#include "kynUISystem/KVUIScaleformScene.h"

#include "kynutil/KynStringConvert.h"
#include "kynutil/testing/KynLogCapture.h"
#include "platform/movie/GFxMovieView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
// A text of the login movie's display list ("(none)" without the movie or the element).
std::u16string MovieText(const std::string& element)
{
    KVUIScaleformScene* scene = GetLoginSceneObject();
    FxPlayStream* movie = scene != nullptr ? scene->GetMainMovie() : nullptr;
    if (movie == nullptr || movie->GetMovie() == nullptr)
        return u"(none)";
    for (const GFxDisplayElement& shown : movie->GetMovie()->GetDisplayList())
        if (shown.name == element)
            return shown.text;
    return u"(none)";
}
} // namespace

TEST(LoginWindow, TheLoginScreenShowsOverItsBackdropAndTypedKeysLogIn)
{
    KynLogCapture& log = KynLogCapture::Get();
    ClientWindowRun run("kyn-login-window", KYNClientAssembly::Options{}, u"letmein");
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.chdirOk);
    ASSERT_TRUE(run.windowOpen) << run.videoError;

    // The screen is announced once the backdrop, the helper and the actors are there (ten seconds at most).
    ASSERT_TRUE(run.StepUntil(
        []
        {
            LoginVignettesScene* vignettes = GetLoginVignettesScene();
            return GetLoginScene() != nullptr && vignettes != nullptr && !vignettes->IsWaitingForAssets();
        }));
    // The helper walks onto its plinth and the form shows.
    for (int i = 0; i < 90; ++i)
        run.Step();
    const Frame screen = run.Read("login_window.png");
    ASSERT_GT(screen.width, 400);
    ASSERT_GT(screen.height, 300);
    ASSERT_EQ(static_cast<size_t>(screen.width) * static_cast<size_t>(screen.height) * 4, screen.rgba.size());
    // Places as fractions of the window, the form's by its centre (it keeps its size of 400 x 200).
    const int cx = screen.width / 2;
    const int cy = screen.height / 2;
    const auto X = [&](double fraction) { return static_cast<int>(fraction * screen.width); };
    const auto Y = [&](double fraction) { return static_cast<int>(fraction * screen.height); };
    const auto near = [](uint32_t colour, uint32_t wanted)
    {
        return std::abs(Red(colour) - Red(wanted)) < 12 && std::abs(Green(colour) - Green(wanted)) < 12 &&
               std::abs(Blue(colour) - Blue(wanted)) < 12;
    };
    const struct
    {
        const char* what;
        int x0, y0, x1, y1;
        std::function<bool(uint32_t)> holds;
        double share;
    } parts[] = {
        {"the form's panel", cx + 128, cy - 92, cx + 188, cy - 72,
         [&](uint32_t c) { return near(c, 0x2060C0); }, 0.9},
        {"the backdrop's ground", X(0.5), Y(0.88), X(0.95), Y(0.98),
         [](uint32_t c) { return Green(c) > Red(c) + 30 && Green(c) > Blue(c) + 30; }, 0.9},
        {"the backdrop's wall", X(0.3), Y(0.21), X(0.7), Y(0.31),
         [](uint32_t c) { return Blue(c) > Red(c) + 40 && Blue(c) > Green(c) + 20; }, 0.9},
        {"the helper's orange torso", X(0.06), Y(0.29), X(0.25), Y(0.55),
         [](uint32_t c) { return Red(c) > 90 && Red(c) > 2 * Green(c) && Blue(c) < 60; }, 0.03},
    };
    for (const auto& part : parts)
        EXPECT_GE(screen.Share(part.x0, part.y0, part.x1, part.y1, part.holds), part.share) << part.what;

    // A wrong password: the bad-login text.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&focus);
    run.Step();
    log.lines.clear();
    run.TypeLetters("tester");
    run.Type({SDL_SCANCODE_TAB});
    run.TypeLetters("wrong");
    run.Type({SDL_SCANCODE_RETURN});
    EXPECT_TRUE(run.StepUntil([&] { return log.Contains(u"Login feedback 7", 2); }, 300));
    EXPECT_TRUE(run.StepUntil(
        [] { return MovieText("feedback") == u"That name and password do not match an account."; }, 60));
    run.Read("login_window_bad_login.png");

    // The right one: the feedback of each step, then the character list.
    log.lines.clear();
    run.TypeLetters("letmein");
    run.Type({SDL_SCANCODE_RETURN});
    EXPECT_TRUE(run.StepUntil([&] { return log.Contains(u"Received the character list", 2); }, 300));
    for (const char16_t* step : {u"Login feedback 1", u"Login feedback 3", u"Login feedback 6"})
        EXPECT_TRUE(log.Contains(step, 2)) << WStringToUTF8(step);
    for (const int32_t level : {1, 2, 3, 4})
        EXPECT_FALSE(log.Contains(u"letmein", level)) << level;
    run.Read("login_window_character_list.png");
}
