/*
 * Holds the description of one mixer program and copies or compares it field by field. A field
 * added to the type has to be added to both Assign and the comparison.
 */
#include "KVAudioCore/KVAudioMixerProgramData.h"

#include "KVAudioCommon/KVAudioHelpers.h"

#include <utility>

namespace KVAudio
{
KVAudioMixerProgramData::KVAudioMixerProgramData(std::string name, uint32_t id, uint32_t priority,
                                                 float fadeInTime, float fadeOutTime, float duration)
    : name(std::move(name)), id(id), priority(priority), fadeInTime(fadeInTime), fadeOutTime(fadeOutTime),
      duration(duration)
{
}

KVAudioMixerProgramData& KVAudioMixerProgramData::Assign(const KVAudioMixerProgramData& other)
{
    name = other.name;
    id = other.id;
    priority = other.priority;
    fadeInTime = other.fadeInTime;
    fadeOutTime = other.fadeOutTime;
    duration = other.duration;
    return *this;
}

// Name, ID and priority must match exactly, while the three times only have to be nearly equal, so
// rounding does not make two programs differ.
bool KVAudioMixerProgramData::operator==(const KVAudioMixerProgramData& other) const
{
    return name == other.name && id == other.id && priority == other.priority &&
           GetIsNearlyEqual(fadeInTime, other.fadeInTime) &&
           GetIsNearlyEqual(fadeOutTime, other.fadeOutTime) && GetIsNearlyEqual(duration, other.duration);
}
} // namespace KVAudio
