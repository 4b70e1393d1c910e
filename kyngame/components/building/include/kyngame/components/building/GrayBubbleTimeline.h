#pragma once

#include "kynrender/GrayBubbleColour.h"

#include <array>

class ProceduralGeometry;

// The colour of the grey volume over a build area, written to the global shader constant
// "g_grayBubbleColor" on every step of its fades: on the way in it stays dark for a delay, rises to the first
// colour, blends into the end colour and stays there; on the way out it dims from the end colour to nothing
// and then hides the volume. The pet taming's bubble, the property boundary and the modular build station
// each run one with their own timings and colours.
class GrayBubbleTimeline
{
public:
    using Colour = std::array<float, 4>;

    struct Settings
    {
        float delay;   // dark before the rise, seconds
        float rise;    // from dark to the first colour
        float blend;   // from the first colour to the end colour
        float fadeOut; // from the end colour to dark
        Colour first;
        Colour end;
    };

    static constexpr const char* kConstantName = kGrayBubbleColourConstant;
    // The boundary of a property and of a modular build: dark for two seconds, a quick rise to a pale blue
    // and a slow blend into a deeper one.
    static constexpr Settings kBuildBoundary = {
        2.0f, 0.25f, 5.0f, 1.0f, {0.782f, 1.021f, 1.194f, 0.349f}, {0.597f, 0.78f, 1.436f, 0.722f}};

    explicit GrayBubbleTimeline(const Settings& settings) : mSettings(settings) {}

    // Fading in from the start, the colour dark.
    void StartFadeIn();
    // Fading out from the start; the colour stays as it is until the next step.
    void StartFadeOut();
    void Stop();
    // One frame of the running fade (nothing when none runs); a finished fade-out hides the volume when it
    // is shown.
    void Advance(float frameTime, ProceduralGeometry* volume);
    // Writes the colour to the shader constant and keeps it.
    void SetColour(const Colour& colour);

    bool IsFadingIn() const { return mFadingIn; }
    bool IsFadingOut() const { return mFadingOut; }
    float GetTime() const { return mTime; }
    const Colour& GetColour() const { return mColour; }
    const Settings& GetSettings() const { return mSettings; }

private:
    Settings mSettings;
    bool mFadingIn = false;
    bool mFadingOut = false;
    float mTime = 0.0f;
    Colour mColour = {0.0f, 0.0f, 0.0f, 0.0f};
};
