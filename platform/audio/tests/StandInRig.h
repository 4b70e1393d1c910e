/*
 * Sets up an audio test in steps: sounds and project text go into a temporary folder, an event
 * system starts over that folder, events play, and the output is rendered and measured. Start has
 * to run before Play or SetListener, which use the eventSystem pointer it fills. Render replaces
 * the shared buffer of interleaved left and right samples, and Rms and Frequency measure whatever
 * that buffer last received. Manifest and Event build project XML that Write can save for Start to
 * load.
 */
#pragma once

#include "platform/audio/StandInAudioEngine.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

// Writes a sine tone of one or two channels as 16-bit WAV or as Ogg Vorbis.
inline bool WriteTone(const std::string& path, double frequency, double seconds, double amplitude,
                      int channels = 1, bool ogg = false, int rate = 48000)
{
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = ogg ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    // The fraction of a frame is dropped: 2.0 seconds at 48000 give 96000 frames, and twice as
    // many samples for two channels.
    const size_t frames = size_t(seconds * rate);
    std::vector<float> samples(frames * size_t(channels));
    // Both channels get the same value, so either one can be measured against the tone.
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[i * size_t(channels) + size_t(c)] =
                float(amplitude * std::sin(2.0 * M_PI * frequency * double(i) / rate));
    sf_writef_float(file, samples.data(), sf_count_t(frames));
    sf_close(file);
    return true;
}

// One engine stand-in on the loopback device, rendered by the case, in a fresh folder of fixtures.
class StandInTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array, and
        // folder copies it only afterwards.
        char pattern[] = "/tmp/kvstandin-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        folder = pattern;
        ASSERT_TRUE(WriteTone(Path("tone.wav"), 440.0, 2.0, 0.5));
    }
    void TearDown() override
    {
        // Null when the case never called Start. The release comes before the folder is deleted
        // and before the engine member is destroyed.
        if (eventSystem)
            eventSystem->release();
        std::filesystem::remove_all(folder);
    }

    std::string Path(const std::string& name) const { return folder + "/" + name; }
    // The temporary stream closes at the end of the statement, so the text is in the file on
    // return; an existing file is replaced.
    void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }

    // The event system initialised on the loopback device with the project files given.
    void Start(const std::vector<std::string>& projects, int32_t softwareChannels = 32,
               uint32_t initFlags = 128)
    {
        // A failed ASSERT leaves only this function, so the calling case runs on unless it checks
        // for a fatal failure itself.
        ASSERT_EQ(FMOD::kOk, engine.EventSystemCreate(&eventSystem));
        ASSERT_EQ(FMOD::kOk, eventSystem->getSystemObject(&system));
        ASSERT_EQ(FMOD::kOk, system->setOutput(2));
        ASSERT_EQ(FMOD::kOk, system->setSoftwareChannels(softwareChannels));
        ASSERT_EQ(FMOD::kOk, eventSystem->init(64, initFlags, nullptr, 32));
        ASSERT_TRUE(engine.GetIsLoopback());
        ASSERT_EQ(FMOD::kOk, eventSystem->setMediaPath(folder.c_str()));
        for (const std::string& project : projects)
        {
            FMOD::EventProject* loaded = nullptr;
            ASSERT_EQ(FMOD::kOk, eventSystem->load(project.c_str(), nullptr, &loaded)) << project;
        }
        SetListener({0, 0, 0});
    }

    void SetListener(FMOD::Vector position, FMOD::Vector velocity = {})
    {
        FMOD::Vector forward{0, 0, 1}, up{0, 1, 0};
        ASSERT_EQ(FMOD::kOk, eventSystem->set3DListenerAttributes(0, &position, &velocity, &forward, &up));
    }

    FMOD::Event* Play(const char* fullName)
    {
        // EXPECT is used because ASSERT cannot appear in a function that returns a value. The
        // result is therefore null after a failed lookup.
        FMOD::Event* event = nullptr;
        EXPECT_EQ(FMOD::kOk, eventSystem->getEvent(fullName, FMOD::kEventModeDefault, &event)) << fullName;
        if (event)
        {
            EXPECT_EQ(FMOD::kOk, event->start());
        }
        return event;
    }

    // Renders the seconds given and keeps the frames.
    void Render(double seconds)
    {
        // The cast comes before the doubling, so the buffer holds whole stereo frames;
        // RenderLoopback is given the frame count, half the size.
        frames.assign(size_t(seconds * engine.GetOutputRate()) * 2, 0.0f);
        ASSERT_TRUE(engine.RenderLoopback(frames.data(), int32_t(frames.size() / 2)));
    }
    // Root mean square of one channel, 0 or 1, leaving out the first skipFrames frames. A steady
    // sine of amplitude 0.5 gives about 0.354; a buffer no longer than the skipped part gives 0.
    double Rms(int channel, size_t skipFrames = 2048) const
    {
        double sum = 0.0;
        size_t count = 0;
        for (size_t i = skipFrames * 2 + size_t(channel); i < frames.size(); i += 2, ++count)
            sum += double(frames[i]) * frames[i];
        return count ? std::sqrt(sum / double(count)) : 0.0;
    }
    // Cycles per second of the left channel, from its rising zero crossings.
    double Frequency(size_t skipFrames = 2048) const
    {
        // Whole periods are counted between the first and last crossing, so partial periods at the
        // ends do not matter. At 48000, 11 crossings spanning 1000 frames give 10 * 48000 / 1000 =
        // 480. Fewer than two crossings give 0, which also avoids dividing by zero.
        size_t first = 0, last = 0, crossings = 0;
        for (size_t i = (skipFrames + 1) * 2; i < frames.size(); i += 2)
        {
            if (frames[i - 2] < 0.0f && frames[i] >= 0.0f)
            {
                if (crossings++ == 0)
                    first = i / 2;
                last = i / 2;
            }
        }
        return crossings < 2 ? 0.0 : double(crossings - 1) * engine.GetOutputRate() / double(last - first);
    }

    std::string folder;
    StandInAudioEngine engine{StandInAudioEngine::Settings{false, false}};
    FMOD::EventSystem* eventSystem = nullptr;
    FMOD::System* system = nullptr;
    std::vector<float> frames;
};

// A one-project manifest of events given as their attribute texts, all playing tone.wav unless they say.
inline std::string Manifest(const std::string& events, const std::string& extra = "")
{
    return "<project name=\"p\">" + extra +
           "<category name=\"sfx\"><category name=\"steps\"/></category><group name=\"g\">" + events +
           "</group></project>";
}

inline std::string Event(const std::string& name, int id, const std::string& attributes,
                         const std::string& sound = "tone.wav", const std::string& body = "")
{
    // The text takes 38 characters and a terminator. The id is padded to eight hex digits, so 26
    // starts it with 0000001a, and different ids give different guids.
    char guid[40];
    std::snprintf(guid, sizeof guid, "{%08x-0000-0000-0000-000000000001}", id);
    return "<event name=\"" + name + "\" guid=\"" + guid + "\" sound=\"" + sound + "\" " + attributes + ">" +
           body + "</event>";
}
