/*
 * Builds the configuration interface's Setup, which ties it to the process-wide crash handler and
 * SDL message box.
 */
#include "client/KYNClientConfigSetup.h"

#include "client/KYNSDLMessageBox.h"
#include "kynutil/KynCrashHandler.h"

KYNCFGInterface::Setup MakeClientConfigSetup()
{
    KYNCFGInterface::Setup setup;
    setup.enableCrashHandlers = KynCrashHandler::EnableCrashHandlers;
    // Captures nothing and writes to the shared crash settings, so it stays valid after this
    // function returns.
    setup.nameCrashReports = [](const std::u16string& baseName, bool timeStamped, const std::u16string& extension)
    {
        KynCrashHandler::Settings& settings = KynCrashHandler::GetSettings();
        settings.reportBaseName = baseName;
        settings.timeStampedNames = timeStamped;
        settings.reportExtension = extension;
    };
    setup.messageBox = &KYNSDLMessageBox::Get();
    return setup;
}
