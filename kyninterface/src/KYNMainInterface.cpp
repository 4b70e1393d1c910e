#include "kyninterface/KYNMainInterface.h"

#include <utility>

void KYNMainInterface::PostMessage(float priority, std::unique_ptr<BaseMessage>&& message)
{
    QueueMessage(priority, std::move(message));
}

void KYNMainInterface::AppendStatusText(std::u16string&) {}

void KYNMainInterface::RegisterScriptFunctions(lua_State*) {}

void KYNMainInterface::ProcessMessageQueue()
{
    // The count is asked before each take, so the drain ends without a call that finds the queue empty;
    // handlers may still post while it drains.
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
