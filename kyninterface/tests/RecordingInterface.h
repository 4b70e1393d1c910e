/*
 * Gives the tests a message that reports its own deletion and an interface that reports the calls
 * it gets, both through storage the test owns. The counter and the journal are held by pointer and
 * reference, so they must outlive the objects that write to them.
 */
#pragma once

#include "kyninterface/KYNMainInterface.h"

#include <string>
#include <vector>

// A message that counts its own destruction, to show who deletes it and how often.
class CountedMessage : public BaseMessage
{
public:
    CountedMessage(uint32_t id, int* deletions, int tag = 0) : BaseMessage(id), deletions(deletions), tag(tag)
    {
    }
    ~CountedMessage() override { ++*deletions; }

    int* deletions;
    int tag;
    // A payload the destructor must release (shown by the sanitizer build).
    std::u16string payload = u"a payload long enough to live on the heap";
};

// An interface that writes every call it receives into a shared journal, as "Startup 15".
class RecordingInterface : public KYNMainInterface
{
public:
    RecordingInterface(int32_t id, std::vector<std::string>& journal) : m_id(id), m_journal(journal) {}

    bool iSendMessage(BaseMessage* message) override
    {
        Note("Send", std::to_string(message->msgID));
        // Stored without ownership: after a queue drain the message is deleted, so the pointer is
        // then good for comparing addresses alone.
        lastSent = message;
        return handles;
    }
    void Startup() override { Note("Startup"); }
    void PostStartup() override { Note("PostStartup"); }
    void Run(uint32_t timeMs, float frameTime) override
    {
        lastTimeMs = timeMs;
        lastFrameTime = frameTime;
        Note("Run");
        if (drainInRun)
        {
            // Draining after the note puts "Run 5" ahead of the "Send 5 5011" that the queued
            // message causes.
            ProcessMessageQueue();
        }
    }
    void Shutdown() override { Note("Shutdown"); }
    void AppendStatusText(std::u16string& status) override
    {
        // The id picks the letter: 3 gives "status d".
        status += u"status " + std::u16string(1, u'a' + m_id) + u"\n";
    }
    void RegisterScriptFunctions(lua_State*) override { Note("Script"); }
    int32_t GetInterfaceID() override { return m_id; }
    void ReloadFromDataCache(int64_t objectId, int32_t templateId) override
    {
        Note("Reload", std::to_string(objectId) + "," + std::to_string(templateId));
    }

    using KYNMainInterface::ProcessMessageQueue;

    bool handles = true;
    bool drainInRun = false;
    BaseMessage* lastSent = nullptr;
    uint32_t lastTimeMs = 0;
    float lastFrameTime = -1.0f;

private:
    // Builds "call id" or "call id detail", such as "Run 5" or "Reload 0 5,-1". An empty detail
    // adds no trailing space, which exact comparisons rely on.
    void Note(const char* what, const std::string& detail = {})
    {
        m_journal.push_back(std::string(what) + " " + std::to_string(m_id) +
                            (detail.empty() ? "" : " " + detail));
    }

    int32_t m_id;
    std::vector<std::string>& m_journal;
};
