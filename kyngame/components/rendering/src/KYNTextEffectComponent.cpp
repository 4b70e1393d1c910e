/*
 * Shows floating texts in stages that are linked by a request number. A request message becomes a
 * draw order for the render interface plus an entry in mPending. When the rendered string comes
 * back, its number finds the entry, the texture goes onto a quad, and the entry moves to mShown.
 * Run then lifts, fades, places and finally removes the shown entries. Nodes enter and leave the
 * renderer by posted messages, so an entry that leaves mShown needs its remove message first.
 */
#include "kyngame/components/rendering/KYNTextEffectComponent.h"

#include "kyncamera/CameraWorldToScreenMsg.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/rendering/TexturedScreenQuad.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderMsg10014.h"
#include "kynrender/RenderMsg10049.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"

#include "gamemessages/RenderFloatingText.h"
#include "gamemessages/StringRendered.h"
#include "kynutil/KynLogger.h"
#include "platform/engine/NiColor.h"

#include <algorithm>

namespace
{
constexpr int32_t kScreenShader = 15;
// The render interface draws the text centred into its texture.
constexpr int32_t kCentredText = 3;
constexpr float kTextRequestPriority = 0.6f;
constexpr float kPipePriority = 1.0f;
constexpr float kEffectPriority = 0.65f;
// A fading text stays this long after its fade before it goes.
constexpr float kFadeLinger = 0.5f;
} // namespace

KYNTextEffectComponent::KYNTextEffectComponent(KYNInterfaceTable* table) : mTable(table)
{
    Activate();
}

KYNTextEffectComponent::~KYNTextEffectComponent()
{
    // Shown nodes are handed back to the renderer here too, for a component destroyed without
    // Shutdown. After a Shutdown the list is already empty and nothing is posted twice.
    RemoveAll();
    mPending.clear();
}

KYNInterfaceTable& KYNTextEffectComponent::Table() const
{
    return TableOrProcess(mTable);
}

void KYNTextEffectComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    // Static, so that the addresses given to RegisterMessage stay valid after Startup returns.
    static const RenderFloatingText request;
    static const StringRendered rendered;
    RegisterMessage(&request, nullptr);
    RegisterMessage(&rendered, nullptr);
}

bool KYNTextEffectComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case RenderFloatingText::kID:
        return RequestText(message);
    case StringRendered::kID:
        return TextRendered(message);
    default:
        return KYNComponent::iSendMessage(message);
    }
}

bool KYNTextEffectComponent::RequestText(GameMessageBase& message)
{
    const auto& text = static_cast<RenderFloatingText&>(message);
    auto draw = std::make_unique<RenderMsg10014>();
    draw->fontIndex = text.iFontSize;
    size_t length = text.wsText.size();
    if (length > kMaxTextLength)
    {
        GetKynLogger().LogF(3, u"Floating text of %i characters cut to %i", static_cast<int32_t>(length),
                            static_cast<int32_t>(kMaxTextLength));
        length = kMaxTextLength;
    }
    draw->SetText(text.wsText);
    // The limit takes effect through this count, since SetText was given the uncut text.
    draw->textLength = static_cast<int32_t>(length);
    // The anchor is the middle of the texture: 256 by 64 gives (128, 32).
    draw->x = static_cast<float>(text.uiTextureWidth / 2);
    draw->y = static_cast<float>(text.uiTextureHeight / 2);
    draw->textureWidth = static_cast<uint16_t>(text.uiTextureWidth);
    draw->textureHeight = static_cast<uint16_t>(text.uiTextureHeight);
    draw->textFlags = kCentredText;
    draw->color = text.niTextColor;
    draw->targetObject = GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;

    // Sent rather than posted, because the number is needed at once: the draw order and the
    // pending entry must carry the same one for TextRendered to match them.
    RenderMsg10049 number;
    Table().SendInterfaceMessage(KYN_INTERFACE_RENDER, &number, KYN_MSG_SITE);
    draw->requestID = number.number;

    auto entry = std::make_unique<FloatingTextEntry>();
    entry->worldPoint = text.ni3WorldCoord;
    entry->elementSize = text.ni2ElementSize;
    entry->floatSpeed = text.uiFloatSpeed;
    entry->textureWidth = text.uiTextureWidth;
    entry->textureHeight = text.uiTextureHeight;
    entry->sender = text.i64Sender;
    entry->requestID = number.number;
    entry->fadeStart = text.fStartFade;
    entry->fadeTotal = text.fTotalFade;
    entry->floatAmount = text.fFloatAmount;
    mPending.push_back(std::move(entry));
    Table().PostInterfaceMessage(KYN_INTERFACE_RENDER, kTextRequestPriority, std::move(draw), KYN_MSG_SITE);
    return true;
}

bool KYNTextEffectComponent::TextRendered(GameMessageBase& message)
{
    const auto& rendered = static_cast<StringRendered&>(message);
    const auto found =
        std::find_if(mPending.begin(), mPending.end(),
                     [&rendered](const auto& entry) { return entry->requestID == rendered.i64UniqueID; });
    // A number that is not pending belongs to no text of this component, so the message is
    // reported as not handled.
    if (found == mPending.end())
    {
        return false;
    }
    // The entry is moved out before the erase, which would otherwise destroy it together with its
    // slot.
    std::unique_ptr<FloatingTextEntry> entry = std::move(*found);
    mPending.erase(found);
    CreateTextElement(*entry, rendered.renderedtexture);
    auto add = std::make_unique<RenderAddObjectMsg>();
    add->shaderType = kScreenShader;
    add->node = entry->node;
    add->renderEnvironment = 1;
    mShown.push_back(std::move(entry));
    Table().PostInterfaceMessage(KYN_INTERFACE_RENDER, kPipePriority, std::move(add), KYN_MSG_SITE);
    return true;
}

// Builds a white quad under a node of its own. Run moves the quad, while culling, fading and
// removal work on the node, so both pointers are kept in the entry.
void KYNTextEffectComponent::CreateTextElement(FloatingTextEntry& entry, NiTexture* texture)
{
    const NiColor white(1.0f, 1.0f, 1.0f);
    entry.quad = TexturedScreenQuad::Create(texture, entry.elementSize.x, entry.elementSize.y, &white);
    entry.node = new NiNode;
    entry.node->AttachChild(entry.quad);
}

// Leaves the entry itself in mShown; the caller has to erase it or clear the list, because Run
// uses the node without a null check.
void KYNTextEffectComponent::RemoveShown(FloatingTextEntry& entry)
{
    auto remove = std::make_unique<RenderRemoveObjectMsg>();
    remove->node = entry.node;
    Table().PostInterfaceMessage(KYN_INTERFACE_RENDER, kPipePriority, std::move(remove), KYN_MSG_SITE);
    entry.node = nullptr;
}

void KYNTextEffectComponent::Run(uint32_t, float frameTime)
{
    for (auto shown = mShown.begin(); shown != mShown.end();)
    {
        FloatingTextEntry& entry = **shown;
        entry.timer += frameTime;
        // floatSpeed divides, so a larger value rises more slowly: a frame time of 0.1 adds 0.05
        // at speed 2. Speed 0 would divide by zero and adds the plain frame time instead.
        if (entry.floatSpeed != 0 && frameTime != 0.0f)
        {
            entry.rise += frameTime / static_cast<float>(entry.floatSpeed);
        }
        else
        {
            entry.rise += frameTime;
        }
        // A fadeTotal of 0 means no fade. The timer restarts when the fade is posted, so with
        // fadeStart 1 and fadeTotal 0.5 the text goes once the timer passes 1.0 again, unless its
        // rise ends it sooner.
        if (entry.fadeTotal != 0.0f && !entry.fading && entry.timer >= entry.fadeStart)
        {
            auto fade = std::make_unique<RenderNodeEffectMsg>();
            fade->effectType = 1;
            fade->node = entry.node;
            fade->effectTime = entry.fadeTotal;
            fade->fadeStart = 1.0f;
            fade->fadeEnd = 0.0f;
            Table().PostInterfaceMessage(KYN_INTERFACE_RENDER, kEffectPriority, std::move(fade),
                                         KYN_MSG_SITE);
            entry.timer = 0.0f;
            entry.fading = true;
        }
        if (entry.rise >= 1.0f || entry.rise >= entry.floatAmount ||
            (entry.fading && entry.timer > entry.fadeTotal + kFadeLinger))
        {
            RemoveShown(entry);
            // The erase destroys what the reference entry points to, so the loop goes straight on
            // with the iterator it returned.
            shown = mShown.erase(shown);
            continue;
        }
        // The world point is projected anew in each frame so that the text follows the camera.
        // While the projection fails the node is hidden, but timer and rise keep running.
        CameraWorldToScreenMsg screen;
        screen.cameraIndex = -1;
        screen.point = entry.worldPoint;
        if (Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &screen, KYN_MSG_SITE))
        {
            entry.node->SetAppCulled(false);
            const float width = entry.elementSize.x;
            const float height = entry.elementSize.y;
            // Centres the quad on the point and turns the y axis over, so a growing rise lowers y.
            // For the point (0.5, 0.4), size 0.2 by 0.1 and rise 0.05, the corner is (0.4, 0.5).
            entry.quad->SetRectangle(0, screen.x - width / 2.0f,
                                     1.0f - screen.y - (height / 2.0f + entry.rise), width, height);
            entry.quad->Update(0.0f);
        }
        else
        {
            entry.node->SetAppCulled(true);
        }
        ++shown;
    }
}

// Takes down the shown texts but leaves mPending alone, so a string that is still being rendered
// can appear afterwards.
void KYNTextEffectComponent::RemoveAll()
{
    for (const std::unique_ptr<FloatingTextEntry>& entry : mShown)
    {
        RemoveShown(*entry);
    }
    mShown.clear();
}

void KYNTextEffectComponent::ReleaseDisplayElements()
{
    RemoveAll();
}

void KYNTextEffectComponent::Shutdown()
{
    RemoveAll();
    KYNComponent::Shutdown();
}
