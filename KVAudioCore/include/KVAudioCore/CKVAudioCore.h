#pragma once

#include "KVAudioCommon/KVAudioDiagnosticLogger.h"
#include "KVAudioCommon/KVAudioReporter.h"
#include "KVAudioCommon/KVAudioVector.h"
#include "KVAudioCore/CKVAudioCoreStats.h"
#include "KVAudioCore/CKVAudioEvent.h"
#include "KVAudioCore/KVAudioCallback.h"
#include "KVAudioCore/KVAudioCoreOptions.h"
#include "kynutil/Guid.h"
#include "platform/audio/AudioEngine.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace KVAudio
{
class CKVAudioEmitter;
class CKVAudioEvent;
class CKVAudioFile;
class CKVAudioMetaEvent;
class CKVAudioMetaEventSet;
class CKVAudioMixer;
class CKVAudioMetaEventSetMapping;
class CKVAudioMixerStats;
class KVAudioMixerPresetData;
class KVAudioMixerProgramData;
enum KVAudioMixerDSPEffectType : uint32_t;

// The centre of the audio library: the one process-wide object that sets the audio engine up from the
// options, owns its event system, the registries of events, emitters, categories and meta events, the mixer,
// the diagnostic logger and the listener, and through which every user of the library plays sounds. What is
// made is the platform's CKVAudioCorePC. Every public operation but GetVersion, SetUp and ShutDown fails with
// its own "Not set up!" report while the core is not set up.
class CKVAudioCore
{
public:
    static constexpr uint8_t kFlagSetUp = 0x01;
    static constexpr uint8_t kFlagListenerDoppler = 0x02;
    static constexpr uint8_t kFlagDebugLogging = 0x04;

    static constexpr int32_t kVersion = 57;
    static constexpr uint32_t kFMODVersion = 0x00042605;
    static constexpr uint32_t kMinimumPoolSize = 1048576;
    static constexpr uint32_t kMaximumPoolSize = 67108864;
    static constexpr uint32_t kPoolGranularity = 512;
    static constexpr uint32_t kListenerVelocitySamples = 8;

    // The emitter and doomed-emitter registries have this shape; an emitter is in at most one of them.
    using KVAudioEmitterRegistry = std::map<uint32_t, std::unique_ptr<CKVAudioEmitter>>;

    // Sets the reporter up with the debugger-output callback and makes the core; false when it exists.
    static bool CreateInstance();
    static CKVAudioCore* GetInstance();
    // Shuts the core down and deletes it (when there is one), then the reporter.
    static void DestroyInstance();

    bool GetIsSetUp() const { return (m_flags & kFlagSetUp) != 0; }

    virtual int32_t GetVersion();
    virtual bool SetUp(const KVAudioCoreOptions& options);
    virtual void ShutDown();
    virtual bool Update(float deltaTime);
    virtual bool Flush();
    virtual bool GetFMODMusicSystem(FMOD::MusicSystem** musicSystem);
    virtual bool StopAllKVAudioEmitters(bool allowNativeFadeOut);
    virtual bool FreeUnusedFMODMemory(int32_t* bytesFreed);
    virtual bool FreeUnusedFMODMemoryIfNecessary(int32_t* bytesFreed);
    virtual bool SetKVAudioListenerStance(float positionX, float positionY, float positionZ, float upX,
                                          float upY, float upZ, float forwardX, float forwardY,
                                          float forwardZ);
    virtual bool EnableKVAudioListenerDoppler();
    virtual bool DisableKVAudioListenerDoppler();
    virtual bool CaptureKVAudioEvent(const Guid& eventGuid);
    virtual bool ReleaseKVAudioEvent(const Guid& eventGuid);
    virtual bool CaptureKVAudioEventsInFMODEventGroup(const std::string& groupFullName);
    virtual bool ReleaseKVAudioEventsInFMODEventGroup(const std::string& groupFullName);
    virtual bool GetKVAudioEventIsLooping(const Guid& eventGuid, bool& looping);
    virtual bool SetUpKVAudioEmitter(uint32_t& emitterID);
    virtual bool ShutDownKVAudioEmitter(uint32_t emitterID, bool allowPlaybackToFinish,
                                        bool allowNativeFadeOut);
    virtual bool MetaifyKVAudioEmitter(uint32_t emitterID, const std::string& metaEventSetName);
    virtual bool UnMetaifyKVAudioEmitter(uint32_t emitterID, const std::string& metaEventSetName);
    virtual bool SetKVAudioEmitterPosition(uint32_t emitterID, float x, float y, float z);
    virtual bool GetKVAudioEmitterPosition(uint32_t emitterID, float& x, float& y, float& z);
    virtual bool SetKVAudioEmitterParameter(uint32_t emitterID, const std::string& parameterName,
                                            float value);
    virtual bool GetKVAudioEmitterParameter(uint32_t emitterID, const std::string& parameterName,
                                            float& value);
    virtual bool MuteKVAudioEmitter(uint32_t emitterID);
    virtual bool UnmuteKVAudioEmitter(uint32_t emitterID);
    virtual bool PlayKVAudioEmitter(uint32_t emitterID, const std::string& metaEventName,
                                    KVAudioEventInstanceCallback callback, uint64_t callbackTarget,
                                    int64_t callbackData);
    virtual bool PlayKVAudioEmitter(uint32_t emitterID, const Guid& eventGuid,
                                    KVAudioEventInstanceCallback callback, uint64_t callbackTarget,
                                    int64_t callbackData);
    virtual bool StopKVAudioEmitter(uint32_t emitterID, const std::string& metaEventName,
                                    bool allowNativeFadeOut);
    virtual bool StopKVAudioEmitter(uint32_t emitterID, const Guid& eventGuid, bool allowNativeFadeOut);
    virtual bool StopKVAudioEmitterAll(uint32_t emitterID, bool allowNativeFadeOut);
    virtual bool StopKVAudioEmitterAllLooping(uint32_t emitterID, bool allowNativeFadeOut);
    virtual bool GetIsKVAudioEmitterPlaying(uint32_t emitterID, const std::string& metaEventName,
                                            bool includePrePlaying, bool& playing);
    virtual bool GetIsKVAudioEmitterPlaying(uint32_t emitterID, const Guid& eventGuid, bool includePrePlaying,
                                            bool& playing);
    virtual bool GetIsKVAudioEmitterPlayingAnything(uint32_t emitterID, bool includePrePlaying,
                                                    bool& playing);
    virtual bool MuteKVAudioMixerCategory(const std::string& categoryName);
    virtual bool UnmuteKVAudioMixerCategory(const std::string& categoryName);
    virtual bool GetKVAudioMixerCategoryVolumeFactor(const std::string& categoryName, float& factor);
    virtual bool SetKVAudioMixerCategoryVolumeFactor(const std::string& categoryName, float factor);
    virtual bool ActivateKVAudioMixerProgram(const std::string& programName);
    virtual bool ActivateKVAudioMixerProgram(uint32_t programID);
    virtual bool DeactivateKVAudioMixerProgram(const std::string& programName, bool force);
    virtual bool DeactivateKVAudioMixerProgram(uint32_t programID, bool force);
    virtual bool GetKVAudioMixerStats(CKVAudioMixerStats& stats);
    virtual bool ToggleDebugLogging(const std::string& nameFilter);
    virtual bool DebugLog(const char* format, ...);
    virtual bool DebugLogKVAudioEvent(const CKVAudioEvent& event, const char* format, ...);
    virtual bool Dump();
    virtual bool GetKVAudioCoreStats(CKVAudioCoreStats& stats);
    virtual bool GetPeakKVAudioCoreStats(CKVAudioCorePeakStats& stats);
    virtual bool GetKVAudioEventInstances3DStats(const std::string& nameFilter,
                                                 std::vector<CKVAudioEventInstance3DStats>& stats);
    virtual bool GetKVAudioEventName(const Guid& eventGuid, std::string& name);
    virtual bool GetFMODEventGroupNames(std::vector<std::string>& names);
    virtual bool GetKVAudioEventsInFMODEventGroup(const std::string& groupFullName, std::vector<Guid>& guids);
    virtual bool GetFMODEventCategoryNames(std::vector<std::string>& names);
    virtual bool SaveKVAudioMetaEventDataFile();
    virtual bool AddKVAudioMetaEvent(const std::string& name);
    virtual bool RemoveKVAudioMetaEvent(const std::string& name);
    virtual bool GetKVAudioMetaEventExists(const std::string& name, bool& exists);
    virtual bool AddKVAudioMetaEventSet(const std::string& name);
    virtual bool RemoveKVAudioMetaEventSet(const std::string& name);
    virtual bool SetKVAudioMetaEventSetMapping(const std::string& setName, const std::string& metaEventName,
                                               const Guid& eventGuid);
    virtual bool RemoveKVAudioMetaEventSetMapping(const std::string& setName,
                                                  const std::string& metaEventName);
    virtual bool GetKVAudioMetaEventNames(std::vector<std::string>& names);
    virtual bool GetKVAudioMetaEventSetNames(std::vector<std::string>& names);
    virtual bool GetKVAudioMetaEventSetMappings(const std::string& setName,
                                                std::vector<CKVAudioMetaEventSetMapping>& mappings);
    virtual bool GetIsKVAudioEmitterMetaified(uint32_t emitterID, const std::string& setName,
                                              bool& metaified);
    virtual bool GetOrphanedKVAudioMixerCategoryNames(std::vector<std::string>& names);
    virtual bool UnorphanKVAudioMixerCategory(const std::string& categoryName, const std::string& newName);
    virtual bool SaveKVAudioMixerDataFile();
    virtual bool AddKVAudioMixerProgram(const KVAudioMixerProgramData& data);
    virtual bool AddKVAudioMixerCategory(const std::string& categoryName);
    virtual bool AddKVAudioMixerDSPEffect(const std::string& categoryName, KVAudioMixerDSPEffectType type);
    virtual bool AddKVAudioMixerPreset(const std::string& categoryName, const KVAudioMixerPresetData& data);
    virtual bool GetKVAudioMixerProgramNames(std::vector<std::string>& names);
    virtual bool GetKVAudioMixerProgramData(const std::string& programName, KVAudioMixerProgramData& data);
    virtual bool SetKVAudioMixerProgramData(const std::string& programName,
                                            const KVAudioMixerProgramData& data);
    virtual bool GetKVAudioMixerProgramIsActive(const std::string& programName, bool& active);
    virtual bool GetKVAudioMixerCategoryNames(std::vector<std::string>& names);
    virtual bool GetKVAudioMixerCategoryOwnedKVAudioMixerDSPEffectTypes(const std::string& categoryName,
                                                                        uint32_t& typeMask);
    virtual bool GetKVAudioMixerDSPEffectSubscribedKVAudioMixerProgramNames(const std::string& categoryName,
                                                                            KVAudioMixerDSPEffectType type,
                                                                            std::vector<std::string>& names);
    virtual bool GetKVAudioMixerPresetData(const std::string& categoryName, KVAudioMixerDSPEffectType type,
                                           const std::string& programName, KVAudioMixerPresetData& data);
    virtual bool SetKVAudioMixerPresetData(const std::string& categoryName, KVAudioMixerDSPEffectType type,
                                           const std::string& programName,
                                           const KVAudioMixerPresetData& data);

    virtual ~CKVAudioCore();

    // What the set-up reached, for the library's own classes and for tests.
    FMOD::System* GetFMODSystem() const { return m_system; }
    FMOD::EventSystem* GetFMODEventSystem() const { return m_eventSystem; }
    int32_t GetEngineChannelCount() const { return m_engineChannels; }
    uint32_t GetMemoryPoolSize() const { return m_memoryPoolSize; }
    CKVAudioDiagnosticLogger* GetDiagnosticLogger() const { return m_diagnosticLogger.get(); }
    const std::string& GetMediaPath() const { return m_mediaPath; }
    // The event registry by GUID, in GUID order.
    const std::map<Guid, std::unique_ptr<CKVAudioEvent>>& GetKVAudioEvents() const { return m_events; }
    // The emitter registry by ID, in ID order (doomed emitters are not in it).
    const KVAudioEmitterRegistry& GetKVAudioEmitters() const { return m_emitters; }
    const KVAudioEmitterRegistry& GetDoomedKVAudioEmitters() const { return m_doomedEmitters; }
    // The sleeper of the events' and emitters' shut-down waits (the process's own unless set; not owned); set
    // before SetUp.
    void SetSleeper(SystemSleeper* sleeper) { m_sleeper = sleeper; }
    // Finds a registered event (also for the library's own classes); null when there is none.
    CKVAudioEvent* FindKVAudioEvent(const Guid& eventGuid) { return GetKVAudioEvent(eventGuid); }
    // The engine event category of a full name ("master/sfx"), for the mixer's categories; null when none.
    FMOD::EventCategory* FindFMODEventCategory(const std::string& fullName)
    {
        return GetFMODEventCategory(fullName);
    }
    // Finds a registered meta event by name (also for the sets' loader); null when there is none.
    CKVAudioMetaEvent* FindKVAudioMetaEvent(const std::string& name) { return GetKVAudioMetaEvent(name); }
    // The mixer, made at set-up; null before.
    CKVAudioMixer* GetKVAudioMixer() const { return m_mixer.get(); }

protected:
    CKVAudioCore();

    virtual bool AllocateFMODMemoryPool(uint32_t size);
    virtual void FreeFMODMemoryPool();
    virtual bool InitializeFMODMemoryPool(const KVAudioCoreOptions& options, void* block, uint32_t size);
    virtual bool CreateFMODMemoryPool(const KVAudioCoreOptions& options);
    virtual bool GetFMODSystemMemoryUsedAmount(uint32_t& bytes);
    virtual bool GetIsFMODMemoryUsageHigh();
    virtual bool CreateFMODSystem();
    virtual bool VerifyFMODSystemVersion();
    virtual bool ConfigureFMODSystem(const KVAudioCoreOptions& options);
    virtual bool InitFMODSystem(const KVAudioCoreOptions& options);
    virtual bool SetFMODSystemMediaPath(const KVAudioCoreOptions& options);
    virtual bool SetFMODSystem3DSettings(const KVAudioCoreOptions& options);
    virtual bool RegisterFMODEventCategories();
    virtual void UnregisterFMODEventCategories();
    virtual bool UpdateFMODSystemListenerSettings(const CKVAudioVector& velocity);
    virtual void FigureListenerVelocity(float deltaTime, CKVAudioVector& velocity);
    virtual bool GetFMODSystemCPUUsage(float& total, float& dsp, float& streaming, float& update);
    virtual bool GetNumPlayingFMODChannels(int32_t& playing, int32_t& audible);
    virtual bool SetUpFMOD(const KVAudioCoreOptions& options);
    virtual void ShutDownFMOD();
    virtual bool GetFMODMusicSystemInternal(FMOD::MusicSystem** musicSystem);
    virtual CKVAudioEvent* CreateKVAudioEvent();
    virtual CKVAudioEmitter* CreateKVAudioEmitter();
    virtual CKVAudioMetaEvent* CreateKVAudioMetaEvent();
    virtual CKVAudioMetaEventSet* CreateKVAudioMetaEventSet();
    virtual CKVAudioMixer* CreateKVAudioMixer();
    virtual CKVAudioFile* CreateKVAudioFile();
    virtual void DestroyKVAudioFile(CKVAudioFile* file);
    virtual bool SetUpAndRegisterKVAudioEventForFMODEvent(const std::string& eventFullName,
                                                          const std::string& groupFullName);
    virtual bool GetFMODEventAndFMODEventGroupFullNames(FMOD::EventProject* project, int32_t index,
                                                        std::string& eventFullName,
                                                        std::string& groupFullName);
    virtual bool GetNumFMODEventsInFMODProject(FMOD::EventProject* project, int32_t& count);
    virtual bool LoadFMODProject(const std::string& fileName, FMOD::EventProject** project);
    virtual bool RegisterFMODProject(FMOD::EventProject* project);
    virtual bool SetUpAndRegisterKVAudioEventsFromFMODEventFile(const std::string& fileName);
    virtual bool SetUpAndRegisterKVAudioEvents(const KVAudioCoreOptions& options);
    virtual void ShutDownAndUnregisterKVAudioEvents();
    virtual bool SetUpAndRegisterKVAudioMetaEvents(CKVAudioFile& file, uint32_t version);
    virtual bool SetUpAndRegisterKVAudioMetaEventSets(CKVAudioFile& file, uint32_t version);
    virtual bool SetUpAndRegisterKVAudioMetaEventsAndKVAudioMetaEventSets(const KVAudioCoreOptions& options);
    virtual void ShutDownAndUnregisterKVAudioMetaEventsAndKVAudioMetaEventSets();
    virtual bool RegisterKVAudioMetaEvent(CKVAudioMetaEvent* metaEvent);
    virtual bool RegisterKVAudioMetaEventSet(CKVAudioMetaEventSet* metaEventSet);
    virtual bool SaveKVAudioMetaEventDataFileKVAudioMetaEvents(CKVAudioFile& file);
    virtual bool SaveKVAudioMetaEventDataFileKVAudioMetaEventSets(CKVAudioFile& file);
    virtual void DoomUnusedKVAudioEvents();
    virtual void FreeFMODMusicSystemMemory();
    virtual bool FreeUnusedFMODMemoryInternal(int32_t* bytesFreed);
    virtual bool SetUpAndRegisterKVAudioEmitter(uint32_t& emitterID);
    // Hands the emitter out of the registry to the caller.
    virtual bool UnregisterKVAudioEmitter(KVAudioEmitterRegistry& registry, uint32_t emitterID,
                                          std::unique_ptr<CKVAudioEmitter>& emitter);
    virtual bool ShutDownAndUnregisterKVAudioEmitter(KVAudioEmitterRegistry& registry, uint32_t emitterID);
    virtual void ShutDownAndUnregisterKVAudioEmitters(KVAudioEmitterRegistry& registry);
    virtual bool SetUpFMODDiagnosticLogger(const KVAudioCoreOptions& options);
    virtual void ShutDownFMODDiagnosticLogger();
    virtual bool UpdatePeakKVAudioCoreStats();
    virtual bool DoomKVAudioEmitter(uint32_t emitterID);
    virtual bool UpdateKVAudioEvents(float deltaTime);
    virtual bool UpdateKVAudioEmitters(float deltaTime);
    virtual bool UpdateFMODEventSystem();
    virtual CKVAudioEvent* GetKVAudioEvent(const Guid& eventGuid);
    virtual CKVAudioEmitter* GetKVAudioEmitter(uint32_t emitterID);
    virtual FMOD::EventCategory* GetFMODEventCategory(const std::string& fullName);
    virtual CKVAudioMetaEvent* GetKVAudioMetaEvent(const std::string& name);
    virtual CKVAudioMetaEventSet* GetKVAudioMetaEventSet(const std::string& name);

    // Steps of the statistics, the dump and the registry, which no platform changes.
    int32_t GetNumLoadedKVAudioEvents() const;
    // Emitters of the registry for which GetIsPlayingAnything, pre-playing not included, says true.
    int32_t GetNumPlayingKVAudioEmitters(const KVAudioEmitterRegistry& registry) const;
    // How many emitters of the registry play the event (pre-playing not included), and how many of those
    // are heard.
    void CountKVAudioEmittersPlaying(const KVAudioEmitterRegistry& registry, const CKVAudioEvent& event,
                                     int32_t& playing, int32_t& audible) const;
    // Shuts an emitter that left its registry down and deletes it; one inside a walk over its own instances
    // (a callback of its own ended it) is kept until the walk is over.
    void EndKVAudioEmitter(std::unique_ptr<CKVAudioEmitter> emitter);
    // Ends the emitters kept by EndKVAudioEmitter whose walks are over.
    void EndDeferredKVAudioEmitters();
    void DumpKVAudioEmitters();
    void DumpKVAudioEvents();
    void DumpKVAudioCoreStats();
    bool GetFMODEventFullName(FMOD::Event* event, std::string& name);
    bool GetFMODEventGroupFullName(FMOD::EventGroup* group, std::string& name);
    bool SetUpAndRegisterKVAudioEventsForFMODProject(FMOD::EventProject* project);

    FMOD::System* m_system = nullptr;
    FMOD::EventSystem* m_eventSystem = nullptr;
    int32_t m_engineChannels = 0;
    CKVAudioVector m_listenerPosition;
    CKVAudioVector m_listenerPreviousPosition;
    CKVAudioVector m_listenerUp{0.0f, 1.0f, 0.0f};
    CKVAudioVector m_listenerForward{0.0f, 0.0f, 1.0f};
    uint32_t m_listenerVelocityIndex = 0;
    // The registries of events, emitters, meta events and the mixer are their own classes' and join here
    // with them; the category registry holds the engine's handles, which the engine owns.
    std::map<std::string, FMOD::EventCategory*> m_categories;
    std::unique_ptr<CKVAudioMixer> m_mixer;
    std::string m_mediaPath;
    std::unique_ptr<CKVAudioDiagnosticLogger> m_diagnosticLogger;
    uint8_t m_flags = 0;
    uint32_t m_memoryPoolSize = 0;
    std::unique_ptr<uint8_t[]> m_memoryPoolBlock;
    int32_t m_projectKey = 0;
    ReportCallback m_previousReportCallback = nullptr;
    std::string m_debugLogFilter;
    CKVAudioCorePeakStats m_peakStats;
    std::vector<FMOD::EventProject*> m_projects;
    CKVAudioVector m_listenerVelocities[kListenerVelocitySamples];
    std::map<Guid, std::unique_ptr<CKVAudioEvent>> m_events;
    // Group full name to its events, in registration order within a group.
    std::multimap<std::string, CKVAudioEvent*> m_eventGroups;
    SystemSleeper* m_sleeper = nullptr;
    // The meta events and their sets by name, in byte order of the names.
    std::map<std::string, std::unique_ptr<CKVAudioMetaEvent>> m_metaEvents;
    std::map<std::string, std::unique_ptr<CKVAudioMetaEventSet>> m_metaEventSets;
    KVAudioEmitterRegistry m_emitters;
    KVAudioEmitterRegistry m_doomedEmitters;
    std::vector<std::unique_ptr<CKVAudioEmitter>> m_endingEmitters;

    // One group of diagnostic records, when there is a logger.
    void LogDiagnostic(KVAudioDiagTag tag, std::initializer_list<KVAudioDiagRecord> records);
    // The event system's initialisation with the options' channel count (kept as the engine channel count)
    // and init flags, and its three "EVSYSINI" records; the engine's result.
    FMOD::Result InitFMODEventSystem(const KVAudioCoreOptions& options);

private:
    bool RegisterFMODEventCategoryAndChildren(const std::string& prefix, FMOD::EventCategory* category);
};
} // namespace KVAudio
