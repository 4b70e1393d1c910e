/*
 * Runs the fade of a bubble volume's colour and publishes that colour as a global shader constant.
 * The two start methods pick a direction and reset the shared clock, and Advance, called with each
 * frame's time, moves the clock on and derives the colour from it until the fade ends.
 */
#include "kyngame/components/building/GrayBubbleTimeline.h"

#include "kynrender/ShaderManager.h"
#include "kynresmgr2/ProceduralGeometry.h"

#include <cstddef>

namespace
{
using Colour = GrayBubbleTimeline::Colour;

constexpr Colour kDark = {0.0f, 0.0f, 0.0f, 0.0f};

Colour Scaled(const Colour& colour, float share)
{
    return {colour[0] * share, colour[1] * share, colour[2] * share, colour[3] * share};
}

Colour Blend(const Colour& from, const Colour& to, float share)
{
    Colour colour{};
    for (size_t i = 0; i < colour.size(); ++i)
    {
        colour[i] = from[i] + (to[i] - from[i]) * share;
    }
    return colour;
}
} // namespace

void GrayBubbleTimeline::StartFadeIn()
{
    mFadingIn = true;
    mFadingOut = false;
    mTime = 0.0f;
    SetColour(kDark);
}

// The colour is left alone until the next Advance, which computes it from the end colour and not
// from the current one.
void GrayBubbleTimeline::StartFadeOut()
{
    mFadingIn = false;
    mFadingOut = true;
    mTime = 0.0f;
}

// Freezes the fade where it is: the last colour stays in the shader constant.
void GrayBubbleTimeline::Stop()
{
    mFadingIn = false;
    mFadingOut = false;
}

// The colour is remembered even when there is no shader manager to receive it.
void GrayBubbleTimeline::SetColour(const Colour& colour)
{
    mColour = colour;
    if (ShaderManager* shaders = ShaderManager::Get())
    {
        shaders->GetLibrary().SetGlobalConstant(kConstantName, static_cast<unsigned int>(colour.size()),
                                                colour.data());
    }
}

void GrayBubbleTimeline::Advance(float frameTime, ProceduralGeometry* volume)
{
    const Settings& s = mSettings;
    if (mFadingIn)
    {
        // With delay 1, rise 2 and blend 4, time 2 gives half of the first colour, time 5 is
        // halfway from the first to the end colour, and from time 7 the end colour stays. A rise
        // or blend of zero skips its branch, so neither is divided by.
        mTime += frameTime;
        if (mTime < s.delay)
        {
            SetColour(kDark);
        }
        else if (mTime < s.delay + s.rise)
        {
            SetColour(Scaled(s.first, (mTime - s.delay) / s.rise));
        }
        else if (mTime < s.delay + s.rise + s.blend)
        {
            SetColour(Blend(s.first, s.end, (mTime - s.delay - s.rise) / s.blend));
        }
        else
        {
            SetColour(s.end);
            mFadingIn = false;
        }
    }
    else if (mFadingOut)
    {
        mTime += frameTime;
        if (mTime <= s.fadeOut)
        {
            SetColour(Scaled(s.end, 1.0f - mTime / s.fadeOut));
        }
        else
        {
            // The volume is hidden only once the fade has run out, and the caller may pass null
            // when there is none.
            if (volume != nullptr && volume->IsShown())
            {
                volume->DoHide();
            }
            SetColour(kDark);
            mFadingOut = false;
        }
    }
}
