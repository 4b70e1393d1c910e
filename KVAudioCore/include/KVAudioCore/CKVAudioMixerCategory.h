#pragma once

#include "KVAudioCore/KVAudioMixerPresetData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace FMOD
{
class ChannelGroup;
class EventCategory;
} // namespace FMOD

namespace KVAudio
{
class CKVAudioFile;
class CKVAudioMixer;
class CKVAudioMixerDSPEffect;

// Binds the mixer to one engine event category by its full name and sets the volume and mute state of that
// category's channel group: always the effect's volume times the game's volume factor. A category whose
// engine category cannot be found stays as an orphan, listed and saved like the others, whose effects do
// not reach the engine.
class CKVAudioMixerCategory
{
public:
    static constexpr uint8_t kFlagSetUp = 0x01;
    static constexpr uint8_t kFlagMuted = 0x02;
    static constexpr uint8_t kFlagOrphaned = 0x04;
    static constexpr float kMinimumVolumeFactor = 0.0001f;

    CKVAudioMixerCategory();
    CKVAudioMixerCategory(const CKVAudioMixerCategory&) = delete;
    CKVAudioMixerCategory& operator=(const CKVAudioMixerCategory&) = delete;
    virtual ~CKVAudioMixerCategory();

    virtual bool SetUp(const std::string& name);
    virtual bool SetUp(CKVAudioMixer& mixer, CKVAudioFile& file, uint32_t version);
    virtual void ShutDown();
    virtual bool Update(float deltaTime);
    // Decibels, clamped to -80..0, as a gain times the factor.
    virtual bool SetVolume(float decibels);
    virtual bool GetVolumeFactor(float& factor);
    virtual bool SetVolumeFactor(float factor);
    virtual bool Mute();
    virtual bool Unmute();
    virtual bool OnKVAudioMixerProgramActivityChange();
    virtual bool Unorphan(const std::string& newName);
    virtual bool SaveKVAudioMixerDataFile(CKVAudioFile& file);
    virtual bool AddKVAudioMixerDSPEffect(CKVAudioMixer& mixer, KVAudioMixerDSPEffectType type);
    virtual bool AddKVAudioMixerPreset(const KVAudioMixerPresetData& data);
    virtual bool GetOwnedKVAudioMixerDSPEffectTypes(uint32_t& typeMask);
    virtual bool GetKVAudioMixerDSPEffectSubscribedKVAudioMixerProgramIDs(KVAudioMixerDSPEffectType type,
                                                                          std::vector<uint32_t>& ids);
    virtual bool GetKVAudioMixerPresetData(KVAudioMixerDSPEffectType type, uint32_t programID,
                                           KVAudioMixerPresetData& data);
    virtual bool SetKVAudioMixerPresetData(KVAudioMixerDSPEffectType type, uint32_t programID,
                                           const KVAudioMixerPresetData& data);

    bool GetIsSetUp() const { return (m_flags & kFlagSetUp) != 0; }
    bool GetIsMuted() const { return (m_flags & kFlagMuted) != 0; }
    bool GetIsOrphaned() const { return (m_flags & kFlagOrphaned) != 0; }
    const std::string& GetName() const { return m_name; }
    // The linear gain the effect set last.
    float GetVolume() const { return m_volume; }
    CKVAudioMixerDSPEffect* FindKVAudioMixerDSPEffect(KVAudioMixerDSPEffectType type)
    {
        return GetKVAudioMixerDSPEffect(type);
    }

protected:
    virtual bool SetUpFMODEventCategory();
    virtual bool SetFMODChannelGroupVolume(float volume);
    virtual bool SetFMODChannelGroupMuteState(bool mute);
    virtual CKVAudioMixerDSPEffect* GetKVAudioMixerDSPEffect(KVAudioMixerDSPEffectType type);
    virtual std::unique_ptr<CKVAudioMixerDSPEffect>
    CreateKVAudioMixerDSPEffect(KVAudioMixerDSPEffectType type);
    virtual bool SetUpAndRegisterKVAudioMixerDSPEffects(CKVAudioMixer& mixer, CKVAudioFile& file,
                                                        uint32_t version);
    virtual void ShutDownKVAudioMixerDSPEffects();
    virtual bool UpdateKVAudioMixerDSPEffects(float deltaTime);

    std::unique_ptr<CKVAudioMixerDSPEffect> m_effects[kKVAudioMixerDSPEffectTypeCount];
    uint8_t m_flags = 0;
    std::string m_name;
    FMOD::EventCategory* m_eventCategory = nullptr;
    FMOD::ChannelGroup* m_channelGroup = nullptr;
    float m_volume = 1.0f;
    float m_volumeFactor = 1.0f;
};
} // namespace KVAudio
