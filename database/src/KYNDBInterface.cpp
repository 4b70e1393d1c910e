/*
 * Reports the database interface's id and answers messages with plain success.
 */
#include "database/KYNDBInterface.h"

#include "kyninterface/KYNInterfaceIds.h"

bool KYNDBInterface::iSendMessage(BaseMessage*)
{
    return true;
}

int32_t KYNDBInterface::GetInterfaceID()
{
    return KYN_INTERFACE_DATABASE;
}
