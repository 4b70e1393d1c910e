#pragma once

#include <cstdint>
#include <string>

class KYNInterfaceTable;

// Puts one line in the player's chat box through the UI interface.
class KynChatLine
{
public:
    static void Show(KYNInterfaceTable& table, const std::u16string& text, int32_t channel = 0);
};
