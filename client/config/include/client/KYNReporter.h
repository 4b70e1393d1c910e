#pragma once

#include "kynutil/KynLogger.h"

#include <cstdarg>
#include <set>
#include <string>

class KYNInterfaceTable;
class KYNMessageBox;

// Puts serious log messages before the player: a message box when windowed, a chat line in full screen.
class KYNReporter : public KynLogger::Reporter
{
public:
    static constexpr size_t kUIKitMessageChars = 1023;

    // Without a message box, windowed messages are only logged by the other reporters.
    KYNReporter(int32_t threshold, KYNInterfaceTable& table, KYNMessageBox* messageBox);

    // False, and nothing shown, for a text the player chose to ignore in this session.
    bool Log(const char16_t* text, int32_t level) override;

    // The UI layer's own diagnostics: kit message types 0 to 3 become levels 1 to 4; texts are cut to 1,023
    // characters.
    static void HandleUIKitMessage(int type, const char* format, va_list args);

private:
    KYNInterfaceTable& table;
    KYNMessageBox* messageBox;
    std::set<std::u16string> ignoredTexts;
};
