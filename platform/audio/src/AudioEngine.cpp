/*
 * Forwards the free entry points to the engine held in one process-wide pointer, so callers need
 * no engine object to start.
 */
#include "platform/audio/AudioEngine.h"

#include <atomic>

namespace
{
// Atomic for the pointer only: a replaced engine must outlive any call that already loaded it.
std::atomic<AudioEngine*> g_installedEngine{nullptr};
}

AudioEngine* AudioEngine::GetInstalled()
{
    return g_installedEngine.load();
}

void AudioEngine::Install(AudioEngine* engine)
{
    g_installedEngine.store(engine);
}

FMOD::Result FMOD_Memory_Initialize(void* poolBlock, int32_t poolLength, FMOD::MemoryAllocate allocate,
                                    FMOD::MemoryReallocate reallocate, FMOD::MemoryFree free,
                                    uint32_t memoryTypeFlags)
{
    // Loaded once, so the check and the call see the same engine even if another is installed in
    // between.
    AudioEngine* engine = AudioEngine::GetInstalled();
    if (!engine)
        return FMOD::kNoEngine;
    return engine->MemoryInitialize(poolBlock, poolLength, allocate, reallocate, free, memoryTypeFlags);
}

FMOD::Result FMOD_Memory_GetStats(int32_t* currentAllocated, int32_t* maximumAllocated)
{
    AudioEngine* engine = AudioEngine::GetInstalled();
    if (!engine)
        return FMOD::kNoEngine;
    return engine->MemoryGetStats(currentAllocated, maximumAllocated);
}

FMOD::Result FMOD_EventSystem_Create(FMOD::EventSystem** eventSystem)
{
    // The result is nulled before the engine look-up, so a kNoEngine answer leaves no stale
    // pointer.
    if (!eventSystem)
        return FMOD::kInvalidArgument;
    *eventSystem = nullptr;
    AudioEngine* engine = AudioEngine::GetInstalled();
    if (!engine)
        return FMOD::kNoEngine;
    return engine->EventSystemCreate(eventSystem);
}
