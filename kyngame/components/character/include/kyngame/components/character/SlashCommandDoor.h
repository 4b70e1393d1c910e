#pragma once

#include "gamemessages/GameIds.h"

#include <cstdint>
#include <functional>
#include <string>

// A typed chat line on its way to the slash command system: the text, the sender's game-master level and
// id, the client state it was typed in, the input mode it came in (9: typed into the chat box while there is
// no player to hand it through), and whether the line came from the network rather than the local player's
// keyboard.
struct SlashChatLine
{
    std::u16string text;
    uint8_t gmLevel = 0;
    KYNOBJID senderID = 0;
    int32_t clientState = 0;
    int32_t inputMode = 0;
    bool fromNetwork = false;
};

// The process's one door into the slash command system, which the client fills at start-up: the player's
// slash command component and the chat box hand every chat line through it. The system's library sits above
// the components, so they reach it only here.
class SlashCommandDoor
{
public:
    using Submit = std::function<void(const SlashChatLine& line)>;

    // The character at which the server's command feedback is split into phrase keys; the slash command
    // system answers the same one.
    static constexpr char16_t kFeedbackSeparator = u'*';

    // An empty submit closes the door again.
    static void Install(Submit submit);
    // False when nothing is installed: the line is logged at level 2 and dropped.
    static bool SubmitChatLine(const SlashChatLine& line);
};
