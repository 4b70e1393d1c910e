// One frame of the engine stand-in with 200 playing 3D instances, 64 of them on real voices: every
// instance moved, then the event system's update (end checks, rolloff, voice ranking, source settings),
// against the OpenAL calls that update makes for the 64 real voices, made directly on the loopback device.
#include "platform/audio/StandInAudioEngine.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kInstances = 200;
constexpr int kVoices = 64;

// The static is filled by the first call, and later calls return the same folder without writing
// again. If mkdtemp fails, the files go straight into /tmp.
std::string Folder()
{
    static std::string folder = []
    {
        char pattern[] = "/tmp/kvstandin-bench-XXXXXX";
        std::string made = ::mkdtemp(pattern) ? pattern : "/tmp";
        SF_INFO info{};
        info.channels = 1;
        info.samplerate = 48000;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open((made + "/tone.wav").c_str(), SFM_WRITE, &info);
        std::vector<short> samples(48000);
        // One second at 440 Hz holds 440 whole cycles, so the looping event joins end to start
        // without a jump.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = short(8000 * std::sin(2.0 * M_PI * 440.0 * double(i) / 48000.0));
        // Counts frames, not bytes; with one channel a frame is a single sample.
        sf_writef_short(file, samples.data(), sf_count_t(samples.size()));
        sf_close(file);
        std::ofstream(made + "/bench.kvproj")
            << "<project name=\"bench\"><group name=\"g\"><event name=\"e\" "
               "guid=\"{00000001-0000-0000-0000-000000000001}\" sound=\"tone.wav\" ending=\"loop\" "
               "rolloff=\"linear\" minDistance=\"1\" maxDistance=\"400\" "
               "maxPlaybacks=\"200\"/></group></project>";
        return made;
    }();
    return folder;
}

// Lays the instances out 20 to a row, 10 units apart, and shifts x by 0 to 6 units from frame to
// frame so that positions keep changing. For i = 45 and frame = 9, x is 5 * 10 + 2 = 52 and z is 2
// * 10 = 20; the row comes from integer division.
FMOD::Vector Place(int i, int frame)
{
    return {float(i % 20) * 10.0f + float(frame % 7), 0.0f, float(i / 20) * 10.0f};
}

void StandInUpdate(benchmark::State& state)
{
    StandInAudioEngine engine(StandInAudioEngine::Settings{false, false});
    FMOD::EventSystem* system = nullptr;
    FMOD::System* low = nullptr;
    engine.EventSystemCreate(&system);
    system->getSystemObject(&low);
    low->setOutput(2);
    // FMOD takes the number of software channels before init, so this cannot move below it.
    low->setSoftwareChannels(kVoices);
    system->init(512, 128, nullptr, 32);
    system->setMediaPath(Folder().c_str());
    FMOD::EventProject* project = nullptr;
    if (system->load("bench.fev", nullptr, &project) != FMOD::kOk)
    {
        state.SkipWithError("the bench project does not load");
        return;
    }
    std::vector<FMOD::Event*> instances;
    for (int i = 0; i < kInstances; ++i)
    {
        FMOD::Event* event = nullptr;
        // The path is project, group and event name as written in Folder(). The event's
        // maxPlaybacks of 200 has to keep up with kInstances for all of these to play.
        system->getEvent("bench/g/e", FMOD::kEventModeDefault, &event);
        event->start();
        instances.push_back(event);
    }
    const FMOD::Vector none{};
    int frame = 0;
    // Timing covers this loop alone; loading, starting and releasing stay outside it.
    for (auto _ : state)
    {
        ++frame;
        for (int i = 0; i < kInstances; ++i)
        {
            const FMOD::Vector at = Place(i, frame);
            instances[size_t(i)]->set3DAttributes(&at, &none, nullptr);
        }
        benchmark::DoNotOptimize(system->update());
    }
    system->release();
}

void DirectOpenAL(benchmark::State& state)
{
    // The loopback functions belong to an OpenAL extension and are looked up at run time, so the
    // pointer may be null.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    ALCdevice* device = open ? open(nullptr) : nullptr;
    if (!device)
    {
        state.SkipWithError("no loopback device");
        return;
    }
    // A loopback context has to be told its render format: channels, sample type and frequency.
    // The list ends with 0.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,           ALC_FREQUENCY,   48000,
                                 ALC_MONO_SOURCES,         kVoices,         0};
    ALCcontext* context = alcCreateContext(device, attributes);
    alcMakeContextCurrent(context);
    // Turns off OpenAL's own distance attenuation, leaving the gain set in the loop as the
    // source's level.
    alDistanceModel(AL_NONE);
    // Silence is enough, since nothing is rendered from the device here and the calls alone are
    // timed.
    std::vector<short> samples(48000);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), ALsizei(samples.size() * 2), 48000);
    std::vector<ALuint> sources(kVoices);
    alGenSources(kVoices, sources.data());
    for (ALuint source : sources)
    {
        alSourcei(source, AL_BUFFER, ALint(buffer));
        // Looping keeps the sources in the playing state however long the benchmark runs.
        alSourcei(source, AL_LOOPING, AL_TRUE);
        alSourcePlay(source);
    }
    int frame = 0;
    for (auto _ : state)
    {
        ++frame;
        for (int i = 0; i < kVoices; ++i)
        {
            const ALuint source = sources[size_t(i)];
            ALint playing = 0;
            float offset = 0.0f;
            alGetSourcei(source, AL_SOURCE_STATE, &playing);
            alGetSourcef(source, AL_SEC_OFFSET, &offset);
            const FMOD::Vector at = Place(i, frame);
            // Each source gets two reads and twice four settings, 10 calls, so a frame makes 640
            // calls for 64 voices.
            for (int pass = 0; pass < 2; ++pass)
            {
                alSourcef(source, AL_GAIN, 0.5f);
                alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
                // OpenAL's z axis points the opposite way to FMOD's default one, so z = 20 is
                // passed as -20.
                alSource3f(source, AL_POSITION, at.x, at.y, -at.z);
                alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
            }
            benchmark::DoNotOptimize(offset);
        }
    }
    // A buffer cannot be deleted while a source still uses it, so the sources go first. Likewise
    // the context is released and destroyed before its device is closed.
    alDeleteSources(kVoices, sources.data());
    alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}
} // namespace

BENCHMARK(StandInUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(DirectOpenAL)->Unit(benchmark::kMicrosecond);
