/*
 * One shared do-nothing interface that refuses sent messages and destroys posted ones, emptying
 * the caller's pointer.
 */
#include "kyninterface/KYNNullInterface.h"

bool KYNNullInterface::iSendMessage(BaseMessage*)
{
    return false;
}

void KYNNullInterface::PostMessage(float, std::unique_ptr<BaseMessage>&& message)
{
    message.reset();
}

KYNNullInterface& GetKYNNullInterface()
{
    static KYNNullInterface instance;
    return instance;
}
