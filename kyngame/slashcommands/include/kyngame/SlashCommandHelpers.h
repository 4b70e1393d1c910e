#pragma once

#include "gamemessages/GameIds.h"
#include "gamemessages/GameMsgWrapper.h"
#include "platform/engine/NiPoint3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What the command handlers share: their words, their chat lines, their reports of bad usage, the object
// the player controls and the property at a point. Everything goes through the slash command system's table.

// The chat channels of the command feedback: the helpers' lines, and the echo and most command results.
constexpr int32_t kSlashChannelHelpers = 0;
constexpr int32_t kSlashChannelCommands = 1;

// The line split at every blank: neighbouring blanks give an empty word, a trailing blank none; the first
// word is the slash with the trigger as typed.
std::vector<std::u16string> SlashCommandWords(const std::u16string& line);
// The words after the first one.
std::vector<std::u16string> SlashCommandArguments(const std::u16string& line);

// Numbers as the commands read them: leading blanks, an optional sign, digits up to the first other
// character; 0 when there are none. Integers stop at the ends of their range; a decimal number may have a
// fraction and an exponent, and stays within the range of a float.
int32_t SlashCommandReadInt(const std::u16string& word);
int64_t SlashCommandReadInt64(const std::u16string& word);
float SlashCommandReadNumber(const std::u16string& word);

// One "SendChat" line in the chat window.
void PrintChatText(const std::u16string& text, int32_t channel = kSlashChannelHelpers);
// The translation of a phrase key as one chat line.
void PrintTranslatedChatText(const char16_t* key, int32_t channel);
// "Don't use /<trigger> in Quillmark.": what a command that may not run in the world editor prints.
void PrintQMSlashCommandError(const std::u16string& trigger);
// "Invalid parameters", and the help request for the word to the server through the issuer.
void SlashCommandInvalidParametersClient(KYNOBJID issuer, const std::u16string& word);
// False, after SlashCommandInvalidParametersClient with the line's first word, when the line has fewer than
// count words (the trigger counted).
bool RequireWords(KYNOBJID issuer, const std::vector<std::u16string>& words, size_t count);
// The same unless the line has from min to max arguments after its trigger.
bool RequireArguments(KYNOBJID issuer, const std::vector<std::u16string>& words, size_t min, size_t max);
// "Invalid command: <first word>. ..." within 99 characters; nothing for an empty line.
void SlashCommandInvalidCommandClient(KYNOBJID issuer, const std::u16string& line);
// The object the player controls: the character or what it possesses; 0 in the world editor or without a
// character.
KYNOBJID getControlledObject();
// The state on top of the client's state machine; -1 when there is none.
int32_t SlashCommandClientState();
// The local player's character (5004); 0 without one.
KYNOBJID getLocalCharacter();
// The first object the ray from the camera through the mouse cursor hits with the collision filter; 0 when
// it hits nothing.
KYNOBJID PickObjectUnderCursor(int32_t collisionFilter);
// The property object at the point; 0 when none holds it.
KYNOBJID FindPropertyContainingPoint(const NiPoint3& point);

// A text field of a packet: the text's UTF-16 units, little-endian, cut to units - 1 so that the last unit
// stays the terminator; the field is zero-filled beforehand.
void WritePacketText(uint8_t* field, const std::u16string& text, size_t units);

// A world-server packet: the header with the packet id, then the body as given, handed to the network
// interface for the world connection.
void SendWorldPacket(uint32_t packetID, const std::vector<uint8_t>& body = {});
// The format filled as the wide printf would, cut to at most maxUnits units.
std::u16string SlashCommandFormat(size_t maxUnits, const char16_t* format, ...);
// True, after the world editor's refusal line for the word, while the world editor is on.
bool RefusedInEditor(const std::u16string& word);

// Sends a game message to its target through the game-object interface; true when it was answered.
bool SendSlashCommandMessage(BaseMessage& wrapper);
template <typename Msg> bool SendToObject(GameMsgWrapper<Msg>& wrapper)
{
    return SendSlashCommandMessage(wrapper);
}
// Sends an interface message to one of the other interfaces.
bool SendToInterface(int32_t interfaceID, BaseMessage& message);
// Hands an interface message to the queue of one of the other interfaces with that priority.
void PostToInterface(int32_t interfaceID, float priority, std::unique_ptr<BaseMessage> message);
