#pragma once

#include "KVAudioCore/KVAudioMixerPresetData.h"

#include <cstdint>
#include <memory>

namespace KVAudio
{
class CKVAudioFile;

// What one DSP effect does while one program rules: the preset owns its data, of its effect's type, and
// reads and writes it as a record of "KVAudioMixer.dat".
class CKVAudioMixerPreset
{
public:
    static constexpr uint8_t kFlagSetUp = 0x01;

    CKVAudioMixerPreset();
    CKVAudioMixerPreset(const CKVAudioMixerPreset&) = delete;
    CKVAudioMixerPreset& operator=(const CKVAudioMixerPreset&) = delete;
    virtual ~CKVAudioMixerPreset();

    virtual bool SetUp(const KVAudioMixerPresetData& data);
    virtual bool SetUp(CKVAudioFile& file, uint32_t version);
    virtual void ShutDown();
    virtual bool GetKVAudioMixerPresetData(KVAudioMixerPresetData& data);
    virtual bool SetKVAudioMixerPresetData(const KVAudioMixerPresetData& data);
    virtual bool SaveKVAudioMixerDataFile(CKVAudioFile& file);

    bool GetIsSetUp() const { return (m_flags & kFlagSetUp) != 0; }
    // The program the preset is for; 0 while not set up.
    uint32_t GetProgramID() const { return m_data ? m_data->programID : 0; }

protected:
    virtual std::unique_ptr<KVAudioMixerPresetData> CreateKVAudioMixerPresetData() = 0;
    virtual bool LoadKVAudioMixerPresetData(CKVAudioFile& file, uint32_t version);
    virtual bool SaveKVAudioMixerPresetData(CKVAudioFile& file);

    uint8_t m_flags = 0;
    std::unique_ptr<KVAudioMixerPresetData> m_data;
};

// The volume effect's preset: the program ID and the volume in decibels.
class CKVAudioMixerPresetVolume : public CKVAudioMixerPreset
{
public:
    CKVAudioMixerPresetVolume();
    ~CKVAudioMixerPresetVolume() override;

protected:
    std::unique_ptr<KVAudioMixerPresetData> CreateKVAudioMixerPresetData() override;
    bool LoadKVAudioMixerPresetData(CKVAudioFile& file, uint32_t version) override;
    bool SaveKVAudioMixerPresetData(CKVAudioFile& file) override;
};
} // namespace KVAudio
