#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace KVAudio
{
// Receives every report of the audio library: its level (0 information, 1 warning, 2 error, 3 critical)
// and one NUL-terminated line. Called synchronously on the reporting thread; the result is not read.
using ReportCallback = int32_t (*)(int32_t level, const char16_t* text);

// The audio library's one reporter: every class of the library reports through it, and whoever set it up
// decides what each level becomes. Reports made while it is not set up are dropped.
class CKVAudioReporter
{
public:
    // Units of one formatted report, terminator included; a longer text is cut.
    static constexpr size_t kTextUnits = 512;

    // Creates the reporter (not set up, no callback, threshold 0) on first use.
    static CKVAudioReporter* GetInstance();
    // Part of the library's teardown: shuts the reporter down and deletes it; the next GetInstance makes a
    // fresh one.
    static void DestroyInstance();

    bool SetUp(ReportCallback callback);
    void ShutDown();
    bool SetCallback(ReportCallback callback);
    ReportCallback GetCallback() const { return m_callback; }
    bool GetIsSetUp() const { return (m_flags & kSetUp) != 0; }

    // Formats the UTF-16 printf format into kTextUnits units and hands the text to the callback.
    bool Report(int32_t level, const char16_t* format, ...);
    bool ReportV(int32_t level, const char16_t* format, va_list args);

private:
    static constexpr uint8_t kSetUp = 0x01;

    CKVAudioReporter() = default;

    uint8_t m_flags = 0;
    ReportCallback m_callback = nullptr;
    int32_t m_threshold = 0;
};
} // namespace KVAudio
