#pragma once

#include "kyninterface/InterfaceMsgQueue.h"

#include <cstdint>
#include <memory>
#include <string>

struct lua_State;

// Base of every top-level interface: the subsystem's entry for messages and for the start, frame and stop
// calls.
class KYNMainInterface : public InterfaceMsgQueue
{
public:
    KYNMainInterface() = default;
    ~KYNMainInterface() override = default;

    // Handles the message by its id and writes any answer into it; true when it was handled.
    virtual bool iSendMessage(BaseMessage* message) = 0;
    // The queue owns the message from here on. The owner is passed through by reference: an override that
    // neither keeps nor forwards the message deletes it (message.reset()), so the caller's owner is always
    // empty afterwards.
    virtual void PostMessage(float priority, std::unique_ptr<BaseMessage>&& message);

    virtual void Startup() = 0;
    virtual void PostStartup() = 0;
    virtual void Run(uint32_t timeMs, float frameTime) = 0;
    virtual void Shutdown() = 0;

    virtual void AppendStatusText(std::u16string& status);
    virtual void RegisterScriptFunctions(lua_State* state);
    virtual int32_t GetInterfaceID() = 0;
    // Object id 0 with template number -1 asks for everything.
    virtual void ReloadFromDataCache(int64_t objectId, int32_t templateId) = 0;

    // Set once during the client's stop and never cleared.
    virtual void SetShuttingDown() { m_shuttingDown = true; }
    bool IsShuttingDown() const { return m_shuttingDown; }

protected:
    // Hands every queued message to iSendMessage and deletes it; messages posted meanwhile are served in
    // order. It takes from the queue itself rather than through GetNextMessage. The count is asked before each
    // take, so the drain ends without a call that finds the queue empty. Inline: it is each interface's drain
    // in its Run, on every frame's road, and a call out to one shared copy cost a single message's post and
    // drain a quarter of its time.
    void ProcessMessageQueue()
    {
        while (GetQueuedCount() != 0)
        {
            float priority = 0.0f;
            std::unique_ptr<BaseMessage> message = Take(priority);
            if (!message)
            {
                break;
            }
            iSendMessage(message.get());
        }
    }

private:
    bool m_shuttingDown = false;
};
