#pragma once

// Runs a grey volume's colour through one timeline and checks it at the four moments of the fade-in that its
// readers depend on (the end of the delay: dark; half way up the rise: half the first colour; half way
// through the blend: the mean of the two colours; the end of the blend: the end colour, the fade-in over) and
// at one moment of the fade-out (half the end colour).
#include "kyngame/components/building/GrayBubbleTimeline.h"

#include <gtest/gtest.h>

#include <string>

struct GrayBubbleMoments
{
    float dark, halfFirst, mean, end, halfFadedOut;
};

inline void ExpectGrayBubbleMoments(const GrayBubbleTimeline::Settings& settings, const GrayBubbleMoments& at)
{
    using Colour = GrayBubbleTimeline::Colour;
    const Colour& a = settings.first;
    const Colour& b = settings.end;
    struct Case
    {
        float time;
        Colour colour;
        bool fadingIn;
    };
    const Case cases[] = {
        {at.dark, {0.0f, 0.0f, 0.0f, 0.0f}, true},
        {at.halfFirst, {a[0] * 0.5f, a[1] * 0.5f, a[2] * 0.5f, a[3] * 0.5f}, true},
        {at.mean,
         {(a[0] + b[0]) * 0.5f, (a[1] + b[1]) * 0.5f, (a[2] + b[2]) * 0.5f, (a[3] + b[3]) * 0.5f},
         true},
        {at.end, b, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("at " + std::to_string(c.time) + " s");
        GrayBubbleTimeline timeline(settings);
        timeline.StartFadeIn();
        timeline.Advance(c.time, nullptr);
        for (size_t i = 0; i < c.colour.size(); ++i)
        {
            EXPECT_NEAR(c.colour[i], timeline.GetColour()[i], 1e-4f) << "[" << i << "]";
        }
        EXPECT_EQ(c.fadingIn, timeline.IsFadingIn());
    }
    GrayBubbleTimeline timeline(settings);
    timeline.StartFadeOut();
    timeline.Advance(at.halfFadedOut, nullptr);
    for (size_t i = 0; i < b.size(); ++i)
    {
        EXPECT_NEAR(b[i] * 0.5f, timeline.GetColour()[i], 1e-4f) << "fade-out [" << i << "]";
    }
    EXPECT_TRUE(timeline.IsFadingOut());
}
