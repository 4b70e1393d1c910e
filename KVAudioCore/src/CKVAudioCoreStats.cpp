/*
 * Copies and compares the core's statistics, field by field. The peak figures are the base part of
 * the full statistics, and each full operation runs the base one before it handles its own fields.
 * A new field has to be added to both the copy and the comparison of its class.
 */
#include "KVAudioCore/CKVAudioCoreStats.h"

#include "KVAudioCommon/KVAudioHelpers.h"

namespace KVAudio
{
CKVAudioCorePeakStats& CKVAudioCorePeakStats::Assign(const CKVAudioCorePeakStats& other)
{
    memoryUsed = other.memoryUsed;
    totalCPU = other.totalCPU;
    dspCPU = other.dspCPU;
    streamingCPU = other.streamingCPU;
    updateCPU = other.updateCPU;
    playingVoices = other.playingVoices;
    audibleVoices = other.audibleVoices;
    return *this;
}

bool CKVAudioCorePeakStats::operator==(const CKVAudioCorePeakStats& other) const
{
    // Counts and byte sizes have to match exactly, the CPU figures only nearly, so two objects
    // that compare equal may still differ slightly.
    return memoryUsed == other.memoryUsed && GetIsNearlyEqual(totalCPU, other.totalCPU) &&
           GetIsNearlyEqual(dspCPU, other.dspCPU) && GetIsNearlyEqual(streamingCPU, other.streamingCPU) &&
           GetIsNearlyEqual(updateCPU, other.updateCPU) && playingVoices == other.playingVoices &&
           audibleVoices == other.audibleVoices;
}

// Overwrites just the peak part of a full object; pool size, listener and counts keep their
// values.
CKVAudioCorePeakStats& CKVAudioCoreStats::Assign(const CKVAudioCorePeakStats& other)
{
    return CKVAudioCorePeakStats::Assign(other);
}

// Compares just the peak part. The overload is picked by the static type, so a full object passed
// through a base reference ends up here too.
bool CKVAudioCoreStats::operator==(const CKVAudioCorePeakStats& other) const
{
    return CKVAudioCorePeakStats::operator==(other);
}

CKVAudioCoreStats& CKVAudioCoreStats::Assign(const CKVAudioCoreStats& other)
{
    // The class name in front is needed: a plain Assign(other) would pick this same overload and
    // call itself without end.
    CKVAudioCorePeakStats::Assign(other);
    memoryPoolSize = other.memoryPoolSize;
    listenerPositionX = other.listenerPositionX;
    listenerPositionY = other.listenerPositionY;
    listenerPositionZ = other.listenerPositionZ;
    listenerUpX = other.listenerUpX;
    listenerUpY = other.listenerUpY;
    listenerUpZ = other.listenerUpZ;
    listenerForwardX = other.listenerForwardX;
    listenerForwardY = other.listenerForwardY;
    listenerForwardZ = other.listenerForwardZ;
    numEvents = other.numEvents;
    numLoadedEvents = other.numLoadedEvents;
    numEmitters = other.numEmitters;
    numPlayingEmitters = other.numPlayingEmitters;
    numPlayingDoomedEmitters = other.numPlayingDoomedEmitters;
    return *this;
}

bool CKVAudioCoreStats::operator==(const CKVAudioCoreStats& other) const
{
    return CKVAudioCorePeakStats::operator==(other) && memoryPoolSize == other.memoryPoolSize &&
           GetIsNearlyEqual(listenerPositionX, other.listenerPositionX) &&
           GetIsNearlyEqual(listenerPositionY, other.listenerPositionY) &&
           GetIsNearlyEqual(listenerPositionZ, other.listenerPositionZ) &&
           GetIsNearlyEqual(listenerUpX, other.listenerUpX) &&
           GetIsNearlyEqual(listenerUpY, other.listenerUpY) &&
           GetIsNearlyEqual(listenerUpZ, other.listenerUpZ) &&
           GetIsNearlyEqual(listenerForwardX, other.listenerForwardX) &&
           GetIsNearlyEqual(listenerForwardY, other.listenerForwardY) &&
           GetIsNearlyEqual(listenerForwardZ, other.listenerForwardZ) && numEvents == other.numEvents &&
           numLoadedEvents == other.numLoadedEvents && numEmitters == other.numEmitters &&
           numPlayingEmitters == other.numPlayingEmitters &&
           numPlayingDoomedEmitters == other.numPlayingDoomedEmitters;
}
} // namespace KVAudio
