/*
 * Instances given the same journal leave one ordered trace, so a test can check the order of calls
 * across interfaces as well as within one. The destructor writes to the journal too, so the
 * journal must outlive each of them.
 */
#pragma once

#include "kyninterface/KYNMainInterface.h"

#include <functional>
#include <string>
#include <vector>

// An interface that writes each call into a shared journal ("Startup 15", "Send 2 6002") and can answer sent
// messages through a handler.
class ShellRecordingInterface : public KYNMainInterface
{
public:
    ShellRecordingInterface(int32_t id, std::vector<std::string>& journal) : m_id(id), m_journal(journal) {}

    bool iSendMessage(BaseMessage* message) override
    {
        Note("Send " + std::to_string(message->msgID));
        return answer ? answer(*message) : false;
    }
    void Startup() override { Note("Startup"); }
    void PostStartup() override { Note("PostStartup"); }
    // Only zero or non-zero frame time shows, which keeps exact timings out of the journal: with
    // id 15, 0.0f gives "Run 0 15" and 0.016f gives "Run 15".
    void Run(uint32_t, float frameTime) override { Note(frameTime == 0.0f ? "Run 0" : "Run"); }
    void Shutdown() override { Note("Shutdown"); }
    int32_t GetInterfaceID() override { return m_id; }
    void ReloadFromDataCache(int64_t, int32_t) override {}
    void SetShuttingDown() override
    {
        KYNMainInterface::SetShuttingDown();
        Note("ShuttingDown");
    }
    ~ShellRecordingInterface() override { Note("Deleted"); }

    std::function<bool(BaseMessage&)> answer;

private:
    void Note(const std::string& what) { m_journal.push_back(what + " " + std::to_string(m_id)); }

    int32_t m_id;
    std::vector<std::string>& m_journal;
};
