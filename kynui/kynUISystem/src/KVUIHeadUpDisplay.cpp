#include "kynUISystem/KVUIHeadUpDisplay.h"

#include "kynUISystem/UIProfileScope.h"

#include "kynUISystem/KVUISupervisor.h"

#include "kynUIGfx/FxPlaybackManager.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynui/UIOnResize.h"
#include "kynutil/KynLogger.h"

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
    RenderGetScreenSizeMsg size;
    GetTable().SendInterfaceMessage(KYN_INTERFACE_RENDER, &size, KYN_MSG_SITE);
    hudMovie->SetViewport(0, 0, size.width, size.height, true);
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
        return true;
    }
    return handled;
}
