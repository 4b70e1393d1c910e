/*
 * Turns two drag corners in pixels into a closed line loop in screen fractions. SetExtents and
 * SetActive change the stored corners and then rebuild the loop, whether or not the marquee has
 * been started. Startup and Shutdown only decide whether the node is handed to rendering.
 */
#include "kynresmgr2/Marquee.h"

#include "platform/engine/NiLines.h"

#include <algorithm>
#include <array>

Marquee::Marquee(ProceduralServices* services, ScreenSize screenSize)
    : ProceduralGeometry(services), mScreenSize(std::move(screenSize))
{
    Rebuild();
}

Marquee::~Marquee()
{
    Shutdown();
}

void Marquee::Startup(int32_t pass)
{
    if (mStarted)
    {
        return;
    }
    mStarted = true;
    // Set before DoShow, so that the node is added once, already with the right pass.
    SetRenderPass(pass);
    DoShow();
}

void Marquee::Shutdown()
{
    if (!mStarted)
    {
        return;
    }
    DoHide();
    mStarted = false;
}

void Marquee::SetExtents(const NiPoint2& first, const NiPoint2& second)
{
    int32_t width = 0;
    int32_t height = 0;
    if (mScreenSize)
    {
        mScreenSize(width, height);
    }
    if (width == 0 || height == 0)
    {
        return;
    }
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // Dragging from (750, 100) to (250, 400) on a 1000 by 500 screen gives (0.25, 0.2) to (0.75,
    // 0.8), whichever corner came first.
    mMinimum = NiPoint2(std::min(first.x, second.x) / w, std::min(first.y, second.y) / h);
    mMaximum = NiPoint2(std::max(first.x, second.x) / w, std::max(first.y, second.y) / h);
    mActive = true;
    Rebuild();
}

void Marquee::SetActive(bool active)
{
    mActive = active;
    if (!active)
    {
        // The old extent is lost: activating again shows a point until SetExtents is called.
        mMaximum = mMinimum;
    }
    Rebuild();
}

// The node keeps one line shape; a new extent replaces it.
void Marquee::Rebuild()
{
    // Remembered because DoHide clears it; a hidden marquee must stay hidden after the rebuild.
    const bool shown = IsShown();
    if (shown)
    {
        DoHide();
    }
    ClearNode();
    const std::array<NiPoint3, 5> loop = {
        NiPoint3(mMinimum.x, mMinimum.y, 0.0f), NiPoint3(mMaximum.x, mMinimum.y, 0.0f),
        NiPoint3(mMaximum.x, mMaximum.y, 0.0f), NiPoint3(mMinimum.x, mMaximum.y, 0.0f),
        NiPoint3(mMinimum.x, mMinimum.y, 0.0f)};
    std::array<NiColorA, 5> colours;
    colours.fill(kColour);
    // Each flag joins a point to the next one. The fifth point repeats the first, so four segments
    // close the loop and the last flag is false.
    std::array<bool, 5> joined = {true, true, true, true, false};
    GetNode()->AttachChild(new NiLines(static_cast<unsigned short>(loop.size()), loop.data(), colours.data(),
                                       nullptr, 0, joined.data()),
                           true);
    GetNode()->Update(0.0f);
    if (shown)
    {
        DoShow();
    }
}
