/*
 * Makes a fixed table of pseudo-random scene colours on first use and packs single entries into
 * integers.
 */
#include "kynlevel/ScenePalette.h"

#include "kynutil/KynRandom.h"

const ScenePalette& GetScenePalette()
{
    static const ScenePalette palette = []
    {
        constexpr double kScale = 2.3283064370807974e-10 * 0.5;
        ScenePalette made{};
        KynRandom& random = KynRandom::Get();
        // The fixed seed gives the same colours in each run; it also restarts the shared generator
        // for its other users.
        random.Seed(0);
        for (auto& entry : made)
        {
            const uint32_t a = random.Draw();
            const uint32_t b = random.Draw();
            const uint32_t c = random.Draw();
            // The draws are stored last first, so reordering them would change the colours.
            entry = {static_cast<float>(c * kScale), static_cast<float>(b * kScale),
                     static_cast<float>(a * kScale)};
        }
        return made;
    }();
    return palette;
}

uint32_t PackSceneColour(uint8_t scene)
{
    const ScenePalette& palette = GetScenePalette();
    if (scene >= palette.size())
        return 0;
    // The entries are at half strength; the list shows them at full.
    const auto channel = [](float value)
    { return static_cast<uint32_t>(static_cast<uint8_t>(value * 2.0f * 255.0f)); };
    const std::array<float, 3>& entry = palette[scene];
    // An entry of {0.5, 0.25, 0} gives 255 | 127 << 8, which is 32767.
    return channel(entry[2]) << 16 | channel(entry[1]) << 8 | channel(entry[0]);
}
