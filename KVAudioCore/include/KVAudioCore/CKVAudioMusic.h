#pragma once

#include "KVAudioCommon/KVAudioReportSites.h"
#include "KVAudioCore/CKVAudioMusicStats.h"
#include "platform/audio/AudioEngine.h"

#include <cstdarg>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace KVAudio
{
class CKVAudioMusicCue;
class CKVAudioMusicParameter;

// The process-wide adaptive music beside the audio core: every cue and parameter of the engine's music
// system, by id and by name, activated by any number of users (counted, with an optional boredom time),
// flashed and set. It sets up only over a set-up core. Every public operation but GetVersion, SetUp and
// ShutDown fails with its own "Not set up!" report while it is not set up.
class CKVAudioMusic
{
public:
    static constexpr uint8_t kFlagSetUp = 0x01;
    static constexpr uint8_t kFlagDebugLogging = 0x02;
    static constexpr int32_t kVersion = 10;

    // False when the music exists already.
    static bool CreateInstance();
    static CKVAudioMusic* GetInstance();
    // Shuts the music down and deletes it, when there is one.
    static void DestroyInstance();

    bool GetIsSetUp() const { return (m_flags & kFlagSetUp) != 0; }

    virtual int32_t GetVersion();
    virtual bool SetUp();
    virtual void ShutDown();
    virtual bool Update(float deltaTime);
    // Every cue ended and the engine's music reset; the cues stay registered.
    virtual bool Flush();
    virtual bool ActivateKVAudioMusicCue(const std::string& name, float boredomTime);
    virtual bool ActivateKVAudioMusicCue(uint32_t id, float boredomTime);
    virtual bool DeactivateKVAudioMusicCue(const std::string& name, bool force);
    virtual bool DeactivateKVAudioMusicCue(uint32_t id, bool force);
    virtual bool FlashKVAudioMusicCue(const std::string& name);
    virtual bool FlashKVAudioMusicCue(uint32_t id);
    virtual bool SetKVAudioMusicParameter(const std::string& name, float value);
    virtual bool SetKVAudioMusicParameter(uint32_t id, float value);
    virtual bool ToggleDebugLogging();
    virtual bool DebugLog(const char* format, ...);
    virtual bool DebugLogKVAudioMusicCue(const CKVAudioMusicCue& cue, const char* format, ...);
    virtual bool DebugLogKVAudioMusicParameter(const CKVAudioMusicParameter& parameter, const char* format,
                                               ...);
    virtual bool Dump();
    // Appends to what the record holds.
    virtual bool GetKVAudioMusicStats(CKVAudioMusicStats& stats);
    virtual bool GetKVAudioMusicCueIDs(std::vector<uint32_t>& ids);
    virtual bool GetKVAudioMusicCueNames(std::vector<std::string>& names);
    virtual bool GetKVAudioMusicParameterIDs(std::vector<uint32_t>& ids);
    virtual bool GetKVAudioMusicParameterNames(std::vector<std::string>& names);
    virtual bool GetKVAudioMusicCueID(const std::string& name, uint32_t& id);
    virtual bool GetKVAudioMusicCueName(uint32_t id, std::string& name);
    virtual bool GetKVAudioMusicParameterID(const std::string& name, uint32_t& id);
    virtual bool GetKVAudioMusicParameterName(uint32_t id, std::string& name);
    virtual ~CKVAudioMusic();

    // The engine's music system while set up (also for the cues and parameters); null otherwise.
    FMOD::MusicSystem* GetFMODMusicSystem() const { return m_musicSystem; }

protected:
    CKVAudioMusic();

    using Entries = std::vector<std::pair<uint32_t, std::string>>;

    virtual bool SetUpFMODMusicSystem();
    virtual void ShutDownFMODMusicSystem();
    virtual bool ResetFMODMusicSystem();
    virtual bool GetFMODMusicCuesInfo(Entries& cues);
    virtual bool GetFMODMusicParametersInfo(Entries& parameters);
    virtual CKVAudioMusicCue* CreateKVAudioMusicCue();
    virtual CKVAudioMusicParameter* CreateKVAudioMusicParameter();
    virtual bool SetUpAndRegisterKVAudioMusicCue(uint32_t id, const std::string& name);
    virtual bool SetUpAndRegisterKVAudioMusicCues();
    virtual bool SetUpAndRegisterKVAudioMusicParameter(uint32_t id, const std::string& name);
    virtual bool SetUpAndRegisterKVAudioMusicParameters();
    virtual void ShutDownAndUnregisterKVAudioMusicCues();
    virtual void ShutDownAndUnregisterKVAudioMusicParameters();
    virtual bool UpdateKVAudioMusicCues(float deltaTime);
    virtual CKVAudioMusicCue* GetKVAudioMusicCue(const std::string& name);
    virtual CKVAudioMusicCue* GetKVAudioMusicCue(uint32_t id);
    virtual CKVAudioMusicParameter* GetKVAudioMusicParameter(const std::string& name);
    virtual CKVAudioMusicParameter* GetKVAudioMusicParameter(uint32_t id);

    // The engine's walk over its cues or its parameters into entries.
    bool WalkFMODMusicEntries(FMOD::Result (FMOD::MusicSystem::*first)(FMOD::MusicIterator*, const char*),
                              FMOD::Result (FMOD::MusicSystem::*next)(FMOD::MusicIterator*),
                              KVAudioSite firstFailed, KVAudioSite nextFailed, Entries& entries);
    // The debug line of a cue or a parameter: its name, ":  " and the text.
    bool DebugLogNamed(const std::string& name, const char* format, va_list args);

    std::map<uint32_t, std::unique_ptr<CKVAudioMusicCue>> m_cuesByID;
    std::map<std::string, CKVAudioMusicCue*> m_cuesByName;
    std::map<uint32_t, std::unique_ptr<CKVAudioMusicParameter>> m_parametersByID;
    std::map<std::string, CKVAudioMusicParameter*> m_parametersByName;
    uint8_t m_flags = 0;
    FMOD::MusicSystem* m_musicSystem = nullptr;
};
} // namespace KVAudio
