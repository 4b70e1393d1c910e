#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The process-wide logger: hands each message to every reporter whose threshold the level reaches, in the
// order the reporters were added. Levels: 1 information, 2 notice, 3 warning, 4 error.
class KynLogger
{
public:
    // A sink for log messages; receives a message when its level is at or above the threshold.
    class Reporter
    {
    public:
        explicit Reporter(int32_t threshold) : mThreshold(threshold) {}
        virtual ~Reporter() = default;
        virtual bool Log(const char16_t* text, int32_t level) = 0;
        // Writes out what the reporter holds back, if it holds anything back.
        virtual void Flush() {}
        int32_t GetThreshold() const { return mThreshold; }

    protected:
        int32_t mThreshold;
    };
    class DebugReporter;
    class FileReporter;

    // Formatted texts are cut to this many characters.
    static constexpr size_t kMaxMessageChars = 8191;

    KynLogger() = default;
    ~KynLogger();
    KynLogger(const KynLogger&) = delete;
    KynLogger& operator=(const KynLogger&) = delete;

    void AddReporter(std::unique_ptr<Reporter> reporter);
    // True when every reporter that received the text reported success (also when none did). The first
    // message into a logger without reporters installs a debugger reporter of threshold 0, which stays first
    // and keeps receiving every message after the others are added.
    bool Log(const char16_t* text, int32_t level);
    // Windows-style wide printf (see KynFormat.h); false without logging for an empty format.
    bool LogF(int32_t level, const char16_t* format, ...);
    bool LogString(const std::u16string& text, int32_t level);
    // Widens byte by byte.
    bool LogNarrow(const std::string& text, int32_t level);
    // Has every reporter write out what it holds back; skipped when another thread is logging, so that a
    // dying thread never waits on the logger.
    void Flush();
    // Silences the logger for good, keeping its reporters (the crash handler writes its report after this).
    void Disable();
    // Deletes every reporter and silences the logger for good.
    void Shutdown();

    size_t GetReporterCount() const;

private:
    // Several threads log at once; the lock keeps reporter walks and file writes from interleaving. Recursive
    // so that a reporter which itself logs cannot dead-lock its own thread.
    mutable std::recursive_mutex mLock;
    std::vector<std::unique_ptr<Reporter>> mReporters;
    bool mShutDown = false;
};

// Created on first use and never destroyed; at process exit, where a function-local static would be
// destroyed, its reporters are shut down and every later message is ignored without being written.
KynLogger& GetKynLogger();
