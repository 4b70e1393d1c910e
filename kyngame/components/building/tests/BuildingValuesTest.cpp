// The building family's constants that other code depends on, read from their owners: the property boundary's
// texture and mixer program (shared with the modular build station), and the grey volume's shader constant,
// timings and colours with the colour they give at the moments that matter.
#include "GrayBubbleCases.h"

#include "kyngame/components/building/GrayBubbleTimeline.h"
#include "kyngame/components/building/KYNPropertyComponent.h"

#include <gtest/gtest.h>

#include <string_view>

TEST(BuildingValues, TheBoundaryTextureAndMixerProgramAreSpeltAsTheirReadersExpect)
{
    EXPECT_EQ(std::u16string_view(KYNPropertyComponent::kStripTexture),
              u"textures/env/env_property_bounds.tga");
    EXPECT_EQ(std::string_view(KYNPropertyComponent::kBoundsMixerProgram), "Modular_Build");
    EXPECT_EQ(std::string_view(GrayBubbleTimeline::kConstantName), "g_grayBubbleColor");
}

TEST(BuildingValues, TheBuildBoundarysGreyVolumeRisesBlendsAndFadesAtItsMoments)
{
    const GrayBubbleTimeline::Settings& s = GrayBubbleTimeline::kBuildBoundary;
    struct Case
    {
        const char* what;
        float value;
        float expected;
    };
    const Case cases[] = {
        {"delay", s.delay, 2.0f},           {"rise", s.rise, 0.25f},
        {"blend", s.blend, 5.0f},           {"fade-out", s.fadeOut, 1.0f},
        {"first red", s.first[0], 0.782f},  {"first green", s.first[1], 1.021f},
        {"first blue", s.first[2], 1.194f}, {"first alpha", s.first[3], 0.349f},
        {"end red", s.end[0], 0.597f},      {"end green", s.end[1], 0.78f},
        {"end blue", s.end[2], 1.436f},     {"end alpha", s.end[3], 0.722f},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(c.expected, c.value) << c.what;
    }
    ExpectGrayBubbleMoments(s, {2.0f, 2.125f, 4.75f, 7.25f, 0.5f});
}
