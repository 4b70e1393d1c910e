// The audio core's per-frame work and what it offers on demand: the frame update and the flush, the
// listener, freeing unused engine memory, the statistics, the debug log and the dump.
#include "KVAudioCommon/KVAudioHelpers.h"
#include "KVAudioCommon/KVAudioReportSites.h"
#include "KVAudioCore/CKVAudioCore.h"
#include "KVAudioCore/CKVAudioEmitter.h"
#include "KVAudioCore/CKVAudioEvent.h"
#include "KVAudioCore/CKVAudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace KVAudio
{
namespace
{
// Reports and returns false, so that a failing step can be left in one statement.
bool Fail(KVAudioSite site)
{
    ReportSite(site);
    return false;
}

// Includes room for a terminator, so a log line has at most 511 characters.
constexpr size_t kDebugTextSize = 512;
// Serves three tests: how far a squared length may be from 1, how far two directions may be from a
// right angle, and the shortest frame time that is used for a velocity.
constexpr float kUnitTolerance = 0.0001f;
constexpr float kMemoryHighShare = 0.9f;
constexpr double kBytesPerKB = 1024.0;
constexpr double kBytesPerMB = 1048576.0;

bool GetIsFiniteVector(float x, float y, float z)
{
    return GetIsFinite(x) && GetIsFinite(y) && GetIsFinite(z);
}

// The text given is itself a format, so a percent sign meant for the output has to be doubled.
void DumpLine(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = FormatText(format, args);
    va_end(args);
    ReportSite(KVAudioSite::Core_Dump_Text, ToWide(text).c_str());
}

// Only the name is converted here, so the filter has to arrive in upper case. A filter of STEP
// then finds Footstep_Wood, and an empty one lets each name through.
bool GetIsNameInFilter(const std::string& name, const std::string& upperFilter)
{
    return upperFilter.empty() || ToUpper(name).find(upperFilter) != std::string::npos;
}

// A whole of 0 gives 0 instead of a division by zero. 25 of 200 gives 12.5.
double Percent(uint32_t part, uint32_t whole)
{
    return whole == 0 ? 0.0 : 100.0 * double(part) / double(whole);
}
} // namespace

// ---- the frame ----

bool CKVAudioCore::Update(float deltaTime)
{
    if (!GetIsSetUp())
        return Fail(KVAudioSite::Core_Update_NotSetUp);
    // Zero is allowed, and Flush relies on it.
    if (deltaTime < 0.0f)
    {
        ReportSite(KVAudioSite::Core_Update_NegativeDelta, double(deltaTime));
        return false;
    }
    // The order counts: mixer, listener, events and emitters make their changes first, and the
    // engine's own update then takes them up in the same frame. The peaks come last so that they
    // see the result. A step that fails ends the frame, and the steps after it do not run.
    if (!m_mixer->Update(deltaTime))
        return Fail(KVAudioSite::Core_Update_Mixer);
    CKVAudioVector velocity;
    FigureListenerVelocity(deltaTime, velocity);
    if (!UpdateFMODSystemListenerSettings(velocity))
        return Fail(KVAudioSite::Core_Update_Listener);
    if (!UpdateKVAudioEvents(deltaTime))
        return Fail(KVAudioSite::Core_Update_Events);
    if (!UpdateKVAudioEmitters(deltaTime))
        return Fail(KVAudioSite::Core_Update_Emitters);
    if (!UpdateFMODEventSystem())
        return Fail(KVAudioSite::Core_Update_EventSystem);
    if (!UpdatePeakKVAudioCoreStats())
        return Fail(KVAudioSite::Core_Update_PeakStats);
    return true;
}

bool CKVAudioCore::Flush()
{
    if (!GetIsSetUp())
        return Fail(KVAudioSite::Core_Flush_NotSetUp);
    if (!StopAllKVAudioEmitters(false))
        return Fail(KVAudioSite::Core_Flush_StopEmitters);
    if (!m_mixer->Flush())
        return Fail(KVAudioSite::Core_Flush_Mixer);
    // An update with no time passing hands the stops and the mixer's state to the engine at once.
    // FigureListenerVelocity skips its sampling for a step of 0, so a flush does not disturb the
    // listener's velocity.
    if (!Update(0.0f))
        return Fail(KVAudioSite::Core_Flush_Update);
    return true;
}

bool CKVAudioCore::UpdateKVAudioEvents(float deltaTime)
{
    for (const auto& [guid, event] : m_events)
    {
        // The first event that fails ends the loop, and those after it in the map get no update
        // this frame.
        if (!event->Update(deltaTime))
        {
            ReportSite(KVAudioSite::Core_UpdateKVAudioEvents_Event, ToWide(event->GetName()).c_str());
            return false;
        }
    }
    return true;
}

bool CKVAudioCore::UpdateFMODEventSystem()
{
    const FMOD::Result result = m_eventSystem->update();
    // Logged before the result is tested, so that a failed call shows up in the diagnostics as
    // well.
    LogDiagnostic(KVAudioDiagTag::EventSystemUpdate, {});
    if (result != FMOD::kOk)
    {
        ReportSite(KVAudioSite::Core_UpdateFMODEventSystem_Failed, result);
        return false;
    }
    return true;
}

bool CKVAudioCore::UpdatePeakKVAudioCoreStats()
{
    // All readings are taken before the first peak is touched, so a failed one leaves the peaks as
    // they were.
    uint32_t memoryUsed = 0;
    if (!GetFMODSystemMemoryUsedAmount(memoryUsed))
        return Fail(KVAudioSite::Core_UpdatePeakKVAudioCoreStats_Memory);
    float total = 0.0f, dsp = 0.0f, streaming = 0.0f, update = 0.0f;
    if (!GetFMODSystemCPUUsage(total, dsp, streaming, update))
        return Fail(KVAudioSite::Core_UpdatePeakKVAudioCoreStats_CPU);
    int32_t playing = 0, audible = 0;
    if (!GetNumPlayingFMODChannels(playing, audible))
        return Fail(KVAudioSite::Core_UpdatePeakKVAudioCoreStats_Channels);
    // Each peak is held by itself, so the figures need not come from one frame. Frames with 30
    // percent and 5 voices, then 20 percent and 9 voices, leave peaks of 30 and 9.
    m_peakStats.memoryUsed = std::max(m_peakStats.memoryUsed, memoryUsed);
    m_peakStats.totalCPU = std::max(m_peakStats.totalCPU, total);
    m_peakStats.dspCPU = std::max(m_peakStats.dspCPU, dsp);
    m_peakStats.streamingCPU = std::max(m_peakStats.streamingCPU, streaming);
    m_peakStats.updateCPU = std::max(m_peakStats.updateCPU, update);
    m_peakStats.playingVoices = std::max(m_peakStats.playingVoices, playing);
    m_peakStats.audibleVoices = std::max(m_peakStats.audibleVoices, audible);
    return true;
}

// ---- the listener ----

bool CKVAudioCore::SetKVAudioListenerStance(float positionX, float positionY, float positionZ, float upX,
                                            float upY, float upZ, float forwardX, float forwardY,
                                            float forwardZ)
{
    if (!GetIsSetUp())
        return Fail(KVAudioSite::Core_SetKVAudioListenerStance_NotSetUp);
    // Reports the three components of the refused vector and gives the false that the caller
    // returns.
    auto report = [](KVAudioSite site, float x, float y, float z)
    {
        ReportSite(site, double(x), double(y), double(z));
        return false;
    };
    if (!GetIsFiniteVector(positionX, positionY, positionZ))
        return report(KVAudioSite::Core_SetKVAudioListenerStance_Position, positionX, positionY, positionZ);
    const CKVAudioVector up(upX, upY, upZ);
    // Has to come before the length test: a comparison with NaN is false, so a NaN would pass the
    // test below as a unit vector.
    if (!GetIsFiniteVector(upX, upY, upZ))
        return report(KVAudioSite::Core_SetKVAudioListenerStance_UpInvalid, upX, upY, upZ);
    // Compares the squared length, which saves a square root but doubles a small deviation. A
    // length of 1.00004 gives about 1.00008 and passes, while 1.0001 gives about 1.0002 and is
    // refused.
    if (std::fabs(1.0f - up.Dot(up)) >= kUnitTolerance)
        return report(KVAudioSite::Core_SetKVAudioListenerStance_UpUnit, upX, upY, upZ);
    const CKVAudioVector forward(forwardX, forwardY, forwardZ);
    if (!GetIsFiniteVector(forwardX, forwardY, forwardZ))
        return report(KVAudioSite::Core_SetKVAudioListenerStance_ForwardInvalid, forwardX, forwardY,
                      forwardZ);
    if (std::fabs(1.0f - forward.Dot(forward)) >= kUnitTolerance)
        return report(KVAudioSite::Core_SetKVAudioListenerStance_ForwardUnit, forwardX, forwardY, forwardZ);
    // For unit vectors the dot product is the cosine of the angle between them, so the two may be
    // off a right angle by roughly 0.006 degrees.
    if (std::fabs(up.Dot(forward)) >= kUnitTolerance)
    {
        ReportSite(KVAudioSite::Core_SetKVAudioListenerStance_Orthogonal, double(upX), double(upY),
                   double(upZ), double(forwardX), double(forwardY), double(forwardZ));
        return false;
    }
    // Stored only after all the checks, so a refused stance leaves the old one whole. The engine
    // hears of the new one at the next Update.
    m_listenerPosition.Set(positionX, positionY, positionZ);
    m_listenerUp.Set(upX, upY, upZ);
    m_listenerForward.Set(forwardX, forwardY, forwardZ);
    // The first stance also becomes the starting point for the velocity; otherwise the jump to it
    // would count as movement. Later calls leave the previous position alone, so several stances
    // within one frame are measured from the last sample taken.
    if (!m_listenerPreviousPosition.GetIsValid())
        m_listenerPreviousPosition = m_listenerPosition;
    return true;
}

bool CKVAudioCore::EnableKVAudioListenerDoppler()
{
    if (!GetIsSetUp())
        return Fail(KVAudioSite::Core_EnableKVAudioListenerDoppler_NotSetUp);
    // Just sets the flag, which FigureListenerVelocity reads at the next Update.
    m_flags |= kFlagListenerDoppler;
    return true;
}

bool CKVAudioCore::DisableKVAudioListenerDoppler()
{
    if (!GetIsSetUp())
        return Fail(KVAudioSite::Core_DisableKVAudioListenerDoppler_NotSetUp);
    // The complement is worked out as an int, and the cast brings it back to the eight bits of the
    // flags.
    m_flags &= uint8_t(~kFlagListenerDoppler);
    return true;
}

void CKVAudioCore::FigureListenerVelocity(float deltaTime, CKVAudioVector& velocity)
{
    // Zero is the answer when Doppler is off or no stance has been given yet. The engine then gets
    // a listener that moves without a velocity.
    velocity.Zero();
    if (!m_listenerPreviousPosition.GetIsValid() || (m_flags & kFlagListenerDoppler) == 0)
        return;
    // Guards the division against a step of zero or next to it. Such a step takes no sample and
    // keeps the previous position, so the distance covered counts in the next real frame.
    if (std::fabs(deltaTime) > kUnitTolerance)
    {
        // The newest sample overwrites the oldest in a ring. A move of 0.5 units in 0.02 seconds
        // is stored as 25 units per second.
        m_listenerVelocities[m_listenerVelocityIndex] =
            m_listenerPosition.Subtract(m_listenerPreviousPosition).Divide(deltaTime);
        m_listenerVelocityIndex = (m_listenerVelocityIndex + 1) % kListenerVelocitySamples;
        m_listenerPreviousPosition = m_listenerPosition;
    }
    // The result is the mean of the whole ring, which smooths out uneven frame times and single
    // jumps. A change of speed takes kListenerVelocitySamples sampled frames to show in full.
    for (const CKVAudioVector& sample : m_listenerVelocities)
        velocity.AddAssign(sample);
    velocity.DivideAssign(float(kListenerVelocitySamples));
}

bool CKVAudioCore::UpdateFMODSystemListenerSettings(const CKVAudioVector& velocity)
{
    const FMOD::Vector position{m_listenerPosition.x, m_listenerPosition.y, m_listenerPosition.z};
    const FMOD::Vector engineVelocity{velocity.x, velocity.y, velocity.z};
    const FMOD::Vector forward{m_listenerForward.x, m_listenerForward.y, m_listenerForward.z};
    const FMOD::Vector up{m_listenerUp.x, m_listenerUp.y, m_listenerUp.z};
    // Position, velocity and both directions go over in one call for listener 0. FMOD expects the
    // directions to be of unit length and at right angles, which SetKVAudioListenerStance has
    // checked.
    const FMOD::Result result =
        m_eventSystem->set3DListenerAttributes(0, &position, &engineVelocity, &forward, &up);
    LogDiagnostic(KVAudioDiagTag::Listener3D, {{&position, sizeof position},
                                               {&engineVelocity, sizeof engineVelocity},
                                               {&forward, sizeof forward},
                                               {&up, sizeof up}});
    if (result != FMOD::kOk)
    {
        ReportSite(KVAudioSite::Core_UpdateFMODSystemListenerSettings_Failed, result);
        return false;
    }
    return true;
}

// ---- memory ----

bool CKVAudioCore::GetFMODSystemMemoryUsedAmount(uint32_t& bytes)
{
    int32_t current = 0;
    // The second argument would receive FMOD's own maximum. It is left out, as the core keeps a
    // peak in m_peakStats.
    const FMOD::Result result = FMOD_Memory_GetStats(&current, nullptr);
    if (result != FMOD::kOk)
    {
        ReportSite(KVAudioSite::Core_GetFMODSystemMemoryUsedAmount_Failed, result);
        return false;
    }
    bytes = uint32_t(current);
    return true;
}

bool CKVAudioCore::GetIsFMODMemoryUsageHigh()
{
    uint32_t used = 0;
    // A failed reading counts as not high, so it does not set off any freeing.
    if (!GetFMODSystemMemoryUsedAmount(used))
        return false;
    // Worked out in double, so that large byte counts keep their precision. A pool of 64 MB is
    // high above about 57.6 MB.
    return double(used) > double(kMemoryHighShare) * double(m_memoryPoolSize);
}

void CKVAudioCore::DoomUnusedKVAudioEvents()
{
    for (const auto& [guid, event] : m_events)
    {
        // Only events that are loaded and have no references left are doomed; one with a single
        // instance or manual reference stays.
        if (event->GetIsLoaded() && event->GetReferenceCount() == 0)
        {
            event->Doom();
            // The update follows at once, so the event can act on its doom within this call and
            // before memory is measured again, not in the next frame.
            event->Update(0.0f);
        }
    }
}

bool CKVAudioCore::GetFMODMusicSystemInternal(FMOD::MusicSystem** musicSystem)
{
    *musicSystem = nullptr;
    // The tests run from left to right: no event system, a failed call and a null result all give
    // false. Nothing is reported and no set-up is asked for, which is left to the public method.
    return m_eventSystem && m_eventSystem->getMusicSystem(musicSystem) == FMOD::kOk && *musicSystem;
}

bool CKVAudioCore::GetFMODMusicSystem(FMOD::MusicSystem** musicSystem)
{
    if (!GetIsSetUp())
        return Fail(KVAudioSite::Core_GetFMODMusicSystem_NotSetUp);
    // A null argument gives false before it can be written through.
    return musicSystem && GetFMODMusicSystemInternal(musicSystem);
}

void CKVAudioCore::FreeFMODMusicSystemMemory()
{
    FMOD::MusicSystem* music = nullptr;
    // Having no music system is no error here; there is just nothing to free, and the diagnostic
    // is logged either way.
    if (GetFMODMusicSystemInternal(&music))
        music->freeSoundData(false);
    LogDiagnostic(KVAudioDiagTag::MusicFree, {});
}

bool CKVAudioCore::FreeUnusedFMODMemoryInternal(int32_t* bytesFreed)
{
    // The memory reads only measure the freeing: one that fails must not keep the memory from being freed,
    // it only leaves the figure unknown, given as 0.
    uint32_t before = 0;
    // Without a place for the figure no reading is taken, and the flag is true because nothing is
    // missing.
    const bool readBefore = !bytesFreed || GetFMODSystemMemoryUsedAmount(before);
    DoomUnusedKVAudioEvents();
    FreeFMODMusicSystemMemory();
    if (!bytesFreed)
        return true;
    *bytesFreed = 0;
    uint32_t after = 0;
    // False means only that the figure is unknown; the freeing has been done. The figure is the
    // use before minus the use after, so it comes out negative if the use grew meanwhile: 100
    // before and 150 after give -50.
    if (!readBefore || !GetFMODSystemMemoryUsedAmount(after))
        return false;
    *bytesFreed = int32_t(before - after);
    return true;
}

bool CKVAudioCore::FreeUnusedFMODMemory(int32_t* bytesFreed)
{
    if (!GetIsSetUp())
        return Fail(KVAudioSite::Core_FreeUnusedFMODMemory_NotSetUp);
    int32_t bytes = 0;
    // The result is dropped on purpose: after a failed reading the memory has still been freed,
    // and bytes stays 0. The local is passed even when the caller wants no figure, because the
    // report needs it.
    FreeUnusedFMODMemoryInternal(&bytes);
    // Gives the amount in bytes, KB and MB: 1572864 bytes are reported with 1536 KB and 1.5 MB.
    ReportSite(KVAudioSite::Core_FreeUnusedFMODMemory_BytesFreed, bytes, double(bytes) / kBytesPerKB,
               double(bytes) / kBytesPerMB);
    if (bytesFreed)
        *bytesFreed = bytes;
    return true;
}

bool CKVAudioCore::FreeUnusedFMODMemoryIfNecessary(int32_t* bytesFreed)
{
    if (!GetIsSetUp())
        return Fail(KVAudioSite::Core_FreeUnusedFMODMemoryIfNecessary_NotSetUp);
    if (GetIsFMODMemoryUsageHigh())
        return FreeUnusedFMODMemory(bytesFreed);
    // Below the limit nothing is freed, and the caller gets a 0 instead of an old value.
    if (bytesFreed)
        *bytesFreed = 0;
    return true;
}

// ---- CPU and voices ----

bool CKVAudioCore::GetFMODSystemCPUUsage(float& total, float& dsp, float& streaming, float& update)
{
    float geometry = 0.0f;
    // The engine hands over the total last, whereas this method has it first, so the arguments
    // must not be lined up by position. The geometry share is read and dropped, so the three
    // shares handed out need not add up to the total.
    const FMOD::Result result = m_system->getCPUUsage(&dsp, &streaming, &geometry, &update, &total);
    if (result != FMOD::kOk)
    {
        ReportSite(KVAudioSite::Core_GetFMODSystemCPUUsage_Failed, result);
        return false;
    }
    return true;
}

bool CKVAudioCore::GetNumPlayingFMODChannels(int32_t& playing, int32_t& audible)
{
    playing = 0;
    audible = 0;
    for (int32_t index = 0; index < m_engineChannels; ++index)
    {
        FMOD::Channel* channel = nullptr;
        // A channel that cannot be fetched or asked is passed over and does not fail the count, so
        // this method always returns true.
        if (m_system->getChannel(index, &channel) != FMOD::kOk || !channel)
            continue;
        bool isPlaying = false;
        if (channel->isPlaying(&isPlaying) != FMOD::kOk || !isPlaying)
            continue;
        ++playing;
        // Starts as true so that a failed query does not count as heard. A virtual voice is one
        // FMOD keeps running without output: it adds to playing but not to audible, which is
        // therefore never the larger.
        bool isVirtual = true;
        if (channel->isVirtual(&isVirtual) == FMOD::kOk && !isVirtual)
            ++audible;
    }
    return true;
}

// ---- statistics ----

int32_t CKVAudioCore::GetNumLoadedKVAudioEvents() const
{
    int32_t count = 0;
    for (const auto& [guid, event] : m_events)
        count += event->GetIsLoaded() ? 1 : 0;
    return count;
}

bool CKVAudioCore::GetKVAudioCoreStats(CKVAudioCoreStats& stats)
{
    if (!GetIsSetUp())
        return Fail(KVAudioSite::Core_GetKVAudioCoreStats_NotSetUp);
    // The readings go straight into the caller's object, so after a failure it can hold some new
    // figures and some old ones.
    if (!GetFMODSystemMemoryUsedAmount(stats.memoryUsed))
        return Fail(KVAudioSite::Core_GetKVAudioCoreStats_Memory);
    if (!GetFMODSystemCPUUsage(stats.totalCPU, stats.dspCPU, stats.streamingCPU, stats.updateCPU))
        return Fail(KVAudioSite::Core_GetKVAudioCoreStats_CPU);
    if (!GetNumPlayingFMODChannels(stats.playingVoices, stats.audibleVoices))
        return Fail(KVAudioSite::Core_GetKVAudioCoreStats_Channels);
    stats.memoryPoolSize = m_memoryPoolSize;
    stats.listenerPositionX = m_listenerPosition.x;
    stats.listenerPositionY = m_listenerPosition.y;
    stats.listenerPositionZ = m_listenerPosition.z;
    stats.listenerUpX = m_listenerUp.x;
    stats.listenerUpY = m_listenerUp.y;
    stats.listenerUpZ = m_listenerUp.z;
    stats.listenerForwardX = m_listenerForward.x;
    stats.listenerForwardY = m_listenerForward.y;
    stats.listenerForwardZ = m_listenerForward.z;
    stats.numEvents = int32_t(m_events.size());
    stats.numLoadedEvents = GetNumLoadedKVAudioEvents();
    // Counts emitters in use and doomed ones together, while the playing figures below keep them
    // apart. Ten in use and two doomed give 12.
    stats.numEmitters = int32_t(m_emitters.size() + m_doomedEmitters.size());
    stats.numPlayingEmitters = GetNumPlayingKVAudioEmitters(m_emitters);
    stats.numPlayingDoomedEmitters = GetNumPlayingKVAudioEmitters(m_doomedEmitters);
    return true;
}

bool CKVAudioCore::GetPeakKVAudioCoreStats(CKVAudioCorePeakStats& stats)
{
    if (!GetIsSetUp())
        return Fail(KVAudioSite::Core_GetPeakKVAudioCoreStats_NotSetUp);
    // Copies the peaks as the last Update left them; nothing is measured here.
    stats.Assign(m_peakStats);
    return true;
}

bool CKVAudioCore::GetKVAudioEventInstances3DStats(const std::string& nameFilter,
                                                   std::vector<CKVAudioEventInstance3DStats>& stats)
{
    if (!GetIsSetUp())
        return Fail(KVAudioSite::Core_GetKVAudioEventInstances3DStats_NotSetUp);
    // Converted once here, as GetIsNameInFilter does not convert the filter itself.
    const std::string filter = ToUpper(nameFilter);
    for (const auto& [guid, event] : m_events)
    {
        // An event without instances cannot be playing on an emitter, so the walk through both
        // registries is spared.
        if (!GetIsNameInFilter(event->GetName(), filter) || event->GetInstanceReferences() == 0)
            continue;
        // Doomed emitters are searched too, because they may still be sounding.
        for (const KVAudioEmitterRegistry* registry : {&m_emitters, &m_doomedEmitters})
        {
            for (const auto& [emitterID, emitter] : *registry)
            {
                bool playing = false;
                CKVAudioVector position;
                float minimum = 0.0f;
                float maximum = 0.0f;
                // The tests run from left to right and fill the locals as they go. A failed query
                // skips this emitter and does not fail the call, and an event whose maximum
                // distance is 0 has no range to show.
                if (!emitter->GetIsPlaying(event.get(), true, playing, nullptr) || !playing ||
                    !emitter->GetPosition(position) || !event->GetMinMaxDistance(minimum, maximum) ||
                    GetIsNearlyEqual(maximum, 0.0f))
                    continue;
                // Adds to the caller's vector without clearing it first. There is one entry for
                // each pair of event and emitter, however many instances that emitter plays.
                stats.emplace_back(position.x, position.y, position.z, minimum, maximum);
            }
        }
    }
    return true;
}

// ---- the debug log ----

bool CKVAudioCore::ToggleDebugLogging(const std::string& nameFilter)
{
    if (!GetIsSetUp())
        return Fail(KVAudioSite::Core_ToggleDebugLogging_NotSetUp);
    // One call both starts and stops the log. The filter counts only when starting; on a stop the
    // argument is ignored.
    if (m_flags & kFlagDebugLogging)
    {
        // Written while the flag is still set, because DebugLog drops its text once the flag is
        // off.
        DebugLog("%s", "==================== KVAUDIO DEBUG LOGGING END ====================");
        m_flags &= uint8_t(~kFlagDebugLogging);
    }
    else
    {
        // Set before the opening line for the same reason, or that line would be lost.
        m_flags |= kFlagDebugLogging;
        m_debugLogFilter = ToUpper(nameFilter);
        DebugLog("%s", "==================== KVAUDIO DEBUG LOGGING BEGIN ====================");
    }
    return true;
}

bool CKVAudioCore::DebugLog(const char* format, ...)
{
    if (!GetIsSetUp())
        return Fail(KVAudioSite::Core_DebugLog_NotSetUp);
    // Logging that is off is no failure, and the test comes before the formatting so that an
    // unused log line costs little. The name filter is not applied here but in
    // DebugLogKVAudioEvent.
    if ((m_flags & kFlagDebugLogging) == 0 || !format)
        return true;
    va_list args;
    va_start(args, format);
    const std::string text = FormatText(format, args);
    va_end(args);
    ReportSite(KVAudioSite::Core_DebugLog_Line, u"KVAudioDebugLog", u":  ", ToWide(text).c_str());
    return true;
}

bool CKVAudioCore::DebugLogKVAudioEvent(const CKVAudioEvent& event, const char* format, ...)
{
    if (!GetIsSetUp())
        return Fail(KVAudioSite::Core_DebugLogKVAudioEvent_NotSetUp);
    // An event that the filter leaves out returns true as well, so a caller cannot tell from the
    // result whether a line was written.
    if ((m_flags & kFlagDebugLogging) == 0 || !format ||
        !GetIsNameInFilter(event.GetName(), m_debugLogFilter))
        return true;
    va_list args;
    va_start(args, format);
    const std::string text = FormatText(format, args);
    va_end(args);
    std::string line = event.GetName() + ":  " + text;
    // The limit covers the whole line, name included. A name of 40 characters and the three of the
    // separator leave 468 for the text.
    if (line.size() > kDebugTextSize - 1)
        line.resize(kDebugTextSize - 1);
    // The finished line goes in as an argument and not as the format, so a percent sign in an
    // event name or text is not read as a placeholder.
    return DebugLog("%s", line.c_str());
}

// ---- the dump ----

bool CKVAudioCore::Dump()
{
    if (!GetIsSetUp())
        return Fail(KVAudioSite::Core_Dump_NotSetUp);
    DumpLine("======================================== KVAUDIO CORE DUMP BEGIN "
             "========================================");
    DumpKVAudioEmitters();
    DumpKVAudioEvents();
    DumpKVAudioCoreStats();
    DumpLine("======================================== KVAUDIO CORE DUMP END "
             "========================================");
    return true;
}

void CKVAudioCore::DumpKVAudioEmitters()
{
    DumpLine("========== KVAUDIOEMITTERS =====");
    // Counts only the emitters in use, unlike numEmitters in the statistics, which adds the doomed
    // ones.
    DumpLine("Total KVAudioEmitters:          %i", int32_t(m_emitters.size()));
    DumpLine("Total KVAudioEmitters playing:  %i", GetNumPlayingKVAudioEmitters(m_emitters));
    DumpLine("Total doomed KVAudioEmitters playing:  %i", GetNumPlayingKVAudioEmitters(m_doomedEmitters));
}

void CKVAudioCore::DumpKVAudioEvents()
{
    DumpLine("========== KVAUDIOEVENTS ===============");
    for (const auto& [guid, event] : m_events)
    {
        // Unloaded events get no line of their own but still count in the total at the end.
        if (event->GetIsUnloaded())
            continue;
        const char* state = event->GetIsLoading() ? "LOADING" : event->GetIsLoaded() ? "LOADED" : "UNKNOWN!";
        int32_t playing = 0;
        int32_t audible = 0;
        int32_t doomedPlaying = 0;
        int32_t doomedAudible = 0;
        // Without instances the four counts stay 0, which is right and saves two walks through the
        // emitters.
        if (event->GetInstanceReferences() > 0)
        {
            CountKVAudioEmittersPlaying(m_emitters, *event, playing, audible);
            CountKVAudioEmittersPlaying(m_doomedEmitters, *event, doomedPlaying, doomedAudible);
        }
        DumpLine("     %s (%s) [%.1f KB]:  Reference count %i (%i instance(s) + %i manual(s)), playing on %i "
                 "KVAudioEmitter(s) (%i audible) and %i doomed KVAudioEmitters (%i audible)",
                 event->GetName().c_str(), state, double(event->GetMemoryUsed()) / kBytesPerKB,
                 event->GetReferenceCount(), event->GetInstanceReferences(), event->GetManualReferences(),
                 playing, audible, doomedPlaying, doomedAudible);
    }
    DumpLine("========== KVAUDIOEVENT SUMMARY ========");
    DumpLine("Total KVAudioEvents:           %i", int32_t(m_events.size()));
    DumpLine("Total KVAudioEvents loaded:    %i", GetNumLoadedKVAudioEvents());
}

void CKVAudioCore::DumpKVAudioCoreStats()
{
    CKVAudioCoreStats current;
    GetKVAudioCoreStats(current);
    // Peaks change only in Update, so a current figure measured for this dump can be above the
    // peak printed beside it.
    const CKVAudioCorePeakStats& peak = m_peakStats;
    DumpLine("========== CPU =========================");
    DumpLine("      FMOD CPU used (DSP):        %.1f percent, peak %.1f percent", double(current.dspCPU),
             double(peak.dspCPU));
    DumpLine("      FMOD CPU used (Streaming):  %.1f percent, peak %.1f percent",
             double(current.streamingCPU), double(peak.streamingCPU));
    DumpLine("      FMOD CPU used (Update):     %.1f percent, peak %.1f percent", double(current.updateCPU),
             double(peak.updateCPU));
    DumpLine("TOTAL FMOD CPU used:              %.1f percent, peak %.1f percent", double(current.totalCPU),
             double(peak.totalCPU));
    DumpLine("========== LISTENER ====================");
    DumpLine("Listener position:                (%.1f, %.1f, %.1f)", double(m_listenerPosition.x),
             double(m_listenerPosition.y), double(m_listenerPosition.z));
    DumpLine("Listener up:                      (%.1f, %.1f, %.1f)", double(m_listenerUp.x),
             double(m_listenerUp.y), double(m_listenerUp.z));
    DumpLine("Listener forward:                 (%.1f, %.1f, %.1f)", double(m_listenerForward.x),
             double(m_listenerForward.y), double(m_listenerForward.z));
    DumpLine("========== VOICES ======================");
    DumpLine("Total playing voices:         %i, peak %i", current.playingVoices, peak.playingVoices);
    DumpLine("Total playing voices output:  %i, peak %i", current.audibleVoices, peak.audibleVoices);
    DumpLine("========== MEMORY ======================");
    const double usedMB = double(current.memoryUsed) / kBytesPerMB;
    const double peakMB = double(peak.memoryUsed) / kBytesPerMB;
    // Without a pool there is nothing to take a share of, so only the amounts are printed and the
    // dump ends here.
    if (m_memoryPoolSize == 0)
    {
        DumpLine("Total FMOD memory used:         %.2f MB, peak %.2f MB", usedMB, peakMB);
        return;
    }
    DumpLine("Total FMOD memory pool:         %.2f MB", double(m_memoryPoolSize) / kBytesPerMB);
    DumpLine("Total FMOD memory used:         %.2f MB (%.1f percent), peak %.2f MB (%.1f percent)", usedMB,
             Percent(current.memoryUsed, m_memoryPoolSize), peakMB,
             Percent(peak.memoryUsed, m_memoryPoolSize));
    // Use above the pool size counts as nothing free. A plain unsigned subtraction would wrap
    // round to a huge number, such as for 104 MB used in a pool of 100 MB.
    const uint32_t freeBytes =
        m_memoryPoolSize > current.memoryUsed ? m_memoryPoolSize - current.memoryUsed : 0;
    DumpLine("Total FMOD memory free:         %.2f MB (%.1f percent)", double(freeBytes) / kBytesPerMB,
             Percent(freeBytes, m_memoryPoolSize));
}
} // namespace KVAudio
