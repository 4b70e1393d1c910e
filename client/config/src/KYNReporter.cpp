/*
 * Shows logged text to the player, in a message box when the client runs windowed and as a chat
 * line otherwise, and feeds the UI kit's diagnostics into the process-wide logger. Log asks the
 * configuration interface for the window mode for each text it does not ignore, so a mode change
 * takes effect with the next one.
 */
#include "client/KYNReporter.h"

#include "client/GetCfgDataMsg.h"
#include "client/KYNMessageBox.h"
#include "kynui/UIChatLine.h"
#include "kynui/UISendMessage.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynStringConvert.h"

#include <csignal>
#include <fstream>
#include <string>

namespace
{
// Retry breaks into the debugger only when one is attached; a stray trap would end the process.
bool DebuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("TracerPid:", 0) == 0)
        {
            // The prefix is 10 characters long, and stoi skips the whitespace after it; the kernel
            // reports 0 when no process is tracing.
            return std::stoi(line.substr(10)) != 0;
        }
    }
    return false;
}
} // namespace

KYNReporter::KYNReporter(int32_t threshold, KYNInterfaceTable& table, KYNMessageBox* messageBox)
    : Reporter(threshold), table(table), messageBox(messageBox)
{
}

bool KYNReporter::Log(const char16_t* text, int32_t /*level*/)
{
    if (ignoredTexts.count(text) != 0)
    {
        return false;
    }
    GetCfgDataMsg windowed;
    // Preset to windowed, so a request left unanswered leads to the message box branch.
    windowed.cfgData.SetUInt32(u"WINDOWED", 1u);
    table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &windowed, KYN_MSG_SITE);
    if (windowed.cfgData.GetUInt32(u"WINDOWED") == 1)
    {
        if (messageBox == nullptr)
        {
            return true;
        }
        switch (messageBox->ShowWarning(text, u"Tessar Error"))
        {
        case KYNMessageBox::Ignore:
            ignoredTexts.insert(text);
            break;
        case KYNMessageBox::Retry:
            if (DebuggerAttached())
            {
                std::raise(SIGTRAP);
            }
            break;
        case KYNMessageBox::Abort:
            break;
        }
        return true;
    }
    UISendMessage chat("SendChat");
    FillChatLine(chat, text);
    table.SendInterfaceMessage(KYN_INTERFACE_UI, &chat, KYN_MSG_SITE);
    return true;
}

void KYNReporter::HandleUIKitMessage(int type, const char* format, va_list args)
{
    // Kit types 0 to 3 become levels 1 to 4, and other types become level 1.
    int32_t level = (type >= 0 && type <= 3) ? type + 1 : 1;
    std::string text = KynFormatAV(format != nullptr ? format : "", args);
    if (text.size() > kUIKitMessageChars)
    {
        text.resize(kUIKitMessageChars);
    }
    GetKynLogger().Log(StringToWString(text).c_str(), level);
}
