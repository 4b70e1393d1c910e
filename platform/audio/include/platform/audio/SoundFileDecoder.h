#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A sound file's samples, decoded to 16-bit frames of one or two interleaved channels.
struct DecodedSound
{
    int32_t channels = 0;
    int32_t sampleRate = 0;
    std::vector<int16_t> samples;

    size_t Frames() const { return channels == 0 ? 0 : samples.size() / size_t(channels); }
    size_t Bytes() const { return samples.size() * sizeof(int16_t); }
};

// Longest sound decoded: ten minutes at the highest rate taken; largest file read.
constexpr int64_t kMaxDecodedFrames = int64_t(600) * 192000;
constexpr int64_t kMaxSoundFileBytes = int64_t(256) << 20;

// Decodes a WAV or Ogg Vorbis file held in memory. A file that does not decode, is cut short of what its
// headers promise, or has no channels, more than two, an absurd rate or length is refused with the reason
// in error.
bool DecodeSoundFile(const uint8_t* data, size_t size, DecodedSound& sound, std::string& error);
// Reads the file and decodes it; the reasons name the file.
bool ReadSoundFile(const std::string& path, DecodedSound& sound, std::string& error);
