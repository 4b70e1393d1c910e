#include "kynUISystem/KVUIHeadUpDisplay.h"

#include "kynUISystem/UIProfileScope.h"

#include "kynUISystem/KVUISupervisor.h"

#include "kynUIGfx/FxPlaybackManager.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynui/UIOnResize.h"
#include "kynutil/KynLogger.h"

namespace
{
// The in-game screens the HUD plays over its own movie, from the same folder: each one a movie of its own
// that answers the UI messages of its windows. In name order; each draws over those before it.
constexpr const char* kScreenMovies[] = {
    "ActionBar",      "ActivityClose", "Building",      "ContextMenu", "Friends",
    "Leaderboard",    "LoadingScreen", "LootSelection", "MessageBox",  "MissionWindow",
    "ObjectDebugger", "PicoEvents",    "ShowcaseInfo",  "Tooltip",     "TradeWindow",
    "TrailEditor",    "Tutorial",      "VendorWindow",  "ZoneSummary",
};
} // namespace

KVUIHeadUpDisplay::KVUIHeadUpDisplay(KVUISupervisor& supervisor, const std::string& folder)
    : KVUIScene(supervisor)
{
    movieFolder = folder;
}

KVUIHeadUpDisplay::~KVUIHeadUpDisplay()
{
    KVUIHeadUpDisplay::UnloadAssets();
}

void KVUIHeadUpDisplay::LoadAssets()
{
    FxPlayStreamPtr movie = LoadMovie(movieFolder + "/hud.swf", false);
    if (movie == nullptr)
    {
        GetKynLogger().Log(u"Unable to load scene HUD.", 3);
        return;
    }
    hudMovie = movie;
    mainMovie = movie;
    // Laid out over the whole window, the HUD keeps its own shape: a window of another shape than the movie's
    // shows it whole and centred instead of stretched.
    if (GFxMovieView* view = movie->GetMovie())
    {
        view->SetViewScaleMode(GFxMovieView::SM_ShowAll);
    }
    RenderGetScreenSizeMsg size;
    GetTable().SendInterfaceMessage(KYN_INTERFACE_RENDER, &size, KYN_MSG_SITE);
    hudMovie->SetViewport(0, 0, size.width, size.height, true);
    for (const char* name : kScreenMovies)
    {
        FxPlayStreamPtr screen = LoadMovie(movieFolder + "/" + name + ".swf", false);
        if (screen == nullptr)
        {
            GetKynLogger().LogF(3, u"The in-game screen \"%S\" did not load.", name);
            continue;
        }
        screen->SetViewport(0, 0, size.width, size.height, true);
        screenMovies.push_back(screen);
    }
}

void KVUIHeadUpDisplay::UnloadAssets()
{
    if (hudMovie == nullptr)
    {
        return;
    }
    if (FxPlaybackManager* player = Player())
    {
        player->RemoveStream(hudMovie);
    }
    if (mainMovie == hudMovie)
    {
        mainMovie = nullptr;
    }
    hudMovie = nullptr;
    for (const FxPlayStreamPtr& screen : screenMovies)
    {
        if (FxPlaybackManager* player = Player())
        {
            player->RemoveStream(screen);
        }
    }
    screenMovies.clear();
}

int KVUIHeadUpDisplay::Run(float time, float frameTime)
{
    KVUIScene::Run(time, frameTime);
    FxPlaybackManager* player = Player();
    if (player == nullptr)
    {
        return 0;
    }
    if (!worldDragActive)
    {
        Process2DUI();
    }
    const int64_t now = static_cast<int64_t>(static_cast<uint32_t>(GetOwner().GetClock().ReadMilliseconds()));
    if (hudMovie != nullptr)
    {
        UIProfileScope advance("Advance HUD");
        hudMovie->Advance(now);
        // The screens over the HUD are the scene's own streams, not the player's: their time (a cooldown
        // counting down, a tooltip's display time) passes only here.
        for (const FxPlayStreamPtr& screen : screenMovies)
        {
            screen->Advance(now);
        }
    }
    UIProfileScope advance("Advance in-game 3D UI");
    player->AdvanceAll(now);
    return 0;
}

bool KVUIHeadUpDisplay::iSendMessage(BaseMessage* message)
{
    const bool handled = KVUIScene::iSendMessage(message);
    if (!handled && message != nullptr && message->msgID == UIOnResize::kID)
    {
        const auto& resize = *static_cast<UIOnResize*>(message);
        if (hudMovie != nullptr)
        {
            hudMovie->SetViewport(0, 0, resize.width, resize.height, true);
        }
        for (const FxPlayStreamPtr& screen : screenMovies)
        {
            screen->SetViewport(0, 0, resize.width, resize.height, true);
        }
        return true;
    }
    return handled;
}
