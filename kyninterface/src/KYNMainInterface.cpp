/*
 * Supplies the defaults: posting queues the message, while the status and script hooks do nothing.
 */
#include "kyninterface/KYNMainInterface.h"

#include <utility>

void KYNMainInterface::PostMessage(float priority, std::unique_ptr<BaseMessage>&& message)
{
    QueueMessage(priority, std::move(message));
}

void KYNMainInterface::AppendStatusText(std::u16string&) {}

void KYNMainInterface::RegisterScriptFunctions(lua_State*) {}
