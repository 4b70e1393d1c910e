// The README's run through character selection in the presented frame: the whole client started as that run
// starts it (a login on the command line) against the test server in this process, its character choice
// naming no character of the account, so that the screen waits for the player. The account's four characters
// stand on the turntable; the right arrow turns them; Delete opens the confirmation, the account's password
// typed into it deletes the front character (the test server answers and sends the shorter list); another
// turn and Enter play a character, and the zone loads. Each frame is saved as a PNG beside the test log and
// checked by its pixels.
#include "ClientWindowRun.h"

#include "kynUIScenes/CharacterSelectionScene.h"
#include "kynUISystem/KVUIManager.h"
#include "kynUISystem/KVUIScaleformScene.h"
#include "kynUIWidgets/KynMannik.h"

#include "kyngame/KYNMsg5004.h"
#include "kynui/KYNUIInterface.h"
#include "kynutil/KynStringConvert.h"
#include "platform/movie/GFxMovieView.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The zone's load takes longer than the screens' own waits.
constexpr int kWorldFrames = 6000;

KVUIScaleformScene* SelectionScene()
{
    auto* ui = dynamic_cast<KYNUIInterface*>(ClientWindowRun::Table().GetInterface(KYN_INTERFACE_UI));
    KVUIManager* manager = ui != nullptr ? ui->GetSceneManager() : nullptr;
    return manager != nullptr ? dynamic_cast<KVUIScaleformScene*>(manager->FindScene("CharacterSelection"))
                              : nullptr;
}

// An element of the selection's own movie, which the screen opens beside the login's; null without it.
const GFxDisplayElement* Shown(const std::string& name, std::vector<GFxDisplayElement>& list)
{
    KVUIScaleformScene* scene = SelectionScene();
    if (scene == nullptr)
        return nullptr;
    const auto own = scene->GetMovies().find("ui/frontend/CharacterSelection");
    FxPlayStream* movie = own != scene->GetMovies().end() ? own->second.movie.data() : scene->GetMainMovie();
    if (movie == nullptr || movie->GetMovie() == nullptr)
        return nullptr;
    list = movie->GetMovie()->GetDisplayList();
    for (const GFxDisplayElement& element : list)
        if (element.name == name)
            return &element;
    return nullptr;
}

std::u16string Label()
{
    std::vector<GFxDisplayElement> list;
    const GFxDisplayElement* label = Shown("mannik_name", list);
    return label != nullptr ? label->text : u"(none)";
}

bool DialogShown()
{
    std::vector<GFxDisplayElement> list;
    const GFxDisplayElement* dialog = Shown("delete_dialog", list);
    return dialog != nullptr && dialog->visible;
}

KYNOBJID LocalPlayer()
{
    KYNMsg5004 local;
    ClientWindowRun::Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    return local.localCharacterID;
}

// The screen at rest: not turning, no animation of its own under way.
bool Resting()
{
    CharacterSelectionScene* selection = CharacterSelectionScene::Get();
    return selection != nullptr && selection->IsIntroFinished() && !selection->IsRotating() &&
           !selection->IsTurning() && !selection->IsBusy();
}

bool Orange(uint32_t c)
{
    return Red(c) > 90 && Red(c) > 2 * Green(c) && Blue(c) < 60;
}
bool LightSky(uint32_t c)
{
    return Blue(c) > 200 && Green(c) > 150 && Red(c) < Blue(c);
}
bool Dialog(uint32_t c)
{
    return std::abs(Red(c) - 0x20) < 12 && std::abs(Green(c) - 0x28) < 12 && std::abs(Blue(c) - 0x30) < 12;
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

TEST(SelectionRunWindow, TheAccountsCharactersTurnOneIsDeletedAndPlayReachesTheZone)
{
    KYNClientAssembly::Options options;
    options.loginName = "tester";
    options.loginPassword = u"letmein";
    options.characterName = "Nobody";
    ClientWindowRun run("kyn-selection-run-window", std::move(options), u"letmein");
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.chdirOk);
    ASSERT_TRUE(run.windowOpen) << run.videoError;
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&focus);

    // The login by itself, the list, the previews' graphics and the intro; then the figures settle.
    ASSERT_TRUE(run.StepUntil(Resting, kWorldFrames)) << "the selection never came to rest";
    CharacterSelectionScene& selection = *CharacterSelectionScene::Get();
    EXPECT_EQ(selection.GetLiveCharacters(), 4);
    for (int i = 0; i < 60; ++i)
        run.Step();
    const Frame list = run.Read("selection_run_list.png");
    ASSERT_EQ(static_cast<size_t>(list.width) * static_cast<size_t>(list.height) * 4, list.rgba.size());
    const int w = list.width, h = list.height;
    EXPECT_EQ(Label(), u"Alpha");
    // The torsos of the three figures the camera sees across the middle of the turntable.
    EXPECT_GT(list.Share(w * 27 / 100, h * 33 / 100, w * 73 / 100, h * 42 / 100, Orange), 0.3)
        << "the figures";

    // The right arrow: the turntable turns a slot and another character stands in front.
    const int32_t front = selection.GetFrontIndex();
    run.Type({SDL_SCANCODE_RIGHT});
    ASSERT_TRUE(run.StepUntil([&] { return selection.GetFrontIndex() != front && Resting(); }));
    for (int i = 0; i < 30; ++i)
        run.Step();
    const Frame turned = run.Read("selection_run_turned.png");
    EXPECT_NE(Label(), u"Alpha");
    EXPECT_NE(Label(), u"(none)");
    EXPECT_GT(Changed(list, turned, w / 4, h / 4, 3 * w / 4, 3 * h / 4), 0.02) << "the figures moved";

    // Delete: the confirmation over the turntable; the account's password deletes the front character.
    const std::u16string deleted = Label();
    run.Type({SDL_SCANCODE_DELETE});
    ASSERT_TRUE(run.StepUntil([&] { return selection.IsDeleteDialogOpen() && DialogShown(); }, 120));
    run.TypeLetters("letmein");
    const Frame dialog = run.Read("selection_run_delete_dialog.png");
    EXPECT_GT(dialog.Share(w * 400 / 1280, h * 250 / 720, w * 880 / 1280, h * 290 / 720, Dialog), 0.5)
        << "the dialog's box";
    run.Type({SDL_SCANCODE_RETURN});
    const KynTestServer& server = run.host.GetServer();
    ASSERT_TRUE(run.StepUntil([&] { return !server.GetReceived().deleted.empty() && Resting(); }))
        << "no deletion reached the server";
    EXPECT_EQ(server.GetReceived().deleted.size(), 1u);
    ASSERT_TRUE(run.StepUntil([&] { return selection.GetLiveCharacters() == 3; }, 300));
    for (int i = 0; i < 30; ++i)
        run.Step();
    const Frame gone = run.Read("selection_run_deleted.png");
    EXPECT_FALSE(DialogShown());
    EXPECT_LT(gone.Share(w * 400 / 1280, h * 250 / 720, w * 880 / 1280, h * 290 / 720, Dialog), 0.1)
        << "the dialog has closed";
    // The shorter list: its front stands in front again, the deleted character's slot a glass placeholder.
    EXPECT_NE(Label(), deleted);
    int32_t placeholders = 0;
    for (int32_t figure = 0; figure < CharacterSelectionScene::kFigures; ++figure)
        placeholders += selection.IsPlaceholder(figure) ? 1 : 0;
    EXPECT_EQ(placeholders, 1);

    // The arrow again, past the empty slot, and Enter plays the character in front: the zone loads.
    for (int turns = 0; turns < CharacterSelectionScene::kFigures; ++turns)
    {
        run.Type({SDL_SCANCODE_RIGHT});
        ASSERT_TRUE(run.StepUntil(Resting));
        if (!selection.IsFrontPlaceholder())
            break;
    }
    ASSERT_FALSE(selection.IsFrontPlaceholder());
    const KYNOBJID played = selection.Preview(selection.GetFrontIndex()).GetObjectID();
    run.Type({SDL_SCANCODE_RETURN});
    ASSERT_TRUE(run.StepUntil([] { return LocalPlayer() != 0; }, kWorldFrames)) << "the zone never loaded";
    EXPECT_EQ(CharacterSelectionScene::Get(), nullptr);
    EXPECT_EQ(server.GetReceived().loggedIn, played);
    for (int i = 0; i < 120; ++i)
        run.Step();
    const Frame world = run.Read("selection_run_world.png");
    EXPECT_GT(Changed(gone, world, 0, 0, w, h), 0.3) << "the world in place of the front end";
    EXPECT_GT(world.Share(w / 10, h / 10, 4 * w / 10, h / 4, LightSky), 0.8) << "the zone's sky";
}
