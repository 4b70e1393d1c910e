#include "client/KYNClientConfigSetup.h"

#include "client/KYNSDLMessageBox.h"
#include "kynutil/KynCrashHandler.h"

KYNCFGInterface::Setup MakeClientConfigSetup()
{
    KYNCFGInterface::Setup setup;
    setup.enableCrashHandlers = KynCrashHandler::EnableCrashHandlers;
    setup.messageBox = &KYNSDLMessageBox::Get();
    return setup;
}
