/*
 * Puts the FMOD-style calls of the engine in front of Impl, which does the work and is owned by
 * this object. The memory calls set and report Impl's figures, EventSystemCreate hands out a
 * system that lives inside Impl, and the loopback calls reach its output.
 */
#include "platform/audio/StandInAudioEngine.h"

#include "OpenALOutput.h"
#include "StandInEventSystem.h"

StandInAudioEngine::StandInAudioEngine() : StandInAudioEngine(Settings()) {}

StandInAudioEngine::StandInAudioEngine(Settings settings) : m_impl(std::make_unique<Impl>(settings)) {}

StandInAudioEngine::~StandInAudioEngine() = default;

FMOD::Result StandInAudioEngine::MemoryInitialize(void*, int32_t poolLength, FMOD::MemoryAllocate allocate,
                                                  FMOD::MemoryReallocate reallocate, FMOD::MemoryFree free,
                                                  uint32_t)
{
    // A length of zero is accepted only with all three callbacks, a positive one without them.
    // Only the length is passed on to Impl; the callbacks are checked for null and not kept.
    if (poolLength < 0 || (poolLength == 0 && (!allocate || !reallocate || !free)))
        return FMOD::kInvalidArgument;
    m_impl->SetMemoryBudget(uint64_t(poolLength));
    return FMOD::kOk;
}

FMOD::Result StandInAudioEngine::MemoryGetStats(int32_t* currentAllocated, int32_t* maximumAllocated)
{
    m_impl->GetMemoryStats(currentAllocated, maximumAllocated);
    return FMOD::kOk;
}

FMOD::Result StandInAudioEngine::EventSystemCreate(FMOD::EventSystem** eventSystem)
{
    *eventSystem = &m_impl->EventSystem();
    return FMOD::kOk;
}

bool StandInAudioEngine::RenderLoopback(float* interleavedStereo, int32_t frames)
{
    return m_impl->RenderLoopback(interleavedStereo, frames);
}

bool StandInAudioEngine::GetIsLoopback() const
{
    return m_impl->Output().GetIsLoopback();
}

int32_t StandInAudioEngine::GetOutputRate() const
{
    return m_impl->Output().GetRate();
}
