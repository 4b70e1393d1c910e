/*
 * Turns a line of chat text into a textured quad that the requester can show as a bubble. Startup
 * loads one movie and keeps it stopped; each request then sets its text, draws it once, and hands
 * the finished texture over inside the message together with its size and display time. The scene
 * is shared by all requests, so it gets a new texture after each picture, and it is released on
 * Shutdown or destruction.
 */
#include "kyngame/components/rendering/KYNChatBubbleComponent.h"

#include "kyngame/components/rendering/TexturedScreenQuad.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynui/UILoadScene.h"

#include "gamemessages/RequestChatBubbleElement.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynLogger.h"

#include <algorithm>

KYNChatBubbleComponent::KYNChatBubbleComponent(KYNInterfaceTable* table) : mTable(table) {}

KYNChatBubbleComponent::~KYNChatBubbleComponent()
{
    ReleaseScene();
}

KYNInterfaceTable& KYNChatBubbleComponent::Table() const
{
    return TableOrProcess(mTable);
}

uint32_t KYNChatBubbleComponent::DisplayTime(size_t textLength)
{
    // The quotient is a whole number: a text of 127 characters adds nothing.
    const size_t blocks = textLength / 128;
    // Each full block of 128 characters adds 10000 ms: a text of 300 has two blocks and adds 20000
    // to the short time, up to the long time as the limit.
    const auto added = static_cast<uint32_t>(static_cast<double>(blocks) * 100.0 * 0.01 * 10000.0);
    return std::min(added + kShortDisplayMs, kLongDisplayMs);
}

void KYNChatBubbleComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    static const RequestChatBubbleElement request;
    RegisterMessage(&request, nullptr);
    UILoadScene load;
    load.movieName = "ui/ingame/chatbubble";
    load.antialias1 = true;
    load.antialias2 = true;
    load.keep = false;
    load.chooseExtension = true;
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &load, KYN_MSG_SITE);
    mScene = TakeAnsweredStream(load.result);
    // Without a scene the component stays registered, and MakeElement leaves requests unfilled.
    if (mScene == nullptr)
    {
        return;
    }
    if (mScene->HasMovie())
    {
        mScene->SetPlayState(FxPlayStream::Stopped);
    }
    mScene->RecreateRenderTexture();
}

bool KYNChatBubbleComponent::iSendMessage(GameMessageBase& message)
{
    if (message.messageID != RequestChatBubbleElement::kID)
    {
        return KYNComponent::iSendMessage(message);
    }
    // The request counts as handled even if no bubble could be made, so the sender has to look at
    // the element and not at the return value.
    MakeElement(message);
    return true;
}

void KYNChatBubbleComponent::MakeElement(GameMessageBase& message)
{
    auto& request = static_cast<RequestChatBubbleElement&>(message);
    if (mScene == nullptr || !mScene->HasMovie())
    {
        return;
    }
    mScene->RecreateRenderTexture();
    GFxValue text;
    text.SetStringW(request.wsText.c_str());
    mScene->Invoke("SetBubbleText", &text, 1);
    // Advancing by zero seconds lets the stopped movie take in the new text before it is drawn,
    // without moving its animation on.
    mScene->AdvanceMovie(0.0f);
    mScene->Render(false, true);
    // The element keeps this picture; the scene draws the next text into a texture of its own.
    NiTexturePtr picture = mScene->GetRenderTexture();
    const GFxMovieInfo& movie = mScene->GetMovieInfo();
    // Done before the screen check below, so that a refused request leaves the scene ready for the
    // next one too.
    mScene->SetRenderTexture(movie.width, movie.height, false, true);

    RenderGetScreenSizeMsg screen;
    Table().SendInterfaceMessage(KYN_INTERFACE_RENDER, &screen, KYN_MSG_SITE);
    if (screen.width <= 0 || screen.height <= 0 || movie.width <= 0 || movie.height <= 0)
    {
        // A bubble measured against no screen would be infinitely large.
        GetKynLogger().LogF(3, u"Chat bubble refused: the screen is %i x %i", screen.width, screen.height);
        return;
    }
    // The factors of 100 cancel out, leaving movie size over screen size: a movie 512 wide on a
    // screen 1024 wide gives 0.5.
    const float width =
        100.0f / (static_cast<float>(screen.width) / static_cast<float>(movie.width)) / 100.0f;
    const float height =
        100.0f / (static_cast<float>(screen.height) / static_cast<float>(movie.height)) / 100.0f;
    // White, as the floating texts: a material of the default grey would darken the picture by half.
    const NiColor white(1.0f, 1.0f, 1.0f);
    request.pkElement = TexturedScreenQuad::Create(picture, width, height, &white);
    request.ni2Size = NiPoint2(width, height);
    request.iDisplayTime = DisplayTime(request.wsText.size());
}

void KYNChatBubbleComponent::ReleaseScene()
{
    if (mScene != nullptr)
    {
        // The null check around this lets the destructor follow Shutdown without dropping the
        // texture twice.
        mScene->DropTexture();
        mScene = nullptr;
    }
}

void KYNChatBubbleComponent::Shutdown()
{
    ReleaseScene();
    KYNComponent::Shutdown();
}
