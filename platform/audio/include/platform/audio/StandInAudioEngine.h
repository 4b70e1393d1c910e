#pragma once

#include "platform/audio/AudioEngine.h"

#include <cstdint>
#include <memory>

// The audio engine of this platform, over OpenAL Soft: the event system reads a project manifest of our own
// for every project it is asked to load (see AudioManifest.h), decodes each event's sound file on its own
// loader thread when the event's data is loaded, plays instances from each event's pool on OpenAL sources (at
// most the software channel count of them; further playing instances are virtual) with the categories'
// volumes, the events' rolloff and the listener, and tells an instance's end inside the event system's
// update. Output goes to the default device; when none opens, when no sound output was asked for, or when
// KYN_AUDIO_CAPTURE names a WAV file to capture into, it goes to a loopback device that the update renders
// for the time elapsed.
class StandInAudioEngine : public AudioEngine
{
public:
    struct Settings
    {
        // Loads complete at the next state query instead of on the loader thread.
        bool completeLoadsAtStateQuery = false;
        // The update renders the loopback device for the time elapsed; off, the caller renders it.
        bool renderOnUpdate = true;
    };

    explicit StandInAudioEngine(Settings settings);
    StandInAudioEngine();
    ~StandInAudioEngine() override;
    StandInAudioEngine(const StandInAudioEngine&) = delete;
    StandInAudioEngine& operator=(const StandInAudioEngine&) = delete;

    FMOD::Result MemoryInitialize(void* poolBlock, int32_t poolLength, FMOD::MemoryAllocate allocate,
                                  FMOD::MemoryReallocate reallocate, FMOD::MemoryFree free,
                                  uint32_t memoryTypeFlags) override;
    FMOD::Result MemoryGetStats(int32_t* currentAllocated, int32_t* maximumAllocated) override;
    FMOD::Result EventSystemCreate(FMOD::EventSystem** eventSystem) override;

    // The loopback device's next frames, stereo float interleaved; false when the output is a real device
    // or the event system is not initialised. The time counts toward the next update.
    bool RenderLoopback(float* interleavedStereo, int32_t frames);
    bool GetIsLoopback() const;
    int32_t GetOutputRate() const;

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
