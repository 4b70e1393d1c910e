#pragma once

#include "kyngame/components/character/ChatServerRequest.h"
#include "kynui/UIDelegate.h"

#include <string>
#include <utility>
#include <vector>

class GFxValue;
class KYNInterfaceTable;

// What the local player's social components say to the Flash movies alike: named UI messages, the chat box's
// lines and localised notices, and the listeners they register while they live.
namespace SocialUI
{
// A notice longer than this is cut.
constexpr size_t kNoticeLength = 511;

void Send(KYNInterfaceTable* table, const char* name, GFxValue&& args);
// A plain line of channel 0 ("SendChat").
void SendChatLine(KYNInterfaceTable* table, const std::u16string& text);
// A system line of channel 0 ("SendChatString_GametoUI") holding the localised phrase of the key, or the key.
void SendNotice(KYNInterfaceTable* table, const char16_t* key);
void SendNoticeText(KYNInterfaceTable* table, std::u16string text);
// Sends a chat-server request that names a player. A name longer than the request's field is refused with the
// invalid-name notice rather than cut, as the cut name could be another player's; false then, else true once
// handed on.
bool SendNameRequest(KYNInterfaceTable* table, ChatServerRequest::PacketID id, const std::u16string& name);

// A window argument's text (wide, or narrow as UTF-8), empty when the member is no text.
std::u16string TextArgument(const GFxValue& arguments, const char* name);
// A window argument's number, 0 when the member is no number.
double NumberArgument(const GFxValue& arguments, const char* name);

// The dialog of an invitation ("DisplayMessageBox"); the box answers the owner with MessageBoxRespond.
void SendMessageBox(KYNInterfaceTable* table, const std::u16string& text, uint64_t callbackObject,
                    const char16_t* identifier);

using Handlers = std::vector<std::pair<const char*, UIDelegate>>;
// Added at once, in order; removed later by posts at 1.0, in the same order.
void AddHandlers(KYNInterfaceTable* table, const Handlers& handlers);
void PostRemoveHandlers(KYNInterfaceTable* table, const Handlers& handlers);
} // namespace SocialUI
