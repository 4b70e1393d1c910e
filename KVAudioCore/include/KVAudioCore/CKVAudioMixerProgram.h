#pragma once

#include "KVAudioCore/KVAudioMixerProgramData.h"

#include <cstdint>

namespace KVAudio
{
class CKVAudioFile;

// One named mix state of the mixer: its settings and its activation count. Activations are counted, a
// timed program ends by itself once its duration has run out after the last activation, and the mixer's
// DSP effects read its priority and fade times when the ruling program changes.
class CKVAudioMixerProgram
{
public:
    static constexpr uint8_t kFlagSetUp = 0x01;

    CKVAudioMixerProgram();
    CKVAudioMixerProgram(const CKVAudioMixerProgram&) = delete;
    CKVAudioMixerProgram& operator=(const CKVAudioMixerProgram&) = delete;
    virtual ~CKVAudioMixerProgram();

    virtual bool SetUp(const KVAudioMixerProgramData& data);
    virtual bool SetUp(CKVAudioFile& file, uint32_t version);
    virtual void ShutDown();
    virtual bool Update(float deltaTime);
    virtual bool Activate();
    virtual bool Deactivate(bool force);
    virtual bool GetKVAudioMixerProgramData(KVAudioMixerProgramData& data);
    // Name and ID cannot change; the rest is replaced, a running duration not restarted.
    virtual bool SetKVAudioMixerProgramData(const KVAudioMixerProgramData& data);
    virtual bool SaveKVAudioMixerDataFile(CKVAudioFile& file);
    // The remaining time is not below 0 (NaN counts as timing).
    virtual bool IsTiming();

    bool GetIsSetUp() const { return (m_flags & kFlagSetUp) != 0; }
    bool GetIsActive() const { return m_activationCount != 0; }
    uint32_t GetActivationCount() const { return m_activationCount; }
    float GetRemainingTime() const { return m_remainingTime; }
    const KVAudioMixerProgramData& GetData() const { return m_data; }

protected:
    virtual bool LoadKVAudioMixerProgramData(CKVAudioFile& file, uint32_t version);
    virtual bool SaveKVAudioMixerProgramData(CKVAudioFile& file);

    uint32_t m_activationCount = 0;
    uint8_t m_flags = 0;
    KVAudioMixerProgramData m_data;
    float m_remainingTime = -1.0f;
};
} // namespace KVAudio
