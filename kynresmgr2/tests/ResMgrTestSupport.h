/*
 * Shared helpers that let a test run the resource manager without the rest of the client. The
 * config answers and stores settings as interface 0, and the recorder takes the place of another
 * interface and keeps what is posted to it. The timed loader makes the cost of a completion a
 * known amount on a manual clock, and the log capture hooks into the global logger to count the
 * lines reported.
 */
#pragma once

#include "client/GetCfgDataMsg.h"
#include "client/SetCfgDataMsg.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynresmgr2/KYNResMgr2Interface.h"
#include "kynresmgr2/ResMgrLoader.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/KynLogger.h"
#include "platform/system/ManualClock.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Interface 0 for the resource manager: answers the keys it holds and keeps what is stored.
class ResMgrTestConfig : public KYNMainInterface
{
public:
    bool iSendMessage(BaseMessage* message) override
    {
        // One lock covers reading and storing, so that messages sent from different threads do not
        // meet halfway through the entries.
        std::lock_guard<std::mutex> guard(lock);
        if (message->msgID == GetCfgDataMsg::kID)
        {
            auto& request = static_cast<GetCfgDataMsg&>(*message).cfgData;
            for (const auto& entry : stored.GetEntries())
            {
                // Only keys the request already names are filled in. With A and B stored, a
                // request for A and C gets A, keeps C as it came and never sees B.
                if (request.HasKey(entry.first))
                {
                    request.SetValue(entry.first, entry.second);
                }
            }
            return true;
        }
        if (message->msgID == SetCfgDataMsg::kID)
        {
            for (const auto& entry : static_cast<SetCfgDataMsg&>(*message).cfgData.GetEntries())
            {
                stored.SetValue(entry.first, entry.second);
            }
            return true;
        }
        return false;
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return 0; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    std::mutex lock;
    KynNameValue stored;
};

// An interface that keeps what is posted to it, with the priorities.
class ResMgrPostRecorder : public KYNMainInterface
{
public:
    explicit ResMgrPostRecorder(int32_t id) : m_id(id) {}
    // Sent messages are refused and not recorded; a test that needs an answer overrides this.
    bool iSendMessage(BaseMessage*) override { return false; }
    void PostMessage(float priority, std::unique_ptr<BaseMessage>&& message) override
    {
        // Both lists grow together, so priorities[i] belongs to posted[i] as long as they are also
        // cleared together.
        priorities.push_back(priority);
        posted.push_back(std::move(message));
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return m_id; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    std::vector<float> priorities;
    std::vector<std::unique_ptr<BaseMessage>> posted;

private:
    int32_t m_id;
};

// The test loader kind: its main-thread step costs a fixed time on the manual clock, so that the frame
// budget can be measured exactly.
class TimedTestLoader : public ResMgrLoader
{
public:
    static constexpr int32_t kKind = 99;

    TimedTestLoader(ManualClock& clock, double secondsPerCompletion)
        : m_clock(clock), m_seconds(secondsPerCompletion)
    {
    }
    void Load(ResMgrRequestResourceMsg& request, const NiPointer<ResMgrFileData>& file) override
    {
        request.fileData = file;
    }
    // No real time passes. At 0.002 seconds per completion, three completions move the clock by
    // 0.006 seconds.
    void Complete(ResMgrRequestResourceMsg&) override { m_clock.AdvanceSeconds(m_seconds); }

private:
    // Held by reference, so the clock has to outlive the loader.
    ManualClock& m_clock;
    double m_seconds;
};

// Keeps every log line, for the cases that check what was reported.
class ResMgrLogCapture : public KynLogger::Reporter
{
public:
    static ResMgrLogCapture& Get()
    {
        // The logger owns the capture, and this pointer only refers to it. The static makes sure
        // it is added once, on first use, however many tests ask for it.
        static ResMgrLogCapture* capture = []
        {
            auto owned = std::make_unique<ResMgrLogCapture>();
            ResMgrLogCapture* raw = owned.get();
            GetKynLogger().AddReporter(std::move(owned));
            return raw;
        }();
        return *capture;
    }
    ResMgrLogCapture() : Reporter(0) {}
    bool Log(const char16_t* text, int32_t level) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The text is copied, since the pointer is only given for the length of the call.
        m_lines.emplace_back(std::u16string(text), level);
        return true;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_lines.clear();
    }
    // How many lines at the level contain the text.
    size_t Count(const std::u16string& text, int32_t level) const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        size_t count = 0;
        for (const auto& [line, lineLevel] : m_lines)
        {
            // The level has to match exactly, and a line that holds the text twice still counts
            // once.
            count += lineLevel == level && line.find(text) != std::u16string::npos ? 1 : 0;
        }
        return count;
    }

private:
    // Mutable because Count is const and still has to lock.
    mutable std::mutex m_lock;
    std::vector<std::pair<std::u16string, int32_t>> m_lines;
};
