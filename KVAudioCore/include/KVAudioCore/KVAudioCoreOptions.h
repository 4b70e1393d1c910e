#pragma once

#include "KVAudioCommon/KVAudioReporter.h"
#include "platform/audio/AudioEngine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace KVAudio
{
// What the audio core is set up with: the engine's memory, mixing and 3D settings, the media path and the
// event projects to load. The sound interface fills it from its configuration; the mixer reads the same
// record. Copies and comparisons take every field, the two floats within 0.0001.
struct KVAudioCoreOptions
{
    // Option flag bits.
    static constexpr uint8_t kNoSoundOutput = 0x01;
    static constexpr uint8_t kFloatSoftwareFormat = 0x02;
    static constexpr uint8_t kMpegDecodersPerChannel = 0x04;
    static constexpr uint8_t kAdpcmDecodersPerChannel = 0x08;
    static constexpr uint8_t kRightHanded3D = 0x10;
    static constexpr uint8_t kDiagnosticLog = 0x20;
    static constexpr uint8_t kAllFlags = 0x3F;

    uint32_t memoryPoolSize = 0x200000;
    void* memoryPoolBlock = nullptr;
    FMOD::MemoryAllocate customAllocate = nullptr;
    FMOD::MemoryReallocate customReallocate = nullptr;
    FMOD::MemoryFree customFree = nullptr;
    uint8_t optionFlags = 0;
    int32_t softwareChannels = 32;
    int32_t engineChannels = 512;
    int32_t softwareSampleRate = 48000;
    int32_t dspBufferCount = 4;
    float distanceFactor3D = 1.0f;
    float dopplerScale3D = 1.0f;
    std::string mediaPath;
    std::vector<std::string> eventFiles;
    int32_t projectKey = 0;
    ReportCallback errorCallback = nullptr;

    bool GetFlag(uint8_t bit) const { return (optionFlags & bit) != 0; }

    bool operator==(const KVAudioCoreOptions& other) const;
    bool operator!=(const KVAudioCoreOptions& other) const { return !(*this == other); }
};
} // namespace KVAudio
