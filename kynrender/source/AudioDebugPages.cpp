#include "kynrender/AudioDebugPages.h"

#include "kyninterface/KYNInterfaceTable.h"

void AudioDebugPages::RenderAudioEngine() {}

void AudioDebugPages::RenderMusicEngine() {}

void AudioDebugPages::RenderAmbientSoundEngine() {}

void AudioDebugPages::RenderMixerEngine() {}

void AudioDebugPages::ToggleAudioGraphics(const std::string& filter)
{
    m_audioEventFilter = filter;
    m_showAudioGraphics = !m_showAudioGraphics;
    if (!m_showAudioGraphics)
    {
        ResizeAudioGraphicsNodes(0);
    }
}

void AudioDebugPages::RenderAudioGraphics() {}

void AudioDebugPages::ResizeAudioGraphicsNodes(uint32_t count)
{
    m_audioGraphicsNodes.resize(count);
}
