#pragma once

#include "KVAudioCommon/KVAudioLerper.h"
#include "KVAudioCore/KVAudioMixerPresetData.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace KVAudio
{
class CKVAudioFile;
class CKVAudioMixer;
class CKVAudioMixerCategory;
class CKVAudioMixerPreset;
class CKVAudioMixerProgram;

// What a mixer category does under the ruling program: one preset per program that changes the category,
// the first always the default preset of DEFAULT. When the active programs change, the effect moves its
// category toward the preset of the highest-priority active program among those it has presets for.
class CKVAudioMixerDSPEffect
{
public:
    static constexpr uint8_t kFlagSetUp = 0x01;
    // A preset was applied and the next updates push values to the category.
    static constexpr uint8_t kFlagUpdating = 0x02;

    CKVAudioMixerDSPEffect();
    CKVAudioMixerDSPEffect(const CKVAudioMixerDSPEffect&) = delete;
    CKVAudioMixerDSPEffect& operator=(const CKVAudioMixerDSPEffect&) = delete;
    virtual ~CKVAudioMixerDSPEffect();

    // For an effect added at run time: the default preset only.
    virtual bool SetUp(CKVAudioMixer& mixer, CKVAudioMixerCategory& category);
    // For the category's loader: the presets of the file.
    virtual bool SetUp(CKVAudioMixer& mixer, CKVAudioFile& file, uint32_t version,
                       CKVAudioMixerCategory& category);
    virtual void ShutDown();
    virtual bool Update(float deltaTime) = 0;
    virtual bool OnKVAudioMixerProgramActivityChange();
    virtual bool Unorphan();
    virtual bool SaveKVAudioMixerDataFile(CKVAudioFile& file);
    virtual bool AddKVAudioMixerPreset(const KVAudioMixerPresetData& data);
    virtual bool GetSubscribedKVAudioMixerProgramIDs(std::vector<uint32_t>& ids);
    virtual bool GetKVAudioMixerPresetData(uint32_t programID, KVAudioMixerPresetData& data);
    virtual bool SetKVAudioMixerPresetData(uint32_t programID, const KVAudioMixerPresetData& data);

    bool GetIsSetUp() const { return (m_flags & kFlagSetUp) != 0; }
    bool GetIsUpdating() const { return (m_flags & kFlagUpdating) != 0; }
    uint32_t GetCurrentProgramID() const { return m_currentProgramID; }

protected:
    virtual std::unique_ptr<CKVAudioMixerPreset> CreateKVAudioMixerPreset() = 0;
    virtual CKVAudioMixerPreset* GetKVAudioMixerPreset(uint32_t programID);
    virtual bool SetUpFMODDSP() = 0;
    virtual bool SetUpDefaultKVAudioMixerPreset(CKVAudioMixerPreset& preset) = 0;
    virtual bool SetUpAndRegisterKVAudioMixerPresets(CKVAudioFile& file, uint32_t version);
    virtual void ShutDownKVAudioMixerPresets();
    virtual bool ApplyKVAudioMixerPreset(CKVAudioMixerPreset& preset, float lerpTime);

    bool SetUpAndRegisterDefaultKVAudioMixerPreset();
    // The program whose preset was applied last and the highest-priority active program with a preset here
    // (ties go to the first preset), with that preset; each null when there is none.
    bool GetCurrentAndHighestPriorityActiveKVAudioMixerPrograms(CKVAudioMixerProgram*& current,
                                                                CKVAudioMixerProgram*& highest,
                                                                CKVAudioMixerPreset*& highestPreset);

    uint8_t m_flags = 0;
    CKVAudioMixer* m_mixer = nullptr;
    CKVAudioMixerCategory* m_category = nullptr;
    uint32_t m_currentProgramID = 0;
    std::vector<std::unique_ptr<CKVAudioMixerPreset>> m_presets;
};

// The volume effect: a lerper in decibels that the category's volume follows.
class CKVAudioMixerDSPEffectVolume : public CKVAudioMixerDSPEffect
{
public:
    CKVAudioMixerDSPEffectVolume();
    ~CKVAudioMixerDSPEffectVolume() override;

    bool Update(float deltaTime) override;

protected:
    std::unique_ptr<CKVAudioMixerPreset> CreateKVAudioMixerPreset() override;
    bool SetUpFMODDSP() override;
    bool SetUpDefaultKVAudioMixerPreset(CKVAudioMixerPreset& preset) override;
    bool ApplyKVAudioMixerPreset(CKVAudioMixerPreset& preset, float lerpTime) override;

    CKVAudioLerper m_lerper;
};
} // namespace KVAudio
