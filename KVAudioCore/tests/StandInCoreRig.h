#pragma once

#include "KVAudioCore/CKVAudioCore.h"
#include "platform/audio/StandInAudioEngine.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// The audio core over the engine stand-in, the sound its tests play, and how loud it came out of the
// loopback device.

// A 16-bit mono WAV file of a 440 Hz tone at half scale.
inline void WriteTone(const std::string& path, double seconds)
{
    const uint32_t rate = 48000;
    const uint32_t frames = uint32_t(seconds * rate);
    std::vector<int16_t> samples(frames);
    for (uint32_t i = 0; i < frames; ++i)
        samples[i] = int16_t(16383.0 * std::sin(2.0 * M_PI * 440.0 * double(i) / rate));
    const uint32_t dataBytes = frames * 2;
    std::ofstream out(path, std::ios::binary);
    auto word = [&](uint32_t value, int bytes) { out.write(reinterpret_cast<const char*>(&value), bytes); };
    out.write("RIFF", 4);
    word(36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    word(16, 4);
    word(1, 2);
    word(1, 2);
    word(rate, 4);
    word(rate * 2, 4);
    word(2, 2);
    word(16, 2);
    out.write("data", 4);
    word(dataBytes, 4);
    out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(dataBytes));
}

inline double Rms(const std::vector<float>& frames)
{
    double sum = 0.0;
    for (float sample : frames)
        sum += double(sample) * sample;
    return frames.empty() ? 0.0 : std::sqrt(sum / double(frames.size()));
}

// Installs the stand-in, makes the core and sets it up with no sound output over the one project "p.fev" in
// the media path; the core, or null when the set-up failed.
inline KVAudio::CKVAudioCore* SetUpCoreOverTheStandIn(StandInAudioEngine& engine,
                                                      const std::string& mediaPath)
{
    AudioEngine::Install(&engine);
    KVAudio::CKVAudioCore::CreateInstance();
    KVAudio::CKVAudioCore* core = KVAudio::CKVAudioCore::GetInstance();
    KVAudio::KVAudioCoreOptions options;
    options.optionFlags = KVAudio::KVAudioCoreOptions::kNoSoundOutput;
    options.mediaPath = mediaPath;
    options.eventFiles = {"p.fev"};
    return core->SetUp(options) ? core : nullptr;
}
