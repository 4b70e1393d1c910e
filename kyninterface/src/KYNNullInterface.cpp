#include "kyninterface/KYNNullInterface.h"

bool KYNNullInterface::iSendMessage(BaseMessage*)
{
    return false;
}

void KYNNullInterface::PostMessage(float, std::unique_ptr<BaseMessage>) {}

KYNNullInterface& GetKYNNullInterface()
{
    static KYNNullInterface instance;
    return instance;
}
