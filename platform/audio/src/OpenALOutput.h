#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SafeFileWriter;
struct sf_private_tag;

// The engine stand-in's output: an OpenAL Soft context on the default device or on a loopback device that is
// rendered on request (stereo float frames), optionally captured into a WAV file.
class OpenALOutput
{
public:
    OpenALOutput();
    ~OpenALOutput();
    OpenALOutput(const OpenALOutput&) = delete;
    OpenALOutput& operator=(const OpenALOutput&) = delete;

    // The default device unless loopback is asked for; a loopback device when that fails. monoSources is the
    // number of sources the context must allow.
    bool Open(bool loopback, int32_t rate, int32_t monoSources);
    void Close();
    bool GetIsOpen() const { return m_context != nullptr; }
    bool GetIsLoopback() const { return m_loopback; }
    int32_t GetRate() const { return m_rate; }
    const std::string& GetDeviceName() const { return m_deviceName; }

    // Renders the loopback device; the frames also go to the capture file when there is one.
    bool Render(float* interleavedStereo, int32_t frames);
    // Renders and drops (or captures) the frames of the time given.
    void RenderFor(double seconds);

    bool StartCapture(const std::string& path);

    // The name the default device would have, for the driver queries made before it is opened.
    static std::string DefaultDeviceName();
    static constexpr const char* kLoopbackName = "OpenAL Soft loopback";

private:
    void FinishCapture();

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    bool m_loopback = false;
    int32_t m_rate = 48000;
    std::string m_deviceName;
    std::vector<float> m_scratch;
    double m_pendingFrames = 0.0;
    std::unique_ptr<SafeFileWriter> m_captureWriter;
    sf_private_tag* m_capture = nullptr;
};
