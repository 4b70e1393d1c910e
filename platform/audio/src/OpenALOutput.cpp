/*
 * Owns one OpenAL device and context, either audible or a loopback device whose samples come out
 * only when Render asks for them. Open tries the default device first unless loopback is
 * requested, and falls back to loopback when no device or context comes up. In loopback, Render
 * and RenderFor pull stereo float frames, which also go to the WAV capture while one runs.
 * StartCapture takes its rate from the last Open, so it has to follow Open, and Close ends the
 * capture before the context goes.
 */
#include "OpenALOutput.h"

#include "kynutil/KynLogger.h"
#include "kynutil/SafeFileWriter.h"

#include <AL/alext.h>
#include <sndfile.h>

#include <cstdio>

namespace
{
// Loopback is an OpenAL Soft extension, so its functions are looked up at run time; the pointer is
// null where the library lacks them.
LPALCLOOPBACKOPENDEVICESOFT LoopbackOpen()
{
    return reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
}
LPALCRENDERSAMPLESSOFT RenderSamples()
{
    return reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
}
} // namespace

OpenALOutput::OpenALOutput() = default;

OpenALOutput::~OpenALOutput()
{
    Close();
}

std::string OpenALOutput::DefaultDeviceName()
{
    const ALCchar* name = alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER);
    return name && *name ? name : kLoopbackName;
}

bool OpenALOutput::Open(bool loopback, int32_t rate, int32_t monoSources)
{
    Close();
    m_rate = rate;
    if (!loopback)
    {
        m_device = alcOpenDevice(nullptr);
        if (m_device)
        {
            const ALCint attributes[] = {ALC_FREQUENCY, rate, ALC_MONO_SOURCES, monoSources, 0};
            m_context = alcCreateContext(m_device, attributes);
            if (!m_context)
            {
                alcCloseDevice(m_device);
                m_device = nullptr;
            }
            else
            {
                const ALCchar* name = alcGetString(m_device, ALC_DEVICE_SPECIFIER);
                m_deviceName = name ? name : "";
            }
        }
        if (!m_context)
            GetKynLogger().LogF(3, u"Audio: no output device opens; sounds play on a loopback device");
    }
    if (!m_context)
    {
        LPALCLOOPBACKOPENDEVICESOFT open = LoopbackOpen();
        // Both entry points are checked here because Render calls the second one without a test of
        // its own.
        if (!open || !RenderSamples())
            return false;
        m_device = open(nullptr);
        if (!m_device)
            return false;
        // Two float channels must match the buffers Render fills: frames * 2 floats, left and
        // right interleaved.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY,
                                     rate,
                                     ALC_HRTF_SOFT,
                                     ALC_FALSE,
                                     ALC_MONO_SOURCES,
                                     monoSources,
                                     0};
        m_context = alcCreateContext(m_device, attributes);
        if (!m_context)
        {
            alcCloseDevice(m_device);
            m_device = nullptr;
            return false;
        }
        m_loopback = true;
        m_deviceName = kLoopbackName;
    }
    alcMakeContextCurrent(m_context);
    alDistanceModel(AL_NONE);
    return true;
}

void OpenALOutput::Close()
{
    FinishCapture();
    if (m_context)
    {
        // The context is made non-current before it is destroyed, and the device closes only after
        // its context is gone.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
        m_context = nullptr;
    }
    if (m_device)
    {
        alcCloseDevice(m_device);
        m_device = nullptr;
    }
    m_loopback = false;
    m_pendingFrames = 0.0;
}

bool OpenALOutput::Render(float* interleavedStereo, int32_t frames)
{
    if (!m_loopback || !m_context || frames < 0)
        return false;
    RenderSamples()(m_device, interleavedStereo, frames);
    if (m_capture)
        sf_writef_float(m_capture, interleavedStereo, frames);
    return true;
}

void OpenALOutput::RenderFor(double seconds)
{
    if (!m_loopback || seconds <= 0.0)
        return;
    // The fraction of a frame is carried over so that many short steps lose no time: at 48000 Hz,
    // 0.0101 s is 484.8 frames, so 484 are rendered and 0.8 waits for the next call.
    m_pendingFrames += seconds * m_rate;
    const int32_t frames = int32_t(m_pendingFrames);
    m_pendingFrames -= frames;
    m_scratch.resize(size_t(frames) * 2);
    Render(m_scratch.data(), frames);
}

bool OpenALOutput::StartCapture(const std::string& path)
{
    FinishCapture();
    m_captureWriter = std::make_unique<SafeFileWriter>(path, "wb", false);
    FILE* file = nullptr;
    if (m_captureWriter->Open(&file) != 0 || !file)
    {
        m_captureWriter.reset();
        GetKynLogger().LogF(3, u"Audio: the capture file %S cannot be written", path.c_str());
        return false;
    }
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = m_rate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    // SF_FALSE makes sf_close leave the descriptor open, since m_captureWriter owns the file and
    // still has to commit it.
    m_capture = sf_open_fd(fileno(file), SFM_WRITE, &info, SF_FALSE);
    if (!m_capture)
    {
        m_captureWriter->Discard();
        m_captureWriter.reset();
        return false;
    }
    return true;
}

void OpenALOutput::FinishCapture()
{
    if (!m_capture)
        return;
    // sf_close writes the final header sizes, so it comes before Commit.
    sf_close(m_capture);
    m_capture = nullptr;
    m_captureWriter->Commit();
    m_captureWriter.reset();
}
