#pragma once

#include <cstdint>

namespace KVAudio
{
// The kinds of DSP effect a mixer category can own; only the volume effect exists, and the invalid type is
// that of a base preset record.
enum KVAudioMixerDSPEffectType : uint32_t
{
    kKVAudioMixerDSPEffectTypeVolume = 0,
    kKVAudioMixerDSPEffectTypeInvalid = 1,
    kKVAudioMixerDSPEffectTypeCount = 1
};

// What a DSP effect does for one program: the program it belongs to. The type is fixed by the class.
// Assignment and equality take the program ID only.
class KVAudioMixerPresetData
{
public:
    KVAudioMixerPresetData() = default;
    explicit KVAudioMixerPresetData(uint32_t programID) : programID(programID) {}
    KVAudioMixerPresetData(const KVAudioMixerPresetData& other) = default;
    KVAudioMixerPresetData& operator=(const KVAudioMixerPresetData& other) { return Assign(other); }
    virtual ~KVAudioMixerPresetData() = default;

    virtual KVAudioMixerPresetData& Assign(const KVAudioMixerPresetData& other);
    virtual bool operator==(const KVAudioMixerPresetData& other) const;
    virtual bool operator!=(const KVAudioMixerPresetData& other) const { return !(*this == other); }

    virtual KVAudioMixerDSPEffectType GetType() const { return kKVAudioMixerDSPEffectTypeInvalid; }

    uint32_t programID = 0;
};

// The volume effect's preset: the category's volume in decibels while the program rules. Assigned from any
// preset data, it takes the program ID and, from volume data, the volume too.
class KVAudioMixerPresetDataVolume : public KVAudioMixerPresetData
{
public:
    KVAudioMixerPresetDataVolume() = default;
    KVAudioMixerPresetDataVolume(uint32_t programID, float volume)
        : KVAudioMixerPresetData(programID), volume(volume)
    {
    }
    KVAudioMixerPresetDataVolume(const KVAudioMixerPresetDataVolume& other) = default;
    KVAudioMixerPresetDataVolume& operator=(const KVAudioMixerPresetDataVolume& other)
    {
        return Assign(other);
    }

    KVAudioMixerPresetData& Assign(const KVAudioMixerPresetData& other) override;
    using KVAudioMixerPresetData::operator==;
    using KVAudioMixerPresetData::operator!=;
    virtual KVAudioMixerPresetDataVolume& Assign(const KVAudioMixerPresetDataVolume& other);
    // Program IDs equal and volumes within 0.0001.
    virtual bool operator==(const KVAudioMixerPresetDataVolume& other) const;
    virtual bool operator!=(const KVAudioMixerPresetDataVolume& other) const { return !(*this == other); }

    KVAudioMixerDSPEffectType GetType() const override { return kKVAudioMixerDSPEffectTypeVolume; }

    float volume = 0.0f;
};
} // namespace KVAudio
