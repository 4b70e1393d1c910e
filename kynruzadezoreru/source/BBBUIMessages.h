#pragma once

#include <string>

class GFxValue;
class KYNInterfaceTable;

// The UI services and chat lines of build mode, sent to the UI interface of a table.
namespace BBBUI
{
// A build-mode phrase of the current locale; the key itself when there is none.
std::u16string Localize(const char16_t* key);
// A local chat line (channel 0).
void SendChat(KYNInterfaceTable& table, const std::u16string& text);
// A tooltip shown for iTime milliseconds.
void SendTooltip(KYNInterfaceTable& table, const std::u16string& text, double milliseconds);
// Takes the tooltip down (one shown without a time of its own stays until another replaces it).
void HideTooltip(KYNInterfaceTable& table);
void SendService(KYNInterfaceTable& table, const char* name, const GFxValue& args);
void PostService(KYNInterfaceTable& table, float priority, const char* name, const GFxValue& args);
} // namespace BBBUI
