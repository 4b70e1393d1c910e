#pragma once

#include "platform/engine/NiNode.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class KYNInterfaceTable;

// The audio pages of the debug overlay (audio engine, music, ambient sound, mixer) and the audio graphics:
// two wire spheres, the minimum and maximum distance, around every 3-D event instance.
class AudioDebugPages
{
public:
    // Whether the music and the mixer's audio core exist and are set up; the audio singletons by default.
    struct SetUpQueries
    {
        std::function<bool()> isMusicSetUp;
        std::function<bool()> isCoreSetUp;
    };
    static SetUpQueries AudioSingletons();

    explicit AudioDebugPages(KYNInterfaceTable& table) : m_table(table), m_setUp(AudioSingletons()) {}
    void SetSetUpQueries(SetUpQueries queries) { m_setUp = std::move(queries); }

    void RenderAudioEngine();
    void RenderMusicEngine();
    void RenderAmbientSoundEngine();
    void RenderMixerEngine();

    // Stores the filter and switches the graphics on or off; off removes every sphere.
    void ToggleAudioGraphics(const std::string& filter);
    void RenderAudioGraphics();
    // Makes the sphere pool exactly that long: new spheres come from the resource manager, removed ones go
    // out of the render pipe.
    void ResizeAudioGraphicsNodes(uint32_t count);

    bool IsShowingAudioGraphics() const { return m_showAudioGraphics; }
    const std::string& GetAudioEventFilter() const { return m_audioEventFilter; }
    const std::vector<NiNodePtr>& GetAudioGraphicsNodes() const { return m_audioGraphicsNodes; }

private:
    KYNInterfaceTable& m_table;
    SetUpQueries m_setUp;
    bool m_showAudioGraphics = false;
    std::string m_audioEventFilter;
    // Entry 2i is the inner, 2i + 1 the outer sphere of the i-th instance.
    std::vector<NiNodePtr> m_audioGraphicsNodes;
};
