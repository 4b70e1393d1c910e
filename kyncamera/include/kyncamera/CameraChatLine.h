#pragma once

#include <string>

class KYNInterfaceTable;

// One line in the player's chat box from the camera subsystem: the UI's "SendChat" with the channel and text.
class CameraChatLine
{
public:
    static void Show(KYNInterfaceTable& table, const std::u16string& text, double channel);
};
