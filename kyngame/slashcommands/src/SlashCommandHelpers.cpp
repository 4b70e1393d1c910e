#include "kyngame/SlashCommandHelpers.h"

#include "kyngame/CSlashCommandSystem.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5006.h"
#include "kyngame/KYNMsg5033.h"

#include "client/KYNMainStateMachine.h"
#include "client/KYNTranslator.h"
#include "kyngame/NetworkSendPacketMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/KYNLevel.h"
#include "kynnetclient/PacketHeader.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynTextHelpers.h"
#include "kynutil/KynWorldUtils.h"

#include "gamemessages/GetPropertyData.h"
#include "gamemessages/IsModelWithinPropertyBounds.h"
#include "gamemessages/ParseChatMessage.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <limits>
#include <type_traits>

namespace
{
constexpr size_t kInvalidCommandLength = 99;
constexpr ZIM kPropertyTemplate = 3315;
// The value of the property record's twelfth field that claims every point.
constexpr int32_t kPropertyHoldsEveryPoint = 1;

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
} // namespace

std::vector<std::u16string> SlashCommandWords(const std::u16string& line)
{
    std::vector<std::u16string> words;
    TokenizeWString(words, line, u" ");
    return words;
}

std::vector<std::u16string> SlashCommandArguments(const std::u16string& line)
{
    std::vector<std::u16string> words = SlashCommandWords(line);
    if (!words.empty())
    {
        words.erase(words.begin());
    }
    return words;
}

namespace
{
// The leading decimal integer of a word, stopping at the ends of the integer's range.
template <typename Integer> Integer ReadLeadingInteger(const std::u16string& word)
{
    size_t at = 0;
    while (at < word.size() && IsBlank(word[at]))
    {
        ++at;
    }
    bool negative = false;
    if (at < word.size() && (word[at] == u'+' || word[at] == u'-'))
    {
        negative = word[at] == u'-';
        ++at;
    }
    // The magnitude in an unsigned number, which holds the negative end of the range too.
    using Magnitude = std::make_unsigned_t<Integer>;
    constexpr Magnitude kLimit = Magnitude(std::numeric_limits<Integer>::max()) + 1;
    Magnitude value = 0;
    for (; at < word.size() && IsDigit(word[at]); ++at)
    {
        const Magnitude digit = static_cast<Magnitude>(word[at] - u'0');
        value = value > (kLimit - digit) / 10 ? kLimit : value * 10 + digit;
    }
    if (negative)
    {
        return value == kLimit ? std::numeric_limits<Integer>::min()
                               : static_cast<Integer>(-static_cast<Integer>(value));
    }
    return static_cast<Integer>(std::min<Magnitude>(value, kLimit - 1));
}
} // namespace

int32_t SlashCommandReadInt(const std::u16string& word)
{
    return ReadLeadingInteger<int32_t>(word);
}

int64_t SlashCommandReadInt64(const std::u16string& word)
{
    return ReadLeadingInteger<int64_t>(word);
}

float SlashCommandReadNumber(const std::u16string& word)
{
    size_t at = 0;
    while (at < word.size() && IsBlank(word[at]))
    {
        ++at;
    }
    // Only what a decimal number is made of: no "inf", "nan" or hexadecimal forms.
    std::string number;
    auto take = [&](auto accept)
    {
        while (at < word.size() && accept(word[at]))
        {
            number += static_cast<char>(word[at++]);
        }
    };
    if (at < word.size() && (word[at] == u'+' || word[at] == u'-'))
    {
        number += static_cast<char>(word[at++]);
    }
    take(IsDigit);
    if (at < word.size() && word[at] == u'.')
    {
        number += '.';
        ++at;
        take(IsDigit);
    }
    if (number.find_first_of("0123456789") == std::string::npos)
    {
        return 0.0f;
    }
    if (at + 1 < word.size() && (word[at] == u'e' || word[at] == u'E'))
    {
        size_t exponent = at + 1;
        if (exponent < word.size() && (word[exponent] == u'+' || word[exponent] == u'-'))
        {
            ++exponent;
        }
        if (exponent < word.size() && IsDigit(word[exponent]))
        {
            number.append(word.begin() + static_cast<std::ptrdiff_t>(at),
                          word.begin() + static_cast<std::ptrdiff_t>(exponent));
            at = exponent;
            take(IsDigit);
        }
    }
    const double value = std::strtod(number.c_str(), nullptr);
    return static_cast<float>(std::clamp(value, -double{FLT_MAX}, double{FLT_MAX}));
}

bool SendSlashCommandMessage(BaseMessage& wrapper)
{
    return SendToInterface(KYN_INTERFACE_GAMEOBJ, wrapper);
}

bool SendToInterface(int32_t interfaceID, BaseMessage& message)
{
    return CSlashCommandSystem::Instance().Table().SendInterfaceMessage(interfaceID, &message, KYN_MSG_SITE);
}

void PostToInterface(int32_t interfaceID, float priority, std::unique_ptr<BaseMessage> message)
{
    CSlashCommandSystem::Instance().Table().PostInterfaceMessage(interfaceID, priority, std::move(message),
                                                                 KYN_MSG_SITE);
}

void PrintChatText(const std::u16string& text, int32_t channel)
{
    UISendMessage chat;
    chat.name.SetString("SendChat");
    chat.args.GetOrCreateMember("chatChannel").SetNumber(channel);
    chat.args.GetOrCreateMember("chatVal").SetStringW(text.c_str());
    SendToInterface(KYN_INTERFACE_UI, chat);
}

void PrintTranslatedChatText(const char16_t* key, int32_t channel)
{
    PrintChatText(GetKYNTranslator().Translate(key), channel);
}

void PrintQMSlashCommandError(const std::u16string& trigger)
{
    PrintChatText(u"Don't use /" + trigger + u" in Quillmark.");
}

void SlashCommandInvalidParametersClient(KYNOBJID issuer, const std::u16string& word)
{
    PrintChatText(u"Invalid parameters");
    // The server answers the help request; locally "help" is no command.
    GameMsgWrapper<ParseChatMessage> help(issuer);
    help.msg.wsString = u"/help " + word;
    help.msg.iClientState = 0;
    SendToObject(help);
}

bool RequireWords(KYNOBJID issuer, const std::vector<std::u16string>& words, size_t count)
{
    if (words.size() >= count)
    {
        return true;
    }
    SlashCommandInvalidParametersClient(issuer, words.empty() ? std::u16string() : words[0]);
    return false;
}

bool RequireArguments(KYNOBJID issuer, const std::vector<std::u16string>& words, size_t min, size_t max)
{
    const size_t arguments = words.empty() ? 0 : words.size() - 1;
    if (arguments >= min && arguments <= max)
    {
        return true;
    }
    SlashCommandInvalidParametersClient(issuer, words.empty() ? std::u16string() : words[0]);
    return false;
}

void SlashCommandInvalidCommandClient(KYNOBJID, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (words.empty())
    {
        return;
    }
    PrintChatText(KynFillPlaceholders(u"Invalid command: %s. Type /help for list of valid commands.",
                                      {words[0]}, kInvalidCommandLength));
}

KYNOBJID getControlledObject()
{
    KYNMsg5006 controlled;
    SendToInterface(KYN_INTERFACE_GAMEOBJ, controlled);
    return controlled.controlledID;
}

KYNOBJID getLocalCharacter()
{
    KYNMsg5004 local;
    SendToInterface(KYN_INTERFACE_GAMEOBJ, local);
    return local.localCharacterID;
}

KYNOBJID PickObjectUnderCursor(int32_t collisionFilter)
{
    KYNOBJID hit = 0;
    return KynWorldUtils::RaycastFromMouse(nullptr, nullptr, &hit, collisionFilter) ? hit : 0;
}

KYNOBJID FindPropertyContainingPoint(const NiPoint3& point)
{
    KYNMsg5033 properties;
    properties.templateID = kPropertyTemplate;
    SendToInterface(KYN_INTERFACE_GAMEOBJ, properties);
    for (KYNOBJID id : properties.objectIDs)
    {
        GameMsgWrapper<GetPropertyData> data(id);
        if (!SendToObject(data))
        {
            continue;
        }
        if (data.msg.data.value12 == kPropertyHoldsEveryPoint)
        {
            return id;
        }
        GameMsgWrapper<IsModelWithinPropertyBounds> bounds(id);
        bounds.msg.propertyID = 0;
        bounds.msg.modelBoxMins = point;
        bounds.msg.modelBoxMaxs = point;
        bounds.msg.bIncludeHeight = false;
        if (SendToObject(bounds) && bounds.msg.result)
        {
            return id;
        }
    }
    return 0;
}

void WritePacketText(uint8_t* field, const std::u16string& text, size_t units)
{
    // Longer texts are cut; the last unit stays the terminator.
    const size_t count = std::min(text.size(), units - 1);
    for (size_t i = 0; i < count; ++i)
    {
        field[2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
        field[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
}

int32_t SlashCommandClientState()
{
    const StateMachine* machine = GetKYNMainStateMachine().get();
    if (const auto* main = dynamic_cast<const KYNMainStateMachine*>(machine))
    {
        return main->GetCurrentState();
    }
    return machine == nullptr || machine->GetStates().empty() ? -1 : machine->GetStates().back();
}

void SendWorldPacket(uint32_t packetID, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> bytes(PacketHeader::kSize);
    PacketHeader header;
    header.InitWorldServer(packetID);
    header.Write(bytes.data());
    bytes.insert(bytes.end(), body.begin(), body.end());
    NetworkSendPacketMsg send;
    send.packet = bytes.data();
    send.length = static_cast<int32_t>(bytes.size());
    SendToInterface(KYN_INTERFACE_NETWORK, send);
}

std::u16string SlashCommandFormat(size_t maxUnits, const char16_t* format, ...)
{
    std::vector<char16_t> buffer(maxUnits + 1, u'\0');
    va_list args;
    va_start(args, format);
    KynSnprintfV(buffer.data(), maxUnits, format, args);
    va_end(args);
    // A longer text fills the buffer without its terminator; the last unit stays one.
    buffer[maxUnits] = u'\0';
    return std::u16string(buffer.data());
}

bool RefusedInEditor(const std::u16string& word)
{
    if (!KYNLevel::IsQMActive())
    {
        return false;
    }
    PrintQMSlashCommandError(word);
    return true;
}
