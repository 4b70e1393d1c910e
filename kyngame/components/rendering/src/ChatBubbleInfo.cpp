/*
 * Shows one chat bubble at a time over a speaker, on a screen element under a node of its own. Add
 * hands the node to the render pipe, UpdatePosit keeps the element above the anchor point, and
 * UpdateTime starts the fade and finally calls Remove, which resets the state for the next Add.
 */
#include "kyngame/components/rendering/ChatBubbleInfo.h"

#include "kyncamera/CameraWorldToScreenMsg.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderMsg10050.h"
#include "kynrender/RenderMsg10051.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"

#include <memory>

namespace
{
constexpr int32_t kScreenShader = 15;
constexpr float kPipePriority = 1.0f;
constexpr float kEffectPriority = 0.65f;
} // namespace

void ChatBubbleInfo::Add(KYNOBJID speakerID, NiScreenElements* element, const NiPoint2& size,
                         uint32_t displayTime)
{
    // A bubble still showing has to leave the pipe first, because its node is about to be
    // overwritten and could then no longer be removed.
    if (mAdded)
    {
        Remove();
    }
    KYNInterfaceTable& table = TableOrProcess(mTable);
    mElement = element;
    mWidth = size.x;
    mHeight = size.y;
    mDisplayTime = displayTime;
    mSpeakerID = speakerID;
    mNode = new NiNode;
    mNode->AttachChild(element);
    RenderMsg10050 subscribe;
    subscribe.objectID = speakerID;
    table.SendInterfaceMessage(KYN_INTERFACE_RENDER, &subscribe, KYN_MSG_SITE);
    auto add = std::make_unique<RenderAddObjectMsg>();
    add->shaderType = kScreenShader;
    add->node = mNode;
    add->renderEnvironment = 1;
    table.PostInterfaceMessage(KYN_INTERFACE_RENDER, kPipePriority, std::move(add), KYN_MSG_SITE);
    mAdded = true;
}

void ChatBubbleInfo::Remove()
{
    if (!mAdded)
    {
        return;
    }
    KYNInterfaceTable& table = TableOrProcess(mTable);
    auto remove = std::make_unique<RenderRemoveObjectMsg>();
    remove->node = mNode;
    table.PostInterfaceMessage(KYN_INTERFACE_RENDER, kPipePriority, std::move(remove), KYN_MSG_SITE);
    // Pairs with the message Add sent for the same speaker, so it must go out before mSpeakerID is
    // cleared below.
    RenderMsg10051 unsubscribe;
    unsubscribe.objectID = mSpeakerID;
    table.SendInterfaceMessage(KYN_INTERFACE_RENDER, &unsubscribe, KYN_MSG_SITE);
    mElement = nullptr;
    mNode = nullptr;
    mStarted = false;
    mFading = false;
    mWidth = 0.0f;
    mHeight = 0.0f;
    mStartTime = 0;
    mDisplayTime = 0;
    mSpeakerID = 0;
    mAdded = false;
}

void ChatBubbleInfo::UpdateTime(uint32_t timeMs)
{
    // The display time counts from the first update, not from Add. With a display time of 5000 and
    // a first update at 1000, the fade starts at 6000.
    if (!mStarted)
    {
        mStartTime = timeMs;
        mStarted = true;
    }
    if (!mFading && timeMs - mStartTime >= mDisplayTime)
    {
        auto fade = std::make_unique<RenderNodeEffectMsg>();
        fade->effectType = 1;
        fade->node = mNode;
        fade->effectTime = kFadeSeconds;
        fade->fadeStart = 1.0f;
        fade->fadeEnd = 0.0f;
        TableOrProcess(mTable).PostInterfaceMessage(KYN_INTERFACE_RENDER, kEffectPriority, std::move(fade),
                                                    KYN_MSG_SITE);
        // Keeps later updates from posting the fade again.
        mFading = true;
    }
    if (mFading && timeMs - mStartTime - kRemovalDelayMs >= mDisplayTime)
    {
        Remove();
    }
}

void ChatBubbleInfo::UpdatePosit(const NiPoint3& anchor)
{
    if (!mAdded)
    {
        return;
    }
    CameraWorldToScreenMsg screen;
    screen.cameraIndex = -1;
    screen.point = anchor;
    // A point the camera cannot place only hides the bubble; it stays in the pipe and reappears
    // with the next successful conversion.
    if (!TableOrProcess(mTable).SendInterfaceMessage(KYN_INTERFACE_CAMERA, &screen, KYN_MSG_SITE))
    {
        mNode->SetAppCulled(true);
        return;
    }
    mNode->SetAppCulled(false);
    // Centres the bubble on the point and rests its lower edge there, flipping y because the
    // element measures from the top. For a point (0.5, 0.6) and a size of 0.2 by 0.1, left is 0.4
    // and top is 0.3.
    mElement->SetRectangle(0, screen.x - mWidth / 2.0f, 1.0f - screen.y - mHeight, mWidth, mHeight);
    mElement->Update(0.0f);
}
