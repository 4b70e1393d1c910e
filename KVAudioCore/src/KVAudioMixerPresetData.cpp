/*
 * Copies and compares the settings a mixer program holds for one effect: a program ID, and for the
 * volume type a volume as well. Volumes compare with a tolerance, IDs exactly.
 */
#include "KVAudioCore/KVAudioMixerPresetData.h"

#include "KVAudioCommon/KVAudioHelpers.h"

namespace KVAudio
{
KVAudioMixerPresetData& KVAudioMixerPresetData::Assign(const KVAudioMixerPresetData& other)
{
    programID = other.programID;
    return *this;
}

bool KVAudioMixerPresetData::operator==(const KVAudioMixerPresetData& other) const
{
    return programID == other.programID;
}

KVAudioMixerPresetData& KVAudioMixerPresetDataVolume::Assign(const KVAudioMixerPresetData& other)
{
    // Data of another type carries no volume; the program ID is all there is to take from it.
    if (other.GetType() == kKVAudioMixerDSPEffectTypeVolume)
        return Assign(static_cast<const KVAudioMixerPresetDataVolume&>(other));
    // The qualified name matters: an unqualified call would pick this same overload and recurse
    // without end. The volume keeps its old value here.
    return KVAudioMixerPresetData::Assign(other);
}

KVAudioMixerPresetDataVolume& KVAudioMixerPresetDataVolume::Assign(const KVAudioMixerPresetDataVolume& other)
{
    programID = other.programID;
    volume = other.volume;
    return *this;
}

bool KVAudioMixerPresetDataVolume::operator==(const KVAudioMixerPresetDataVolume& other) const
{
    return programID == other.programID && GetIsNearlyEqual(volume, other.volume);
}
} // namespace KVAudio
