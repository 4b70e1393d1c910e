/*
 * Compares two sets of core options field by field. The two 3D factors only have to be nearly
 * equal, since they are floats.
 */
#include "KVAudioCore/KVAudioCoreOptions.h"

#include "KVAudioCommon/KVAudioHelpers.h"

namespace KVAudio
{
bool KVAudioCoreOptions::operator==(const KVAudioCoreOptions& other) const
{
    // Both flag words are masked first, so bits outside kAllFlags cannot make two sets differ:
    // with equal bits inside the mask, the options count as equal.
    return memoryPoolSize == other.memoryPoolSize && memoryPoolBlock == other.memoryPoolBlock &&
           customAllocate == other.customAllocate && customReallocate == other.customReallocate &&
           customFree == other.customFree && (optionFlags & kAllFlags) == (other.optionFlags & kAllFlags) &&
           softwareChannels == other.softwareChannels && engineChannels == other.engineChannels &&
           softwareSampleRate == other.softwareSampleRate && dspBufferCount == other.dspBufferCount &&
           GetIsNearlyEqual(distanceFactor3D, other.distanceFactor3D) &&
           GetIsNearlyEqual(dopplerScale3D, other.dopplerScale3D) && mediaPath == other.mediaPath &&
           eventFiles == other.eventFiles && projectKey == other.projectKey &&
           errorCallback == other.errorCallback;
}
} // namespace KVAudio
